// New FAT volumes, judged by fsck.fat and mtools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "resizer/fat/boot_templates.h"
#include "resizer/fat/tests/fat_images.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

constexpr uint64_t MiB = 1ull << 20;
constexpr uint64_t GiB = 1ull << 30;

// One expected outcome of a format. kind is what gets requested and bits what the checker must
// report, so a "fat16" request can rightly carry 12 bits when the volume is small.
struct NewVolume {
    const char* name;
    uint64_t bytes;
    const char* kind;
    uint32_t block_option;  // 0: the engine chooses
    uint32_t cluster;       // sectors
    uint32_t clusters;
    uint32_t bits;
    uint32_t total;  // sectors of the volume when it ends before the image, else 0
};

// Fills a whole image with a byte, so that what a format leaves alone shows.
void FillImage(const std::string& image, uint64_t bytes, uint8_t value) {
    // The image is written in 1 MiB pieces; the min in the loop shortens the last one when the
    // size is not a multiple of that.
    std::vector<uint8_t> chunk(MiB, value);
    for (uint64_t at = 0; at < bytes; at += chunk.size())
        WriteAt(image, at, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), bytes - at)));
}

// What planning a format of the whole image gives, as the model asks
// before it formats: the figures of the volume that will be written.
PartitionDescriptor Planned(const std::string& image, const NewVolume& row) {
    // This path calls the engine directly instead of going through Fsctl, so the kinds are
    // registered here first.
    RegisterKinds();
    auto disk = image_disk::open(image);
    PartitionDescriptor d = Volume(disk.get(), 0, static_cast<uint32_t>(disk->sectors()));
    FormatParameters p;
    // There is no separate FAT12 request: anything but "fat32" asks for FAT16, and the cluster
    // count decides the width of the entries.
    p.kind = std::string(row.kind) == "fat32" ? kKindFAT32 : kKindFAT16;
    p.block = static_cast<uint8_t>(row.block_option);
    // Permission for 128-sector clusters is withheld only when FAT16 is left to choose its own
    // cluster size. An explicit 128 needs it, as the table in Refusals shows.
    p.block128 = (p.kind == kKindFAT16 && !row.block_option) ? 0 : 1;
    const EngineMessage* m = PlanFormat(&d, &p);
    // The streamed m->text is evaluated only when the expectation fails, which is when m is not
    // null.
    EXPECT_EQ(m, nullptr) << m->text;
    // Callers should read only the figures: the disk the descriptor was planned on is local to
    // this function.
    return d;
}

// Plans, formats and then compares three views of the same volume: the engine's figures, those of
// fsck.fat and mtools, and the raw bytes. The order matters, because the later steps copy a file
// in and finally damage the image.
void CheckNewVolume(const NewVolume& row) {
    SCOPED_TRACE(row.name);
    testsupport::temp_dir dir;
    const std::string image = SparseImage(dir, "v.img", row.bytes);
    // Planned on the still empty image, so that the forecast can be held against what the real
    // format reports further down.
    const PartitionDescriptor planned = Planned(image, row);
    // Small images are filled first: a format writes nothing into the data
    // area but the FAT32 root cluster.
    const bool filled = row.bytes <= 40 * MiB;
    // The filler also means that the FATs and the root directory start out as garbage, so a format
    // that failed to clear them would show up in the checkers.
    if (filled) FillImage(image, row.bytes, 0xA5);
    std::vector<std::string> args = {"format", image, "--kind", row.kind};
    if (row.block_option) args.insert(args.end(), {"--block", std::to_string(row.block_option)});
    int status = -1;
    auto out = Fsctl(args, &status);
    // A failed assertion leaves only this helper; the calling loop goes on to the next row.
    ASSERT_EQ(status, 0) << out["message"];

    const bool fat32 = row.bits == 32;
    const FsckFigures f = Fsck(image);
    EXPECT_EQ(f.status, 0) << f.output;
    EXPECT_EQ(f.bytes_per_cluster, row.cluster * 512ull);
    EXPECT_EQ(f.data_clusters, row.clusters);
    EXPECT_EQ(f.entry_bits, row.bits);
    EXPECT_NE(f.output.find("Media byte 0xf8"), std::string::npos);
    EXPECT_NE(f.output.find("63 sectors/track, 16 heads"), std::string::npos);
    EXPECT_EQ(Number(f.output, R"((\d+) hidden sectors)"), 0u);
    if (row.total) {
        EXPECT_EQ(Number(f.output, R"((\d+) sectors total)"), row.total);
    }

    // The FAT32 root directory occupies one data cluster, so 80628 clusters leave 80627 free. The
    // FAT12 and FAT16 root lies before the data area and costs none.
    const uint32_t free_clusters = row.clusters - (fat32 ? 1 : 0);
    EXPECT_EQ(Field(out, "blocks_free"), free_clusters);
    EXPECT_EQ(planned.blocks_free, free_clusters);
    EXPECT_EQ(planned.blocks, row.clusters);
    EXPECT_EQ(planned.block, row.cluster);
    EXPECT_EQ(planned.fs_size, Field(out, "fs_size"));
    const MdirFigures m = Mdir(image);
    EXPECT_NE(m.output.find("No files"), std::string::npos) << m.output;
    // Widened before multiplying: in the 8 GiB row 2093058 * 8 * 512 is over 8 billion and would
    // wrap in 32 bits.
    EXPECT_EQ(m.bytes_free, uint64_t{free_clusters} * row.cluster * 512);

    if (fat32) {
        // Sectors 0 to 12 are enough, as the last structure compared below starts at sector 12.
        const std::vector<uint8_t> area = ReadAt(image, 0, 13 * 512);
        fat::Fat32BootSector bs;
        std::memcpy(&bs, area.data(), sizeof bs);
        EXPECT_EQ(le32(bs.root_cluster), 2u);
        EXPECT_EQ(le16(bs.backup_boot_sector), 6u);
        // The free cluster count is at offset 488 of the FSInfo sector, which is sector 1. It has
        // to leave out the root cluster.
        EXPECT_EQ(le32(area.data() + 512 + 488), row.clusters - 1);
        auto sector = [&](int n) {
            return std::vector<uint8_t>(area.begin() + n * 512, area.begin() + (n + 1) * 512);
        };
        // The backup set starts at sector 6, so each copy sits six sectors after its original: 0
        // and 6, 1 and 7, and below 2 and 8.
        EXPECT_EQ(sector(6), sector(0));
        EXPECT_EQ(sector(7), sector(1));
        const auto& continuation = fat::Fat32ContinuationTemplate();
        const auto& nt = fat::Fat32NtContinuationTemplate();
        EXPECT_TRUE(std::equal(continuation.begin(), continuation.end(), area.begin() + 2 * 512));
        EXPECT_TRUE(std::equal(continuation.begin(), continuation.end(), area.begin() + 8 * 512));
        EXPECT_TRUE(std::equal(nt.begin(), nt.end(), area.begin() + 12 * 512));
    }
    if (filled) {
        // Counted in sectors, then turned into bytes. For the 40 MiB FAT32 row the data starts at
        // 81920 - 80628 = 1292, and skipping the one-sector root cluster gives 1293.
        const uint64_t untouched = (f.data_start + (fat32 ? row.cluster : 0)) * 512;
        const std::vector<uint8_t> rest =
            ReadAt(image, untouched, static_cast<size_t>(row.bytes - untouched));
        EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0xA5; }));
    }

    // A file is copied in and out to show that the volume is usable. This must come after the
    // filler check, since the copy writes into the data area. 1 MiB fits even the 2 MiB volume.
    const std::string file = dir.file("one.bin");
    WriteFile(file, MiB, 9);
    RunOk({"mcopy", "-i", image, file, "::one.bin"});
    EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0);
    RunOk({"mcopy", "-n", "-i", image, "::one.bin", dir.file("back.bin")});
    EXPECT_EQ(RunCommand({"cmp", file, dir.file("back.bin")}).status, 0);

    if (fat32) {
        // The checker does look at the FSInfo count: a wrong one is reported.
        uint8_t wrong[4];
        // More free clusters than the volume has cannot be right. This is done last because it
        // spoils the image.
        put_le32(wrong, row.clusters + 5);
        WriteAt(image, 512 + 488, wrong, 4);
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 1);
    }
}

TEST(FatFormat, Fat12AndFat16VolumesAsTheCheckersSeeThem) {
    // The 2 MiB row has 4096 - 1 - 2 * 12 - 32 = 4039 clusters, few enough for FAT12. The first 3
    // GiB row stops short of the image: 65518 clusters of 64 sectors plus 1 + 2 * 256 + 32 = 545
    // sectors in front make 4193697 of 6291456.
    const NewVolume rows[] = {
        {"2 MiB", 2 * MiB, "fat16", 0, 1, 4039, 12, 0},
        {"64 MiB", 64 * MiB, "fat16", 0, 2, 65264, 16, 0},
        {"300 MiB", 300 * MiB, "fat16", 0, 16, 38379, 16, 0},
        {"3 GiB", 3 * GiB, "fat16", 0, 64, 65518, 16, 4193697},
        {"3 GiB, 128-sector clusters", 3 * GiB, "fat16", 128, 128, 49148, 16, 0},
    };
    for (const NewVolume& row : rows) CheckNewVolume(row);
}

TEST(FatFormat, Fat32VolumesAsTheCheckersSeeThem) {
    // Cluster counts follow from the size. For 8 GiB, 32 reserved sectors and two FATs of 16353
    // leave 16744478 of 16777216 sectors, which is 2093059 clusters of 8 with 6 sectors left over.
    const NewVolume rows[] = {
        {"40 MiB", 40 * MiB, "fat32", 0, 1, 80628, 32, 0},
        {"300 MiB", 300 * MiB, "fat32", 0, 8, 76646, 32, 0},
        {"8 GiB", 8 * GiB, "fat32", 0, 8, 2093059, 32, 0},
        {"16 GiB", 16 * GiB, "fat32", 0, 16, 2095103, 32, 0},
        {"33 GiB", 33 * GiB, "fat32", 0, 64, 1081079, 32, 0},
    };
    for (const NewVolume& row : rows) CheckNewVolume(row);
}

TEST(FatFormat, LabelAndSerialNumber) {
    for (const char* kind : {"fat16", "fat32"}) {
        SCOPED_TRACE(kind);
        testsupport::temp_dir dir;
        const std::string image = SparseImage(dir, "v.img", 40 * MiB);
        int status = -1;
        Fsctl({"format", image, "--kind", kind, "--label", "DATA"}, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(RunOk({"fatlabel", image}), "DATA\n");
        EXPECT_NE(RunOk({"mlabel", "-s", "-i", image, "::"}).find("Volume label is DATA"), std::string::npos);
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0);
        // Kept for comparison with the second format of the same image, which must also get rid of
        // the label written by the first.
        const uint32_t first = Mdir(image).serial;

        // Without a label the boot sector says so, and the root holds no entry.
        Fsctl({"format", image, "--kind", kind}, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0);
        const MdirFigures m = Mdir(image);
        EXPECT_NE(m.output.find("has no label"), std::string::npos) << m.output;
        EXPECT_NE(m.serial, first);
        // The 11-byte, space-padded label field lies at offset 71 in a FAT32 boot sector and at 43
        // in a FAT12 or FAT16 one.
        const size_t at = std::string(kind) == "fat32" ? 71 : 43;
        const std::vector<uint8_t> name = ReadAt(image, at, 11);
        EXPECT_EQ(std::string(name.begin(), name.end()), "NO NAME    ");
    }
}

// fsck.fat and mtools take a volume of fewer than 4085 clusters as FAT12.
TEST(FatFormat, Fat12Fat16Boundary) {
    // With 12-sector FATs, 4141 sectors hold 4141 - 57 = 4084 clusters, the most FAT12 may have.
    // FAT16 needs 16-sector FATs, so its minimum of 4085 clusters takes 4085 + 65 = 4150 sectors.
    // The sizes in between stay at 4084 clusters and leave the surplus sectors unused.
    for (uint32_t sectors = 4141; sectors <= 4150; ++sectors) {
        SCOPED_TRACE(sectors);
        testsupport::temp_dir dir;
        const std::string image = SparseImage(dir, "v.img", sectors * 512ull);
        int status = -1;
        auto out = Fsctl({"format", image, "--kind", "fat16"}, &status);
        ASSERT_EQ(status, 0);
        const bool fat16 = sectors == 4150;
        const uint32_t clusters = fat16 ? 4085 : 4084;
        EXPECT_EQ(Field(out, "blocks"), clusters);
        EXPECT_EQ(out["kind"], fat16 ? "fat16" : "fat12");
        const FsckFigures f = Fsck(image);
        EXPECT_EQ(f.status, 0) << f.output;
        EXPECT_EQ(f.data_clusters, clusters);
        EXPECT_EQ(f.entry_bits, fat16 ? 16u : 12u);
        // Both kinds keep their eight-character type name at offset 54, so one read serves for
        // either.
        const std::vector<uint8_t> type = ReadAt(image, 54, 8);
        EXPECT_EQ(std::string(type.begin(), type.end()), fat16 ? "FAT16   " : "FAT12   ");
        EXPECT_EQ(Mdir(image).bytes_free, clusters * 512ull);
    }
}

TEST(FatFormat, SmallestVolumes) {
    // The image is larger than the volume asked for. FAT16 needs 1 + 2 * 1 + 32 sectors plus one
    // cluster, 36 in all. For FAT32, 65536 clusters plus two reserved entries take 65538 * 4
    // bytes, just over 512 sectors, hence 513 per FAT.
    const struct {
        const char* kind;
        uint64_t bytes;
        uint32_t fs_size, clusters, bits;
    } rows[] = {
        {"fat16", 2 * MiB, 36, 1, 12},
        {"fat32", 40 * MiB, 32 + 2 * 513 + 65536, 65536, 32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        testsupport::temp_dir dir;
        const std::string image = SparseImage(dir, "v.img", row.bytes);
        int status = -1;
        auto out = Fsctl({"format", image, "--kind", row.kind, "--minimal"}, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(Field(out, "fs_size"), row.fs_size);
        EXPECT_EQ(Field(out, "blocks"), row.clusters);
        EXPECT_EQ(Field(out, "block"), 1u);
        const FsckFigures f = Fsck(image);
        EXPECT_EQ(f.status, 0) << f.output;
        EXPECT_EQ(f.data_clusters, row.clusters);
        EXPECT_EQ(f.entry_bits, row.bits);
    }
}

TEST(FatFormat, Refusals) {
    RegisterKinds();
    // The rows probe limits from both sides where they can. FAT32 on 65536 sectors has no room for
    // 65536 clusters and its own tables. The root is given in sectors of 16 entries: 4095 gives
    // 65520 entries, while 4096 would give 65536, one more than the 16-bit count in the boot
    // sector can hold.
    const struct {
        const char* what;
        FileSystemKind kind;
        uint32_t sectors, sector_size;
        uint8_t block, block128, fats;
        uint16_t root;
        const char* message;
    } rows[] = {
        {"FAT32 on 32 MiB", kKindFAT32, 65536, 512, 0, 1, 0, 0, "Format impossible"},
        {"cluster of 3 sectors", kKindFAT16, 131072, 512, 3, 1, 0, 0, "Format impossible"},
        {"128-sector clusters not permitted", kKindFAT16, 6291456, 512, 128, 0, 0, 0, "Format impossible"},
        {"128-sector clusters permitted", kKindFAT16, 6291456, 512, 128, 1, 0, 0, "none"},
        {"root of 4096 sectors", kKindFAT16, 131072, 512, 0, 0, 0, 4096, "Format impossible"},
        {"root of 4095 sectors", kKindFAT16, 131072, 512, 0, 0, 0, 4095, "none"},
        {"128 FAT copies", kKindFAT16, 131072, 512, 0, 0, 128, 0, "Format impossible"},
        {"2048-byte sectors", kKindFAT16, 32768, 2048, 0, 0, 0, 0, "Format impossible"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::temp_dir dir;
        auto disk = image_disk::create(dir.file("v.img"), row.sectors, row.sector_size);
        PartitionDescriptor out = Volume(disk.get(), 0, row.sectors);
        // The descriptor must carry the sector size of the disk, which matters for the 2048-byte
        // row.
        out.sector_size = row.sector_size;
        FormatParameters p;
        p.kind = row.kind;
        p.block = row.block;
        p.block128 = row.block128;
        p.fats = row.fats;
        p.root_entries = row.root;
        const EngineMessage* m = FormatPartition(&out, &p);
        // A null message means success, so it is mapped to "none" to match the table.
        EXPECT_STREQ(m ? m->text : "none", row.message);
        if (!m) {
            EXPECT_EQ(RunCommand({"fsck.fat", "-n", disk->path()}).status, 0);
            // Zero left the choice to the engine, so there is no requested value to compare.
            if (row.block) {
                EXPECT_EQ(out.block, row.block);
            }
            if (row.root) {
                EXPECT_EQ(out.root_entries, row.root);
            }
        } else {
            // A refusal has to come before the first write, leaving the disk as it was.
            EXPECT_EQ(disk->write_counter, 0u);
        }
    }
}

}  // namespace
