/*
 * Pins down which disk sectors a file record transfer touches by comparing a disk wrapper's call
 * log with lists worked out by hand. Each test sets the geometry and the MFT runlist straight in a
 * processor, with no formatted image, and then moves 1024-byte records. A log entry holds the
 * operation (2 read, 3 write), the first sector and the sector count. The log is compared whole,
 * so preparation must either leave it empty or be cleared from it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_fixtures.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace ntfs_test;
using Calls = std::vector<testsupport::fault_disk::call>;

// The member order matters: disk wraps *image and p keeps the address of disk, so each is built
// after what it uses and destroyed before it.
struct Volume {
    Volume(const testsupport::temp_dir& dir, const char* name)
        : image(testsupport::image_disk::create(dir.file(name), 8192)), disk(*image) {
        p.Init(&disk, 512, 0, 8192, nullptr, nullptr, nullptr);
    }
    std::unique_ptr<testsupport::image_disk> image;
    testsupport::fault_disk disk;
    TestProcessor p;
};

// All three are in clusters: {3, 100, 13} puts VCNs 3 to 15 at LCNs 100 to 112.
struct MftRun {
    uint32_t vcn, lcn, length;
};

// Runs are added to those already there, so this expects a new processor. mft_start is a cluster
// number that locates record 0 and may disagree with the runs.
void SetMft(NTFSProcessor& p, uint32_t sectors_per_cluster, uint32_t clusters, uint32_t mft_start,
            const std::vector<MftRun>& runs, uint32_t records) {
    SetGeometry(p, 2, sectors_per_cluster, clusters);
    p.mft_start = mft_start;
    for (const MftRun& run : runs) p.mft_runlist.Add(run.vcn, run.lcn, run.length);
    p.record_count = records;
}

TEST(RecordTransfer, SectorsOfRecords) {
    struct Row {
        const char* name;
        uint32_t sectors_per_cluster, clusters, mft_start;
        std::vector<MftRun> runs;
        uint32_t records, record;
        Calls calls;  // empty: "Invalid file reference"
    };
    // Record n starts at sector 2n of the MFT. With 8-sector clusters, record 5 starts at sector
    // 10, which is VCN 1 plus 2 sectors; LCN 5 gives 5 * 8 + 2 = 42. With 1-sector clusters,
    // record 1 covers VCNs 2 and 3 at LCNs 34 and 100, hence two calls. Record 4 starts at VCN 8,
    // LCN 105, the first cluster outside a count of 105.
    const Row rows[] = {
        {"4 KiB clusters, record 5", 8, 1000, 4, {{0, 4, 8}}, 32, 5, {{2, 42, 2}}},
        {"4 KiB clusters, record 0", 8, 1000, 4, {{0, 4, 8}}, 32, 0, {{2, 32, 2}}},
        {"record 0 from the boot sector's start", 8, 1000, 4, {{0, 50, 8}}, 32, 0, {{2, 32, 2}}},
        {"record 1 through the runlist", 8, 1000, 4, {{0, 50, 8}}, 32, 1, {{2, 402, 2}}},
        {"512-byte clusters, record 1 split",
         1,
         1000,
         32,
         {{0, 32, 3}, {3, 100, 13}},
         8,
         1,
         {{2, 34, 1}, {2, 100, 1}}},
        {"512-byte clusters, record 2 joined", 1, 1000, 32, {{0, 32, 3}, {3, 100, 13}}, 8, 2, {{2, 101, 2}}},
        {"record number at the record count", 1, 1000, 32, {{0, 32, 3}, {3, 100, 13}}, 8, 8, {}},
        {"VCN mapped past the cluster count", 1, 105, 32, {{0, 32, 3}, {3, 100, 13}}, 8, 4, {}},
        {"VCN past the runlist", 1, 1000, 32, {{0, 32, 3}, {3, 100, 13}}, 10, 8, {}},
        {"record in a cluster past the count", 8, 11, 4, {{0, 4, 8}}, 32, 31, {}},
    };
    testsupport::temp_dir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new volume per row keeps runs and log entries of earlier rows out.
        Volume v(dir, "volume.img");
        SetMft(v.p, row.sectors_per_cluster, row.clusters, row.mft_start, row.runs, row.records);
        std::vector<uint8_t> buffer(1024);
        const std::string error =
            ErrorText([&] { v.p.TransferFileRecord(false, buffer.data(), row.record); });
        if (row.calls.empty()) {
            EXPECT_EQ(error, "Invalid file reference");
            // A refused record must fail before any sector is read.
            EXPECT_TRUE(v.disk.log().empty());
        } else {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(v.disk.log(), row.calls);
        }
    }
}

TEST(RecordTransfer, WritesAndReadsTheSameSectors) {
    testsupport::temp_dir dir;
    Volume v(dir, "volume.img");
    SetMft(v.p, 1, 1000, 32, {{0, 32, 3}, {3, 100, 13}}, 8);
    std::vector<uint8_t> record(1024);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 1);
    v.p.TransferFileRecord(true, record.data(), 1);
    EXPECT_EQ(v.disk.log(), (Calls{{3, 34, 1}, {3, 100, 1}}));
    std::vector<uint8_t> sector(512);
    // Reads by sector number, not through the runlist, to show that the record's second half went
    // to cluster 100.
    v.p.ReadSectors(100, 1, sector.data());
    EXPECT_TRUE(std::equal(sector.begin(), sector.end(), record.begin() + 512));
    std::vector<uint8_t> back(1024);
    v.p.TransferFileRecord(false, back.data(), 1);
    EXPECT_EQ(back, record);
}

TEST(RecordTransfer, RecordObjectReloadsOnlyForAnotherNumberOrAfterStore) {
    testsupport::temp_dir dir;
    Volume v(dir, "volume.img");
    SetMft(v.p, 8, 1000, 4, {{0, 4, 8}}, 32);
    FileRecord record(v.p);
    // Stores both records first, so the reads below find written ones; clearing the log then drops
    // these writes.
    for (uint32_t n : {1u, 2u}) {
        record.Create(n);
        record.Store();
    }
    v.disk.clear_log();
    record.Read(1);
    record.Read(1);
    EXPECT_EQ(v.disk.log(), (Calls{{2, 34, 2}}));
    record.Read(2);
    record.Store();
    // Same number as before, yet Store made the loaded copy stale, so sector 36 is read again.
    record.Read(2);
    EXPECT_EQ(v.disk.log(), (Calls{{2, 34, 2}, {2, 36, 2}, {3, 36, 2}, {2, 36, 2}}));
    EXPECT_EQ(record.Header()->sequence, 2);
}

TEST(RecordTransfer, CopyModeGoesToTheDestinationThroughTheRemap) {
    testsupport::temp_dir dir;
    Volume source(dir, "source.img");
    Volume destination(dir, "destination.img");
    SetMft(source.p, 1, 1000, 32, {{0, 32, 3}, {3, 100, 13}}, 8);
    SetGeometry(destination.p, 2, 1, 2000);
    source.p.destination = &destination.p;
    // From here reads as well as writes go to the destination's disk.
    source.p.copying = 1;
    // Clusters 34 and 100 land side by side: one transfer.
    source.p.remap = {{32, 700}, {33, 900}, {34, 600}, {100, 601}};

    std::vector<uint8_t> record(1024, 0x5A);
    source.p.TransferFileRecord(true, record.data(), 1);
    EXPECT_EQ(destination.disk.log(), (Calls{{3, 600, 2}}));
    source.p.TransferFileRecord(false, record.data(), 0);  // record 0 too goes through the remap
    // Clusters 32 and 33 map to 700 and 900, which are not adjacent, so this takes two reads.
    EXPECT_EQ(destination.disk.log(), (Calls{{3, 600, 2}, {2, 700, 1}, {2, 900, 1}}));
    EXPECT_TRUE(source.disk.log().empty());
    // Source clusters are noted in the order they were looked up, for reads too.
    EXPECT_EQ(source.p.remapped, (std::vector<uint32_t>{34, 100, 32, 33}));

    // A cluster without a new place stops the transfer before any sector moves.
    destination.disk.clear_log();
    // Record 2 lies in clusters 101 and 102, which the remap lacks.
    EXPECT_EQ(ErrorText([&] { source.p.TransferFileRecord(true, record.data(), 2); }),
              "Internal error: free block in RemapBlock in ntfs/fs_ntfs");
    EXPECT_TRUE(destination.disk.log().empty());
}

}  // namespace
