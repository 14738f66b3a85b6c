// recoverctl over a loop device whose disk reports 255 heads and 63
// sectors, found through a devfs tree: a disk whose partition table was
// deleted, its volumes still in place. The kept table, sfdisk and the file
// systems' own checkers judge what is found and restored.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "recovery/tests/lost_table.h"
#include "recovery/tests/lost_volumes.h"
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
        image = lost_image(dir, "lost.img", 1048576, volumes);
        auto w = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image}, layout);
        ASSERT_EQ(w.status, 0) << w.out;
        auto d = testsupport::run_command({"sfdisk", "-d", image});
        ASSERT_EQ(d.status, 0);
        kept = d.out;
        // The table goes, and with it the extended partition's chain.
        shell(image,
              "sfdisk -q --delete \"$IMG\" >/dev/null 2>&1\n"
              "for s in 128520 192780 224910; do "
              "dd if=/dev/zero of=\"$IMG\" bs=512 seek=$s count=1 conv=notrunc status=none; done\n");
        ASSERT_TRUE(table(testsupport::run_command({"sfdisk", "-d", image}).out, true).empty());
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

    // A region of the image copied out, for a checker.
    std::string region(uint32_t start, uint32_t size) {
        std::string out = dir.file("region" + std::to_string(start) + ".img");
        shell(image, "dd if=\"$IMG\" of='" + out + "' bs=512 skip=" + std::to_string(start) +
                         " count=" + std::to_string(size) + " conv=sparse status=none");
        return out;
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

    auto d = testsupport::run_command({"sfdisk", "-d", image});
    std::map<uint32_t, uint32_t> restored = table(d.out), want = table(kept);
    want.erase(524288);
    EXPECT_EQ(restored, want) << d.out;
    // The logical ones sit inside an extended partition.
    std::map<uint32_t, uint32_t> all = table(d.out, true);
    EXPECT_EQ(all.size(), restored.size() + 1) << d.out;
    EXPECT_NE(d.out.find("type=5"), std::string::npos) << d.out;
    auto v = testsupport::run_command({"sfdisk", "-V", image});
    EXPECT_EQ(v.status, 0) << v.out;

    struct checker {
        uint32_t start;
        std::string command;  // $0 is the region
    } checkers[] = {
        {63, "fsck.fat -n \"$0\""},
        {64260, "e2fsck -fn \"$0\""},
        {128583, "ntfsfix -n \"$0\""},
        {192843, "blkid -p \"$0\" | grep -q 'TYPE=\"swap\"'"},
        {224973, "reiserfsck --check -y -q \"$0\""},
    };
    for (const checker& c : checkers) {
        ASSERT_TRUE(restored.count(c.start)) << c.start;
        std::string file = region(c.start, restored[c.start]);
        auto k = testsupport::run_command({"sh", "-c", c.command + " 2>&1", file});
        EXPECT_EQ(k.status, 0) << c.command << "\n" << k.out;
    }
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
