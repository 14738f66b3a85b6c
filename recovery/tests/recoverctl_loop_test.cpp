// recoverctl over a loop device whose disk reports 255 heads and 63
// sectors, found through a devfs tree: a disk whose partition table was
// deleted, its volumes still in place. The kept table, sfdisk and the file
// systems' own checkers judge what is found and restored.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "recovery/tests/lost_disk.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace recovery_test;

struct lost_table : ::testing::Test {
    testsupport::temp_dir dir;
    std::string image, kept;

    void SetUp() override {
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
        image = make_lost_disk(dir, kept);
    }

    // Runs recoverctl on the image behind a loop device in a devfs tree.
    testsupport::command_result recoverctl(std::vector<std::string> args) {
        testsupport::loop_device loop(image);
        devfs_test::devfs_tree tree(dir.file('T' + std::to_string(runs++)));
        tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, loop.path()});
        std::vector<std::string> argv = {testsupport::tool_path("recoverctl"), "--devroot", tree.root(),
                                         "--geometry", "255/63"};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::run_command(argv);
    }

    int runs = 0;
};

TEST_F(lost_table, FastModeFindsTheTrackAlignedVolumes) {
    auto r = recoverctl({"--mode", "fast"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::map<uint32_t, uint32_t> sizes = table(kept);
    sizes.erase(524288);  // fast mode never tests 1 MiB boundaries
    std::vector<find_line> want;
    for (auto [start, size] : sizes) want.push_back({start, size, expected_kinds.at(start), 0});
    EXPECT_EQ(finds(r.out), want) << r.out;
}

TEST_F(lost_table, RestoredTableIsTheKeptOneAndEveryVolumeChecksClean) {
    auto r = recoverctl({"--mode", "fast", "--restore", "auto", "--commit"});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const find_line& f : finds(r.out)) EXPECT_EQ(f.state, 1u) << f;

    expect_restored_and_clean(dir, image, kept);
}

TEST_F(lost_table, CompleteModeFindsAVolumeOffTheTracks) {
    // 64 MiB holding FAT16 at 2048, on no track start of any geometry.
    image = lost_image(dir, "small.img", 131072, fat16_at(2048, 32768));
    // Every sector up to just past the volume's start is tested.
    auto r = recoverctl({"--mode", "complete", "--stop-after", "2200"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<find_line> f = finds(r.out);
    ASSERT_EQ(f.size(), 1u) << r.out;
    EXPECT_EQ(f[0].start, 2048u);
    EXPECT_EQ(f[0].fs, kind_fat16);
    EXPECT_GE(f[0].size, 32768u);
    auto fast = recoverctl({"--mode", "fast"});
    EXPECT_TRUE(finds(fast.out).empty()) << fast.out;
}

}  // namespace
