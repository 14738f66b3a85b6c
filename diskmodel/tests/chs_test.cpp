/*
 * Checks the arithmetic between sector numbers and cylinder/head/sector addresses, the packing of
 * addresses into partition entries, and the moves to neighbouring or aligned positions. An address
 * is written as sector, head, cylinder, with sectors counted from 1 and the others from 0. A
 * geometry has the same type and holds the last valid values, so {63, 15, 0} means 16 heads of 63
 * sectors. Packing depends on the geometry, because with translation the head byte carries no
 * cylinder bits.
 */
#include "diskmodel/disks/chs.h"

#include <gtest/gtest.h>

#include "diskmodel/disks/disk.h"
#include "tools/testsupport/null_disk.h"

TEST(Chs, LbaConversionsOfTheDefaultGeometry) {
    const chs_address g{63, 15, 0};
    // Head 15 and sector 63 give 15 * 63 + 62 = 1007.
    EXPECT_EQ(chs_to_lba(g, g), 1007u);
    EXPECT_EQ(lba_to_chs(1007, g), g);
    EXPECT_EQ(chs_to_lba({1, 0, 0}, g), 0u);
    EXPECT_EQ(lba_to_chs(0, g), (chs_address{1, 0, 0}));
    const chs_address big{63, 254, 5000};
    // A cylinder has 255 * 63 = 16065 sectors, and 1024 of them make 16450560. The conversion
    // itself does not stop at cylinder 1023.
    EXPECT_EQ(lba_to_chs(16450560, big), (chs_address{1, 0, 1024}));
    EXPECT_EQ(chs_to_lba({1, 0, 1024}, big), 16450560u);
    // 256 heads: the head count is computed in 32 bits.
    const chs_address wide{63, 255, 10};
    EXPECT_EQ(chs_to_lba({1, 0, 1}, wide), 256u * 63);
}

TEST(Chs, EntryBytesPackAndUnpack) {
    testsupport::null_disk disk;
    disk.geometry = {63, 15, 4000};
    const chs_address a{7, 3, 1500};
    chs_bytes b = chs_pack(a);
    // 1500 is 0101 1101 1100 in binary: 01 goes to the head byte, the next 01 to the sector byte
    // and 0xDC to the last byte.
    EXPECT_EQ(b[0] >> 6, 0b01) << "cylinder bits 10-11 in head bits 6-7";
    EXPECT_EQ(b[0] & 63, 3);
    EXPECT_EQ(b[1] & 63, 7);
    EXPECT_EQ(b[1] >> 6, (1500 >> 8) & 3);
    EXPECT_EQ(b[2], 1500 & 0xFF);
    EXPECT_EQ(chs_unpack(b.data(), geometry_is_translated(disk)), a);
    chs_bytes out;
    EXPECT_TRUE(entry_chs_from(a, disk, out));
    EXPECT_EQ(out, b);

    // 255 heads: the head byte is the head, cylinders stop at 1023.
    disk.geometry = {63, 254, 4000};
    EXPECT_TRUE(geometry_is_translated(disk));
    EXPECT_EQ(max_chs_cylinder(disk), 1023u);
    // Head 200 needs bits 6 and 7 of its byte, so they cannot hold cylinder bits. The call answers
    // false because 1500 does not fit, but still fills in the address with cylinder 1023.
    const chs_address far{7, 200, 1500};
    EXPECT_FALSE(entry_chs_from(far, disk, out));
    chs_address back = chs_unpack(out.data(), true);
    EXPECT_EQ(back, (chs_address{7, 200, 1023}));

    // Without translation up to 4095, never beyond the last cylinder.
    disk.geometry = {63, 15, 3000};
    EXPECT_EQ(max_chs_cylinder(disk), 3000u);
    disk.geometry = {63, 15, 9000};
    EXPECT_EQ(max_chs_cylinder(disk), 4095u);
}

TEST(Chs, EntrySetChsWritesOnlyWhatDiffers) {
    testsupport::null_disk disk;
    disk.geometry = {63, 15, 100};
    uint8_t entry[4] = {0x80, 0, 0, 0};
    // One cylinder is 16 * 63 = 1008 sectors, so 2016 is exactly cylinder 2. The boot byte ahead
    // of the address must stay, and a second call with the same sector reports no change.
    EXPECT_TRUE(entry_set_chs(entry, 2016, disk));  // cylinder 2, head 0, sector 1
    EXPECT_EQ(entry[0], 0x80);
    EXPECT_EQ(entry[1], 0);
    EXPECT_EQ(entry[2], 1);
    EXPECT_EQ(entry[3], 2);
    EXPECT_FALSE(entry_set_chs(entry, 2016, disk));
}

TEST(Chs, SteppingOperationsAtTheEdgesOfTheGeometry) {
    const chs_address g{63, 15, 9};
    const chs_address start{1, 0, 5}, mid{30, 7, 5}, first{1, 0, 0}, last{63, 15, 9};
    const chs_address at[4] = {start, mid, first, last};
    // Sector 0 does not exist, so this value cannot be confused with a real result.
    const chs_address fail{0, 0, 0xFFFFFFFF};
    // For each op: the result at a cylinder start, mid-track, the first
    // sector and the last sector of the disk (fail: the op must refuse).
    const chs_address want[12][4] = {
        /* 0 */ {{1, 0, 6}, {1, 0, 6}, {1, 0, 1}, fail},
        /* 1 */ {start, {1, 0, 5}, first, {1, 0, 9}},
        /* 2 */ {start, {1, 0, 6}, first, fail},
        /* 3 */ {{63, 15, 4}, {63, 15, 4}, fail, last},
        /* 4 */ {{1, 1, 5}, {1, 8, 5}, {1, 1, 0}, fail},
        /* 5 */ {start, {1, 8, 5}, first, fail},
        /* 6 */ {{63, 15, 5}, {63, 15, 5}, {63, 15, 0}, last},
        /* 7 */ {{1, 0, 4}, {30, 7, 4}, fail, {63, 15, 8}},
        /* 8 */ {{1, 0, 6}, {30, 7, 6}, {1, 0, 1}, fail},
        /* 9 */ {{1, 1, 5}, {30, 8, 5}, {1, 1, 0}, fail},
        /* 10 */ {{2, 0, 5}, {31, 7, 5}, {2, 0, 0}, fail},
        /* 11 */ {{1, 0, 4}, {1, 0, 5}, fail, {1, 0, 9}},
    };
    for (uint32_t op = 0; op < 12; ++op) {
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "op " << op << " position " << p);
            chs_address a = at[p];
            bool ok = chs_step(op, a, g);
            if (want[op][p] == fail) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(a, at[p]) << "a refused move leaves the address";
            } else {
                EXPECT_TRUE(ok);
                EXPECT_EQ(a, want[op][p]);
            }
            // The same move on a plain sector number has to agree. Operation 0 from cylinder 5
            // goes from 5040 to 6048, and a refused move leaves the number unchanged.
            uint32_t lba = chs_to_lba(at[p], g);
            EXPECT_EQ(lba_align(op, lba, g), ok);
            EXPECT_EQ(lba, chs_to_lba(ok ? want[op][p] : at[p], g));
        }
    }
    chs_address a = start;
    // The operations run from 0 to 11; the first number past them is refused.
    EXPECT_FALSE(chs_step(12, a, g));
}

TEST(Chs, StddiskDosLastSectorIsCappedAtCylinder1023) {
    // Its io always fails with nothing done, so the result can come only from the geometry and the
    // last sector.
    struct std_only : stddisk {
        bool io(uint32_t, uint32_t, void*, uint32_t, uint32_t& done) override {
            done = 0;
            return false;
        }
    } disk;
    disk.geometry = {63, 15, 5000};
    // This is the last sector of cylinder 5000, 5041007. The answer stops at the end of cylinder
    // 1023, sector 1032191, while a disk ending at 100 keeps its own last sector.
    disk.last_sector = 5000u * 16 * 63 + 1007;
    EXPECT_EQ(disk.msdos_size1(), chs_to_lba({63, 15, 1023}, disk.geometry));
    disk.last_sector = 100;
    EXPECT_EQ(disk.msdos_size1(), 100u);
}
