// The rescue system's devfs layout over a fake /sys tree whose dev directory
// holds links to two loop devices made here: the discs are numbered in SCSI
// address order whatever their kernel names, each disc link reaches its
// device, and the model finds both disks through the tree with their
// addresses.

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
        for (size_t i = 0; i < c.discs.size(); ++i) {
            const std::string disc = devfs + "/discs/disc" + std::to_string(i);
            EXPECT_EQ(fs::read_symlink(disc).string(), "../scsi/" + c.discs[i].first);
            EXPECT_EQ(fs::read_symlink(disc + "/disc").string(), dev + "/" + c.discs[i].second);
        }

        r = run_command({testsupport::tool_path("dactl"), "--devroot", devfs, "--dump", "-"}, "", true);
        ASSERT_EQ(r.status, 0) << r.err;
        // The model takes the discs in directory order, which is the file
        // system's: each disk's line names its size and its address.
        for (size_t i = 0; i + 1 < c.listed.size(); i += 2) {
            bool found = false;
            std::istringstream lines(r.out);
            for (std::string line; std::getline(lines, line);)
                found = found || (line.rfind("disk ", 0) == 0 && line.find(c.listed[i]) != std::string::npos &&
                                  line.find(c.listed[i + 1]) != std::string::npos);
            EXPECT_TRUE(found) << c.listed[i] << c.listed[i + 1] << " in\n" << r.out;
        }
    }
}

}  // namespace
