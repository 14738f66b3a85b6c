/*
 * Checks when a disk's boot pointer, a sector and a BIOS drive number, is found in a range of
 * sectors and when it is cleared. The search needs both a BIOS number and the MBR extension on the
 * disk; without either one a pointer that lies in the range is not found. Removing the partition
 * that holds the pointer clears it, and so does the explicit call, which does nothing without the
 * extension. The two clearing tests also read sector 0 from the image, so the record in memory and
 * the bytes on disk are checked together.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "diskmodel/tables/boot_pointer.h"
#include "base/little_endian.h"
#include "diskmodel/tables/mbr_sector.h"
#include "diskio/mbr_template.h"
#include "diskmodel/tests/table_fixture.h"

using namespace tables_test;

namespace {

// The number counts only while the flag is set, so the two are set together. A test below clears
// the flag alone to hide a disk that still has its number.
void make_bios_disk(stddisk& d, uint8_t number) {
    d.bios_number = number;
    d.has_bios_number = true;
}

}  // namespace

TEST(BootPointer, SearchOverARange) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    // A second disk of the same computer, BIOS disk 0x81.
    auto second = testsupport::image_disk::create(m.dir.file("second.img"), 2048 * 64);
    // The smart pointer gives up the disk here, because the computer's list takes it next; the
    // test must not free it afterwards.
    stddisk* d2 = second.release();
    disk_list_push_back(*m.computer, d2);
    make_bios_disk(*m.disk, 0x80);
    make_bios_disk(*d2, 0x81);
    m.disk->set_mbr_ext(true);
    holder* p1 = m.partitions()[0];  // 2048 .. 133119

    struct row {
        const char* name;
        uint32_t sector;
        uint8_t drive;
        stddisk* on;  // the disk whose range is searched
        uint8_t mode;
        bool skip;
        bool found;
        bool looked;  // a disk was looked at
    };
    const row rows[] = {
        {"first sector", 2048, 0x80, m.disk, 0, false, true, true},
        {"last sector", 133119, 0x80, m.disk, 0, false, true, true},
        {"one past the end", 133120, 0x80, m.disk, 0, false, false, true},
        {"one before the start", 2047, 0x80, m.disk, 0, false, false, true},
        {"another drive", 2048, 0x81, m.disk, 0, false, false, true},
        {"on BIOS disk 0x81, through disk 0x80", 2048, 0x81, d2, 0, false, true, true},
        {"mode 1 on the disk itself", 2048, 0x80, m.disk, 1, false, true, true},
        {"mode 1 skipped on disk 0x80", 2048, 0x80, m.disk, 1, true, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        *m.disk->boot_pointer() = boot_pointer_record{r.sector, r.drive, {0, 0}, 0};
        // The search carries its result, so each row needs a fresh one.
        boot_pointer_search s;
        s.mode = r.mode;
        // The range is a start and a count: 2048 + 131072 = 133120 is the first sector outside.
        boot_pointer_find(s, r.on, 2048, 131072, r.skip);
        EXPECT_EQ(s.pointer.sector, r.found ? r.sector : 0);
        // A miss still names the disk looked at. It stays null only when mode 1 is told to skip,
        // where no disk is examined at all.
        EXPECT_EQ(s.disk != nullptr, r.looked);
        // The holder's check takes neither a mode nor a skip flag, so it is compared only for the
        // rows that search the first disk in mode 0.
        if (r.on == m.disk && r.mode == 0 && !r.skip) {
            EXPECT_EQ(boot_pointer_in_holder(*p1), r.found);
        }
    }

    // Without a BIOS number there is no first BIOS disk to look at.
    *m.disk->boot_pointer() = boot_pointer_record{2048, 0x80, {0, 0}, 0};
    m.disk->has_bios_number = false;
    EXPECT_FALSE(boot_pointer_in_holder(*p1));
    // Nor is a pointer found while the MBR lacks the extension.
    make_bios_disk(*m.disk, 0x80);
    EXPECT_TRUE(boot_pointer_in_holder(*p1));
    m.disk->set_mbr_ext(false);
    EXPECT_FALSE(boot_pointer_in_holder(*p1));
}

TEST(BootPointer, RemovingThePartitionClearsAndWritesThePointer) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    make_bios_disk(*m.disk, 0x80);
    m.disk->set_mbr_ext(true);
    // The pointer set next is 60 sectors past the start of this partition, so the removal has to
    // test the range and not just the first sector.
    holder* logical = m.partitions()[2];  // 266240
    *m.disk->boot_pointer() = boot_pointer_record{266300, 0x80, {0, 0}, 0};

    logical->remove(true, false, nullptr);

    const boot_pointer_record& p = *m.disk->boot_pointer();
    EXPECT_EQ(p.sector, 0u);
    EXPECT_EQ(p.bios_drive, 0);
    EXPECT_EQ(p.written_back, 1);
    EXPECT_TRUE(m.disk->is_mbr_ext());

    std::vector<uint8_t> mbr = read_sector(m.image, 0);
    // The 426 bytes of template code end at 0x1AA, exactly where the pointer's bytes begin.
    EXPECT_EQ(std::memcmp(mbr.data(), mbr_template().data(), 426), 0);
    EXPECT_EQ(le16(mbr.data() + 0x1B6), 14);
    uint8_t sum = 0;
    // The bytes from 0x1AA to 0x1B7, 14 in number like the word at 0x1B6, must add up to 0 in
    // eight bits.
    for (size_t i = 0x1AA; i < 0x1B8; ++i) sum = uint8_t(sum + mbr[i]);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(le32(mbr.data() + 0x1AA), 0u);
    EXPECT_EQ(mbr[0x1B2], 0);
    // Writing the template code must leave the disk's own value at 0x1B8 as it was.
    EXPECT_EQ(le32(mbr.data() + 0x1B8), 0x12345678u);
    EXPECT_TRUE(sfdisk_clean(m.image));
}

TEST(BootPointer, ClearingTheFirstDisksPointer) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    make_bios_disk(*m.disk, 0x80);
    *m.disk->boot_pointer() = boot_pointer_record{2048, 0x80, {0, 0}, 0};

    // Without the extension record there is nothing to clear.
    clear_first_boot_pointer(m.computer);
    EXPECT_EQ(m.disk->boot_pointer()->sector, 2048u);
    EXPECT_EQ(le16(read_sector(m.image, 0).data() + 0x1B6), 0);

    m.disk->set_mbr_ext(true);
    clear_first_boot_pointer(m.computer);
    EXPECT_EQ(m.disk->boot_pointer()->sector, 0u);
    std::vector<uint8_t> mbr = read_sector(m.image, 0);
    EXPECT_EQ(le16(mbr.data() + 0x1B6), 14);
    EXPECT_EQ(le32(mbr.data() + 0x1AA), 0u);
    EXPECT_EQ(mbr[0x1B2], 0);

    // Read back, the record says the MBR carries the extension, no pointer.
    m.reopen();
    ASSERT_TRUE(m.read());
    EXPECT_TRUE(m.disk->is_mbr_ext());
    EXPECT_EQ(m.disk->boot_pointer()->bios_drive, 0);
}
