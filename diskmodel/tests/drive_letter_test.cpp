#include <gtest/gtest.h>

#include "diskmodel/letters/drive_letters.h"
#include "diskmodel/tests/chain_builder.h"
#include "diskmodel/tests/sync_fixture.h"

namespace drive_letter_test {

using namespace sync_test;

namespace {

// An active FAT16 primary, a second FAT16 primary and one FAT16 logical;
// sfdisk's EMBR does not start a cylinder.
const char* const two_primaries_and_logical = "label: dos\n,32MiB,6,*\n,32MiB,6\n,,5\n,,6\n";

// The letters of the partitions in walk order per disk, '-' for none.
std::string letters(const std::vector<stddisk*>& disks, uint32_t mode) {
    std::string s;
    for (stddisk* d : disks)
        for (holder* h : rig::partitions(*d)) {
            uint8_t l = h->drive_letter(mode);
            s += is_drive_letter(l) ? char(l) : '-';
        }
    return s;
}

std::vector<uint32_t> flags(const std::vector<stddisk*>& disks, uint32_t mode) {
    std::vector<uint32_t> v;
    for (stddisk* d : disks)
        for (holder* h : rig::partitions(*d)) v.push_back(h->drive_letter_flags(mode));
    return v;
}

}  // namespace

TEST(DriveLetters, TwoBiosDisksInEveryMode) {
    rig g;
    g.add_bios_disk(two_primaries_and_logical, 0x81);
    g.add_bios_disk(two_primaries_and_logical, 0x80);
    ASSERT_TRUE(g.sync());
    // BIOS order, not list order.
    std::vector<stddisk*> disks = {g.disks[1], g.disks[0]};
    struct row {
        uint32_t mode;
        const char* letters;  // d1 active, second, logical, d2 active, second, logical
        std::vector<uint32_t> flags;
    };
    const row rows[] = {
        {0, "CDEFGH", {1, 1, 1, 1, 1, 1}},
        {5, "CDEFGH", {1, 1, 1, 1, 1, 1}},
        // From the first EMBR off a cylinder start on, bit 1 stays.
        {1, "CDGEFH", {1, 1, 3, 1, 1, 3}},
        {2, "CGEDHF", {1, 3, 3, 1, 3, 3}},
        {3, "CGEDHF", {1, 3, 3, 1, 3, 3}},
        {4, "C-ED-F", {1, 0, 3, 1, 0, 3}},
        {6, "CGEDHF", {0, 0, 0, 0, 0, 0}},
        {7, "CGEDHF", {0, 0, 0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(letters(disks, r.mode), r.letters);
        EXPECT_EQ(flags(disks, r.mode), r.flags);
    }
}

// Which modes letter which types, and which follow type-0F chains.
TEST(DriveLetters, TypeFiltersAndChains) {
    struct row {
        const char* name;
        const char* script;
        const char* by_mode;  // modes 0-7: letter of the last partition in walk order, '-' none
    };
    const row rows[] = {
        {"FAT32", "label: dos\n,32MiB,b\n", "C--C---C"},
        {"NTFS", "label: dos\n,32MiB,7\n", "----C-CC"},
        {"FAT16 LBA", "label: dos\n,32MiB,e\n", "C--C---C"},
        {"logical in a 0F chain", "label: dos\n,32MiB,6\n,,f\n,32MiB,6\n", "D--D---D"},
        {"logical in a 05 chain", "label: dos\n,32MiB,6\n,,5\n,32MiB,6\n", "DDDDDDDD"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g;
        stddisk* d = g.add_bios_disk(r.script, 0x80);
        ASSERT_TRUE(g.sync());
        holder* last = rig::partitions(*d).back();
        std::string got;
        for (uint32_t mode = 0; mode < letter_modes; ++mode) {
            uint8_t l = last->drive_letter(mode);
            got += is_drive_letter(l) ? char(l) : '-';
        }
        EXPECT_EQ(got, r.by_mode);
    }
}

// Mode 3: an LBA FAT logical inside a chain gets bit 1, and so does every
// later letter; mode 2 skips it. The EMBRs start cylinders, so only the
// type sets the bit.
TEST(DriveLetters, LbaLogicalMarksTheRestOfTheCall) {
    rig g;
    stddisk* d = g.add_bios_disk("", 0x80);
    const std::string& img = g.images[0];
    write_table(img, 0,
                {{0, 0x80, 0x06, 63, 65457}, {1, 0, 0x05, 141120, 200000}, {2, 0, 0x06, 400000, 20000}});
    write_table(img, 141120, {{0, 0, 0x0E, 63, 50000}, {1, 0, 0x05, 201600 - 141120, 50000}});
    write_table(img, 201600, {{0, 0, 0x06, 63, 40000}});
    ASSERT_TRUE(g.sync());
    std::vector<stddisk*> disks = {d};
    // Walk order: active primary, second primary, 0E logical, 06 logical.
    EXPECT_EQ(letters(disks, 3), "CFDE");
    EXPECT_EQ(flags(disks, 3), (std::vector<uint32_t>{1, 3, 3, 3}));
    EXPECT_EQ(letters(disks, 2), "CE-D");
    EXPECT_EQ(flags(disks, 2), (std::vector<uint32_t>{1, 1, 0, 1}));
}

// Disks without a BIOS number, listed BIOS disk, IDE disk, SCSI disk.
TEST(DriveLetters, DisksWithoutBiosNumber) {
    struct row {
        bool alternate;
        uint32_t mode;
        const char* letters;  // per disk: active, second, logical
    };
    const row rows[] = {
        {false, 0, "CDE------"},
        {false, 1, "CDE------"},
        {false, 4, "C-D------"},
        {false, 5, "CDE------"},
        // SCSI before IDE after the BIOS disks, one disk after the other.
        {false, 2, "CEDIKJFHG"},
        {false, 3, "CEDIKJFHG"},
        // In list order, in the three passes.
        {false, 6, "CIFDJGEKH"},
        {false, 7, "CIFDJGEKH"},
        // The alternate order takes every disk in list order.
        {true, 2, "CEDFHGIKJ"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " alternate " << r.alternate);
        rig g;
        g.add_bios_disk(two_primaries_and_logical, 0x80);
        g.add_disk(two_primaries_and_logical)->set_interface(stddisk::iface_ide, 0, 0, 0);
        g.add_disk(two_primaries_and_logical)->set_interface(stddisk::iface_scsi, 0, 0, 0);
        g.computer->alternate_disk_order = r.alternate;
        ASSERT_TRUE(g.sync());
        EXPECT_EQ(letters(g.disks, r.mode), r.letters);
    }
}

TEST(DriveLetters, LettersRunOutAfterZ) {
    std::string script = "label: dos\n,,5\n";
    for (int i = 0; i < 26; ++i) script += ",8MiB,6\n";
    rig g;
    stddisk* d = g.add_bios_disk(script, 0x80);
    ASSERT_TRUE(g.sync());
    std::vector<holder*> parts = rig::partitions(*d);
    ASSERT_EQ(parts.size(), 26u);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i]->drive_letter(0), i < 24 ? uint8_t('C' + i) : no_letter) << i;
}

// With a volume-letter mode the letters of that mode are the volumes' own.
TEST(DriveLetters, VolumeLetterModeTakesTheHandlersLetters) {
    rig g;
    stddisk* d = g.add_bios_disk(tables_test::fixture_f, 0x80);
    g.computer->volume_letter_mode = 7;
    ASSERT_TRUE(g.sync());
    std::vector<holder*> parts = rig::partitions(*d);
    ASSERT_EQ(parts.size(), 4u);
    const uint8_t given[] = {'Q', 0, 'a'};
    for (size_t i = 0; i < 3; ++i) {
        auto* h = new fake_handler;
        h->letter = given[i];
        parts[i]->attach_volume_handler(h);
    }
    ASSERT_TRUE(g.sync());
    EXPECT_EQ(parts[0]->drive_letter(7), 'Q');
    EXPECT_EQ(parts[1]->drive_letter(7), no_letter);
    EXPECT_EQ(parts[2]->drive_letter(7), no_letter);
    EXPECT_EQ(parts[3]->drive_letter(7), no_letter);  // no handler
    // The other modes are still predicted.
    EXPECT_EQ(parts[0]->drive_letter(3), 'C');
}

}  // namespace drive_letter_test
