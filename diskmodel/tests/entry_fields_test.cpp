/*
 * Checks how a 16-byte partition table entry is resolved and completed against a disk. Both tests
 * load fixture F and stop if the sync fails. One derives the base an entry's relative start counts
 * from; the other fills CHS from LBA and back, comparing whole entries so that a stray byte change
 * fails too.
 */
#include <gtest/gtest.h>

#include "diskmodel/disks/chs.h"
#include "diskmodel/tables/entry_fields.h"
#include "base/little_endian.h"
#include "diskmodel/tests/sync_fixture.h"

namespace entry_fields_test {

using namespace sync_test;

namespace {

std::array<uint8_t, 16> entry_of(uint8_t type, uint32_t start, uint32_t count) {
    std::array<uint8_t, 16> e{};
    e[4] = type;
    put_le32(e.data() + 8, start);
    put_le32(e.data() + 12, count);
    return e;
}

}  // namespace

// Fixture F: the extended partition starts at 264192, the EMBRs lie at
// 264192 and 364544.
TEST(EntryFields, BasesAndAbsoluteStarts) {
    rig g;
    stddisk* d = g.add_disk(tables_test::fixture_f);
    ASSERT_TRUE(g.sync());
    struct row {
        const char* name;
        uint8_t type;
        uint32_t relative, table, base;
    };
    // A link counts from the extended partition's start whichever EMBR holds it, a data entry from
    // its own table: the first row gives 264192 + 100352 = 364544, the third 364544 + 2048 =
    // 366592.
    const row rows[] = {
        {"link in the second EMBR", 0x05, 100352, 364544, 264192},
        {"0F link in the first EMBR", 0x0F, 100352, 264192, 264192},
        {"data entry in an EMBR", 0x0B, 2048, 364544, 364544},
        {"link in the MBR", 0x05, 264192, 0, 0},
        {"data entry in the MBR", 0x06, 2048, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::array<uint8_t, 16> e = entry_of(r.type, r.relative, 1);
        EXPECT_EQ(entry_extended_base(e.data(), *d, r.table), r.base);
        EXPECT_EQ(entry_absolute_start(e.data(), *d, r.table), r.base + r.relative);
    }
}

TEST(EntryFields, ChsAndLbaCompleteEachOther) {
    rig g;
    stddisk* d = g.add_disk(tables_test::fixture_f);
    ASSERT_TRUE(g.sync());
    const uint32_t table = 364544, start = 2048, count = 65536;
    // What a complete entry of a logical at 366592 holds.
    std::array<uint8_t, 16> full = entry_of(0x0B, start, count);
    entry_set_chs(full.data(), table + start, *d);
    // The end is inclusive, 366592 + 65536 - 1 = 432127; the pointer moves by 4 to reach the end's
    // CHS.
    entry_set_chs(full.data() + 4, table + start + count - 1, *d);

    std::array<uint8_t, 16> from_lba = entry_of(0x0B, start, count);
    entry_sync_chs_lba(from_lba.data(), *d, table);
    EXPECT_EQ(from_lba, full);

    std::array<uint8_t, 16> from_chs = full;
    put_le32(from_chs.data() + 8, 0);
    put_le32(from_chs.data() + 12, 0);
    entry_sync_chs_lba(from_chs.data(), *d, table);
    EXPECT_EQ(from_chs, full);

    // A complete entry stays as it is; an end before the start gives no
    // count.
    entry_sync_chs_lba(full.data(), *d, table);
    EXPECT_EQ(le32(full.data() + 12), count);
    std::array<uint8_t, 16> backwards = full;
    put_le32(backwards.data() + 12, 0);
    // The end is now 364554, below the start at 366592, so an unsigned difference would wrap to a
    // huge count.
    entry_set_chs(backwards.data() + 4, table + 10, *d);
    put_le32(backwards.data() + 8, 2048);
    entry_sync_chs_lba(backwards.data(), *d, table);
    EXPECT_EQ(le32(backwards.data() + 12), 0u);
}

}  // namespace entry_fields_test
