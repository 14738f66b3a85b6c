// What a copy does on the disk: the order of its transfers, what it leaves
// alone, boot code and boot copies, bad clusters, cancelling, and the raw
// services.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "resizer/fat/boot_templates.h"
#include "resizer/fat/tests/fat_images.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/testsupport/fake_snapshot_source.h"
#include "tools/testsupport/fault_disk.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

// A FAT volume made by mkfs.fat at `begin` of a disk image of `disk_sectors`,
// holding the small tree, a 300 KiB file and fragmented chains.
struct Placed {
    // Every scratch file a test makes goes in here beside the image and the tree, so names such as
    // cut.img and out are shared between the calls of one test.
    testsupport::temp_dir dir;
    std::string image, tree;
    // Both are counts of 512-byte sectors from the start of the disk, not of the volume; tools
    // that want bytes get them multiplied by 512.
    uint32_t begin, size;
    int bits;

    // The order of the steps makes the fragmentation: files are copied in, every second one is
    // deleted, and a file too large for the holes follows. The host tree goes through the same
    // changes, because ExpectClean later compares it with the volume.
    Placed(int fat_bits, uint32_t at, uint32_t sectors, uint32_t disk_sectors, int cluster = 4)
        : begin(at), size(sectors), bits(fat_bits) {
        image = SparseImage(dir, "disk.img", disk_sectors * 512ull);
        // mkfs.fat takes its offset in sectors but the volume size in KiB, hence size / 2: 65536
        // sectors are passed as 32768. An odd size would lose its last sector.
        RunOk({"mkfs.fat", "-F", std::to_string(bits), "-s", std::to_string(cluster), "--offset",
               std::to_string(begin), image, std::to_string(size / 2)});
        tree = MakeTree(dir);
        // Sizes run from 3000 to 19500 bytes, which is 2 to 10 clusters at the default 2 KiB, so
        // the holes left below differ in length.
        for (int i = 0; i < 12; ++i)
            WriteFile(tree + "/frag" + std::to_string(i) + ".bin", 3000 + i * 1500, 40 + i);
        std::vector<std::string> copy = {"mcopy", "-s", "-i", At()};
        for (const auto& e : std::filesystem::directory_iterator(tree)) copy.push_back(e.path().string());
        copy.push_back("::");
        RunOk(copy);
        std::vector<std::string> del = {"mdel", "-i", At()};
        // Files 0, 2, 4, 6, 8 and 10 go, from the volume and from the tree alike. A file removed
        // on one side only would show up as a difference in ExpectClean.
        for (int i = 0; i < 12; i += 2) {
            del.push_back("::frag" + std::to_string(i) + ".bin");
            std::filesystem::remove(tree + "/frag" + std::to_string(i) + ".bin");
        }
        RunOk(del);
        // With 2 KiB clusters this file needs 150 of them while the six deleted files gave back
        // 33, so the holes alone can't hold it.
        WriteFile(tree + "/late.bin", 300 * 1024, 99);
        RunOk({"mcopy", "-i", At(), tree + "/late.bin", "::late.bin"});
    }
    // The mtools form for a volume inside an image: the offset after @@ is in bytes, so a volume
    // at sector 64 becomes @@32768.
    std::string At() const { return image + "@@" + std::to_string(begin * 512ull); }
    // fsck.fat -n of [at, at + sectors) cut out, and the tree equal.
    void ExpectClean(uint32_t at, uint32_t sectors) const {
        // The volume is cut into a file of its own so that fsck.fat finds its boot sector at
        // offset 0. Callers close their image_disk before this, since dd reads the image file
        // directly.
        const std::string cut = dir.file("cut.img");
        // skip_bytes and count_bytes make dd read skip and count as bytes in spite of the 64K
        // block size; without them a start such as sector 16451 couldn't be expressed.
        RunOk({"dd", "if=" + image, "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
               "skip=" + std::to_string(at * 512ull), "count=" + std::to_string(sectors * 512ull),
               "status=none"});
        testsupport::command_result r = RunCommand({"fsck.fat", "-n", cut});
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string out = dir.file("out");
        // Files left by an earlier call would count as extra files, because diff -r reports names
        // found on either side only.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        RunOk({"mcopy", "-s", "-n", "-i", cut, "::", out});
        EXPECT_EQ(RunCommand({"diff", "-r", tree, out}).status, 0);
    }
};

// The engine returns null for success. Turning that into a word lets the assertions compare
// strings and print the engine's own message when they fail.
std::string Text(const EngineMessage* m) { return m ? m->text : "none"; }

// Absolute sectors of the source volume that hold data.
std::set<uint32_t> DataSectors(simpledisk& disk, const Placed& p) {
    // Walks the used clusters by rank: select(r) gives the zero-based number of the r-th used
    // cluster. With 4-sector clusters, cluster 10 starts 40 sectors into the data area. Open and
    // Check come first, as the ranks are read from what they leave in the processor.
    auto source = BindKind(p.bits, disk, p.begin, p.size);
    source->Open();
    source->Check(false, false, nullptr);
    std::set<uint32_t> sectors;
    for (uint32_t r = 0; r < source->used_count; ++r) {
        // Ranks with a value below -1 are left out, so a write over their sectors isn't counted
        // against the copy.
        if (source->FatValue(r) < -1) continue;
        const uint32_t start =
            p.begin + source->first_data_sector + source->used_index->select(r) * source->block;
        for (uint32_t k = 0; k < source->DataSectors(r); ++k) sectors.insert(start + k);
    }
    return sectors;
}

// The destination begins inside the source, so a transfer done too soon would overwrite data not
// yet fetched. The test replays the disk log in order and counts writes that hit a source data
// sector before any read of it.
TEST(FatMove, OverlappingMoveReadsBeforeItWrites) {
    RegisterKinds();
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        const uint32_t size = bits == 16 ? 65536 : 140000;
        // FAT32 needs at least 65525 clusters. 140000 sectors give that with 1-sector clusters,
        // while 4-sector ones would give no more than 35000.
        Placed p(bits, 64, size, 64 + size + size / 2, bits == 16 ? 4 : 1);
        auto image = image_disk::open(p.image);
        testsupport::fault_disk disk(*image);
        const std::set<uint32_t> data = DataSectors(disk, p);
        // For FAT16 the shift is 16384 + 3 sectors. The odd 3 keeps it from being a whole number
        // of 4-sector clusters, so with an unchanged layout old and new cluster borders don't
        // coincide.
        const uint32_t to = p.begin + size / 4 + 3;
        PartitionDescriptor source = Volume(&disk, p.begin, size, bits == 32 ? kKindFAT32 : kKindFAT16);
        PartitionDescriptor out = Volume(&disk, to, size);
        FormatParameters params;
        params.kind = source.fs;
        params.block128 = 1;
        // DataSectors has already read through this disk. Its reads must not pass for reads made
        // by the copy, or an early write could go unnoticed.
        disk.clear_log();
        uint8_t changed = 0;
        ASSERT_EQ(Text(CopyPartition(&out, &source, &params, &changed)), "none");
        std::set<uint32_t> read;
        uint32_t early = 0;
        for (const auto& call : disk.log()) {
            // Calls are taken in log order and split into sectors, since one transfer may cover
            // several clusters. A sector outside the data set may be written at any time; one
            // inside it must be in the read set first.
            for (uint32_t s = call.lba; s < call.lba + call.count; ++s) {
                if (call.op == disk_read)
                    read.insert(s);
                else if (call.op == disk_write && data.count(s) && !read.count(s))
                    ++early;
            }
        }
        EXPECT_EQ(early, 0u);
        // Closes the image before dd and fsck.fat open the same file.
        image.reset();
        p.ExpectClean(to, size);
    }
}

// A move to the right leaves chains that wrap round to the first data
// cluster (the ordered copy's search wraps once per sweep); a later copy
// into larger clusters must still find every cluster's run.
TEST(FatMove, MovedVolumeTakesLargerClusters) {
    RegisterKinds();
    // The 70000 sectors leave room for the volume at 64 and for its copy 8 sectors further on,
    // which ends at 65608.
    Placed p(16, 64, 65536, 70000, 16);
    auto image = image_disk::open(p.image);
    FormatParameters params;
    params.kind = kKindFAT16;
    PartitionDescriptor source = Volume(image.get(), p.begin, p.size, kKindFAT16);
    // Eight sectors are half a 16-sector cluster, so source and destination overlap almost
    // completely and the copy has to order its transfers.
    PartitionDescriptor moved = Volume(image.get(), p.begin + 8, p.size);
    ASSERT_EQ(Text(CopyPartition(&moved, &source, &params, nullptr)), "none");
    // A fresh descriptor makes the moved volume the source of the second copy, which then starts
    // at the same sector and works in place.
    PartitionDescriptor again = Volume(image.get(), moved.begin, moved.size, kKindFAT16);
    PartitionDescriptor doubled = Volume(image.get(), moved.begin, moved.size);
    // Two old clusters go into one new one. At most 2048 clusters of 32 sectors fit in 65536
    // sectors, a count in the FAT12 range, which kKindFAT16 covers as well.
    params.block = 32;
    params.block128 = 1;
    ASSERT_EQ(Text(CopyPartition(&doubled, &again, &params, nullptr)), "none");
    EXPECT_EQ(doubled.block, 32u);
    image.reset();
    p.ExpectClean(doubled.begin, doubled.size);
}

// Compares the sectors written in the new data area with the number that had a reason to be
// written. A copy that rewrote file clusters already in place would exceed that number.
TEST(FatMove, GrowingInPlaceLeavesFileClustersAlone) {
    RegisterKinds();
    const uint32_t size = 65536;
    Placed p(16, 64, size, 64 + 2 * size);
    auto image = image_disk::open(p.image);
    testsupport::fault_disk disk(*image);
    // What may be written in the new data area: directory clusters, and
    // clusters that lay under the larger system area.
    auto source = BindKind(16, disk, p.begin, size);
    source->Open();
    source->Check(false, false, nullptr);
    PartitionDescriptor src = Volume(&disk, p.begin, size, kKindFAT16);
    // The volume keeps its first sector and nearly doubles: 64 + 131008 ends at sector 131072,
    // inside the disk of 131136.
    PartitionDescriptor out = Volume(&disk, p.begin, 2 * size - 64);
    FormatParameters params;
    params.kind = kKindFAT16;
    disk.clear_log();
    ASSERT_EQ(Text(CopyPartition(&out, &src, &params, nullptr)), "none");
    const std::vector<uint8_t> boot = ReadAt(p.image, p.begin * 512ull, 512);
    // Computed from the new boot sector: reserved sectors at 14, FAT count at 16, sectors per FAT
    // at 22 and root entries at 17, sixteen of which fill a sector. One reserved sector, two FATs
    // of 64 and 512 root entries would put the data 1 + 128 + 32 = 161 sectors after the start.
    const uint32_t data_start =
        p.begin + le16(boot.data() + 14) + boot[16] * le16(boot.data() + 22) + le16(boot.data() + 17) / 16;
    uint32_t allowed = 0;
    // The limit is counted in sectors, a whole block per cluster. Directory clusters are in it
    // because their entries hold cluster numbers, which change when the data area starts
    // elsewhere; clusters that began before data_start have to move away.
    for (uint32_t r = 0; r < source->used_count; ++r) {
        const uint32_t at =
            p.begin + source->first_data_sector + source->used_index->select(r) * source->block;
        if (source->dir_clusters.Test(r) || at < data_start) allowed += source->block;
    }
    // A set counts a sector once however often it is written. Writes below data_start belong to
    // the boot sector, FATs and root directory and aren't judged here.
    std::set<uint32_t> written;
    for (const auto& call : disk.log())
        if (call.op == disk_write)
            for (uint32_t s = call.lba; s < call.lba + call.count; ++s)
                if (s >= data_start) written.insert(s);
    // Some write must be seen, or the upper limit would hold for an empty log too. The last check
    // keeps the limit itself under half of the used sectors, so that it can tell a selective copy
    // from a full one.
    EXPECT_GT(written.size(), 0u);
    EXPECT_LE(written.size(), allowed);
    EXPECT_LT(allowed, source->used_count * source->block / 2);
    image.reset();
    p.ExpectClean(p.begin, 2 * size - 64);
}

TEST(FatMove, BootCodeOfTheNewVolume) {
    RegisterKinds();
    testsupport::temp_dir dir;
    const std::string fat32 = MakeFatImage(dir, "f32.img", 32, 307200, Contents::Tree);
    const std::vector<uint8_t> original = ReadAt(fat32, 0, 512);
    const std::string names = "IO      SYSMSDOS   SYS";
    const std::string win9x = dir.file("win9x.img");
    RunOk({"cp", "--sparse=always", fat32, win9x});
    // The 22 bytes land at 300 to 321, inside the FAT32 boot code that starts at 90, and so take
    // part in the search for known names.
    WriteAt(win9x, 300, names.data(), names.size());
    const struct {
        const char* what;
        std::string source;
        const char* kind;
        const fat::BootTemplate* expected;  // null: the source's own code
    } rows[] = {
        {"Windows 9x names to FAT16", win9x, "fat16", fat::OsTemplate(1, false)},
        {"no known names to FAT16", fat32, "fat16", &fat::LoaderTemplate()},
        {"same kind", fat32, "fat32", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dst = dir.file("dst.img");
        // Removes the result of the row before, so that each copy creates its own destination.
        std::filesystem::remove(dst);
        int status = -1;
        auto out = Fsctl({"copy", row.source, dst, "--size", "700000", "--kind", row.kind}, &status);
        ASSERT_EQ(status, 0) << out["message"];
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", dst}).status, 0);
        const std::vector<uint8_t> sector = ReadAt(dst, 0, 512);
        if (row.expected) {
            const fat::BootTemplate& t = *row.expected;
            // Bytes 0 to 10 are the jump and the OEM name, and the code starts at 62. What lies
            // between describes the volume itself and differs from the template, so it isn't
            // compared.
            EXPECT_TRUE(std::equal(t.begin(), t.begin() + 11, sector.begin()));
            EXPECT_TRUE(std::equal(t.begin() + 62, t.end(), sector.begin() + 62));
        } else {
            // The same comparison against the source's own sector, with the code at 90 because
            // FAT32 has the longer parameter block.
            EXPECT_TRUE(std::equal(original.begin(), original.begin() + 11, sector.begin()));
            EXPECT_TRUE(std::equal(original.begin() + 90, original.end(), sector.begin() + 90));
        }
    }
}

// A boot copy is named by its absolute sector on the disk. After the copy the output descriptor
// must give the sector where the same file data now lies, or 0 when slot 0 named something that
// can't be followed.
TEST(FatMove, BootCopiesFollowTheirClusters) {
    RegisterKinds();
    const uint32_t size = 140000;
    Placed p(16, 64, size, 64 + 2 * size);
    // BOOT.BIN starts with a boot sector; TRACE.BIN with ordinary data.
    std::vector<uint8_t> boot_file = ReadAt(p.image, p.begin * 512ull, 2048);
    // Sectors 1 to 3 of the file get a counting pattern in place of what the volume has there. The
    // search below relies on it to tell the file from the volume's own start.
    for (size_t i = 512; i < boot_file.size(); ++i) boot_file[i] = static_cast<uint8_t>(i);
    const std::string boot_path = p.dir.file("BOOT.BIN");
    std::ofstream(boot_path, std::ios::binary).write(reinterpret_cast<const char*>(boot_file.data()), 2048);
    WriteFile(p.dir.file("TRACE.BIN"), 2048, 5);
    RunOk({"mcopy", "-i", p.At(), boot_path, "::BOOT.BIN"});
    RunOk({"mcopy", "-i", p.At(), p.dir.file("TRACE.BIN"), "::TRACE.BIN"});
    // The destination overlaps the source, so a copy damages its own input. Each row starts again
    // from this saved image.
    const std::string pristine = p.dir.file("pristine.img");
    RunOk({"cp", "--sparse=always", p.image, pristine});

    // Returns the first sector of the volume with the same content. Zero can stand for not found
    // because the volume begins at sector 64.
    auto file_start = [&](const std::string& name) {
        // mdir does not show clusters: find the file's first sector by content.
        const std::vector<uint8_t> want = ReadAt(p.dir.file(name), 0, 512);
        for (uint32_t s = p.begin; s < p.begin + size; ++s)
            if (ReadAt(p.image, s * 512ull, 512) == want) return s;
        return 0u;
    };
    // The boot sector also sits at the volume's start: look past it.
    uint32_t boot_sector = 0;
    {
        // Searches for the file's second sector, the pattern, and steps back by one. This holds
        // because the 2048-byte file fills exactly one cluster of 4 sectors.
        const std::vector<uint8_t> want = ReadAt(boot_path, 512, 512);
        for (uint32_t s = p.begin + 1; s < p.begin + size && !boot_sector; ++s)
            if (ReadAt(p.image, s * 512ull, 512) == want) boot_sector = s - 1;
    }
    const uint32_t trace_sector = file_start("TRACE.BIN");
    ASSERT_NE(boot_sector, 0u);
    ASSERT_NE(trace_sector, 0u);

    // The third row names the second sector of a cluster, the fourth a cluster start without a
    // boot sector; slot 0 must come back as 0 for both.
    const struct {
        const char* what;
        uint32_t boot_copy;
        FileSystemKind kind;
        bool mapped;
    } rows[] = {
        {"same kind keeps its code", boot_sector, kKindFAT16, true},
        {"to FAT32 gets the FAT32 loader", boot_sector, kKindFAT32, true},
        {"inside a cluster", boot_sector + 1, kKindFAT16, false},
        {"not a boot sector", trace_sector, kKindFAT16, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RunOk({"cp", "--sparse=always", pristine, p.image});
        auto image = image_disk::open(p.image);
        PartitionDescriptor src = Volume(image.get(), p.begin, size, kKindFAT16);
        src.boot_copies[0] = row.boot_copy;
        // The sector refused in slot 0 by the last row is followed in slot 1 in every row, so the
        // two slots have different rules: slot 1 accepts ordinary data.
        src.boot_copies[1] = trace_sector;
        // A shift of 20001 sectors isn't a multiple of the 4-sector cluster, so a boot copy can't
        // be mapped by adding a whole number of clusters.
        const uint32_t to = p.begin + 20001;
        PartitionDescriptor out = Volume(image.get(), to, size);
        FormatParameters params;
        params.kind = row.kind;
        params.block128 = 1;
        ASSERT_EQ(Text(CopyPartition(&out, &src, &params, nullptr)), "none");
        image.reset();
        const std::string cut = p.dir.file("cut.img");
        RunOk({"dd", "if=" + p.image, "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
               "skip=" + std::to_string(to * 512ull), "count=" + std::to_string(size * 512ull),
               "status=none"});
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", cut}).status, 0);
        // The trace sector is the start of TRACE.BIN's new cluster.
        ASSERT_NE(out.boot_copies[1], 0u);
        RunOk({"mcopy", "-n", "-i", cut, "::TRACE.BIN", p.dir.file("trace.out")});
        EXPECT_EQ(ReadAt(p.image, out.boot_copies[1] * 512ull, 512), ReadAt(p.dir.file("trace.out"), 0, 512));
        if (!row.mapped) {
            EXPECT_EQ(out.boot_copies[0], 0u);
            continue;
        }
        ASSERT_NE(out.boot_copies[0], 0u);
        const std::vector<uint8_t> copy = ReadAt(p.image, out.boot_copies[0] * 512ull, 512);
        const std::vector<uint8_t> sector0 = ReadAt(p.image, to * 512ull, 512);
        // The parameter block ends at 62 on FAT16 and at 90 on FAT32. Up to there the copy must
        // agree with the new volume's sector 0; past it, it holds code.
        const size_t bpb_end = row.kind == kKindFAT32 ? 90 : 62;
        EXPECT_TRUE(std::equal(sector0.begin() + 11, sector0.begin() + bpb_end, copy.begin() + 11));
        // Offset 28 is the count of sectors before the volume, which has to follow the move to its
        // new start.
        EXPECT_EQ(le32(copy.data() + 28), to);
        if (row.kind == kKindFAT32) {
            const fat::BootTemplate& t = fat::Fat32LoaderTemplate();
            EXPECT_TRUE(std::equal(t.begin() + 90, t.end(), copy.begin() + 90));
        } else {
            EXPECT_TRUE(std::equal(boot_file.begin() + 62, boot_file.begin() + 512, copy.begin() + 62));
        }
        // It is still BOOT.BIN's first sector.
        RunOk({"mcopy", "-n", "-i", cut, "::BOOT.BIN", p.dir.file("boot.out")});
        EXPECT_EQ(ReadAt(p.dir.file("boot.out"), 0, 512), copy);
    }
}

TEST(FatMove, BadClustersAndRefusals) {
    RegisterKinds();
    const uint32_t size = 65536;
    Placed p(16, 64, size, 64 + 2 * size);
    // A free cluster far out marked bad in both copies.
    const uint32_t bad = 10000;
    uint32_t bad_sector = 0;
    {
        auto image = image_disk::open(p.image);
        auto src = BindKind(16, *image, p.begin, size);
        src->Open();
        bad_sector = p.begin + src->first_data_sector + bad * src->block;
        // The bad mark 0xFFF7 goes into each FAT, so the copies stay equal. An entry has 2 bytes,
        // which puts this one 20004 bytes into the table.
        for (uint32_t c = 0; c < src->fat_count; ++c) {
            uint8_t value[2];
            put_le16(value, 0xFFF7);
            WriteAt(p.image,
                    (p.begin + src->reserved_sectors + c * src->fat_sectors) * 512ull + (bad + 2) * 2, value,
                    2);
        }
    }
    // Moved right by whole clusters: the destination cluster over it is bad.
    {
        auto image = image_disk::open(p.image);
        PartitionDescriptor src = Volume(image.get(), p.begin, size, kKindFAT16);
        // 4000 sectors are 1000 clusters of 4. If both system areas have the same size, old
        // cluster 10000 lies under new cluster 9000 alone; a shift by part of a cluster would
        // spoil two.
        PartitionDescriptor out = Volume(image.get(), p.begin + 4000, size);
        FormatParameters params;
        params.kind = kKindFAT16;
        params.block = 4;
        ASSERT_EQ(Text(CopyPartition(&out, &src, &params, nullptr)), "none");
        EXPECT_EQ(out.blocks_bad, 1u);
        image.reset();
        const std::string cut = p.dir.file("cut.img");
        RunOk({"dd", "if=" + p.image, "of=" + cut, "bs=64K", "iflag=skip_bytes,count_bytes",
               "skip=" + std::to_string((p.begin + 4000) * 512ull), "count=" + std::to_string(size * 512ull),
               "status=none"});
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", cut}).status, 0);
        EXPECT_EQ(Mdir(cut).bytes_free, uint64_t{out.blocks_free} * out.block * 512);
        // The destination cluster over the bad one is marked bad.
        const std::vector<uint8_t> boot = ReadAt(cut, 0, 512);
        // Sectors from the volume's start to its data area, taken from the new boot sector, so the
        // expected cluster doesn't depend on what the engine reports.
        const uint32_t data =
            le16(boot.data() + 14) + boot[16] * le16(boot.data() + 22) + le16(boot.data() + 17) / 16;
        const uint32_t index = (bad_sector - (p.begin + 4000) - data) / boot[13];
        EXPECT_EQ(le16(ReadAt(cut, le16(boot.data() + 14) * 512ull + (index + 2) * 2ull, 2).data()), 0xFFF7);
    }
    // Below the minimum: refused, the destination untouched.
    {
        // The 300 KiB of late.bin alone would fill these 600 sectors, leaving no room for a system
        // area. The 0x5A pattern makes any stray write visible to cmp.
        const std::string small = SparseImage(p.dir, "small.img", 600 * 512);
        std::vector<uint8_t> pattern(600 * 512, 0x5A);
        WriteAt(small, 0, pattern.data(), pattern.size());
        const std::string saved = p.dir.file("saved.img");
        RunOk({"cp", small, saved});
        int status = -1;
        auto out = Fsctl({"copy", p.image + "@" + std::to_string(p.begin) + "+" + std::to_string(size), small,
                          "--kind", "fat16"},
                         &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out["message"], "8 Resize impossible");
        RunOk({"cmp", small, saved});
    }
}

// The smallest volume has no free cluster to give up for one over a bad
// source cluster: refused before anything is written.
TEST(FatMove, NoFreeClusterForABadOne) {
    RegisterKinds();
    const uint32_t size = 65536;
    Placed p(16, 64, size, 64 + size);
    // frag5.bin has 10500 bytes, so it frees 6 clusters of 2 KiB. The tree keeps the file, which
    // does no harm as this test never calls ExpectClean.
    RunOk({"mdel", "-i", p.At(), "::frag5.bin"});
    uint32_t hole = 0;
    {
        auto image = image_disk::open(p.image);
        auto src = BindKind(16, *image, p.begin, size);
        src->Open();
        src->Check(false, false, nullptr);
        // A free cluster below used ones: the deleted file's.
        const uint32_t last = src->used_index->select(src->used_count - 1);
        // Starts at 1 so that 0 can mean no hole found. The hole must lie below the last used
        // cluster, since one beyond it could fall outside the smallest volume and never matter.
        for (uint32_t c = 1; c < last && !hole; ++c)
            if (!src->used.Test(c)) hole = c;
        ASSERT_NE(hole, 0u);
        for (uint32_t c = 0; c < src->fat_count; ++c) {
            uint8_t value[2];
            put_le16(value, 0xFFF7);
            WriteAt(p.image,
                    (p.begin + src->reserved_sectors + c * src->fat_sectors) * 512ull + (hole + 2) * 2, value,
                    2);
        }
    }
    const std::string saved = p.dir.file("saved.img");
    RunOk({"cp", "--sparse=always", p.image, saved});
    auto image = image_disk::open(p.image);
    PartitionDescriptor src = Volume(image.get(), p.begin, size, kKindFAT16);
    PartitionDescriptor out = Volume(image.get(), p.begin, size);
    FormatParameters params;
    params.kind = kKindFAT16;
    params.minimal = 1;
    params.block = 4;
    uint8_t changed = 0;
    // The message alone wouldn't show that the disk was left alone; changed and the final cmp do.
    EXPECT_EQ(Text(CopyPartition(&out, &src, &params, &changed)), "Resize impossible");
    EXPECT_EQ(changed, 0);
    image.reset();
    RunOk({"cmp", p.image, saved});
}

TEST(FatMove, Cancel) {
    RegisterKinds();
    const uint32_t size = 65536;
    Placed p(16, 64, size, 64 + 2 * size);
    const std::string saved = p.dir.file("saved.img");
    RunOk({"cp", "--sparse=always", p.image, saved});
    {
        auto image = image_disk::open(p.image);
        auto other = image_disk::create(p.dir.file("other.img"), size);
        testsupport::fault_disk dst(*other);
        resizer::CancelFlag cancel{0};
        // Only calls on the destination are counted, as the source goes through a disk of its own.
        // The flag goes up after the fifth, while the copy is under way.
        dst.cancel_after_calls(&cancel, 5);
        PartitionDescriptor src = Volume(image.get(), p.begin, size, kKindFAT16);
        src.cancel = &cancel;
        PartitionDescriptor out = Volume(&dst, 0, size);
        FormatParameters params;
        params.kind = kKindFAT16;
        const EngineMessage* m = CopyPartition(&out, &src, &params, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->code, 34);
        EXPECT_STREQ(m->text, "Operation canceled by user");
    }
    RunOk({"cmp", p.image, saved});
    // A cancel set once an overlapping move has begun is not heard: the
    // flag is raised right after the calls of the check that precedes it.
    {
        auto image = image_disk::open(p.image);
        testsupport::fault_disk disk(*image);
        PartitionDescriptor checked = Volume(&disk, p.begin, size, kKindFAT16);
        // Measures how many disk calls the check makes on this volume. The copy repeats that
        // check, so check_calls + 2 falls just after it, once the move has begun.
        ASSERT_EQ(Text(RepairPartition(&checked)), "none");
        const uint32_t check_calls = static_cast<uint32_t>(disk.log().size());
        disk.clear_log();
        resizer::CancelFlag cancel{0};
        disk.cancel_after_calls(&cancel, check_calls + 2);
        PartitionDescriptor src = Volume(&disk, p.begin, size, kKindFAT16);
        src.cancel = &cancel;
        PartitionDescriptor out = Volume(&disk, p.begin + 999, size);
        FormatParameters params;
        params.kind = kKindFAT16;
        EXPECT_EQ(Text(CopyPartition(&out, &src, &params, nullptr)), "none");
        // Proves that the flag really was raised; otherwise a copy that ended without a message
        // would say nothing about a late cancel.
        EXPECT_EQ(cancel.load(), 1);
    }
    p.ExpectClean(p.begin + 999, size);
}

}  // namespace

namespace {

// A lost cluster and the tail of a chain longer than its file stay behind.
TEST(FatMove, LostClusterAndCutTailEndFree) {
    RegisterKinds();
    testsupport::temp_dir dir;
    const std::string image = MakeFatImage(dir, "v.img", 16, FixtureKiB(16), Contents::Fresh);
    WriteFile(dir.file("TAIL.BIN"), 100, 3);
    RunOk({"mcopy", "-i", image, dir.file("TAIL.BIN"), "::TAIL.BIN"});  // cluster 2
    RunOk({"mcopy", "-s", "-i", image, MakeTree(dir), "::"});
    const FsckFigures clean = Fsck(image);
    const uint32_t fat_start = static_cast<uint32_t>(clean.reserved * 512);
    const uint32_t fat_bytes = static_cast<uint32_t>(clean.bytes_per_fat);
    // Writes a 16-bit entry into all FATs, so that the damage isn't also a difference between the
    // copies.
    auto put = [&](uint32_t entry, uint16_t value) {
        uint8_t bytes[2];
        put_le16(bytes, value);
        for (uint32_t c = 0; c < clean.fats; ++c)
            WriteAt(image, fat_start + c * uint64_t{fat_bytes} + entry * 2ull, bytes, 2);
    };
    // TAIL.BIN has 100 bytes and needs one cluster, but its chain now runs from 2 to 30000. Entry
    // 30100 is an end mark that no chain or directory entry leads to, a lost cluster.
    put(2, 30000);
    put(30000, 0xFFFF);
    put(30100, 0xFFFF);
    int status = -1;
    auto source = Fsctl({"info", image}, &status);
    ASSERT_EQ(status, 0);
    const std::string dst = dir.file("dst.img");
    // The same size in sectors and the same block as the source, so that the cluster counts of
    // both volumes can be compared directly.
    auto out = Fsctl({"copy", image, dst, "--size", std::to_string(FixtureKiB(16) * 2), "--block",
                      std::to_string(Field(source, "block"))},
                     &status);
    ASSERT_EQ(status, 0) << out["message"];
    EXPECT_EQ(RunCommand({"fsck.fat", "-n", dst}).status, 0);
    EXPECT_EQ(Field(out, "blocks"), Field(source, "blocks"));
    // The source counts clusters 30000 and 30100 as used. The copy drops both, hence two more free
    // clusters.
    EXPECT_EQ(Mdir(dst).bytes_free, (Field(source, "blocks_free") + 2) * Field(source, "block") * 512);
}

}  // namespace
