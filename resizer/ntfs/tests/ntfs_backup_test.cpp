// The figures an NTFS volume exchanges with its descriptor, the backup of
// its used clusters, the boot sectors after a raw copy and the cluster map
// handed to a snapshot drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/mount_release.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using namespace ntfs_test;
using testsupport::run_command;

// Each test gets a fresh temporary directory and both processors registered. Without the NTFS
// tools SetUp skips, and the test body does not run.
class NtfsVolumeCopies : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NtfsToolsPresent()) GTEST_SKIP() << "needs mkntfs and the ntfs tools";
        RegisterNTFSProcessor();
        RegisterNoFSProcessor();  // the backup drive's processor
    }

    // The descriptor keeps only a pointer to disk, so disk must outlive it. Begin and size count
    // 512-byte sectors.
    static PartitionDescriptor Region(simpledisk& disk, uint32_t begin, uint32_t size) {
        PartitionDescriptor d;
        d.drive = &disk;
        d.sector_size = 512;
        d.begin = begin;
        d.size = size;
        d.fs = kKindNTFS;
        return d;
    }

    testsupport::temp_dir dir;
};

// The figures of an opened volume go into a descriptor, from there into a second processor on
// which Open is not called, and out again; both descriptors must match byte for byte.
TEST_F(NtfsVolumeCopies, DescriptorFiguresComeBackUnchanged) {
    const std::string image = dir.file("vol.img");
    ASSERT_TRUE(MakeEmptyNtfs(image, 32u << 20, 4096));
    auto disk = testsupport::image_disk::open(image);
    NTFSProcessor opened;
    opened.Init(disk.get(), 512, 0, static_cast<uint32_t>(disk->sectors()), nullptr, nullptr, nullptr);
    opened.Open();
    opened.Check(false, false, nullptr);
    PartitionDescriptor first;
    opened.Fill(first);
    // In sectors: the whole clusters plus one for the backup boot sector, as blocks counts
    // clusters and block the sectors in each.
    EXPECT_EQ(first.fs_size, first.blocks * first.block + 1);

    NTFSProcessor loaded;
    loaded.Init(disk.get(), 512, 0, first.size, first.cancel, nullptr, nullptr);
    loaded.LoadDescriptor(first);
    PartitionDescriptor second;
    loaded.Fill(second);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(loaded.fs_size, first.size);

    // A volume that fills its partition to the last sector has no backup
    // boot sector behind its clusters to count.
    disk.reset();
    BootSector boot;
    ASSERT_TRUE(ReadImage(image, 0, &boot, sizeof boot));
    // The clusters now reach the last sector, and fs_size loses the extra one seen above. The size
    // has to be a multiple of the 8 sectors in a cluster for the last comparison to hold.
    boot.total_sectors = first.size;
    ASSERT_TRUE(WriteImage(image, 0, &boot, sizeof boot));
    disk = testsupport::image_disk::open(image);
    PartitionDescriptor whole = Region(*disk, 0, first.size);
    ASSERT_EQ(CheckPartition(&whole), nullptr);
    EXPECT_EQ(whole.fs_size, first.size);
    EXPECT_EQ(whole.blocks * whole.block, first.size);

    PartitionDescriptor odd_sectors = first;
    odd_sectors.sector_size = 1024;
    EXPECT_EQ(ErrorText([&] { NTFSProcessor().LoadDescriptor(odd_sectors); }),
              "Internal error: invalid sector size in ntfs/fs_ntfs");
    PartitionDescriptor too_large = first;
    too_large.fs_size = first.size + 1;
    EXPECT_EQ(ErrorText([&] { NTFSProcessor().LoadDescriptor(too_large); }),
              "Internal error: invalid partition information in ntfs/fs_ntfs");
}

// Global because the callback is a plain function without a context argument; a test has to clear
// it before its run.
std::vector<std::pair<uint32_t, uint32_t>> g_progress;
void RecordProgress(uint32_t done, uint32_t total) { g_progress.push_back({done, total}); }

// Checks a backup from three sides: the size of its writes, the clusters on the target against
// $Bitmap, and what ntfsfix and a mount make of the result.
TEST_F(NtfsVolumeCopies, BackupCarriesTheUsedClustersAtTheirPlaces) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for the ntfs-3g mount";
    const std::string image = dir.file("source.img");
    const std::string target = dir.file("backup.img");
    ASSERT_TRUE(MakeNtfsTree(image, dir.file("mnt"), 4096, 100u << 20));
    auto source = testsupport::image_disk::open(image);
    PartitionDescriptor d = Region(*source, 0, static_cast<uint32_t>(source->sectors()));
    ASSERT_EQ(RepairPartition(&d), nullptr);

    auto backup_image = testsupport::image_disk::create(target, source->sectors());
    testsupport::fault_disk logged(*backup_image);
    g_progress.clear();
    ASSERT_EQ(ErrorText([&] { BackupPartition(&d, &logged, &RecordProgress); }), "no error");

    // Progress and writes are counted in sectors, so the used clusters are multiplied by the
    // sectors in each.
    const uint32_t used_sectors = (d.blocks - d.blocks_free) * d.block;
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.front(), std::make_pair(0u, used_sectors));
    EXPECT_EQ(g_progress.back(), std::make_pair(used_sectors, used_sectors));
    // Each cluster is reckoned with 4 bytes besides its data, and the division comes first so that
    // only whole clusters count. A buffer of 1 MiB, for example, would give 1048576 / 4100 = 255
    // clusters, or 2040 sectors in a write.
    const uint32_t batch_sectors = GetCopyBufferSize() / (4096 + 4) * 8;
    uint64_t written = 0;
    for (const auto& call : logged.log()) {
        EXPECT_LE(call.count, batch_sectors);
        written += call.count;
    }
    // A larger total would mean that free clusters were copied or used ones written twice.
    EXPECT_EQ(written, used_sectors);

    // Every cluster $Bitmap marks used is at its place; the rest is zero.
    const auto bitmap_runs = ToolRuns(image, kBitmapRecord, kAttrData);
    ASSERT_EQ(bitmap_runs.size(), 1u);
    std::vector<uint8_t> ours(4096), theirs(4096);
    const std::vector<uint8_t> zeros(4096);
    uint32_t differing = 0;
    for (uint32_t c = 0; c < d.blocks; ++c) {
        ASSERT_TRUE(ReadImage(target, uint64_t{c} * 4096, theirs.data(), 4096));
        // The run's first cluster is bitmap_runs[0][1], hence the demand for a single run: the bit
        // of any cluster is then found from one byte offset.
        const bool used = BitmapBit(image, bitmap_runs[0][1] * 4096, c);
        if (used) {
            ASSERT_TRUE(ReadImage(image, uint64_t{c} * 4096, ours.data(), 4096));
        }
        // Counted, not asserted, so that a broken backup gives one failure instead of one for each
        // cluster.
        differing += theirs != (used ? ours : zeros);
    }
    EXPECT_EQ(differing, 0u);

    // Only the backup boot sector in the last sector, outside every
    // cluster, is missing.
    const std::string verdict = run_command({"bash", "-c", "ntfsfix -n \"$1\" 2>&1", "-", target}).out;
    EXPECT_NE(verdict.find("Checking the alternate boot sector... BAD"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("$MFT and $MFTMirr completed successfully"), std::string::npos) << verdict;
    // With no_detach both mounts stay jobs of the script, which has their process ids to wait on
    // and to release at exit. The test for a non-empty file guards against two empty trees, which
    // diff would find equal.
    const auto same_tree =
        run_command({"bash", "-c",
                     testsupport::with_release_mount(
                         "set -eu; mkdir -p \"$3\" \"$4\"; "
                         "ntfs-3g -o ro,no_detach \"$1\" \"$3\" >/dev/null 2>&1 & a=$!; "
                         "ntfs-3g -o ro,no_detach \"$2\" \"$4\" >/dev/null 2>&1 & b=$!; "
                         "trap 'cd /; release_mount \"$3\" $a; release_mount \"$4\" $b' EXIT; "
                         "wait_mounted \"$3\" $a; wait_mounted \"$4\" $b; "
                         "test -s \"$4/eins/zwei/zwanzig\"; diff -r \"$3\" \"$4\""),
                     "-", image, target, dir.file("m1"), dir.file("m2")});
    EXPECT_EQ(same_tree.status, 0) << same_tree.out;
}

// Three rounds, each on a new disk whose last sector is cleared first, so a backup boot sector
// found there can only come from the fixup.
TEST_F(NtfsVolumeCopies, FixupWritesGeometryHiddenSectorsAndTheBackupBootSector) {
    const std::string volume = dir.file("vol.img");
    const std::string disk_image = dir.file("disk.img");
    const uint32_t sectors = (32u << 20) / 512;
    ASSERT_TRUE(MakeEmptyNtfs(volume, 32u << 20, 4096));

    // The old image is removed before truncate: with conv=sparse dd skips blocks of zeros, and
    // data from the round before would show through there.
    auto fresh_disk = [&] {
        const auto r = run_command({"bash", "-c",
                                    "set -e; rm -f \"$1\"; truncate -s 34M \"$1\"; "
                                    "echo 'start=2048, size=65536, type=7' | sfdisk -q \"$1\" >/dev/null; "
                                    "dd if=\"$2\" of=\"$1\" bs=512 seek=2048 conv=notrunc,sparse status=none",
                                    "-", disk_image, volume});
        ASSERT_EQ(r.status, 0);
    };
    auto sector = [&](uint32_t n) {
        std::vector<uint8_t> s(512);
        ReadImage(disk_image, (2048ull + n) * 512, s.data(), 512);
        return s;
    };
    auto fixup = [&](bool keep_boot, uint32_t middle) {
        auto disk = testsupport::image_disk::open(disk_image);
        PartitionDescriptor d = Region(*disk, 2048, sectors);
        ASSERT_EQ(CheckPartition(&d), nullptr);
        // 1 sends the backup boot sector to the middle cluster, 0 to the last sector.
        d.kind_private[1] = middle;
        FormatParameters p;
        p.kind = kKindNTFS;
        p.keep_boot = keep_boot;
        ASSERT_EQ(ErrorText([&] { FixupPartition(&d, &p); }), "no error");
    };

    fresh_disk();
    const std::vector<uint8_t> zeros(512);
    WriteImage(disk_image, (2048ull + sectors - 1) * 512, zeros.data(), 512);
    fixup(false, 0);
    const std::string region = dir.file("region.img");
    // The tools expect the boot sector at the start of their input, so the partition is cut out.
    // The byte flags let dd copy in 64 KiB blocks while skip and count are given in bytes, 1048576
    // and 33554432.
    ASSERT_EQ(run_command({"dd", "if=" + disk_image, "of=" + region, "bs=64K", "iflag=skip_bytes,count_bytes",
                           "skip=" + std::to_string(2048 * 512), "count=" + std::to_string(sectors * 512ull),
                           "status=none"})
                  .status,
              0);
    const std::string described = run_command({"file", "-s", region}).out;
    EXPECT_NE(described.find("sectors/track 63"), std::string::npos) << described;
    EXPECT_NE(described.find("heads 16"), std::string::npos) << described;
    EXPECT_NE(described.find("hidden sectors 2048"), std::string::npos) << described;
    EXPECT_EQ(sector(sectors - 1), sector(0));
    EXPECT_EQ(run_command({"ntfsfix", "-n", region}).status, 0);

    // keep_boot leaves sector 0 as it was and still writes its backup.
    fresh_disk();
    const std::vector<uint8_t> original = sector(0);
    WriteImage(disk_image, (2048ull + sectors - 1) * 512, zeros.data(), 512);
    fixup(true, 0);
    EXPECT_EQ(sector(0), original);
    EXPECT_EQ(sector(sectors - 1), original);

    // With the backup in the middle cluster, the last sector is left alone.
    fresh_disk();
    WriteImage(disk_image, (2048ull + sectors - 1) * 512, zeros.data(), 512);
    fixup(false, 1);
    // 65535 / 8 = 8191 clusters, as the last sector is left out; the middle one is 4095, which
    // starts at sector 32760. The integer division has to come before the multiplication.
    const uint32_t clusters = (sectors - 1) / 8;
    EXPECT_EQ(sector(clusters / 2 * 8), sector(0));
    EXPECT_EQ(sector(sectors - 1), zeros);
}

// The cluster map is compared with $Bitmap on the disk and with the free count of the descriptor,
// then with what the snapshot drive was handed.
TEST_F(NtfsVolumeCopies, SnapshotDriveGetsTheClusterMap) {
    const std::string image = dir.file("vol.img");
    ASSERT_TRUE(MakeEmptyNtfs(image, 32u << 20, 4096));
    auto disk = testsupport::image_disk::open(image);
    resizer::testing::FakeSnapshotSource snapshot(*disk);
    PartitionDescriptor d = Region(snapshot, 0, 0);
    PackedArray used_map;
    Bitmap bitmap;
    GetUsedBlocks(&d, &used_map, &bitmap);

    ASSERT_EQ(used_map.count(), 1u);
    EXPECT_EQ(used_map.Get(0), 0u);
    ASSERT_EQ(bitmap.count(), d.blocks);
    const auto bitmap_runs = ToolRuns(image, kBitmapRecord, kAttrData);
    ASSERT_EQ(bitmap_runs.size(), 1u);
    uint32_t differing = 0, used = 0;
    for (uint32_t c = 0; c < d.blocks; ++c) {
        const bool on_disk = BitmapBit(image, bitmap_runs[0][1] * 4096, c);
        differing += bitmap.Test(c) != on_disk;
        used += on_disk;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(used, d.blocks - d.blocks_free);
    ASSERT_EQ(snapshot.starts.size(), 1u);
    const std::vector<uint32_t> words(bitmap.data(), bitmap.data() + bitmap.words());
    // One start, with 8 sectors to a cluster and the bitmap as whole words, so bits behind the
    // last cluster have to agree too.
    EXPECT_EQ(snapshot.starts[0], (resizer::testing::FakeSnapshotSource::Start{0, 8, d.blocks, words}));
}

}  // namespace
