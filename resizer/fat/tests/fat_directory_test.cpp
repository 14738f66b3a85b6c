/*
 * Tests the directory and chain routines of the FAT processors in memory, without a disk image.
 * Helpers build raw 32-byte entries, and SetTables gives a processor a small cluster table from
 * pairs of a cluster index and its successor, -1 ending the chain. Tests then call a single
 * routine and compare bytes, counters or error text. Indexes in these tables are cluster numbers
 * less 2, so an entry naming cluster 7 needs index 5 in the table. Fields that a routine reads,
 * such as block, root or check_mode, are set by hand after SetTables and before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"

namespace {

using namespace resizer;
using fattest::ErrorText;
using namespace resizer::fat;
using fattest::SetTables;

using Entries = std::vector<std::array<uint8_t, 32>>;

// Builds a short entry whose remaining bytes are zero. Exactly 11 bytes of the name are copied
// whatever they hold, so a name may begin with a zero byte. The cluster is split into two words:
// 0x10005 is stored as low word 5 and high word 1.
std::array<uint8_t, 32> Short(const char* name11, uint8_t attribute, uint32_t cluster, uint32_t size) {
    std::array<uint8_t, 32> e{};
    std::memcpy(e.data(), name11, 11);
    e[kOffsetAttribute] = attribute;
    put_le16(e.data() + kOffsetClusterLow, static_cast<uint16_t>(cluster));
    put_le16(e.data() + kOffsetClusterHigh, static_cast<uint16_t>(cluster >> 16));
    put_le32(e.data() + kOffsetSize, size);
    return e;
}

// A long-name entry of ordinal k in a set of n for the given short name.
std::array<uint8_t, 32> Long(uint32_t n, uint32_t k, const char* short_name, uint8_t checksum_delta = 0) {
    std::array<uint8_t, 32> e{};
    // The entry with the highest ordinal comes first on disk and carries the 0x40 mark: a set of
    // two begins with 0x42, followed by 0x01.
    e[0] = static_cast<uint8_t>(k == n ? (0x40 | n) : k);
    e[kOffsetAttribute] = kAttrLongName;
    // A delta other than 0 gives a checksum that does not belong to the short name, which breaks
    // the set.
    e[kOffsetChecksum] = static_cast<uint8_t>(
        ShortNameChecksum(reinterpret_cast<const uint8_t*>(short_name)) + checksum_delta);
    e[1] = 'x';
    return e;
}

// Lays the entries end to end and leaves the rest of the count zero. The count must not be below
// the number of entries.
std::vector<uint8_t> Flat(const Entries& entries, size_t count) {
    std::vector<uint8_t> bytes(count * 32, 0);
    for (size_t i = 0; i < entries.size(); ++i) std::memcpy(bytes.data() + i * 32, entries[i].data(), 32);
    return bytes;
}

// 2024-02-29 13:45:58 UTC.
uint32_t LeapDayClock() { return 1709214358; }

// Fixes the clock and the time zone, because a newly made label entry carries local time stamps
// that the tests compare byte by byte.
class ConvertDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // The changed TZ takes effect for local time conversions once tzset has read it.
        tzset();
        old_clock_ = SetTimestampClock(&LeapDayClock);
    }
    void TearDown() override { SetTimestampClock(old_clock_); }
    TimestampClock old_clock_ = nullptr;
};

TEST_F(ConvertDirectoryTest, Entries) {
    const char* kLongShort = "LONGNA~1TXT";
    // One conversion per row. An entry with the label bit counts as the label if it lacks the
    // directory bit and names no cluster, and the root drops it. With a cluster it is a file, with
    // the directory bit a directory, and both are kept. NAMED.LBL names a cluster but has size 0,
    // so it stays as an empty file and loses the cluster.
    struct Row {
        const char* name;
        bool fat32_source;
        // In these rows 6 means a FAT32 destination, where the high word is part of the cluster
        // number and has to be written. With 0, a FAT16 source passes its high word through
        // untouched.
        uint32_t peer_kind;
        bool root;
        const char* label;
        Entries src;
        // Room in the destination, counted in entries.
        size_t dst_count;
        Entries expected;  // the rest of the destination is zero
    } rows[] = {
        {"deleted dropped, rest compacted, nothing after the end",
         false,
         0,
         true,
         "",
         {Short("A       BIN", 0x20, 7, 10), Short("\xE5       BIN", 0x20, 8, 10),
          Short("B       BIN", 0x20, 8, 10), Short("\0       BIN", 0, 0, 0),
          Short("C       BIN", 0x20, 9, 10)},
         8,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)}},
        {"broken long-name set dropped, its short entry kept",
         false,
         0,
         true,
         "",
         {Long(1, 1, kLongShort, 1), Short(kLongShort, 0x20, 7, 10), Long(2, 2, kLongShort),
          Long(2, 1, kLongShort), Short(kLongShort, 0x20, 8, 10)},
         8,
         {Short(kLongShort, 0x20, 7, 10), Long(2, 2, kLongShort), Long(2, 1, kLongShort),
          Short(kLongShort, 0x20, 8, 10)}},
        {"empty file loses its cluster, empty-sized directory keeps it",
         false,
         0,
         true,
         "",
         {Short("EMPTY   TXT", 0x20, 7, 0), Short("SUB        ", 0x10, 8, 0)},
         4,
         {Short("EMPTY   TXT", 0x20, 0, 0), Short("SUB        ", 0x10, 8, 0)}},
        {"label outside the root copied unchanged, .. of the root is 0",
         false,
         0,
         false,
         "",
         {Short(".          ", 0x10, 7, 0), Short("..         ", 0x10, 0, 0),
          Short("INNER      ", 0x08, 0, 0)},
         4,
         {Short(".          ", 0x10, 7, 0), Short("..         ", 0x10, 0, 0),
          Short("INNER      ", 0x08, 0, 0)}},
        {"label bit beside the directory bit or with a cluster: a directory and files, kept in the root",
         false,
         0,
         true,
         "",
         {Short("SUBDIR     ", 0x18, 7, 0), Short("HIDDEN  BIN", 0x28, 8, 10),
          Short("ALL     BIN", 0x3F, 9, 0), Short("OLDLABEL   ", 0x08, 0, 0),
          Short("LIKE    LBL", 0x28, 0, 0), Short("NAMED   LBL", 0x08, 7, 0)},
         8,
         {Short("SUBDIR     ", 0x18, 7, 0), Short("HIDDEN  BIN", 0x28, 8, 10),
          Short("ALL     BIN", 0x3F, 9, 0), Short("NAMED   LBL", 0x08, 0, 0)}},
        {"label with a high word on FAT16 is still the root's label",
         false,
         0,
         true,
         "",
         {Short("OLDLABEL   ", 0x08, 0x80000000, 0), Short("A       BIN", 0x20, 7, 10)},
         2,
         {Short("A       BIN", 0x20, 7, 10)}},
        {"long-name set of a file with the label bit kept",
         false,
         0,
         true,
         "",
         {Long(1, 1, "HIDDEN  BIN"), Short("HIDDEN  BIN", 0x28, 8, 10)},
         2,
         {Long(1, 1, "HIDDEN  BIN"), Short("HIDDEN  BIN", 0x28, 8, 10)}},
        {"high word left alone between FAT16 volumes",
         false,
         0,
         true,
         "",
         {Short("A       BIN", 0x20, 0x12340007, 10)},
         2,
         {Short("A       BIN", 0x20, 0x12340007, 10)}},
        {"high word written for a FAT32 destination",
         false,
         6,
         true,
         "",
         {Short("A       BIN", 0x20, 0x12340007, 10)},
         2,
         {Short("A       BIN", 0x20, 7, 10)}},
        {"FAT32 cluster above 65,535, and .. naming the root cluster",
         true,
         0,
         false,
         "",
         {Short(".          ", 0x10, 0x10005, 0), Short("..         ", 0x10, 2, 0)},
         2,
         {Short(".          ", 0x10, 0x10005, 0), Short("..         ", 0x10, 0, 0)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<FATProcessor> p;
        if (r.fat32_source) {
            p = std::make_unique<FAT32Processor>();
            // Index 0 is cluster 2, the root's, and index 0x10003 is cluster 0x10005, which needs
            // the high word. A ".." that names the root's cluster has to come out as 0.
            SetTables(*p, 70000, {{0, -1}, {0x10003, -1}});
            p->root = 0;
        } else {
            p = std::make_unique<FAT16Processor>();
            // Clusters 7, 8 and 9, the ones that the FAT16 rows name.
            SetTables(*p, 100, {{5, -1}, {6, -1}, {7, -1}});
        }
        p->peer_kind = r.peer_kind;
        // The label is 11 bytes padded with blanks, without a terminator.
        std::memset(p->label, ' ', 11);
        std::memcpy(p->label, r.label, std::strlen(r.label));
        std::vector<uint8_t> src = Flat(r.src, r.src.size());
        // The filler shows up in the comparison if the conversion leaves part of the unused tail
        // unwritten.
        std::vector<uint8_t> dst(r.dst_count * 32, 0xAA);
        p->ConvertDirectory(src.data(), static_cast<uint32_t>(r.src.size()), dst.data(),
                            static_cast<uint32_t>(r.dst_count), nullptr, r.root);
        EXPECT_EQ(dst, Flat(r.expected, r.dst_count));
        // In place gives the same.
        std::vector<uint8_t> in_place = Flat(r.src, std::max(r.src.size(), r.dst_count));
        // Source and destination are the same buffer here, so an entry overwritten before it was
        // read would show. Old entries must not survive behind the result either: in the first row
        // five entries shrink to two, and places three to five have to be cleared.
        p->ConvertDirectory(in_place.data(), static_cast<uint32_t>(r.src.size()), in_place.data(),
                            static_cast<uint32_t>(r.dst_count), nullptr, r.root);
        in_place.resize(r.dst_count * 32);
        EXPECT_EQ(in_place, Flat(r.expected, r.dst_count));
    }
}

// The root's label entry is made anew, dated from the processor's clock.
TEST_F(ConvertDirectoryTest, LabelEntry) {
    FAT16Processor p;
    SetTables(p, 100, {{5, -1}});
    std::memcpy(p.label, "NEW LABEL  ", 11);
    // The old label is dropped and the new one follows the last kept entry, so the two source
    // entries again need two places.
    Entries src = {Short("OLD LABEL  ", 0x08, 0, 0), Short("A       BIN", 0x20, 7, 10)};
    std::vector<uint8_t> s = Flat(src, 2), d(3 * 32, 0xAA);
    p.ConvertDirectory(s.data(), 2, d.data(), 3, nullptr, true);
    std::array<uint8_t, 32> label = Short("NEW LABEL  ", 0x08, 0, 0);
    // Times at 14 and 22 are hour << 11 | minute << 5 | seconds / 2: 13:45:58 gives 0x6800 + 0x5A0
    // + 0x1D = 0x6DBD. Dates at 16, 18 and 24 are (year - 1980) << 9 | month << 5 | day: 0x5800 +
    // 0x40 + 0x1D = 0x585D.
    for (size_t off : {14u, 22u}) put_le16(label.data() + off, 0x6DBD);
    for (size_t off : {16u, 18u, 24u}) put_le16(label.data() + off, 0x585D);
    EXPECT_EQ(d, Flat({Short("A       BIN", 0x20, 7, 10), label, {}}, 3));

    // No room left for it.
    EXPECT_EQ(ErrorText([&] { p.ConvertDirectory(s.data(), 2, d.data(), 1, nullptr, true); }),
              "Internal error: not enough space to place volume label in fat/fs_fat");
}

// With a block map, an entry's cluster is where its block goes.
TEST_F(ConvertDirectoryTest, BlockMapAndErrors) {
    // Each row changes what becomes of the second entry. Without an error, its cluster is the
    // mapped index plus 2: a map value of 43 is index 40, hence cluster 42. A map value of 0 means
    // that the block has no place.
    struct Row {
        const char* name;
        uint32_t peer_kind;
        uint32_t mapped;  // destination cluster index + 3 of block 1
        bool root;
        Entries src;
        size_t dst_count;
        const char* error;  // or the expected cluster of the second entry
        uint32_t cluster;
    } rows[] = {
        {"mapped",
         0,
         40 + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         nullptr,
         42},
        {"file with the label bit",
         0,
         40 + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x28, 8, 10)},
         2,
         nullptr,
         42},
        {"largest FAT16 index",
         0,
         65525 + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         nullptr,
         65527},
        {"beyond FAT16",
         0,
         65526 + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         "Internal error: invalid value in block map in fat/fs_fat",
         0},
        {"beyond FAT16, FAT32 destination",
         6,
         65526 + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         nullptr,
         65528},
        {"beyond FAT32",
         6,
         0x0FFFFFEF + 3,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         "Internal error: invalid value in block map in fat/fs_fat",
         0},
        {"not placed",
         0,
         0,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         "Internal error: invalid value in block map in fat/fs_fat",
         0},
        {"free cluster",
         0,
         43,
         true,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 20, 10)},
         2,
         "Internal error: directory became corrupted in fat/fs_fat",
         0},
        {"no room for a set",
         0,
         43,
         true,
         {Short("A       BIN", 0x20, 7, 10), Long(1, 1, "B       BIN"), Short("B       BIN", 0x20, 8, 10)},
         2,
         "Internal error: not enough space to convert directory in fat/fs_fat",
         0},
        {"no dot entries",
         0,
         43,
         false,
         {Short("A       BIN", 0x20, 7, 10), Short("B       BIN", 0x20, 8, 10)},
         2,
         "Internal error: attempt to copy non-directory as directory in fat/fs_fat",
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FAT16Processor p;
        // Only clusters 7 and 8 are in use, so an entry naming cluster 20 points to a free one.
        SetTables(p, 100, {{5, -1}, {6, -1}});
        p.peer_kind = r.peer_kind;
        // Block 0 holds cluster index 5, block 1 index 6.
        p.block_map.Resize(2, 4);
        // The values are the ranks of the used clusters plus 3: index 5 has rank 0 and index 6 has
        // rank 1.
        p.block_map.Set(0, 3);
        p.block_map.Set(1, 4);
        PackedArray map;
        map.Resize(2, 0x0FFFFFEF + 3);
        // The first entry goes the same way in each row: cluster 7 is index 5, rank 0, block 0,
        // which maps to index 10 and so to cluster 12.
        map.Set(0, 10 + 3);
        map.Set(1, r.mapped);
        std::vector<uint8_t> s = Flat(r.src, r.src.size()), d(r.dst_count * 32);
        std::string error = ErrorText([&] {
            p.ConvertDirectory(s.data(), static_cast<uint32_t>(r.src.size()), d.data(),
                               static_cast<uint32_t>(r.dst_count), &map, r.root);
        });
        if (r.error) {
            EXPECT_EQ(error, r.error);
        } else {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(le16(d.data() + kOffsetClusterLow), 12u);
            // Joins both words, so a stray high word fails the row too.
            EXPECT_EQ(le16(d.data() + 32 + kOffsetClusterLow) | le16(d.data() + 32 + kOffsetClusterHigh)
                                                                    << 16,
                      r.cluster);
        }
    }
}

TEST(StoreFileSize, Figures) {
    // Clusters needed per cluster size.
    FAT16Processor p;
    SetTables(p, 100, {});
    // The counters are added to, so they have to start from zero.
    std::fill(std::begin(p.cluster_need), std::end(p.cluster_need), 0u);
    // Slot i counts the clusters needed at 2^i sectors per cluster. Five sectors take 5 clusters
    // of one sector, 3 of two, 2 of four and a single one from eight sectors up.
    p.StoreFileSize(3, 5 * 512, false);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(p.cluster_need), std::end(p.cluster_need)),
              (std::vector<uint32_t>{5, 3, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(p.files, 1u);
    EXPECT_EQ(p.useful, 5u * 512);
    EXPECT_EQ(ErrorText([&] { p.StoreFileSize(3, 0, false); }),
              "Internal error: zero size in StoreFileSize in fat/fs_fat");
    // The fixed root has no chain; its size gives the number of entries used, 224 / 32 = 7.
    p.StoreFileSize(FATProcessor::kFixedRoot, 7 * 32, true);
    EXPECT_EQ(p.root_entries_used, 7u);
    EXPECT_EQ(p.dirs, 2u);

    // Full mode, 4-sector clusters: a directory of 5 live sectors stores the
    // digits of 4 in base 4 (0, 1); a file of 9 sectors its used sectors - 1.
    FAT16Processor q;
    SetTables(q, 100, {{10, 11}, {11, -1}, {20, 21}, {21, 22}, {22, -1}});
    q.block = 4;
    q.check_mode = 1;
    // One value from 0 to 3 for each used cluster, in index order, so this has to follow
    // SetTables, which sets used_count.
    q.sector_use.Resize(q.used_count, 3);
    q.StoreFileSize(10, 5 * 512, true);
    q.StoreFileSize(20, 9 * 512, false);
    std::vector<uint32_t> use;
    for (uint32_t r = 0; r < q.used_count; ++r) use.push_back(q.sector_use.Get(r));
    // Ranks 0 and 1 are the directory: 5 - 1 = 4 = 0 + 1 * 4, lowest digit first. Ranks 2 to 4 are
    // the file, whose 9 sectors fill two clusters and use one sector of the third: 3, 3, 0.
    EXPECT_EQ(use, (std::vector<uint32_t>{0, 1, 3, 3, 0}));

    // 1-sector clusters: a directory of 3 sectors marks its first 2 clusters.
    FAT16Processor o;
    SetTables(o, 100, {{10, 11}, {11, 12}, {12, -1}});
    o.check_mode = 1;
    o.full_dir_clusters.Resize(o.used_count);
    // The directory ends in its third cluster, so that one's bit stays clear.
    o.StoreFileSize(10, 3 * 512, true);
    EXPECT_TRUE(o.full_dir_clusters.Test(0));
    EXPECT_TRUE(o.full_dir_clusters.Test(1));
    EXPECT_FALSE(o.full_dir_clusters.Test(2));
}

// A directory may span 0x7FFFFF / cluster size clusters at the most.
TEST(EnqueueDirectory, LongestChain) {
    // The limit counts sectors: 0x7FFFFF / 128 is 65,535 rounded down. One chain is exactly that
    // long and the other is one cluster longer, which has to be refused.
    for (uint32_t length : {65535u, 65536u}) {
        FAT32Processor p;
        std::vector<std::pair<uint32_t, int32_t>> chain;
        for (uint32_t i = 0; i < length; ++i)
            chain.push_back({i, i + 1 < length ? static_cast<int32_t>(i + 1) : -1});
        SetTables(p, 70000, chain);
        p.block = 128;
        // Lies outside both chains, so the root's own cluster can't be what the error is about.
        p.root = 69999;
        std::string error = ErrorText([&] { p.EnqueueDirectory(0, p.root); });
        EXPECT_EQ(error, length == 65535 ? "no error" : "FAT corrupted") << length;
    }
}

TEST(LongNames, SetChecks) {
    const char* s = "LONGNA~1TXT";
    // The expected n is the number of long-name entries in an intact set, or 0 for a broken one.
    // The short entry has to follow and must not be a label. Whether it names a cluster depends on
    // the volume: a high word alone does not count on FAT16, but does on FAT32, where the entry is
    // then a file and the set holds.
    struct Row {
        const char* name;
        Entries entries;
        uint32_t n;
        bool fat32 = false;
    } rows[] = {
        {"valid set of 2", {Long(2, 2, s), Long(2, 1, s), Short(s, 0x20, 0, 0)}, 2},
        {"checksum differs", {Long(2, 2, s), Long(2, 1, s, 1), Short(s, 0x20, 0, 0)}, 0},
        {"ordinals out of order", {Long(2, 2, s), Long(2, 2, s), Short(s, 0x20, 0, 0)}, 0},
        {"no first mark", {Long(2, 1, s), Short(s, 0x20, 0, 0)}, 0},
        {"short entry deleted", {Long(1, 1, s), Short("\xE5ONGNA~1TXT", 0x20, 0, 0)}, 0},
        {"short entry is a label", {Long(1, 1, s), Short(s, 0x08, 0, 0)}, 0},
        {"short entry is a file with the label bit", {Long(1, 1, s), Short(s, 0x28, 7, 10)}, 1},
        {"short entry is a label with a high word, FAT16", {Long(1, 1, s), Short(s, 0x08, 0x80000000, 0)}, 0},
        {"high word names a cluster on FAT32", {Long(1, 1, s), Short(s, 0x08, 0x10000, 0)}, 1, true},
        {"set runs off the directory", {Long(2, 2, s), Long(2, 1, s)}, 0},
    };
    for (const Row& r : rows) {
        // The buffer ends with the last entry, so the count passed in has to stop the search when
        // no short entry follows.
        std::vector<uint8_t> bytes = Flat(r.entries, r.entries.size());
        EXPECT_EQ(CheckLongNameSet(bytes.data(), static_cast<uint32_t>(r.entries.size()), r.fat32), r.n)
            << r.name;
    }
}

// Quick mode: a chain nothing reached is counted in stretches of at most
// 0x7FFFFF / cluster size clusters.
TEST(ScanChains, LongChainInStretches) {
    FAT32Processor p;
    std::vector<std::pair<uint32_t, int32_t>> chain;
    for (uint32_t i = 0; i < 70000; ++i)
        chain.push_back({i, i + 1 < 70000 ? static_cast<int32_t>(i + 1) : -1});
    // The chain fills indexes 0 to 69,999; the table has one more index, left free for the root.
    SetTables(p, 70001, chain);
    p.block = 128;
    p.root = 70000;  // free: nothing reached
    std::fill(std::begin(p.cluster_need), std::end(p.cluster_need), 0u);
    p.ScanChains();
    // A stretch of 65,535 clusters of 64 KiB stays below 2^32 bytes, which 65,536 would reach. The
    // split falls between clusters, so the totals below are those of the unbroken chain.
    EXPECT_EQ(p.files, 2u);  // 65,535 clusters, then 4,465
    EXPECT_EQ(p.useful, 70000ull * 128 * 512);
    // Slot 7 stands for 128 sectors, the cluster size of this volume.
    EXPECT_EQ(p.cluster_need[7], 70000u);
}

TEST(LongNames, LabelText) {
    // Zero bytes become blanks and a leading 0xE5, the mark of a deleted entry, becomes 'x'. The
    // first text needs its explicit length because of the zeros inside it. The second is split
    // after \xE5, as B and C would otherwise be read as further hex digits.
    struct Row {
        std::string text;
        std::string label;
    } rows[] = {
        {std::string("AB\0\0\0\0\0\0\0\0\0", 11), "AB         "},
        {"\xE5"
         "BC        ",
         "xBC        "},
        {"NO NAME    ", "NO NAME    "},
    };
    for (const Row& r : rows) {
        uint8_t label[11];
        CopyLabelText(label, reinterpret_cast<const uint8_t*>(r.text.data()));
        // The copied label has no terminator, so the length is given.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(label), 11), r.label);
    }
}

}  // namespace
