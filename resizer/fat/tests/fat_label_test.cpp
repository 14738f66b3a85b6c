/*
 * Sets and removes volume labels through the FAT processors on images made by mkfs.fat and mtools,
 * then judges the result with outside tools and raw reads. Each label change opens the image
 * afresh and lets go of it before those checks run. The first test plants a damaged long name and
 * a deleted entry, so compacting the root has something to drop. The second fills the root to its
 * last entry and expects an exception with the image left byte for byte the same.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fat/tests/fat_images.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;
namespace fs = std::filesystem;

// Copies the characters alone, without terminator or padding, so the text must fit the label
// field. An empty text with label_given set asks for the label's removal.
FormatParameters LabelParameters(const std::string& text) {
    FormatParameters params;
    params.label_given = 1;
    std::memcpy(params.label, text.data(), text.size());
    return params;
}

// Root directory bytes: the fixed area, or the root's first cluster.
std::vector<uint8_t> RootBytes(const std::string& image, int bits, uint64_t* at = nullptr) {
    FsckFigures f = Fsck(image);
    // On FAT32 this takes the root to start at the first data cluster, as in these fixtures. On
    // FAT12/16 the root follows the FAT copies, and its size is 32 bytes an entry, so 512 entries
    // give 16384 bytes.
    uint64_t offset = bits == 32 ? f.data_start * 512 : (f.reserved + f.fats * f.bytes_per_fat / 512) * 512;
    size_t size = bits == 32 ? f.bytes_per_cluster : f.root_entries * 32;
    if (at) *at = offset;
    return ReadAt(image, offset, size);
}

// The processor is destroyed before its disk, also when SetLabel throws, so callers can go on to
// read the image.
void ChangeLabel(const std::string& image, int bits, const std::string& text) {
    auto disk = image_disk::open(image);
    auto p = OpenKind(bits, *disk);
    p->SetLabel(LabelParameters(text));
}

// A new label lands in the root, compacted, and in the boot sector; the
// files stay as they were and the checker passes the volume.
TEST(FatLabel, ChangedInPlace) {
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Tree);
        RunOk({"mlabel", "-i", image, "::OLDLABEL"});
        WriteFile(dir.file("x"), 10, 1);
        // The name has 31 characters at 13 an entry, so its set takes three entries. The one
        // numbered 1 is stored last and holds the leading 'A', which is how the loop below finds
        // it; byte 13 is its checksum.
        RunOk({"mcopy", "-i", image, dir.file("x"), "::A long name that will break.txt"});
        RunOk({"mcopy", "-i", image, dir.file("x"), "::gone.txt"});
        RunOk({"mdel", "-i", image, "::gone.txt"});
        // Break the checksum of the long-name set's last entry.
        uint64_t root_at;
        std::vector<uint8_t> root = RootBytes(image, bits, &root_at);
        bool broke = false;
        for (size_t i = 0; i + 32 <= root.size() && !broke; i += 32)
            if (root[i + 11] == 0x0F && root[i] == 1 && root[i + 1] == 'A') {
                uint8_t b = static_cast<uint8_t>(root[i + 13] ^ 0x55);
                WriteAt(image, root_at + i + 13, &b, 1);
                broke = true;
            }
        ASSERT_TRUE(broke);
        // The reference copy is taken after the damage, so the later diff shows only what the
        // label change did.
        RunOk({"mkdir", dir.file("before"), dir.file("after")});
        RunOk({"mcopy", "-s", "-i", image, "::/*", dir.file("before")});

        ChangeLabel(image, bits, "NEWLABEL");
        EXPECT_NE(RunOk({"mlabel", "-s", "-i", image, "::"}).find("NEWLABEL"), std::string::npos);
        EXPECT_EQ(RunOk({"fatlabel", image}), "NEWLABEL\n");
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0) << Fsck(image).output;
        RunOk({"mcopy", "-s", "-i", image, "::/*", dir.file("after")});
        RunOk({"diff", "-r", dir.file("before"), dir.file("after")});
        std::vector<uint8_t> boot = ReadAt(image, 0, 512);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot.data()) + (bits == 32 ? 71 : 43), 11),
                  "NEWLABEL   ");

        // Live entries only, whole long-name sets, the label entry last.
        root = RootBytes(image, bits);
        size_t last = 0;
        for (size_t i = 0; i + 32 <= root.size() && root[i]; i += 32) {
            EXPECT_NE(root[i], fat::kDeleted);
            // The attribute test is needed too, because the first letter of a short name can carry
            // the same bit.
            if (root[i] & fat::kLongNameFirst && root[i + 11] == fat::kAttrLongName) {
                EXPECT_NE(fat::CheckLongNameSet(root.data() + i,
                                                static_cast<uint32_t>((root.size() - i) / 32), bits == 32),
                          0u);
            }
            last = i;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(root.data()) + last, 11), "NEWLABEL   ");
        EXPECT_EQ(root[last + 11], fat::kAttrLabel);

        // An empty label removes it.
        ChangeLabel(image, bits, "");
        EXPECT_EQ(RunCommand({"fsck.fat", "-n", image}).status, 0) << Fsck(image).output;
        boot = ReadAt(image, 0, 512);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot.data()) + (bits == 32 ? 71 : 43), 11),
                  "NO NAME    ");
        root = RootBytes(image, bits);
        // Long-name entries have the label bit set in their attribute as well, so they must be
        // ruled out first.
        for (size_t i = 0; i + 32 <= root.size() && root[i]; i += 32)
            EXPECT_FALSE(root[i + 11] != fat::kAttrLongName && (root[i + 11] & fat::kAttrLabel)) << i;
    }
}

// A root without room for the label entry asks for a rebuild of the volume
// and writes nothing.
TEST(FatLabel, FullRoot) {
    struct Row {
        int bits;
        int files;  // empty 8.3 files that fill the root exactly
    } rows[] = {{16, 512}, {32, 128}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", r.bits, FixtureKiB(r.bits), Contents::Fresh);
        fs::create_directories(dir.file("t"));
        std::vector<std::string> copy = {"mcopy", "-i", image};
        // Names F0 to F511 are plain upper-case 8.3 names, so each file takes a single 32-byte
        // entry; 128 of them make 4096 bytes on FAT32.
        for (int i = 0; i < r.files; ++i) {
            std::string name = dir.file("t/F" + std::to_string(i));
            WriteFile(name, 0, 0);
            copy.push_back(name);
        }
        copy.push_back("::");
        RunOk(copy);
        RunOk({"cp", "--sparse=always", image, dir.file("saved.img")});
        EXPECT_THROW(ChangeLabel(image, r.bits, "NEWLABEL"), ResizeRequired);
        RunOk({"cmp", image, dir.file("saved.img")});
    }
}

}  // namespace
