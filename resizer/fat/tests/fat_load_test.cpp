/*
 * Checks how the processors turn an on-disk FAT into their rank-based tables and back again. Small
 * hand-made layouts pin down single values, while mkfs.fat images test the comparison of FAT
 * copies, the choice of the active copy and a full load and rewrite. In each test the image is
 * prepared first, a processor is opened on it, the tables are loaded by LoadTables or Check, and
 * then counters, ranks or rewritten sectors are compared. Tests that patch an image work out
 * offsets from an opened probe and open another processor for the check itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"

namespace {

using namespace resizer;
using namespace fattest;
using fat::FatWidth;
using testsupport::image_disk;

// One small volume per entry width holds every kind of FAT value; the
// internal FAT and the table written back from it are checked entry by entry.
TEST(FatLoad, ValuesOfEachWidth) {
    // One reserved sector, two one-sector FATs and one root sector (16 entries of 32 bytes) leave
    // 20 clusters of one sector.
    Layout fat12;
    fat12.root_entries = 16;
    fat12.sectors = 1 + 2 + 1 + 20;
    fat12.fs_type = "FAT12   ";
    Layout fat16 = fat12;
    // FAT16 starts at 4085 clusters, so 4100 are used. Their 4102 entries of 2 bytes need 17
    // sectors, as 16 hold only 4096.
    fat16.fat_sectors = 17;
    fat16.sectors = 1 + 2 * 17 + 1 + 4100;
    fat16.fs_type = "FAT16   ";
    // The fat32 flag fixes the width whatever the cluster count, so 20 clusters will do here;
    // there is no fixed root area.
    Layout fat32;
    fat32.fat32 = true;
    fat32.sectors = 1 + 2 + 20;

    constexpr int32_t E = FATProcessor::kEndOfChain, B = FATProcessor::kBad, I = FATProcessor::kInvalid;
    for (const Layout& l : {fat12, fat16, fat32}) {
        uint32_t c = Clusters(l);
        SCOPED_TRACE(c);
        // Ranks number the used clusters in order from 0, and cluster 9 is left free so that rank
        // and index part ways: cluster 8 has index 6 and rank 6, but cluster 10 has index 8 and
        // rank 7. Cluster 13 points to cluster 5, whose rank is 3. The rows must stay sorted by
        // cluster, since the checks below use the row number as the rank.
        struct Entry {
            uint32_t cluster;
            uint32_t value;    // as stored, cut to the entry width
            int32_t internal;  // by rank; a successor is given as its rank
            uint32_t written;  // as written back
        } entries[] = {
            {2, 3, 1, 3},
            {3, 4, 2, 4},
            {4, fat::kEndOfChain, E, fat::kEndOfChain},
            {5, fat::kBadCluster, B, fat::kBadCluster},
            {6, 1, I, fat::kBadCluster},      // not a cluster
            {7, c + 2, I, fat::kBadCluster},  // past the last cluster
            {8, 9, I, fat::kBadCluster},      // cluster 9 is free
            {10, fat::kFirstEndOfChain, E, fat::kEndOfChain},
            {11, 0x0FFFFFFE, E, fat::kEndOfChain},
            {12, 0x0FFFFFF0, I, fat::kBadCluster},  // reserved value
            {13, 0xF0000005, 3, 5},                 // high bits ignored
            {c + 1, 2, 0, 2},                       // the last cluster
        };
        // Entries 0 and 1 carry the values MakeLayoutImage stores, and writing back must produce
        // them again.
        std::vector<std::pair<uint32_t, uint32_t>> on_disk, expected = {{0, 0xFFFFFFF8}, {1, 0xFFFFFFFF}};
        for (const Entry& e : entries) {
            on_disk.push_back({e.cluster, e.value});
            expected.push_back({e.cluster, e.written});
        }
        testsupport::temp_dir dir;
        std::string image = MakeLayoutImage(dir, "v.img", l, on_disk);
        auto disk = image_disk::open(image);
        // The 16-bit kind serves the FAT12 layout as well.
        auto p = OpenKind(l.fat32 ? 32 : 16, *disk);
        p->LoadTables(true);

        // Bad and invalid entries count as used: 12 rows out of 20 clusters leave 8 free. Only the
        // stored bad mark counts in blocks_bad; the invalid values do not.
        EXPECT_EQ(p->used_count, std::size(entries));
        EXPECT_EQ(p->blocks_free, c - std::size(entries));
        EXPECT_EQ(p->blocks_bad, 1u);
        EXPECT_EQ(p->warnings, 0u);
        for (uint32_t r = 0; r < std::size(entries); ++r) {
            EXPECT_EQ(p->used_index->select(r), entries[r].cluster - 2);
            EXPECT_EQ(p->FatValue(r), entries[r].internal) << "cluster " << entries[r].cluster;
        }
        EXPECT_EQ(p->used_index->select(std::size(entries)), RankIndex::kNone);
        if (l.fat32) {
            EXPECT_EQ(p->root_rank, 0u);
        }

        for (uint32_t copy = 0; copy < l.fats; ++copy) p->WriteFat(copy);
        EXPECT_EQ(p->sectors_written, l.fats * l.fat_sectors);
        // The two spare bytes give room for a 12-bit entry that crosses the end of the table:
        // entry 341 starts at byte 511 of a one-sector FAT. They are cut off before the
        // comparison.
        std::vector<uint8_t> table(size_t{l.fat_sectors} * 512 + 2, 0);
        for (auto [i, v] : expected) fat::PutFatEntry(Width(l), table.data(), i, v);
        table.resize(size_t{l.fat_sectors} * 512);
        for (uint32_t copy = 0; copy < l.fats; ++copy)
            EXPECT_EQ(ReadAt(image, (l.reserved + copy * l.fat_sectors) * 512, table.size()), table)
                << "copy " << copy;
    }
}

// A volume without a used cluster gives empty tables.
TEST(FatLoad, EmptyTables) {
    Layout l;
    l.root_entries = 16;
    l.sectors = 1 + 2 + 1 + 20;
    testsupport::temp_dir dir;
    std::string image = MakeLayoutImage(dir, "v.img", l);
    auto disk = image_disk::open(image);
    auto p = OpenKind(16, *disk);
    p->LoadTables(true);
    EXPECT_EQ(p->used_count, 0u);
    EXPECT_EQ(p->blocks_free, 20u);
    EXPECT_EQ(p->fat.count(), 0u);
    EXPECT_EQ(p->used_index->select(0), RankIndex::kNone);
    // Both copies, from sector 1 on, hold just entries 0 and 1 and zeros, so writing empty tables
    // must change nothing.
    std::vector<uint8_t> before = ReadAt(image, 512, 2 * 512);
    p->WriteFat(0);
    p->WriteFat(1);
    EXPECT_EQ(ReadAt(image, 512, 2 * 512), before);
}

// One way to make the second FAT copy differ. The patches are plain function pointers, so their
// lambdas can't capture and work from the arguments alone.
struct Copies {
    const char* name;
    // Patches copy 1 given the raw table and the clusters' entries.
    void (*patch)(std::vector<uint8_t>& copy1, FatWidth width, uint32_t last_used);
};

// The entries of a table in their widened form.
uint32_t Entry(const std::vector<uint8_t>& table, FatWidth w, uint32_t i) {
    // The widened form lets RoundTrip compare entries of each width with the same end-of-chain
    // constant.
    return fat::GetFatEntry(w, table.data(), i);
}

// A differing second copy is a warning of the full check alone; the active
// copy's tables are kept.
TEST(FatLoad, CopiesCompared) {
    Copies patches[] = {
        {"one entry more", [](std::vector<uint8_t>& t, FatWidth w,
                              uint32_t last) { fat::PutFatEntry(w, t.data(), last + 1, fat::kEndOfChain); }},
        {"one entry less",
         [](std::vector<uint8_t>& t, FatWidth w, uint32_t last) { fat::PutFatEntry(w, t.data(), last, 0); }},
        {"one value changed", [](std::vector<uint8_t>& t, FatWidth w,
                                 uint32_t last) { fat::PutFatEntry(w, t.data(), last, fat::kBadCluster); }},
        {"first entry gone",
         [](std::vector<uint8_t>& t, FatWidth w, uint32_t) { fat::PutFatEntry(w, t.data(), 2, 0); }},
    };
    // Only the first row runs the comparison and expects a warning; a quick check, a fast check or
    // a previous descriptor each turns it off.
    struct Mode {
        bool quick, fast, previous;
        uint32_t warnings;
    } modes[] = {
        {false, false, false, 0x2},
        {true, false, false, 0},
        {false, true, false, 0},
        {false, false, true, 0},
    };
    for (int bits : {12, 16, 32}) {
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits,
                                         bits == 12   ? 2048
                                         : bits == 16 ? 65536
                                                      : 307200,
                                         Contents::Tree);
        uint32_t used = static_cast<uint32_t>(Fsck(image).used_clusters);
        auto disk = image_disk::open(image);
        auto probe = OpenKind(bits, *disk);
        FatWidth width = bits == 12 ? FatWidth::Fat12 : bits == 16 ? FatWidth::Fat16 : FatWidth::Fat32;
        uint64_t copy1 = (uint64_t{probe->reserved_sectors} + probe->fat_sectors) * 512;
        // Reads two bytes beyond the table as room for a 12-bit entry at its end. Writes leave
        // these out, so the data after the FAT is not touched.
        std::vector<uint8_t> original = ReadAt(image, copy1, size_t{probe->fat_sectors} * 512 + 2);
        uint32_t last = 0;
        for (uint32_t i = 2; i < probe->blocks + 2; ++i)
            if (Entry(original, width, i)) last = i;
        for (const Copies& c : patches)
            for (const Mode& m : modes) {
                SCOPED_TRACE("FAT" + std::to_string(bits) + " " + c.name + " quick " +
                             std::to_string(m.quick) + " fast " + std::to_string(m.fast) + " previous " +
                             std::to_string(m.previous));
                std::vector<uint8_t> patched = original;
                c.patch(patched, width, last);
                WriteAt(image, copy1, patched.data(), patched.size() - 2);
                PartitionDescriptor previous;
                auto p = OpenKind(bits, *disk);
                p->Check(m.quick, m.fast, m.previous ? &previous : nullptr);
                EXPECT_EQ(p->warnings, m.warnings);
                // Holds even when the patch adds or removes an entry, because the tables come from
                // copy 0.
                EXPECT_EQ(p->blocks - p->blocks_free, used);
                // Puts copy 1 back so that the next round starts from equal copies.
                WriteAt(image, copy1, original.data(), original.size() - 2);
            }
    }
}

// Unmirrored FAT32 copies are not compared: the active copy alone counts.
TEST(FatLoad, UnmirroredActiveCopy) {
    testsupport::temp_dir dir;
    std::string image = MakeFatImage(dir, "v.img", 32, 307200, Contents::Tree);
    uint32_t used = static_cast<uint32_t>(Fsck(image).used_clusters);
    std::vector<uint8_t> boot = ReadAt(image, 0, 512);
    // Offset 40 is the FAT32 extended flags field: bit 7 turns mirroring off and the low four bits
    // name the active copy, here 1.
    put_le16(boot.data() + 40, 0x81);
    WriteAt(image, 0, boot.data(), 512);
    auto disk = image_disk::open(image);
    auto probe = OpenKind(32, *disk);
    // Garble the used part of copy 0.
    std::vector<uint8_t> garbage(size_t{probe->FatSectors(probe->blocks)} * 512);
    // No four bytes in a row are all zero, even without the top four bits, so a load from copy 0
    // would find each cluster used and miss the expected count.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7 + 3);
    WriteAt(image, uint64_t{probe->reserved_sectors} * 512, garbage.data(), garbage.size());

    auto p = OpenKind(32, *disk);
    EXPECT_EQ(p->active_fat, 1u);
    EXPECT_EQ(p->mirrored, 0u);
    p->Check(false, false, nullptr);
    EXPECT_EQ(p->warnings, 0u);
    EXPECT_EQ(p->blocks - p->blocks_free, used);
    EXPECT_EQ(p->blocks_bad, 0u);
}

// Loading, then writing every copy back gives a volume the checker passes,
// with the same files, and FAT bytes that differ only where the format
// leaves a choice: entries 0 and 1 and the end-of-chain value.
TEST(FatLoad, RoundTrip) {
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string source = MakeFatImage(dir, "src.img", bits,
                                          bits == 12   ? 2048
                                          : bits == 16 ? 65536
                                                       : 307200,
                                          Contents::Full);
        std::string image = dir.file("v.img");
        RunOk({"cp", "--sparse=always", source, image});
        auto disk = image_disk::open(image);
        auto p = OpenKind(bits, *disk);
        // A quick check is enough to load the tables that WriteFat writes from.
        p->Check(true, false, nullptr);
        FatWidth width = bits == 12 ? FatWidth::Fat12 : bits == 16 ? FatWidth::Fat16 : FatWidth::Fat32;
        size_t table_bytes = size_t{p->fat_sectors} * 512;
        for (uint32_t copy = 0; copy < p->fat_count; ++copy) {
            // The expected bytes are read from the untouched source, since the working image is
            // overwritten copy by copy.
            uint64_t at = (uint64_t{p->reserved_sectors} + copy * p->fat_sectors) * 512;
            // What the copy must hold: the original with the format's choices made our way.
            std::vector<uint8_t> expected = ReadAt(source, at, table_bytes);
            expected.resize(table_bytes + 2);
            fat::PutFatEntry(width, expected.data(), 0, 0xFFFFFFF8);
            fat::PutFatEntry(width, expected.data(), 1, 0xFFFFFFFF);
            uint32_t ends = 0;
            // Only end marks are brought to one value; bad marks lie below kFirstEndOfChain and
            // stay as they are.
            for (uint32_t i = 2; i < p->blocks + 2; ++i)
                if (Entry(expected, width, i) >= fat::kFirstEndOfChain) {
                    fat::PutFatEntry(width, expected.data(), i, fat::kEndOfChain);
                    ++ends;
                }
            expected.resize(table_bytes);
            // Makes sure the image really holds several chains, so the comparison is not an empty
            // one.
            EXPECT_GT(ends, 1u);
            p->WriteFat(copy);
            EXPECT_TRUE(ReadAt(image, at, table_bytes) == expected) << "copy " << copy;
        }
        // Lets go of the image before the tools read it. The processor was bound to this disk and
        // must not be used from here on.
        disk.reset();
        FsckFigures f = Fsck(image);
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0) << f.output;
        RunOk({"mkdir", dir.file("a"), dir.file("b")});
        RunOk({"mcopy", "-s", "-i", source, "::/*", dir.file("a")});
        RunOk({"mcopy", "-s", "-i", image, "::/*", dir.file("b")});
        RunOk({"diff", "-r", dir.file("a"), dir.file("b")});
    }
}

}  // namespace
