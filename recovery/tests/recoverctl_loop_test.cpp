// recoverctl over a loop device whose disk reports 255 heads and 63
// sectors, found through a devfs tree: a disk whose partition table was
// deleted, its volumes still in place. The kept table, sfdisk and the file
// systems' own checkers judge what is found and restored.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "recovery/tests/lost_volumes.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace recovery_test;

constexpr uint32_t kind_reiserfs = 1, kind_ext2 = 3, kind_ntfs = 4, kind_fat16 = 5, kind_swap = 7;

// Each volume ends at a cylinder end of 255 x 63 (16065 sectors), where the
// model ends a restored partition.
const char* const layout =
    "label: dos\n"
    "start=63, size=16002, type=6\n"
    "start=64260, size=32130, type=83\n"
    "start=128520, size=192780, type=5\n"
    "start=524288, size=311092, type=c\n"
    "start=128583, size=64197, type=7\n"
    "start=192843, size=32067, type=82\n"
    "start=224973, size=96327, type=83\n";

const char* const volumes =
    "put() { dd if=\"$1\" of=\"$IMG\" bs=512 seek=$2 conv=notrunc,sparse status=none; rm \"$1\"; }\n"
    "D=$(dirname \"$IMG\")\n"
    "mkfs.fat -F 16 -s 1 --offset 63 \"$IMG\" 8001 >/dev/null 2>&1\n"
    "mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext2 -b 1024 -E offset=32901120 \"$IMG\" 16065 2>/dev/null\n"
    "truncate -s $((64197*512)) \"$D/n.img\"\n"
    "mkntfs -F -q -Q -s 512 -H 255 -S 63 -p 128583 -L NTVOL \"$D/n.img\" >/dev/null 2>&1\n"
    "put \"$D/n.img\" 128583\n"
    "truncate -s $((32067*512)) \"$D/s.img\" && mkswap -q \"$D/s.img\" >/dev/null\n"
    "put \"$D/s.img\" 192843\n"
    "truncate -s $((96327*512)) \"$D/r.img\" && mkreiserfs -f -q -l reis \"$D/r.img\" >/dev/null 2>&1\n"
    "put \"$D/r.img\" 224973\n"
    "mkfs.fat -F 32 --offset 524288 \"$IMG\" 155546 >/dev/null 2>&1\n";

struct find_line {
    uint32_t start, size, fs, state;
    bool operator==(const find_line&) const = default;
};

std::ostream& operator<<(std::ostream& o, const find_line& f) {
    return o << "{" << f.start << " " << f.size << " fs " << f.fs << " state " << f.state << "}";
}

std::vector<find_line> finds(const std::string& out) {
    std::vector<find_line> v;
    std::regex line(R"(find disk=\d+ start=(\d+) size=(\d+) fs=(\d+) primary=[01] can_primary=[01] can_logical=[01] state=(\d+))");
    for (std::sregex_iterator i(out.begin(), out.end(), line), end; i != end; ++i)
        v.push_back({uint32_t(std::stoul((*i)[1])), uint32_t(std::stoul((*i)[2])), uint32_t(std::stoul((*i)[3])),
                     uint32_t(std::stoul((*i)[4]))});
    return v;
}

// start -> size of the partitions `sfdisk -d` lists, extended ones left out.
std::map<uint32_t, uint32_t> table(const std::string& dump, bool with_extended = false) {
    std::map<uint32_t, uint32_t> t;
    std::regex line(R"(start=\s*(\d+), size=\s*(\d+), type=(\w+))");
    for (std::sregex_iterator i(dump.begin(), dump.end(), line), end; i != end; ++i)
        if (with_extended || (*i)[3] != "5")
            t[uint32_t(std::stoul((*i)[1]))] = uint32_t(std::stoul((*i)[2]));
    return t;
}

struct lost_table : ::testing::Test {
    testsupport::temp_dir dir;
    std::string image, kept;

    void SetUp() override {
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty())
            GTEST_SKIP() << why;
        image = lost_image(dir, "lost.img", 1048576, volumes);
        auto w = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image}, layout);
        ASSERT_EQ(w.status, 0) << w.out;
        auto d = testsupport::run_command({"sfdisk", "-d", image});
        ASSERT_EQ(d.status, 0);
        kept = d.out;
        // The table goes, and with it the extended partition's chain.
        shell(image, "sfdisk -q --delete \"$IMG\" >/dev/null 2>&1\n"
                     "for s in 128520 192780 224910; do "
                     "dd if=/dev/zero of=\"$IMG\" bs=512 seek=$s count=1 conv=notrunc status=none; done\n");
        ASSERT_TRUE(table(testsupport::run_command({"sfdisk", "-d", image}).out, true).empty());
    }

    // Runs recoverctl on the image behind a loop device in a devfs tree.
    testsupport::command_result recoverctl(std::vector<std::string> args) {
        testsupport::loop_device loop(image);
        devfs_test::devfs_tree tree(dir.file("T" + std::to_string(runs++)));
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

const std::map<uint32_t, uint32_t> expected_kinds = {
    {63, kind_fat16}, {64260, kind_ext2}, {128583, kind_ntfs}, {192843, kind_swap}, {224973, kind_reiserfs}};

TEST_F(lost_table, FastModeFindsTheTrackAlignedVolumes) {
    auto r = recoverctl({"--mode", "fast"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::map<uint32_t, uint32_t> sizes = table(kept);
    sizes.erase(524288);  // fast mode never tests 1 MiB boundaries
    std::vector<find_line> want;
    for (auto [start, size] : sizes)
        want.push_back({start, size, expected_kinds.at(start), 0});
    EXPECT_EQ(finds(r.out), want) << r.out;
}

TEST_F(lost_table, RestoredTableIsTheKeptOneAndEveryVolumeChecksClean) {
    auto r = recoverctl({"--mode", "fast", "--restore", "auto", "--commit"});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const find_line& f : finds(r.out))
        EXPECT_EQ(f.state, 1u) << f;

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
