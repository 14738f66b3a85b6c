// Copies, moves, resizes and conversions of populated ext2 and ext3 volumes,
// judged by e2fsck and by the tree the kernel mounts afterwards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resizer/ext2fs/tests/ext2_copy_fixture.h"
#include "tools/testsupport/long_tests.h"

using namespace ext2test;

namespace {

// Google Test finds PrintTo by argument lookup, so a failed case prints the name and not the raw
// bytes of the struct. The kind serves twice: as the -t argument when the volume is made and as
// the value the check report must show.
struct Source {
    const char* name;
    const char* kind;
    uint32_t block_size;
    friend void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }
};

// Keys of the check report that an operation must leave unchanged. Totals such as free blocks are
// left out, because a resize changes them.
const char* kCounters[] = {"files",     "dirs",    "links_hard", "links_sym", "devs_blk",
                           "devs_char", "sockets", "fifos",      "useful"};

class Ext2Relocate : public ::testing::TestWithParam<Source> {};

}  // namespace

// Every source through every operation runs under `make test-long`. `make
// test` takes the journalled source of small blocks through a copy, a move,
// the move off the block grid refused, a conversion and the volume too small.
namespace {
// Rows are picked by the exact text of their "what" field, so renaming a row without changing this
// set drops it from the short run without any failure.
bool RunInShortSuite(const Source& src, const std::string& operation) {
    static const std::set<std::string> operations = {
        "copy to a smaller image", "move right by less than its size", "move off the block grid, nofit",
        "convert", "below the smallest volume"};
    return std::string(src.name) == "ext3_1k" && operations.count(operation);
}
}  // namespace

// The reference tree, the UUID and the counters are taken once from a master image that no row
// uses as its destination. Each row then works on a fresh copy, so rows can be added, removed or
// reordered freely.
TEST_P(Ext2Relocate, EveryOperationKeepsTheTree) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    const Source& src = GetParam();
    const bool every_row = testsupport::long_tests_enabled();
    if (!every_row && std::string(src.name) != "ext3_1k") GTEST_SKIP() << testsupport::long_run_only;
    const bool ext3 = std::string(src.kind) == "ext3";
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img"), work = dir.file("work.img"),
                      other = dir.file("other.img");
    const uint64_t volume_bytes = 64 * kMiB;
    make_partitioned_volume(dir.path(), image, 256 * kMiB, volume_bytes,
                            std::string("-t ") + src.kind + " -L name " + plain_options(src.block_size),
                            src.block_size);
    // Begin and size are in sectors: 131072 * 512 bytes is the 64 MiB of volume_bytes.
    const std::string vol = quote(work) + "@2048+131072";
    const std::string ref_tree = tree_reference(
        extract(image, kPartitionBegin * 512, volume_bytes, dir.file("r.img")), dir.file("mnt"));
    auto source_check =
        fsctl_report(shell(fsctl_path() + " check " + quote(image) + "@2048+131072 2>/dev/null").out);
    ASSERT_EQ(source_check["kind"], src.kind);
    const std::string uuid = dumpe2fs(dir.file("r.img"))["Filesystem UUID"];

    const uint32_t spb = src.block_size / 512;
    // A group's block bitmap fills one block, so a group has block_size * 8 blocks. With 1 KiB
    // blocks half of that is 4096 blocks or 8192 sectors, and the move overlaps its source. With 4
    // KiB blocks it is 16384 blocks or 131072 sectors, so the destination begins exactly where the
    // source ends.
    const uint32_t half_group = src.block_size * 8 / 2 * spb;  // sectors
    const std::string other_kind = ext3 ? "ext2" : "ext3";
    struct Row {
        std::string what, destination, options;
        int status;
        uint32_t begin;    // expected begin of the result (sectors), 0: as asked
        std::string kind;  // expected kind
    } rows[] = {
        {"copy to a larger image", quote(other) + "@2048+262144", "", 0, 0, src.kind},
        {"copy to a smaller image", quote(other) + "@2048+100000", "", 0, 0, src.kind},
        {"copy with a new identity", quote(other) + "@4096+131072", "--new-identity", 0, 0, src.kind},
        {"grow in place", quote(work) + "@2048+250000", "", 0, 0, src.kind},
        {"shrink in place", quote(work) + "@2048+90000", "", 0, 0, src.kind},
        {"move right by less than its size", quote(work) + "@40000+131072", "", 0, 0, src.kind},
        {"move left", quote(work) + "@1024+131072", "", 0, 0, src.kind},
        {"move by half a group", quote(work) + "@" + std::to_string(2048 + half_group) + "+131072", "", 0, 0,
         src.kind},
        {"move off the block grid", quote(work) + "@2049+131072", "", 0, 2048 + spb, src.kind},
        {"move off the block grid, nofit", quote(work) + "@2049+131072", "--nofit", 1, 0, ""},
        {"convert", quote(work) + "@2048+131072", "--kind " + other_kind, 0, 0, other_kind},
        {"file types off", quote(work) + "@2048+131072", "--ext2 -filetype", 0, 0, src.kind},
        {"smallest volume", quote(work) + "@2048+131072", "--minimal", 0, 0, src.kind},
        {"below the smallest volume", quote(work) + "@2048+8000", "", 1, 0, ""},
    };
    for (const Row& r : rows) {
        if (!every_row && !RunInShortSuite(src, r.what)) continue;
        SCOPED_TRACE(r.what);
        // Restores the source and replaces the second disk with an empty one, so that nothing a
        // previous row wrote can pass for a result of this one. Sparse copies keep the 256 MiB
        // images cheap.
        shell("cp --sparse=always " + quote(image) + " " + quote(work) + " && rm -f " + quote(other) +
              " && truncate -s 256M " + quote(other));
        const ShellResult run =
            shell(fsctl_path() + " copy " + vol + " " + r.destination + " " + r.options + " 2>/dev/null");
        ASSERT_EQ(run.status, r.status) << run.out;
        auto out = fsctl_report(run.out);
        // A refused request must leave the disk as it was. cmp covers the whole image, so a stray
        // write outside the partition would show as well.
        if (r.status != 0) {
            EXPECT_EQ(out["message"], "8 Resize impossible");
            EXPECT_EQ(shell("cmp " + quote(image) + " " + quote(work)).status, 0) << "nothing written";
            continue;
        }
        const std::string target = r.destination.find(other) != std::string::npos ? other : work;
        const uint32_t begin = uint32_t(std::stoul(out["begin"]));
        // Only rows that name a begin compare it. The request for sector 2049 must land on the
        // next sector that is a whole number of blocks from the old begin: 2050 with 1 KiB blocks,
        // 2056 with 4 KiB blocks.
        if (r.begin) {
            EXPECT_EQ(begin, r.begin);
        }
        const uint64_t fs_bytes = std::stoull(out["fs_size"]) * 512;
        // The volume is cut out at the begin and size the tool reported, not those requested,
        // since both may differ. Widening begin before the multiplication matters: a 32-bit
        // product would wrap from sector 8388608, which is 4 GiB.
        const std::string result = extract(target, uint64_t(begin) * 512, fs_bytes, dir.file("result.img"));
        EXPECT_EQ(e2fsck_verdict(result), "");
        EXPECT_EQ(tree_reference(result, dir.file("mnt")), ref_tree);
        auto sb = dumpe2fs(result);
        EXPECT_EQ(sb["Filesystem volume name"], "name");
        if (r.options == "--new-identity") {
            EXPECT_NE(sb["Filesystem UUID"], uuid);
        } else {
            EXPECT_EQ(sb["Filesystem UUID"], uuid);
        }
        // dumpe2fs gives a view of the journal that does not depend on the tool under test; the
        // tool's own opinion of the kind is compared separately below.
        const bool has_journal = sb["Filesystem features"].find("has_journal") != std::string::npos;
        EXPECT_EQ(has_journal, r.kind == "ext3");
        if (r.options == "--ext2 -filetype") {
            EXPECT_EQ(sb["Filesystem features"].find("filetype"), std::string::npos);
        }
        auto check = fsctl_report(shell(fsctl_path() + " check " + quote(result) + " 2>/dev/null").out);
        EXPECT_EQ(check["kind"], r.kind);
        for (const char* counter : kCounters) EXPECT_EQ(check[counter], source_check[counter]) << counter;
        // The smallest volume is expected to be completely full, with not one free block to spare.
        if (r.options == "--minimal") {
            EXPECT_EQ(check["blocks_free"], "0");
        }
    }
}

// The last argument turns each source into a test name suffix, which Google Test limits to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, Ext2Relocate,
                         ::testing::Values(Source{"ext2_1k", "ext2", 1024}, Source{"ext3_1k", "ext3", 1024},
                                           Source{"ext2_4k", "ext2", 4096}, Source{"ext3_4k", "ext3", 4096}),
                         [](const auto& info) { return std::string(info.param.name); });
