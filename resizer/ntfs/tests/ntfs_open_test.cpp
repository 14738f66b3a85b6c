// Which boot sectors open as NTFS volumes, and how the others are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using namespace ntfs_test;
using testsupport::run_command;

// Writes small NTFS images with mkntfs, changes single fields of their boot sectors and compares
// what opening or checking the image then reports. Each test starts from the two images made in
// SetUp: small4k has 4096-byte clusters, small512 has 512-byte ones. OpenVerdict reduces an open
// to one string, in which a superblock error carries a prefix and an invalid file system does not,
// so a table row can name the error class as well as its text.
class NtfsOpen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NtfsToolsPresent()) GTEST_SKIP() << "needs mkntfs and the ntfs tools";
        RegisterNTFSProcessor();
        ASSERT_TRUE(MakeEmptyNtfs(small4k, 16u << 20, 4096));
        ASSERT_TRUE(MakeEmptyNtfs(small512, 8u << 20, 512));
    }

    // The descriptor borrows the disk by pointer, so the disk has to outlive it. It spans the
    // whole image from sector 0.
    static PartitionDescriptor Whole(testsupport::image_disk& disk, uint32_t sector_size = 512) {
        PartitionDescriptor d;
        d.drive = &disk;
        d.sector_size = sector_size;
        d.size = static_cast<uint32_t>(disk.sectors());
        d.fs = kKindNTFS;
        return d;
    }

    // The class and text of what opening the image as NTFS throws.
    static std::string OpenVerdict(const std::string& image, uint32_t sector_size = 512) {
        auto disk = testsupport::image_disk::open(image, sector_size);
        const PartitionDescriptor d = Whole(*disk, sector_size);
        // The helper's text begins with "other class" when the open threw something else than
        // ErrorInSuperblock. Only then is the image opened a second time below, to get the text of
        // an InvalidFileSystem.
        const std::string superblock = ErrorTextOf<ErrorInSuperblock>([&] { OpenProcessor(d, kKindNTFS); });
        if (superblock.rfind("other class", 0) != 0)
            return superblock == "no error" ? superblock : "superblock: " + superblock;
        return ErrorTextOf<InvalidFileSystem>([&] { OpenProcessor(d, kKindNTFS); });
    }

    // Must stay ahead of the two paths: members are initialised in order of declaration, and both
    // paths call dir.file.
    testsupport::temp_dir dir;
    std::string small4k = dir.file("small4k.img");
    std::string small512 = dir.file("small512.img");
};

TEST_F(NtfsOpen, BootSectorTestsRefuseWithInvalidFormat) {
    BootSector b4, b512;
    ASSERT_TRUE(ReadImage(small4k, 0, &b4, sizeof b4));
    ASSERT_TRUE(ReadImage(small512, 0, &b512, sizeof b512));
    // A 4096-byte cluster is 8 sectors of 512 bytes. This is the first cluster number past the
    // volume, which the rows that set an MFT or mirror start use as their limit.
    const uint32_t clusters4 = b4.total_sectors / 8;
    const uint32_t clusters512 = b512.total_sectors;
    const uint64_t image_sectors = (16u << 20) / 512;

    // The patches are plain function pointers, so the lambdas can't capture anything. The cluster
    // count and the image size reach them as arguments instead.
    struct Case {
        const char* name;
        bool on512;
        void (*patch)(BootSector&, uint32_t clusters, uint64_t image_sectors);
        const char* verdict;
    };
    const Case cases[] = {
        {"untouched", false, [](BootSector&, uint32_t, uint64_t) {}, "no error"},
        {"no 0x55AA", false, [](BootSector& b, uint32_t, uint64_t) { b.signature[1] = 0; }, "Invalid format"},
        {"no NTFS name", false, [](BootSector& b, uint32_t, uint64_t) { b.oem[4] = 'X'; }, "Invalid format"},
        {"1024 bytes per sector", false, [](BootSector& b, uint32_t, uint64_t) { b.bytes_per_sector = 1024; },
         "Invalid format"},
        {"0 sectors per cluster", false, [](BootSector& b, uint32_t, uint64_t) { b.sectors_per_cluster = 0; },
         "Invalid format"},
        {"3 sectors per cluster", false, [](BootSector& b, uint32_t, uint64_t) { b.sectors_per_cluster = 3; },
         "Invalid format"},
        {"high half of total sectors", false,
         [](BootSector& b, uint32_t, uint64_t) { b.total_sectors_high = 1; }, "Invalid format"},
        {"MFT start 0", false, [](BootSector& b, uint32_t, uint64_t) { b.mft_start = 0; }, "Invalid format"},
        {"MFT start equal to the mirror's", false,
         [](BootSector& b, uint32_t, uint64_t) { b.mft_start = static_cast<uint32_t>(b.mirror_start); },
         "Invalid format"},
        {"clusters per record -8", false,
         [](BootSector& b, uint32_t, uint64_t) { b.clusters_per_record = -8; }, "Invalid format"},
        {"clusters per record 0", false, [](BootSector& b, uint32_t, uint64_t) { b.clusters_per_record = 0; },
         "Invalid format"},
        {"clusters per index block 0", false,
         [](BootSector& b, uint32_t, uint64_t) { b.clusters_per_index_block = 0; }, "Invalid format"},
        {"MFT start at the cluster count", false,
         [](BootSector& b, uint32_t n, uint64_t) { b.mft_start = n; }, "Invalid format"},
        {"mirror start at the cluster count", false,
         [](BootSector& b, uint32_t n, uint64_t) { b.mirror_start = n; }, "Invalid format"},
        {"MFT start in the last cluster, a record needs two", true,
         [](BootSector& b, uint32_t n, uint64_t) { b.mft_start = n - 1; }, "Invalid format"},
        {"MFT start in the second last cluster", true,
         [](BootSector& b, uint32_t n, uint64_t) { b.mft_start = n - 2; }, "no error"},
        {"total sectors past the image", false,
         [](BootSector& b, uint32_t, uint64_t sectors) {
             // The image has 16 MiB / 512 = 32768 sectors, so this claims 32776, one 4 KiB cluster
             // too many. The boot sector stays well formed, and the refusal is of the other class.
             b.total_sectors = static_cast<uint32_t>(sectors + 8);
         },
         "superblock: Invalid partition size"},
        {"clusters per record -10 on 512-byte clusters", true,
         [](BootSector& b, uint32_t, uint64_t) { b.clusters_per_record = -10; }, "no error"},
    };
    // mkntfs writes two clusters per record on 512-byte clusters.
    ASSERT_EQ(b512.clusters_per_record, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = dir.file("patched.img");
        // Each row gets a fresh copy under the same name, so no patch carries over into the next
        // row.
        ASSERT_EQ(run_command({"cp", "--sparse=always", c.on512 ? small512 : small4k, image}).status, 0);
        BootSector b = c.on512 ? b512 : b4;
        c.patch(b, c.on512 ? clusters512 : clusters4, image_sectors);
        ASSERT_TRUE(WriteImage(image, 0, &b, sizeof b));
        EXPECT_EQ(OpenVerdict(image), c.verdict);
    }
}

TEST_F(NtfsOpen, AnalysisNamesTheKindOfATooLargeVolume) {
    BootSector b;
    ASSERT_TRUE(ReadImage(small4k, 0, &b, sizeof b));
    // 32776 sectors on a disk of 32768: the boot sector is still recognisable as NTFS, but the
    // volume doesn't fit.
    b.total_sectors = (16u << 20) / 512 + 8;
    ASSERT_TRUE(WriteImage(small4k, 0, &b, sizeof b));
    auto disk = testsupport::image_disk::open(small4k);
    PartitionDescriptor d = Whole(*disk);
    // With no kind given and detect set, the check has to find the kind by itself.
    d.fs = kKindNone;
    d.detect = 1;
    const EngineMessage* message = CheckPartition(&d);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->code, 6);
    // The kind is filled in although the check failed, so a caller can still say what the volume
    // is.
    EXPECT_EQ(d.fs, kKindNTFS);
}

TEST_F(NtfsOpen, OtherVolumesAndSectorSizesAreNotNtfs) {
    const std::string fat = dir.file("fat.img");
    ASSERT_EQ(
        run_command({"bash", "-c", "truncate -s 16M \"$1\" && mkfs.fat -F 16 \"$1\" >/dev/null", "-", fat})
            .status,
        0);
    // A FAT boot sector ends in 0x55AA as well, so that signature alone doesn't make a volume
    // NTFS.
    EXPECT_EQ(OpenVerdict(fat), "Invalid format");
    // The same volume seen through a disk of 2048-byte sectors.
    EXPECT_EQ(OpenVerdict(small4k, 2048), "Invalid format");

    // A volume that opens, with 512-byte clusters and -10 records.
    BootSector b;
    ASSERT_TRUE(ReadImage(small512, 0, &b, sizeof b));
    // A negative value is a power of two in bytes: -10 gives 2^10 = 1024, the same size as the two
    // 512-byte clusters it replaces. The records therefore stay where they are, and the full check
    // still passes.
    b.clusters_per_record = -10;
    ASSERT_TRUE(WriteImage(small512, 0, &b, sizeof b));
    auto disk = testsupport::image_disk::open(small512);
    PartitionDescriptor d = Whole(*disk);
    ASSERT_EQ(RepairPartition(&d), nullptr);
    EXPECT_EQ(d.inode, 1024u);
    // The cluster size is counted in sectors: 512 bytes are one.
    EXPECT_EQ(d.block, 1u);
}

}  // namespace
