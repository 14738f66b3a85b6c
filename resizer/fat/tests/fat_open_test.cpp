/*
 * Opens FAT volumes made by mkfs.fat or built by hand and compares what the processors report with
 * fsck.fat, mdir or values worked out in the tables. Processors are bound to a disk image, opened
 * and, where cluster figures are wanted, checked before Fill puts the result into a descriptor.
 * Other tests patch a boot sector in the image file, call Open and look at the exception or the
 * boot-code family. Those images are shared between rows, so the intact sector is written back
 * after each row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

// Open and a quick check report what fsck.fat and mdir see, fresh and
// populated; the full volume's last chain crosses the first FAT chunk.
TEST(FatOpen, FiguresEqualTheCheckersOwn) {
    struct Row {
        int bits;
        uint32_t kib;
        Contents contents;
    } rows[] = {
        {12, 2048, Contents::Fresh},   {12, 2048, Contents::Tree},   {12, 2048, Contents::Full},
        {16, 65536, Contents::Fresh},  {16, 65536, Contents::Tree},  {16, 65536, Contents::Full},
        {32, 307200, Contents::Fresh}, {32, 307200, Contents::Tree}, {32, 307200, Contents::Full},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("FAT" + std::to_string(r.bits) + " contents " + std::to_string(int(r.contents)));
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", r.bits, r.kib, r.contents);
        FsckFigures f = Fsck(image);
        MdirFigures m = Mdir(image);
        ASSERT_EQ(f.status, 0) << f.output;

        auto disk = image_disk::open(image, 512, true);
        auto p = BindKind(r.bits, *disk, 0, static_cast<uint32_t>(disk->sectors()));
        p->Open();
        p->Check(true, false, nullptr);
        PartitionDescriptor d;
        // Comes after Open and Check because the descriptor takes its figures from both, the free
        // count included.
        p->Fill(d);

        EXPECT_EQ(d.fs, r.bits == 32 ? kKindFAT32 : kKindFAT16);
        // FAT12 has no kind of its own: it is reported as kKindFAT16 with this option set.
        EXPECT_EQ((d.options & kOptionFat12) != 0, r.bits == 12);
        EXPECT_EQ(uint64_t{d.block} * 512, f.bytes_per_cluster);
        EXPECT_EQ(d.blocks, f.data_clusters);
        EXPECT_EQ(d.fat, f.bytes_per_fat / 512);
        EXPECT_EQ(d.fats, f.fats);
        EXPECT_EQ(d.boot, f.reserved);
        // root_entries counts groups of 16 entries, one sector of 32-byte entries, so 512 entries
        // are reported as 32. FAT32 keeps its root directory in a cluster chain and is left out.
        if (r.bits != 32) {
            EXPECT_EQ(uint64_t{d.root_entries} * 16, f.root_entries);
        }
        // What remains of the volume after its clusters is the system area, so the difference must
        // be the sector where the data starts.
        EXPECT_EQ(d.fs_size - uint64_t{d.blocks} * d.block, f.data_start);
        // Sectors from the data area's start to the next cluster boundary.
        EXPECT_EQ(d.align, (d.block - f.data_start % d.block) % d.block);
        EXPECT_EQ(d.blocks - d.blocks_free, f.used_clusters);
        EXPECT_EQ(uint64_t{d.blocks_free} * d.block * 512, m.bytes_free);
        EXPECT_EQ(le32(d.sernum), m.serial);
        EXPECT_EQ(d.blocks_bad, 0u);
        EXPECT_EQ(d.fs_warnings, 0u);
        if (r.bits == 12) {
            EXPECT_EQ(d.fs_size, 4095u);  // 4096 sectors cut to whole clusters
        }
        // A full volume makes the free count exact at its lower end: one cluster miscounted would
        // show here.
        if (r.contents == Contents::Full) {
            EXPECT_EQ(d.blocks_free, 0u);
        }
    }
}

// Crafted volumes on either side of the FAT12/FAT16 boundary, as every
// other reader draws it: 4084 clusters are FAT12, 4085 FAT16.
TEST(FatOpen, Fat12Fat16Boundary) {
    struct Row {
        uint32_t sectors;
        uint32_t fat_sectors;
        const char* fs_type;
        uint32_t clusters;
        uint64_t entry_bits;
    } rows[] = {
        {4141, 12, "FAT12   ", 4084, 12},
        {4150, 16, "FAT16   ", 4085, 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clusters);
        testsupport::temp_dir dir;
        Layout l;
        l.sectors = r.sectors;
        l.fat_sectors = r.fat_sectors;
        l.fs_type = r.fs_type;
        std::string image = MakeLayoutImage(dir, "v.img", l);
        WriteFile(dir.file("f.bin"), 3000, 9);
        RunOk({"mcopy", "-i", image, dir.file("f.bin"), "::f.bin"});
        FsckFigures f = Fsck(image);
        EXPECT_EQ(f.status, 0) << f.output;
        EXPECT_EQ(f.entry_bits, r.entry_bits);
        MdirFigures m = Mdir(image);
        EXPECT_NE(m.output.find("f        bin"), std::string::npos) << m.output;

        auto disk = image_disk::open(image, 512, true);
        auto p = Bind<FAT16Processor>(*disk, 0, r.sectors);
        p->Open();
        p->Check(true, false, nullptr);
        PartitionDescriptor d;
        p->Fill(d);
        EXPECT_EQ(d.blocks, r.clusters);
        EXPECT_EQ((d.options & kOptionFat12) != 0, r.entry_bits == 12);
        // The two reserved entries count too: 4086 entries of 12 bits take 6129 bytes, or 12
        // sectors, and 4087 entries of 16 bits take 8174 bytes, or 16.
        EXPECT_EQ(p->FatSectors(r.clusters), r.fat_sectors);
        // No block factor is needed, since a cluster of these layouts is one sector.
        EXPECT_EQ(uint64_t{d.blocks_free} * 512, m.bytes_free);
        EXPECT_EQ(d.blocks - d.blocks_free, f.used_clusters);
    }
}

// Keeps the two ways of refusal apart: Invalid stands for InvalidFileSystem, Superblock for
// ErrorInSuperblock, where the volume is recognised but can't be used as it is.
enum class Outcome { Opens, Invalid, Superblock };

// One case: patch changes a copy of the intact boot sector of the chosen image, and the processor
// for bits then opens it. The default text suits the Invalid rows; Superblock rows give their own.
struct Refusal {
    const char* name;
    int image;  // 0 FAT16 by mkfs.fat, 1 FAT32 by mkfs.fat, 2 crafted FAT16
    int bits;   // processor: 16 or 32
    std::function<void(uint8_t*)> patch;
    Outcome outcome;
    const char* text = "Invalid format";
    bool oversized = false;  // the partition one sector short of the volume
    uint32_t sector_size = 512;
};

// Every structural check of Open, one patched boot sector per row.
TEST(FatOpen, Refusals) {
    testsupport::temp_dir dir;
    std::string images[3] = {
        MakeFatImage(dir, "16.img", 16, 65536, Contents::Fresh),
        MakeFatImage(dir, "32.img", 32, 307200, Contents::Fresh),
        {},
    };
    // 256-sector FATs and 1-sector clusters behind 545 sectors: 65,525 clusters.
    Layout big;
    // 256 FAT sectors hold 65536 entries, enough for 65534 clusters. The row with 65,526 clusters
    // is therefore refused for its cluster count and not for a short FAT.
    big.sectors = 545 + 65525;
    big.fat_sectors = 256;
    images[2] = MakeLayoutImage(dir, "big.img", big);
    std::vector<uint8_t> originals[3];
    for (int i = 0; i < 3; ++i) originals[i] = ReadAt(images[i], 0, 512);
    auto keep = [](uint8_t*) {};
    // The FAT32 image has 76643 clusters. With the 2 reserved entries at 4 bytes each that is
    // 306580 bytes, so 599 FAT sectors suffice and 598 don't. Clusters are numbered from 2, which
    // makes 76644 the last valid root cluster. The active FAT at offset 40 counts from 0: of two
    // FATs 1 is accepted and 2 refused, whether or not bit 0x80 turns mirroring off. In the last
    // row two checks could fail, and the expected text shows that the size is judged before the
    // version.
    Refusal rows[] = {
        {"intact FAT16", 0, 16, keep, Outcome::Opens},
        {"intact FAT32", 1, 32, keep, Outcome::Opens},
        {"near jump", 0, 16, [](uint8_t* s) { s[0] = 0xE9; }, Outcome::Opens},
        {"no signature", 0, 16, [](uint8_t* s) { s[510] = 0; }, Outcome::Invalid},
        {"first byte 0", 1, 32, [](uint8_t* s) { s[0] = 0; }, Outcome::Invalid},
        {"cluster size 0", 0, 16, [](uint8_t* s) { s[13] = 0; }, Outcome::Invalid},
        {"cluster size 3", 1, 32, [](uint8_t* s) { s[13] = 3; }, Outcome::Invalid},
        {"no reserved sector", 0, 16, [](uint8_t* s) { put_le16(s + 14, 0); }, Outcome::Invalid},
        {"no FAT", 1, 32, [](uint8_t* s) { s[16] = 0; }, Outcome::Invalid},
        {"128 FATs", 0, 16, [](uint8_t* s) { s[16] = 128; }, Outcome::Invalid},
        {"root entries 0", 0, 16, [](uint8_t* s) { put_le16(s + 17, 0); }, Outcome::Invalid},
        {"root entries 17", 0, 16, [](uint8_t* s) { put_le16(s + 17, 17); }, Outcome::Invalid},
        {"FAT16 FAT one sector short", 0, 16, [](uint8_t* s) { put_le16(s + 22, 127); }, Outcome::Invalid},
        {"FAT32 FAT of exactly the sectors needed", 1, 32, [](uint8_t* s) { put_le32(s + 36, 599); },
         Outcome::Opens},
        {"FAT32 FAT one sector short", 1, 32, [](uint8_t* s) { put_le32(s + 36, 598); }, Outcome::Invalid},
        {"65,525 clusters", 2, 16, keep, Outcome::Opens},
        {"65,526 clusters", 2, 16, [](uint8_t* s) { put_le32(s + 32, 545 + 65526); }, Outcome::Invalid},
        {"root cluster 0", 1, 32, [](uint8_t* s) { put_le32(s + 44, 0); }, Outcome::Invalid},
        {"root cluster 1", 1, 32, [](uint8_t* s) { put_le32(s + 44, 1); }, Outcome::Invalid},
        {"root cluster last", 1, 32, [](uint8_t* s) { put_le32(s + 44, 76643 + 1); }, Outcome::Opens},
        {"root cluster past the end", 1, 32, [](uint8_t* s) { put_le32(s + 44, 76643 + 2); },
         Outcome::Invalid},
        {"active FAT 2 of 2", 1, 32, [](uint8_t* s) { put_le16(s + 40, 0x02); }, Outcome::Invalid},
        {"unmirrored, active FAT 2 of 2", 1, 32, [](uint8_t* s) { put_le16(s + 40, 0x82); },
         Outcome::Invalid},
        {"unmirrored, active FAT 1 of 2", 1, 32, [](uint8_t* s) { put_le16(s + 40, 0x81); }, Outcome::Opens},
        {"FAT32 boot sector as FAT16", 1, 16, keep, Outcome::Invalid},
        {"FAT16 boot sector as FAT32", 0, 32, keep, Outcome::Invalid},
        {"2048-byte sectors", 0, 16, keep, Outcome::Invalid, "Invalid format", false, 2048},
        {"2048-byte sectors FAT32", 1, 32, keep, Outcome::Invalid, "Invalid format", false, 2048},
        {"FAT16 larger than its partition", 0, 16, keep, Outcome::Superblock, "Invalid partition size", true},
        {"FAT32 larger than its partition", 1, 32, keep, Outcome::Superblock, "Invalid partition size", true},
        {"FAT32 version 1", 1, 32, [](uint8_t* s) { put_le16(s + 42, 1); }, Outcome::Superblock,
         "Unsupported FS version"},
        {"FAT32 version 1, larger than its partition", 1, 32, [](uint8_t* s) { put_le16(s + 42, 1); },
         Outcome::Superblock, "Invalid partition size", true},
    };
    for (const Refusal& r : rows) {
        SCOPED_TRACE(r.name);
        auto disk = image_disk::open(images[r.image], r.sector_size, true);
        // Counted in sectors of the row's own size, so the 2048-byte rows get a quarter of the
        // usual number.
        uint32_t size = static_cast<uint32_t>(disk->sectors());
        if (r.oversized) {
            // One sector short of the intact volume cut to whole clusters.
            auto probe = BindKind(r.bits, *disk, 0, size);
            probe->Open();
            size = probe->fs_size - 1;
        }
        std::vector<uint8_t> sector = originals[r.image];
        r.patch(sector.data());
        WriteAt(images[r.image], 0, sector.data(), sector.size());
        auto p = BindKind(r.bits, *disk, 0, size);
        Outcome got = Outcome::Opens;
        std::string text;
        // Handlers are tried in the order written, so the general Error comes last. It leaves got
        // at Opens and records a failure itself, because no row expects such an exception.
        try {
            p->Open();
        } catch (const ErrorInSuperblock& e) {
            got = Outcome::Superblock;
            text = e.text();
        } catch (const InvalidFileSystem& e) {
            got = Outcome::Invalid;
            text = e.text();
        } catch (const Error& e) {
            ADD_FAILURE() << e.text();
        }
        EXPECT_EQ(int(got), int(r.outcome)) << text;
        // A volume that opens leaves text empty, while the row still carries its default text, so
        // the two are compared for refusals only.
        if (got != Outcome::Opens) {
            EXPECT_EQ(text, r.text);
        }
        // Later rows use the same image and expect to patch an intact boot sector.
        WriteAt(images[r.image], 0, originals[r.image].data(), 512);
    }
}

// The boot-code family is searched for in the boot code only: bytes 62-509
// of a FAT12/16 boot sector, 90-509 of a FAT32 one.
TEST(FatOpen, BootCodeFamily) {
    testsupport::temp_dir dir;
    std::string images[2] = {MakeFatImage(dir, "16.img", 16, 65536, Contents::Fresh),
                             MakeFatImage(dir, "32.img", 32, 307200, Contents::Fresh)};
    struct Row {
        int bits;
        const char* text;
        uint32_t offset;
        uint32_t os;
    } rows[] = {
        {16, "NTLDR      ", 51, 0},
        {16, "NTLDR      ", 62, 2},
        {16, "NTLDR      ", 499, 2},
        {32, "NTLDR      ", 79, 0},
        {32, "NTLDR      ", 90, 2},
        {32, "PTSDOS  SYS", 499, 3},
        {16, "IO      SYSMSDOS   SYS", 200, 1},
        {32, "IO      SYSMSDOS   SYS", 100, 1},
        {16, "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.bits) + " " + r.text + " at " + std::to_string(r.offset));
        const std::string& image = images[r.bits == 32];
        std::vector<uint8_t> original = ReadAt(image, 0, 512);
        std::vector<uint8_t> sector = original;
        uint32_t code = r.bits == 32 ? 90 : 62;
        // Replaces the code mkfs.fat wrote, so that a name found can only come from this row. The
        // fill stops at 510 because Open refuses a sector without its signature.
        std::fill(sector.begin() + code, sector.begin() + 510, 0xCC);
        // Text left of the boot code overwrites only the fields before it
        // that Open does not validate (label and type names).
        std::memcpy(sector.data() + r.offset, r.text, std::strlen(r.text));
        WriteAt(image, 0, sector.data(), 512);
        auto disk = image_disk::open(image, 512, true);
        auto p = BindKind(r.bits, *disk, 0, static_cast<uint32_t>(disk->sectors()));
        p->Open();
        // Open alone settles the family; no Check is needed before it is read.
        EXPECT_EQ(p->os_type, r.os);
        WriteAt(image, 0, original.data(), 512);
    }
}

}  // namespace
