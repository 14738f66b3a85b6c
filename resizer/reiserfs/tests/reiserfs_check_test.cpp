/*
 * Runs the ReiserFS check on volumes made by the fixture tool and compares the outcome with
 * independent sources: the fixture's own listing, the format's debugger and its checker.
 * Parameterized tests cover sound trees, named kinds of damage and journals with a transaction in
 * them. The remaining tests watch which sectors are read and flip bits in tree nodes. Each builds
 * its image in its own temporary directory, opens it and calls Check; Fill then hands the figures
 * over where they are compared, and scanned tells whether a full scan completed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "resizer/library/error.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/text_match.h"

namespace resizer::reiserfs_test {
namespace {

// A volume filled by the fixture tool; returns its listing.
std::string Populated(const std::string& img, bool old_format, std::vector<std::string> build) {
    // The volume must be formatted before the build command can fill it. 128 MiB makes 32768
    // blocks of 4096 bytes, as many as one bitmap block of that size has bits.
    Mkfs(img, 128ull << 20,
         old_format ? std::vector<std::string>{"--format", "3.5"} : std::vector<std::string>{});
    std::vector<std::string> args{"build", img};
    args.insert(args.end(), build.begin(), build.end());
    return RunFixture(args);
}

// Walks spanning several batches: three blocks per batch.
constexpr std::uint32_t kSmallBatch = 3 * (4096 + 4);

// The numbers are kept as text because they go straight onto the fixture tool's command line.
struct TreeCase {
    const char* name;
    bool old_format;
    const char* height;
    const char* scatter;
    const char* files;
    const char* dirs;
};
// GoogleTest finds this overload by argument lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class CheckTrees : public ::testing::TestWithParam<TreeCase> {};

// The check's counters equal the fixture's own walk; free blocks equal the
// format's debugger; the shrink limit follows the highest used block.
TEST_P(CheckTrees, CountersFreeBlocksAndShrinkLimit) {
    const TreeCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Populated(img, c.old_format,
              {"--seed", "11", "--files", c.files, "--dirs", c.dirs, "--max-size", "30000", "--height",
               c.height, "--scatter", c.scatter});
    const std::string listing = RunFixture({"manifest", img, "--blocks"});

    Bound b = OpenVolume(img);
    b.fs->batch_bytes = kSmallBatch;
    b.fs->Check(false, false, nullptr);
    PartitionDescriptor d;
    b.fs->Fill(d);

    auto want = Counters(listing);
    EXPECT_EQ(d.files, want["files"]);
    EXPECT_EQ(d.dirs, want["dirs"]);
    EXPECT_EQ(d.useful, want["useful"]);
    EXPECT_EQ(d.links_hard, want["links_hard"]);
    EXPECT_EQ(d.links_sym, want["links_sym"]);
    EXPECT_EQ(d.devs_blk, want["devs_blk"]);
    EXPECT_EQ(d.devs_char, want["devs_char"]);
    EXPECT_EQ(d.sockets, want["sockets"]);
    EXPECT_EQ(d.fifos, want["fifos"]);
    // Zero on both sides would satisfy the comparisons above, so this makes sure that files were
    // really counted.
    EXPECT_GT(want["files"], 0u);
    EXPECT_EQ(d.blocks_free,
              DebugNumber(Debug(img),
                          "Free blocks (count of blocks - used [journal, bitmaps, data, reserved] blocks):"));

    // The listing names tree and data blocks only, so the search starts from the journal's end.
    // The superblock is in block 65536 / 4096 = 16, a bitmap follows in 17, and the journal takes
    // 8192 blocks from 18, which puts its header in 18 + 8192 = 8210.
    std::uint32_t highest = 8210;  // the journal header
    for (const auto& m : testsupport::all_matches(listing, "(blocks=|leaf |internal [0-9] )([0-9,]+)")) {
        const std::string& list = m[2];
        // A file's blocks come as a comma-separated list, a node's as a single number. For
        // "12,40,9" the loop reads 12, 40 and 9; at the last one find returns npos and substr
        // stops at the end of the string.
        for (std::size_t at = 0; at < list.size();) {
            std::size_t comma = list.find(',', at);
            highest = std::max<std::uint32_t>(highest, std::stoul(list.substr(at, comma - at)));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
    }
    // Blocks count from 0 and hold 8 sectors of 512 bytes, so a highest block of 8210 gives 8211 *
    // 8 = 65688 sectors.
    EXPECT_EQ(d.safe_shrink_size, (highest + 1) * 8);
    EXPECT_EQ(b.fs->scanned, 1);
}

// Each format meets heights 2, 3 and 4 and each scatter mode once, in different pairings.
INSTANTIATE_TEST_SUITE_P(Reiser, CheckTrees,
                         ::testing::Values(TreeCase{"v36_h2_none", false, "2", "none", "6", "2"},
                                           TreeCase{"v36_h3_half", false, "3", "half", "300", "12"},
                                           TreeCase{"v36_h4_random", false, "4", "random", "300", "12"},
                                           TreeCase{"v35_h2_random", true, "2", "random", "6", "2"},
                                           TreeCase{"v35_h3_none", true, "3", "none", "300", "12"},
                                           TreeCase{"v35_h4_half", true, "4", "half", "300", "12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quick form reads the superblock only; a check given the figures of an
// earlier one reads nothing.
TEST(ReiserCheck, QuickAndPreviousReadNoMore) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Populated(img, false, {"--seed", "2", "--files", "40", "--dirs", "3", "--height", "3"});
    auto inner = testsupport::image_disk::open(img, 512, true);
    testsupport::fault_disk disk(*inner);
    ReiserFSProcessor fs;
    fs.Init(&disk, 0, 0, static_cast<std::uint32_t>(inner->sectors()), nullptr, nullptr, nullptr);
    fs.Open();
    fs.Check(true, false, nullptr);
    // An assertion that stops the test, since the next lines index the first log entry.
    ASSERT_EQ(disk.log().size(), 1u);
    EXPECT_EQ(disk.log()[0].op, 2u);
    // Sector 128 of 512 bytes is byte 65536, where the superblock lies.
    EXPECT_EQ(disk.log()[0].lba, 128u);

    // The small counters all differ, so two swapped fields would show, and 1 << 33 would show a
    // byte count cut to 32 bits.
    PartitionDescriptor previous;
    previous.blocks_free = 1000;
    previous.files = 7;
    previous.dirs = 3;
    previous.useful = 1ull << 33;
    previous.links_hard = 1, previous.links_sym = 2, previous.devs_blk = 3, previous.devs_char = 4;
    previous.sockets = 5, previous.fifos = 6;
    previous.safe_shrink_size = 9000 * 8;
    // Without this the superblock read of the quick check would still be in the log.
    disk.clear_log();
    fs.Check(false, false, &previous);
    EXPECT_TRUE(disk.log().empty());
    PartitionDescriptor d;
    fs.Fill(d);
    EXPECT_EQ(d.blocks_free, 1000u);
    EXPECT_EQ(d.files, 7u);
    EXPECT_EQ(d.dirs, 3u);
    EXPECT_EQ(d.useful, 1ull << 33);
    EXPECT_EQ(
        std::vector<std::uint32_t>({d.links_hard, d.links_sym, d.devs_blk, d.devs_char, d.sockets, d.fifos}),
        std::vector<std::uint32_t>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(d.safe_shrink_size, 9000u * 8);
    // Figures taken over from an earlier check do not count as a scan.
    EXPECT_EQ(fs.scanned, 0);
}

struct FaultCase {
    const char* fault;
    bool old_format;
    std::uint8_t code;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault; }

class CheckFaults : public ::testing::TestWithParam<FaultCase> {};

// In the rows below, code 29 goes with damage to the tree's own structure and 22 with a tree and
// bitmap that disagree. An exception of another type is not caught here and fails the test.
TEST_P(CheckFaults, DamagedTreesAndBitmaps) {
    const FaultCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Populated(img, c.old_format,
              {"--seed", "5", "--files", "120", "--dirs", "6", "--max-size", "20000", "--height", "3",
               "--fault", c.fault});
    // Declared outside the try block so that scanned can still be read after Check has thrown.
    Bound b = OpenVolume(img);
    b.fs->batch_bytes = kSmallBatch;
    try {
        b.fs->Check(false, false, nullptr);
        ADD_FAILURE() << "the check passed";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), c.code) << e.text();
    }
    EXPECT_EQ(b.fs->scanned, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reiser, CheckFaults,
    ::testing::Values(FaultCase{"shared-child", false, 29}, FaultCase{"node-as-data", false, 29},
                      FaultCase{"level6", false, 29}, FaultCase{"item-count", true, 29},
                      FaultCase{"overlap", false, 29}, FaultCase{"short-sd", true, 29},
                      FaultCase{"low-pointer", false, 29}, FaultCase{"orphan-block", false, 22},
                      FaultCase{"free-pointer", true, 22}, FaultCase{"reserved-bit", false, 22},
                      FaultCase{"root-bit", false, 22}),
    [](const auto& info) {
        // GoogleTest does not accept hyphens in test names, so "shared-child" becomes
        // "shared_child".
        std::string n = info.param.fault;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

// Random damage to tree nodes ends in success or an engine error, never in
// a read outside a buffer (the sanitizers watch) or another exception.
TEST(ReiserCheck, DamagedNodesEndInEngineErrors) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Populated(img, false,
              {"--seed", "8", "--files", "150", "--dirs", "8", "--max-size", "20000", "--height", "3"});
    const std::string listing = RunFixture({"manifest", img, "--blocks"});
    std::vector<std::uint32_t> nodes;
    for (const auto& m : testsupport::all_matches(listing, "(leaf |internal [0-9] )([0-9]+)"))
        nodes.push_back(std::stoul(m[2]));
    // The list's size is the divisor that picks a node below, so it must not be empty.
    ASSERT_GT(nodes.size(), 2u);

    // A xorshift generator must start from a nonzero state, as zero would only yield zeros; the
    // fixed seed lets a run be repeated.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        // A random byte of a random node: byte 7 of block 100 is at 409607.
        const std::uint64_t at = std::uint64_t{nodes[next() % nodes.size()]} * 4096 + next() % 4096;
        std::uint8_t old = 0;
        {
            std::ifstream f(img, std::ios::binary);
            f.seekg(static_cast<std::streamoff>(at));
            f.read(reinterpret_cast<char*>(&old), 1);
        }
        // Flips one bit and, half the time, the top four as well. The two masks never cancel out,
        // so the byte always changes: 0x18 with bit 3 and 0xF0 becomes 0xE0.
        const std::uint8_t damaged =
            static_cast<std::uint8_t>(old ^ (1u << (next() % 8)) ^ (next() % 2 ? 0xF0 : 0));
        Patch(img, at, &damaged, 1);
        try {
            // Opening is inside the try block too, so an engine error raised there also counts as
            // a refusal.
            Bound b = OpenVolume(img);
            b.fs->Check(false, false, nullptr);
        } catch (const Error&) {
            ++refused;
        }
        // Puts the byte back, so that each round tests a single damaged byte and not a growing
        // pile.
        Patch(img, at, &old, 1);
    }
    // If no round was refused, the damage would have tested nothing.
    EXPECT_GT(refused, 0);
}

// The pending field is the expected answer of both the engine's check and the format's checker.
struct JournalCase {
    const char* name;
    std::vector<std::string> args;
    bool pending;
};
void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class JournalTest : public ::testing::TestWithParam<JournalCase> {};

// A transaction waits exactly when the format's checker replays it.
TEST_P(JournalTest, PendingExactlyWhenTheCheckerReplays) {
    const JournalCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Populated(img, false, {"--seed", "3", "--files", "20", "--dirs", "2", "--height", "3"});
    std::vector<std::string> args{"journal", img};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunFixture(args);

    bool refused = false;
    {
        // The check must come first, because the checker replays the transaction and changes the
        // image; the scope closes the volume before that.
        Bound b = OpenVolume(img);
        try {
            b.fs->Check(false, false, nullptr);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 30) << e.text();
            refused = true;
        }
    }
    std::string out;
    Fsck(img, &out);  // replays what it finds
    const bool replayed = out.find("1 transactions replayed") != std::string::npos;
    EXPECT_EQ(replayed, c.pending) << out;
    EXPECT_EQ(refused, c.pending);
}

// A transaction waits when it is committed and its id is above the last flushed one: 5 after 4
// waits, 5 after 6 does not. Offset 8190 lies so near the end of the 8192-block journal that the
// commit block wraps to its start.
INSTANTIATE_TEST_SUITE_P(
    Reiser, JournalTest,
    ::testing::Values(
        JournalCase{"newer_than_flushed", {"--last-flushed", "4", "--trans-id", "5"}, true},
        JournalCase{"never_flushed", {"--last-flushed", "0", "--trans-id", "5"}, true},
        JournalCase{"commit_wraps", {"--last-flushed", "4", "--trans-id", "5", "--offset", "8190"}, true},
        JournalCase{"older_than_flushed", {"--last-flushed", "6", "--trans-id", "5"}, false},
        JournalCase{"no_commit", {"--last-flushed", "4", "--trans-id", "5", "--no-commit"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resizer::reiserfs_test
