// dactl-nt over a simulated machine: the same model as dactl, reached as the
// boot-time executor reaches the disks, through the snapshot driver.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/commit_script.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

// The dump's lines without their letter, which each build takes from its
// own system.
std::string without_letters(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        const size_t at = line.find(" letter=");
        out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

// The machine's disk 1 is the dactl fixture: the dump is dactl's, but for
// the letters, which come from the driver's mount database.
TEST(DactlNt, DumpsWhatDactlDumps) {
    testsupport::temp_dir dir;
    const std::string root = dir.file("machine");
    ASSERT_EQ(testsupport::run_command({"mkdir", "-p", root}).status, 0);
    const std::string img = root + "/disk1.img";
    testsupport::image_disk::create(img, api_test::fixture_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, api_test::fixture));
    {
        std::ofstream ini(root + "/machine.ini");
        ini << "[disk1]\nimage=disk1.img\n";
    }
    auto nt =
        testsupport::run_command({testsupport::tool_path("dactl-nt"), "--root", root, "--dump", "--quiet"});
    ASSERT_EQ(nt.status, 0) << nt.err;
    auto linux_run =
        testsupport::run_command({testsupport::tool_path("dactl"), "--disk", img, "--dump", "--quiet"});
    ASSERT_EQ(linux_run.status, 0) << linux_run.err;
    EXPECT_EQ(nt.out.substr(0, nt.out.find('\n')), "disk 1 sectors=131072 sector_size=512 heads=16 spt=63");
    EXPECT_EQ(without_letters(nt.out), without_letters(linux_run.out));
    // C for the type 06 partition, D for the type 0b one, as the driver
    // gave them and wrote them down.
    EXPECT_NE(nt.out.find("begin=2048 size=20480 type=0x06 fs=0 active=1 hidden=0 number=1 letter=C"),
              std::string::npos)
        << nt.out;
    EXPECT_NE(nt.out.find("type=0x0b fs=0 active=0 hidden=0 number=5 letter=D"), std::string::npos) << nt.out;

    auto usage = testsupport::run_command({testsupport::tool_path("dactl-nt"), "--dump"}, "", true);
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("--root"), std::string::npos);
}

// The commit script run by dactl-nt on one copy of its image and by dactl on
// another leaves the two identical, and sfdisk finds the tables clean. The
// driver saw transfers of at most 32 sectors and one layout for the disk.
TEST(DactlNt, CommitsWhatDactlCommits) {
    testsupport::temp_dir dir;
    const std::string root = dir.file("machine");
    ASSERT_EQ(testsupport::run_command({"mkdir", "-p", root}).status, 0);
    const std::string nt_img = root + "/disk1.img";
    const std::string linux_img = dir.file("linux.img");
    commit_test::make_pattern_image(nt_img, commit_test::layout_mib);
    ASSERT_TRUE(tables_test::sfdisk_apply(nt_img, commit_test::layout));
    ASSERT_EQ(testsupport::run_command({"cp", nt_img, linux_img}).status, 0);
    {
        std::ofstream ini(root + "/machine.ini");
        ini << "[disk1]\nimage=disk1.img\n";
    }
    auto nt = testsupport::run_command({testsupport::tool_path("dactl-nt"), "--root", root, "--quiet", "-"},
                                       commit_test::script);
    ASSERT_EQ(nt.status, 0) << nt.err;
    auto linux_run = commit_test::run_dactl({"--disk", linux_img}, commit_test::script);
    ASSERT_EQ(linux_run.status, 0) << linux_run.out;
    EXPECT_EQ(testsupport::run_command({"cmp", nt_img, linux_img}).status, 0);
    EXPECT_TRUE(tables_test::sfdisk_clean(nt_img));

    // Lines "#N FUNCTION id=.. sector=.. count=N status=.. [over-32-sectors]".
    unsigned layouts = 0, transfers = 0;
    for (const std::string& line : lines_of(root + "/kortvel.log")) {
        std::istringstream in(line);
        std::string number, count;
        unsigned function = 0;
        if (!(in >> number >> function) || number.empty() || number[0] != '#') continue;
        EXPECT_EQ(line.find("over-32-sectors"), std::string::npos) << line;
        if (function == 105) ++layouts;
        if (function == 102 || function == 103) {
            ++transfers;
            const size_t at = line.find(" count=");
            ASSERT_NE(at, std::string::npos) << line;
            EXPECT_LE(std::stoul(line.substr(at + 7)), 32u) << line;
        }
    }
    EXPECT_GT(transfers, 0u);
    EXPECT_EQ(layouts, 1u);
}
