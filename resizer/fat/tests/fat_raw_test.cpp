// The raw services: a sector copy of what holds data, the fix-up after a
// volume was copied sector by sector, and the used-cluster map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "resizer/fat/fat_messages.h"
#include "resizer/fat/tests/fat_images.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/fault_disk.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

// An empty vector also counts as all zero, so a caller has to make sure that it has read
// something.
bool AllZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The backup is compared region by region with its source, using the checked descriptor for the
// layout and a separate check of the original for the used clusters. The read log then shows how
// the FAT was fetched.
TEST(FatRaw, BackupCopiesWhatHoldsData) {
    RegisterKinds();
    for (int bits : {12, 16}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        const std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Tree);
        auto source_image = image_disk::open(image);
        testsupport::fault_disk source_disk(*source_image);
        PartitionDescriptor d = Volume(&source_disk, 0, static_cast<uint32_t>(source_image->sectors()));
        d.detect = 1;
        ASSERT_EQ(RepairPartition(&d), nullptr);
        // The offsets below are worked out for two FAT copies, so any other number has to stop the
        // test here.
        ASSERT_EQ(d.fats, 2);
        auto target = image_disk::create(dir.file("backup.img"), source_image->sectors());
        // The full check has already read through this disk. Without clearing the log its reads
        // would be judged together with those of the backup.
        source_disk.clear_log();
        BackupPartition(&d, target.get(), nullptr);
        // The target is closed before the comparisons read the file again by its path.
        target.reset();

        const uint64_t fat_start = d.boot * 512ull, fat_bytes = d.fat * 512ull;
        const uint64_t root = fat_start + 2 * fat_bytes, data = root + d.root_entries * 512ull;
        auto same = [&](uint64_t from, uint64_t bytes) {
            return ReadAt(image, from, static_cast<size_t>(bytes)) ==
                   ReadAt(dir.file("backup.img"), from, static_cast<size_t>(bytes));
        };
        EXPECT_TRUE(same(0, fat_start));
        EXPECT_TRUE(same(fat_start, fat_bytes));
        // Only the first copy is carried over. The second stays zero and has to be rebuilt, which
        // is what the fix-up in the next test does.
        EXPECT_TRUE(
            AllZero(ReadAt(dir.file("backup.img"), fat_start + fat_bytes, static_cast<size_t>(fat_bytes))));
        EXPECT_TRUE(same(root, data - root));
        // Used clusters equal, free ones left zero.
        auto p = OpenKind(bits, *source_image);
        p->Check(true, false, nullptr);
        const uint64_t cluster = d.block * 512ull;
        for (uint32_t c = 0; c < d.blocks; ++c) {
            const uint64_t at = data + c * cluster;
            if (p->used.Test(c)) {
                ASSERT_TRUE(same(at, cluster)) << c;
            } else {
                // A cluster that is free in the source must not be copied, even if it still holds
                // old bytes.
                ASSERT_TRUE(AllZero(ReadAt(dir.file("backup.img"), at, static_cast<size_t>(cluster)))) << c;
            }
        }
        // Reads of the FAT begin on whole 3-sector groups.
        for (const auto& call : source_disk.log()) {
            if (call.lba >= d.boot && call.lba < d.boot + d.fat) {
                // Three sectors are 1536 bytes, exactly 1024 entries of 12 bits. A read starting
                // at sector 1 would begin in the middle of entry 341, which lies across the first
                // sector boundary. The rule holds for FAT16 here as well.
                EXPECT_EQ((call.lba - d.boot) % 3, 0u);
            }
        }
    }
}

TEST(FatRaw, FixupAfterASectorCopy) {
    RegisterKinds();
    for (int bits : {16, 32}) {
        for (bool keep_boot : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (keep_boot ? " keep_boot" : ""));
            testsupport::temp_dir dir;
            const std::string volume = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Tree);
            auto original = image_disk::open(volume);
            PartitionDescriptor d = Volume(original.get(), 0, static_cast<uint32_t>(original->sectors()));
            d.detect = 1;
            ASSERT_EQ(RepairPartition(&d), nullptr);
            // From here until the drive is replaced, the descriptor points at a closed disk, so
            // only its plain figures may be used.
            original.reset();
            // dd of the whole volume to sector 3000 of a disk, FAT copy 1 garbled.
            const uint32_t at = 3000;
            const std::string disk = SparseImage(dir, "disk.img", (at + d.size + 100) * 512ull);
            // Without notrunc, dd would cut off the disk image behind the copied volume and the
            // 100 spare sectors would be lost.
            RunOk({"dd", "if=" + volume, "of=" + disk, "bs=512", "seek=" + std::to_string(at), "conv=notrunc",
                   "status=none"});
            std::vector<uint8_t> junk(512, 0x3C);
            WriteAt(disk, (at + d.boot + d.fat) * 512ull, junk.data(), junk.size());
            // This is saved before the fix-up so that the keep_boot case has something to compare
            // with.
            const std::vector<uint8_t> moved_boot = ReadAt(disk, at * 512ull, 512);

            auto image = image_disk::open(disk);
            d.drive = image.get();
            // The geometry is still that of the checked volume; only the drive and the starting
            // sector describe its new place.
            d.begin = at;
            FormatParameters p;
            p.kind = d.fs;
            p.keep_boot = keep_boot;
            FixupPartition(&d, &p);
            image.reset();

            // The volume is cut out again because fsck expects it at the start of a file.
            const std::string cut = dir.file("cut.img");
            RunOk({"dd", "if=" + disk, "of=" + cut, "bs=512", "skip=" + std::to_string(at),
                   "count=" + std::to_string(d.size), "status=none"});
            // Copy 1 was damaged, so equality shows that it was rewritten from copy 0; fsck then
            // confirms that the shared content is sound.
            EXPECT_EQ(ReadAt(cut, d.boot * 512ull, d.fat * 512ull),
                      ReadAt(cut, (d.boot + d.fat) * 512ull, d.fat * 512ull));
            const FsckFigures f = Fsck(cut);
            EXPECT_EQ(f.status, 0) << f.output;
            if (keep_boot) {
                // With keep_boot the sector must stay as it was byte for byte, so the new position
                // and disk geometry are not expected in it.
                EXPECT_EQ(ReadAt(cut, 0, 512), moved_boot);
                continue;
            }
            EXPECT_EQ(Number(f.output, R"((\d+) hidden sectors)"), at);
            EXPECT_NE(f.output.find("63 sectors/track, 16 heads"), std::string::npos);
            if (bits == 32) {
                // mkfs.fat puts the FAT32 backup boot sector at sector 6, and it has to receive
                // the same changes as the main one.
                EXPECT_EQ(ReadAt(cut, 6 * 512, 512), ReadAt(cut, 0, 512));
            }
        }
    }
}

// GetUsedBlocks has to report which system sectors to copy and which clusters are in use while
// reading through a snapshot source. The figures printed by fsck serve as the independent
// reference.
TEST(FatRaw, UsedBlocksThroughASnapshotSource) {
    RegisterKinds();
    const struct {
        const char* what;
        std::vector<std::string> mkfs;
        uint16_t flags;  // FAT32 extended flags written after mkfs.fat
        int bits;
    } rows[] = {
        {"FAT16, copy 0 of 2 and a root area", {"-F", "16"}, 0, 16},
        {"FAT32, copy 1 of 2", {"-F", "32"}, 0x81, 32},
        {"FAT32, one copy", {"-F", "32", "-f", "1"}, 0, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::temp_dir dir;
        const std::string image = dir.file("v.img");
        std::vector<std::string> mkfs = {"mkfs.fat"};
        mkfs.insert(mkfs.end(), row.mkfs.begin(), row.mkfs.end());
        mkfs.insert(mkfs.end(), {"-C", image, std::to_string(FixtureKiB(row.bits))});
        RunOk(mkfs);
        RunOk({"mcopy", "-s", "-i", image, MakeTree(dir), "::"});
        if (row.flags) {
            uint8_t flags[2];
            put_le16(flags, row.flags);
            // Byte 40 of the boot sector holds the FAT32 extended flags. In 0x81 the high bit
            // turns mirroring off and the low bits name copy 1 as the active one.
            WriteAt(image, 40, flags, 2);
        }
        const FsckFigures f = Fsck(image);
        auto inner = image_disk::open(image);
        resizer::testing::FakeSnapshotSource snapshot(*inner);
        PartitionDescriptor d;
        d.drive = &snapshot;
        d.sector_size = 512;
        d.detect = 1;
        PackedArray regions;
        Bitmap bitmap;
        GetUsedBlocks(&d, &regions, &bitmap);
        const uint32_t reserved = static_cast<uint32_t>(f.reserved);
        const uint32_t fat = static_cast<uint32_t>(f.bytes_per_fat / 512);
        const uint32_t data = static_cast<uint32_t>(f.data_start);
        // The regions are pairs of start and end sectors, with the end not included. The gap
        // between two pairs is the FAT copy that is not needed; with a single copy there is no gap
        // and one pair runs up to the data area.
        std::vector<uint32_t> expected;
        if (row.bits == 16)
            expected = {0, reserved + fat, reserved + 2 * fat, data};
        else if (row.flags)
            expected = {0, reserved, reserved + fat, data};
        else
            expected = {0, data};
        std::vector<uint32_t> got;
        for (uint32_t i = 0; i < regions.count(); ++i) got.push_back(regions.Get(i));
        EXPECT_EQ(got, expected);
        uint32_t set = 0;
        for (uint32_t c = 0; c < bitmap.count(); ++c) set += bitmap.Test(c);
        EXPECT_EQ(bitmap.count(), f.data_clusters);
        EXPECT_EQ(set, f.used_clusters);
        ASSERT_FALSE(snapshot.starts.empty());
        // The last start call covers the data area, with clusters as units counted from the first
        // data sector.
        EXPECT_EQ(snapshot.starts.back().first_unit, data);
        EXPECT_EQ(snapshot.starts.back().sectors_per_unit, f.bytes_per_cluster / 512);
    }
}

TEST(FatRaw, Fat12BitmapUpdateNeedsWholeGroups) {
    FAT16Processor p;
    // 3400 clusters and the two reserved entries take 5103 bytes at 12 bits each, which rounds up
    // to 10 sectors.
    SetTables(p, 3400, {});  // FAT12: 10 table sectors
    std::vector<uint8_t> buffer(12 * 512, 0);
    // Entries 5 and 6 belong to clusters 3 and 4, because numbering in the table starts two
    // higher.
    fat::PutFatEntry(fat::FatWidth::Fat12, buffer.data(), 5, 0xFFF);
    fat::PutFatEntry(fat::FatWidth::Fat12, buffer.data(), 6, 0xFF7);
    p.used.Resize(3400);
    p.UpdateBlockBitmap(0, 10, buffer.data());
    EXPECT_TRUE(p.used.Test(3));
    EXPECT_FALSE(p.used.Test(4));  // bad
    EXPECT_EQ(ErrorText([&] { p.UpdateBlockBitmap(1, 3, buffer.data()); }),
              "Internal error: sector % 3 != 0 in UpdateBlockBitmap in fat/fs_fat16");
    // Four sectors from 0 are neither a multiple of three nor the end of the 10-sector table; 9
    // plus 1 below does reach that end, while 6 plus 2 stops short of it.
    EXPECT_EQ(ErrorText([&] { p.UpdateBlockBitmap(0, 4, buffer.data()); }),
              "Internal error: size % 3 != 0 in UpdateBlockBitmap in fat/fs_fat16");
    // The last chunk may end with the table.
    EXPECT_EQ(ErrorText([&] { p.UpdateBlockBitmap(9, 1, buffer.data()); }), "no error");
    EXPECT_EQ(ErrorText([&] { p.UpdateBlockBitmap(6, 2, buffer.data()); }),
              "Internal error: size % 3 != 0 in UpdateBlockBitmap in fat/fs_fat16");
}

}  // namespace
