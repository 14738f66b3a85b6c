// The rescue system's devfs layout over a fake /sys tree whose dev directory
// holds links to two loop devices made here: the discs are numbered in SCSI
// address order whatever their kernel names, each disc link reaches its
// device, and the model finds both disks through the tree with their
// addresses. Where the file system lists a directory in the order its
// entries were made, or in the reverse of it (a RAM file system), the
// listing, and so the model's order, is address order too.

#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::run_command;

namespace {

// Whether DIR lists entries in the order they were made or newest first (and
// not in an order of its own, such as a hash of the names).
bool lists_in_making_order(const std::string& dir) {
    fs::create_directories(dir);
    const std::vector<std::string> made = {"m", "a", "z", "k"};
    for (const std::string& name : made) std::ofstream(dir + "/" + name).close();
    std::vector<std::string> listed;
    for (const auto& e : fs::directory_iterator(dir)) listed.push_back(e.path().filename());
    fs::remove_all(dir);
    return listed == made || listed == std::vector<std::string>(made.rbegin(), made.rend());
}

void make_image(const std::string& path, std::uintmax_t bytes) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, bytes);
}

struct block {
    const char* name;     // sda, sdb
    const char* address;  // H:C:T:L
};

struct layout_case {
    const char* title;
    std::vector<block> blocks;
    // discN in order: its place under scsi/ and the kernel name it reaches.
    std::vector<std::pair<std::string, std::string>> discs;
    // The disks dactl lists, in its order: "sectors=N ... iface=... " parts.
    std::vector<std::string> listed;
};

TEST(DevfsLayout, NumbersTheDiscsInAddressOrderAndTheModelFindsThem) {
    const std::string why = testsupport::loop_device::unavailable_reason();
    if (!why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    // Two sizes, so that the listing tells the disks apart.
    make_image(dir.file("a.img"), 8 << 20);
    make_image(dir.file("b.img"), 12 << 20);
    testsupport::loop_device a(dir.file("a.img"));
    testsupport::loop_device b(dir.file("b.img"));
    const std::string device_of[] = {a.path(), b.path()};

    const layout_case cases[] = {
        {"names in address order",
         {{"sda", "0:0:0:0"}, {"sdb", "1:0:1:0"}},
         {{"host0/bus0/target0/lun0", "sda"}, {"host1/bus0/target1/lun0", "sdb"}},
         {"sectors=16384 ", "iface=scsi host=0 bus=0 target=0", "sectors=24576 ", "iface=scsi host=1 bus=0 target=1"}},
        {"names against address order (10 after 2)",
         {{"sda", "10:0:0:0"}, {"sdb", "2:0:3:0"}},
         {{"host2/bus0/target3/lun0", "sdb"}, {"host10/bus0/target0/lun0", "sda"}},
         {"sectors=24576 ", "iface=scsi host=2 bus=0 target=3", "sectors=16384 ", "iface=scsi host=10 bus=0 target=0"}},
    };
    int n = 0;
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string root = dir.file("T" + std::to_string(n++));
        const std::string sys = root + "/sys", dev = root + "/dev", devfs = root + "/devfs";
        fs::create_directories(dev);
        // A block device that is no SCSI disk stays out.
        fs::create_directories(sys + "/block/loop0");
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            fs::create_directories(sys + "/block/" + c.blocks[i].name + "/device/scsi_device/" + c.blocks[i].address);
            fs::create_symlink(device_of[i], dev + "/" + c.blocks[i].name);
        }
        auto r = run_command({"sh", "-c", ". \"$0\" && devfs_layout \"$1\" \"$2\" \"$3\"",
                              testsupport::beside_program(DEVFS_LAYOUT_SCRIPT), sys, dev, devfs},
                             "", true);
        ASSERT_EQ(r.status, 0) << r.err;

        std::vector<std::string> discs;
        for (const auto& e : fs::directory_iterator(devfs + "/discs")) discs.push_back(e.path().filename());
        EXPECT_EQ(discs.size(), c.discs.size());
        const bool ordered = lists_in_making_order(root + "/order");
        if (ordered) {
            EXPECT_EQ(discs, (std::vector<std::string>{"disc0", "disc1"}));
        }
        for (size_t i = 0; i < c.discs.size(); ++i) {
            const std::string disc = devfs + "/discs/disc" + std::to_string(i);
            EXPECT_EQ(fs::read_symlink(disc).string(), "../scsi/" + c.discs[i].first);
            EXPECT_EQ(fs::read_symlink(disc + "/disc").string(), dev + "/" + c.discs[i].second);
        }

        r = run_command({testsupport::tool_path("dactl"), "--devroot", devfs, "--dump", "-"}, "", true);
        ASSERT_EQ(r.status, 0) << r.err;
        // The model takes the discs in directory order: each disk's line
        // names its size and its address.
        std::vector<std::string> disk_lines;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("disk ", 0) == 0) disk_lines.push_back(line);
        ASSERT_EQ(disk_lines.size() * 2, c.listed.size()) << r.out;
        for (size_t i = 0; i + 1 < c.listed.size(); i += 2) {
            bool found = false;
            for (size_t k = 0; k < disk_lines.size(); ++k) {
                const bool match = disk_lines[k].find(c.listed[i]) != std::string::npos &&
                                   disk_lines[k].find(c.listed[i + 1]) != std::string::npos;
                if (match && ordered) {
                    EXPECT_EQ(k, i / 2) << r.out;
                }
                found = found || match;
            }
            EXPECT_TRUE(found) << c.listed[i] << c.listed[i + 1] << " in\n" << r.out;
        }
    }
}

}  // namespace
