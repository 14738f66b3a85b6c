#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "resizer/fat/tests/fat_images.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"

namespace {

using namespace resizer;
using namespace fattest;
using testsupport::image_disk;

// fsctl info detects each kind and reports the checkers' figures.
TEST(FatEngine, InfoThroughFsctl) {
    for (int bits : {12, 16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Tree);
        FsckFigures f = Fsck(image);
        MdirFigures m = Mdir(image);
        int status = -1;
        auto info = Fsctl({"info", image}, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(info["kind"], "fat" + std::to_string(bits));
        EXPECT_EQ(Field(info, "block") * 512, f.bytes_per_cluster);
        EXPECT_EQ(Field(info, "blocks"), f.data_clusters);
        EXPECT_EQ(Field(info, "fat"), f.bytes_per_fat / 512);
        EXPECT_EQ(Field(info, "fats"), f.fats);
        EXPECT_EQ(Field(info, "boot"), f.reserved);
        EXPECT_EQ(Field(info, "fs_size") - Field(info, "blocks") * Field(info, "block"), f.data_start);
        EXPECT_EQ(Field(info, "used"), f.used_clusters);
        EXPECT_EQ(Field(info, "blocks_free") * Field(info, "block") * 512, m.bytes_free);
        char serial[9];
        std::snprintf(serial, sizeof serial, "%02x%02x%02x%02x", m.serial & 0xFF, m.serial >> 8 & 0xFF,
                      m.serial >> 16 & 0xFF, m.serial >> 24);
        EXPECT_EQ(info["sernum"].substr(0, 8), serial);
        if (bits != 32) {
            EXPECT_EQ(Field(info, "root_entries") * 16, f.root_entries);
        }

        // The full check counts the tree.
        auto check = Fsctl({"check", image}, &status);
        EXPECT_EQ(status, 0);
        uint64_t files = 0, dirs = 1, bytes = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.file("tree"))) {
            if (e.is_directory()) {
                ++dirs;
            } else {
                ++files;
                bytes += e.file_size();
            }
        }
        EXPECT_EQ(Field(check, "files"), files);
        EXPECT_EQ(Field(check, "dirs"), dirs);
        EXPECT_EQ(Field(check, "useful"), bytes);
        EXPECT_EQ(Field(check, "check"), 1u);
        EXPECT_EQ(Field(check, "fs_warnings"), 0u);

        auto wrong = Fsctl({"info", image, "--kind", bits == 32 ? "fat16" : "fat32"}, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(wrong["message"], "5 Invalid format");
    }
}

// An analysis with the other FAT kind recorded as a guess finds the real
// one; a recognised volume that cannot be used names its kind.
TEST(FatEngine, DetectionAndSuperblockErrors) {
    RegisterKinds();
    testsupport::temp_dir dir;
    std::string images[2] = {MakeFatImage(dir, "16.img", 16, FixtureKiB(16), Contents::Fresh),
                             MakeFatImage(dir, "32.img", 32, FixtureKiB(32), Contents::Fresh)};
    struct Row {
        int image;
        FileSystemKind recorded;
        uint8_t detect;
        bool oversized;  // the partition one sector short of the volume
        FileSystemKind kind;
        const char* message;  // null: none
    } rows[] = {
        {0, kKindFAT32, 1, false, kKindFAT16, nullptr},
        {1, kKindFAT16, 1, false, kKindFAT32, nullptr},
        {0, kKindFAT32, 0, false, kKindNone, "Invalid format"},
        {1, kKindFAT32, 0, true, kKindFAT32, "Invalid partition size"},
        {1, kKindFAT16, 1, true, kKindFAT32, "Invalid partition size"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.image) + " recorded " + std::to_string(r.recorded));
        auto disk = image_disk::open(images[r.image], 512, true);
        PartitionDescriptor d;
        d.drive = disk.get();
        // mkfs.fat made these volumes of whole clusters.
        uint32_t volume = le32(ReadAt(images[r.image], 0, 512).data() + 32);
        d.size = r.oversized ? volume - 1 : volume;
        d.fs = r.recorded;
        d.detect = r.detect;
        const EngineMessage* m = CheckPartition(&d);
        EXPECT_STREQ(m ? m->text : nullptr, r.message);
        EXPECT_EQ(d.fs, r.kind);
    }
}

// A label that does not fit the root cannot be placed without rebuilding the
// volume: the engine says so and the image stays as it was.
// A label that does not fit into a full root rebuilds the volume in place
// with the same kind and cluster size: only the root grows.
TEST(FatEngine, LabelOnFullRoot) {
    RegisterKinds();
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        testsupport::temp_dir dir;
        std::string image = MakeFatImage(dir, "v.img", bits, FixtureKiB(bits), Contents::Fresh);
        const int files = bits == 16 ? 512 : 128;  // every root slot used
        std::vector<std::string> copy = {"mcopy", "-i", image};
        std::filesystem::create_directories(dir.file("t"));
        for (int i = 0; i < files; ++i) {
            std::string name = dir.file("t/F" + std::to_string(i));
            WriteFile(name, i % 3 ? 700 : 0, static_cast<uint32_t>(i));
            copy.push_back(name);
        }
        copy.push_back("::");
        RunOk(copy);
        const FsckFigures before = Fsck(image);
        const MdirFigures mdir_before = Mdir(image);

        int status = -1;
        auto out = Fsctl({"label", image, "NEWLABEL"}, &status);
        EXPECT_EQ(status, 0) << out["message"];
        EXPECT_NE(RunOk({"mlabel", "-s", "-i", image, "::"}).find("Volume label is NEWLABEL"),
                  std::string::npos);
        const FsckFigures after = Fsck(image);
        EXPECT_EQ(after.status, 0) << after.output;
        EXPECT_EQ(after.entry_bits, before.entry_bits);
        EXPECT_EQ(after.bytes_per_cluster, before.bytes_per_cluster);
        EXPECT_EQ(Number(after.output, R"((\d+) hidden sectors)"),
                  Number(before.output, R"((\d+) hidden sectors)"));
        EXPECT_EQ(Mdir(image).serial, mdir_before.serial);
        if (bits == 16) {
            EXPECT_GE(after.root_entries, 528u);
        } else {
            // The root chain is two clusters long now.
            const std::vector<uint8_t> boot = ReadAt(image, 0, 512);
            const uint32_t root = le32(boot.data() + 44);
            const uint64_t fat = le16(boot.data() + 14) * 512ull;
            const uint32_t next = le32(ReadAt(image, fat + root * 4ull, 4).data()) & 0x0FFFFFFF;
            ASSERT_GE(next, 2u);
            EXPECT_GE(le32(ReadAt(image, fat + next * 4ull, 4).data()) & 0x0FFFFFFF, 0x0FFFFFF8u);
        }
        const std::string back = dir.file("back");
        std::filesystem::create_directories(back);
        RunOk({"mcopy", "-s", "-n", "-i", image, "::", back});
        EXPECT_EQ(RunCommand({"diff", "-r", dir.file("t"), back}).status, 0);
    }
}

}  // namespace
