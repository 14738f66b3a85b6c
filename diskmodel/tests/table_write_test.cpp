/*
 * Checks what reaches a disk image when partition tables held in memory are written back. A
 * machine wraps an image, mostly built from an sfdisk script; read() loads the MBR and the chain
 * of EMBRs into table_holder objects, a test alters or marks them, and write() puts them on the
 * image. Results are judged by raw sector bytes and by sfdisk's own dump, not from memory alone. A
 * table stays changed until its own write succeeds, which is what lets a later write() retry it.
 */
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "diskmodel/tables/holder_edits.h"
#include "base/little_endian.h"
#include "diskio/mbr_template.h"
#include "diskmodel/tables/table_walker.h"
#include "diskmodel/tests/table_fixture.h"

using namespace tables_test;

namespace {

bool in(size_t off, size_t first, size_t last) { return off >= first && off <= last; }

// The CHS bytes of entry i (first and last address).
bool chs_of_entry(size_t off, int i) {
    // For entry 2, e is 0x1DE and the two addresses are 0x1DF to 0x1E1 and 0x1E3 to 0x1E5. The
    // flag at e and the type at e + 4 stay outside.
    size_t e = 0x1BE + 16 * size_t(i);
    return in(off, e + 1, e + 3) || in(off, e + 5, e + 7);
}

// Adds the 14 bytes from 0x1AA to 0x1B7 modulo 256. A written record must sum to 0, and the word
// at 0x1B6, which holds the length 14, is part of the sum.
uint8_t record_sum(const std::vector<uint8_t>& s) {
    uint8_t sum = 0;
    for (size_t i = 0x1AA; i < 0x1B8; ++i) sum = uint8_t(sum + s[i]);
    return sum;
}

}  // namespace

TEST(TableWrite, RewritingFixtureFChangesOnlyLinksAndRecords) {
    machine m(fixture_f);
    dump before = sfdisk_dump(m.image);
    std::vector<uint8_t> old_mbr = read_sector(m.image, 0);
    std::vector<uint8_t> old_embr1 = read_sector(m.image, 264192);
    std::vector<uint8_t> old_embr2 = read_sector(m.image, 364544);
    ASSERT_TRUE(m.read());
    m.mark_all_changed();
    uint32_t writes = m.disk->write_counter;
    ASSERT_TRUE(m.write());

    EXPECT_EQ(m.disk->write_counter - writes, 3u);
    EXPECT_EQ(sfdisk_dump(m.image), before);
    EXPECT_TRUE(sfdisk_clean(m.image));
    for (table_holder* t : m.tables()) {
        EXPECT_FALSE(t->table_changed());
    }

    struct sector_case {
        uint32_t lba;
        const std::vector<uint8_t>& old;
        int link_entry;  // the entry that links further, -1 none
        bool record;
    };
    // The MBR links through entry 2 and the first EMBR through entry 1. The second EMBR ends the
    // chain, so only its record may differ. The MBR must not gain a record here.
    const sector_case cases[] = {
        {0, old_mbr, 2, false},
        {264192, old_embr1, 1, true},
        {364544, old_embr2, -1, true},
    };
    for (const sector_case& c : cases) {
        SCOPED_TRACE(c.lba);
        std::vector<uint8_t> now = read_sector(m.image, c.lba);
        for (size_t off = 0; off < 512; ++off) {
            if (now[off] == c.old[off]) continue;
            bool allowed =
                (c.record && in(off, 0x1AA, 0x1B7)) || (c.link_entry >= 0 && chs_of_entry(off, c.link_entry));
            EXPECT_TRUE(allowed) << "offset " << off;
        }
        if (c.record) {
            EXPECT_EQ(le16(now.data() + 0x1B6), 14);
            EXPECT_EQ(record_sum(now), 0);
        }
    }
}

// Whatever size the script's open-ended extended partition gets, the write must end it with the
// last logical. The 48 MiB logical runs from 266240 to 364544, the next EMBR takes 2048 sectors,
// and the 69 MiB logical runs from 366592 to 507904, so the extended partition has 243712 sectors
// from 264192.
TEST(TableWrite, ExtendedPartitionEndsAtTheLastLogical) {
    machine m("label: dos\n,64MiB,6,*\n,64MiB,83\n,,5\n,48MiB,b\n,69MiB,82\n");
    ASSERT_TRUE(m.read());
    ASSERT_TRUE(m.write());
    dump d = sfdisk_dump(m.image);
    ASSERT_EQ(d.parts.size(), 5u);
    const dumped_partition& ext = d.parts[2];
    const dumped_partition& last = d.parts[4];
    EXPECT_EQ(ext.start, 264192u);
    EXPECT_EQ(ext.start + ext.size, last.start + last.size);
    EXPECT_TRUE(sfdisk_clean(m.image));
}

// Hides a partition in one of two ways and checks the bytes on disk and the state after a fresh
// read. State 1 swaps the type, as 0x06 for 0x16; state 2 clears it to 0x00 and needs the record's
// map to get it back.
TEST(TableWrite, HiddenFormsRoundTrip) {
    struct row {
        const char* name;
        const char* script;
        uint32_t partition;  // index among the listed partitions
        bool extension;      // the disk carries the boot manager's record
        uint32_t hidden;
        uint32_t table;  // sector of the table that holds the entry
        int entry;
        uint8_t disk_type;
        uint8_t mapped;  // type in the record's map, when there is a record
        uint8_t type_back;
        uint32_t hidden_back;
    };
    const char* primary = "label: dos\n,64MiB,6\n,64MiB,83\n,64MiB,b\n";
    const char* logicals = "label: dos\n,64MiB,6\n,,5\n,64MiB,83\n,64MiB,7\n";
    // In the second script the extended partition starts at 133120, its first logical fills 135168
    // to 266240, and the next EMBR sits at 266240. Partition indexes skip the extended partition,
    // so index 1 is that first logical. Linux in an MBR without a record keeps type 0x83, so its
    // hidden state is gone after reopening.
    const row rows[] = {
        {"FAT16 in the MBR", primary, 0, false, 1, 0, 0, 0x16, 0, 0x06, 1},
        {"Linux in an EMBR", logicals, 1, false, 1, 133120, 0, 0xBB, 0x83, 0x83, 1},
        {"NTFS in an EMBR, cleared", logicals, 2, false, 2, 266240, 0, 0x00, 0x07, 0x07, 2},
        {"Linux in an MBR without record", primary, 1, false, 1, 0, 1, 0x83, 0, 0x83, 0},
        {"FAT32 in an MBR with record, cleared", primary, 2, true, 2, 0, 2, 0x00, 0x0B, 0x0B, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m(r.script);
        ASSERT_TRUE(m.read());
        // Has to come before the hiding, since it decides whether the MBR carries a record for the
        // real type.
        m.disk->set_mbr_ext(r.extension);
        holder* h = m.partitions().at(r.partition);
        // No m.write() follows and the sector is read from the image next, so this call itself
        // must write the table.
        set_hidden_state(*h, r.hidden, true);
        EXPECT_EQ(h->hidden_state(), r.hidden);

        std::vector<uint8_t> s = read_sector(m.image, r.table);
        EXPECT_EQ(s[0x1BE + 16 * r.entry + 4], r.disk_type);
        bool record = r.table != 0 || r.extension;
        if (record) {
            EXPECT_EQ(le16(s.data() + 0x1B6), 14);
            EXPECT_EQ(record_sum(s), 0);
            EXPECT_EQ(s[0x1AE + r.entry], r.mapped);
        } else {
            EXPECT_EQ(le16(s.data() + 0x1B6), 0);
        }
        // A logical cleared by the boot manager is an empty EMBR entry with a
        // size, which sfdisk reports.
        if (r.disk_type != 0 || r.table == 0) {
            EXPECT_TRUE(sfdisk_clean(m.image));
        }

        m.reopen();
        ASSERT_TRUE(m.read());
        holder* back = m.partitions().at(r.partition);
        EXPECT_EQ(back->partition_type(), r.type_back);
        EXPECT_EQ(back->hidden_state(), r.hidden_back);
    }
}

TEST(TableWrite, RepairDropsAnEmptiedExtendedTable) {
    struct row {
        const char* name;
        const char* script;
        uint32_t emptied;  // the EMBR whose data entry is wiped
        std::vector<dumped_partition> logicals;
    };
    // With three logicals the EMBRs are at 133120, 200704 and 268288. Once the first is gone the
    // extended partition starts at 200704, and the link to the last EMBR changes from 135168
    // (268288 - 133120) to 67584 (268288 - 200704).
    const row rows[] = {
        {"fixture F", fixture_f, 264192, {{5, 366592, 157696, 0x82, false}}},
        // With a chain behind it, the links that remain must count from the
        // new start of the extended partition.
        {"three logicals",
         "label: dos\n,64MiB,6,*\n,,5\n,32MiB,83\n,32MiB,83\n,32MiB,7\n",
         133120,
         {{5, 202752, 65536, 0x83, false}, {6, 270336, 65536, 0x07, false}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m(r.script);
        std::vector<uint8_t> s = read_sector(m.image, r.emptied);
        // Only entry 0 is cleared; the link in entry 1 stays, so the tables behind can still be
        // reached.
        std::memset(s.data() + 0x1BE, 0, 16);
        write_sector(m.image, r.emptied, s);

        ASSERT_TRUE(m.write(sync_repair));
        dump d = sfdisk_dump(m.image);
        std::vector<dumped_partition> logicals;
        for (const dumped_partition& p : d.parts)
            if (p.number >= 5) logicals.push_back(p);
        EXPECT_EQ(logicals, r.logicals);
        EXPECT_TRUE(sfdisk_clean(m.image));
        // The MBR's extended entry now starts at the first remaining EMBR.
        for (const dumped_partition& p : d.parts)
            if (p.type == 5) {
                EXPECT_EQ(p.start + 2048, r.logicals.front().start);
            }
        for (table_holder* t : m.tables()) {
            EXPECT_NE(t->start, r.emptied);
        }
    }
}

TEST(TableWrite, NewMbrGetsTheBootCode) {
    machine m;
    ASSERT_TRUE(m.read());
    table_holder* mbr = m.root();
    ASSERT_NE(mbr, nullptr);
    EXPECT_EQ(mbr->flags, uint32_t(holder_no_signature_flag));
    table_entry& e = mbr->entries[0];
    e.set_type(0x83);
    e.set_start(2048);
    e.set_count(4096);
    mbr->changed = true;
    ASSERT_TRUE(m.write());

    std::vector<uint8_t> s = read_sector(m.image, 0);
    EXPECT_EQ(std::memcmp(s.data(), mbr_template().data(), 426), 0);
    // 426 is 0x1AA, where a record would begin. Zeros from there up to the entries mean that a new
    // MBR gets no record.
    for (size_t i = 426; i < 0x1BE; ++i) {
        EXPECT_EQ(s[i], 0) << i;
    }
    // e refers to the table's own entry, so this compares with its bytes as they stand after the
    // write, including any the write filled in.
    EXPECT_EQ(std::memcmp(s.data() + 0x1BE, e.raw.data(), 16), 0);
    for (size_t i = 0x1CE; i < 0x1FE; ++i) {
        EXPECT_EQ(s[i], 0) << i;
    }
    EXPECT_EQ(s[0x1FE], 0x55);
    EXPECT_EQ(s[0x1FF], 0xAA);
    EXPECT_EQ(mbr->flags, 0u);

    dump d = sfdisk_dump(m.image);
    ASSERT_EQ(d.parts.size(), 1u);
    EXPECT_EQ(d.parts[0].start, 2048u);
    EXPECT_EQ(d.parts[0].size, 4096u);
    EXPECT_EQ(d.parts[0].type, 0x83u);
}

// Checks which entry ends up with the 0x80 flag, in sector 0 and in memory. Entries that are
// already active are kept, even two of them; otherwise the first FAT entry gets the flag, and
// failing that the first data entry.
TEST(TableWrite, ActiveEntryRule) {
    struct row {
        const char* name;
        const char* script;
        bool second_active;  // also make entry 1 active in memory
        std::vector<uint8_t> mbr_boot;
    };
    // In the second row type 0x83 comes first, yet the flag goes to entry 1, the first FAT one. In
    // the third row entry 0 is the extended partition and is passed over.
    const row rows[] = {
        {"two active entries stay", "label: dos\n,64MiB,6,*\n,64MiB,83\n", true, {0x80, 0x80, 0, 0}},
        {"the first FAT entry", "label: dos\n,64MiB,83\n,64MiB,6\n,,5\n,64MiB,b\n", false, {0, 0x80, 0, 0}},
        {"else the first data entry", "label: dos\n,64MiB,5\n,64MiB,83\n,64MiB,82\n", false, {0, 0x80, 0, 0}},
        // An empty entry never carries the flag: a table without used
        // entries keeps none active.
        {"an empty table: none", "label: dos\n", false, {0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m(r.script);
        ASSERT_TRUE(m.read());
        if (r.second_active) m.root()->entries[1].set_boot(0x80);
        m.mark_all_changed();
        ASSERT_TRUE(m.write());
        std::vector<uint8_t> s = read_sector(m.image, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s[0x1BE + 16 * i], r.mbr_boot[i]) << i;
            EXPECT_EQ(m.root()->entries[i].boot(), r.mbr_boot[i]) << i;
        }
        // No entry of an EMBR is made active.
        for (table_holder* t : m.tables())
            if (!t->is_mbr())
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(read_sector(m.image, t->start)[0x1BE + 16 * i], 0);
                }
        if (r.mbr_boot == std::vector<uint8_t>{0, 0, 0, 0}) {
            // sfdisk lists no phantom entry; the four entries are all zero.
            EXPECT_TRUE(sfdisk_dump(m.image).parts.empty());
            std::vector<uint8_t> s = read_sector(m.image, 0);
            EXPECT_TRUE(std::all_of(s.begin() + 0x1BE, s.begin() + 0x1FE, [](uint8_t b) { return b == 0; }));
        }
    }
}

// A GUID-partitioned disk is shown with its protective entry, and its MBR
// is never written, even when a table is marked changed.
TEST(TableWrite, GptProtectiveMbrIsNeverWritten) {
    machine m("label: gpt\nstart=2048,size=4096,type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n");
    ASSERT_TRUE(m.read());
    EXPECT_TRUE(m.disk->gpt);
    EXPECT_FALSE(m.disk->writable);
    std::vector<holder*> parts = m.partitions();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->partition_type(), 0xEE);
    const std::vector<uint8_t> before = read_sector(m.image, 0);
    m.mark_all_changed();
    EXPECT_FALSE(m.write());
    EXPECT_EQ(read_sector(m.image, 0), before);

    machine plain("label: dos\n,64MiB,83\n");
    ASSERT_TRUE(plain.read());
    EXPECT_FALSE(plain.disk->gpt);
    EXPECT_TRUE(plain.disk->writable);
}

TEST(TableWrite, FailedWriteKeepsTheTableChanged) {
    machine m(fixture_f, true);
    ASSERT_TRUE(m.read());
    m.mark_all_changed();
    m.faults->fail(disk_write, 364544, testsupport::fault_disk::always);
    EXPECT_FALSE(m.write());
    table_holder* embr2 = m.tables().back();
    ASSERT_EQ(embr2->start, 364544u);
    EXPECT_EQ(embr2->flags, uint32_t(holder_write_failed_flag));
    EXPECT_TRUE(embr2->table_changed());
    // The tables that could be written were.
    EXPECT_FALSE(m.root()->table_changed());

    m.faults->clear_faults();
    // No table is marked again: the changed state left by the failure is what makes this write
    // reach 364544.
    EXPECT_TRUE(m.write());
    EXPECT_EQ(embr2->flags, 0u);
    EXPECT_FALSE(embr2->table_changed());
    EXPECT_EQ(le16(read_sector(m.image, 364544).data() + 0x1B6), 14);

    // A failed read of the MBR before its write counts as well.
    m.root()->changed = true;
    m.faults->fail(disk_read, 0, testsupport::fault_disk::always);
    EXPECT_FALSE(m.write());
    EXPECT_TRUE(m.root()->table_changed());
    EXPECT_TRUE(m.root()->flags & holder_unreadable_flag);
}

// The first EMBR cannot be read, so the chain behind it is unknown too. Writing that table would
// destroy its sector, and fitting the extended partition to the known logicals would cut off the
// unseen ones.
TEST(TableWrite, UnreadTablesAreNeitherWrittenNorShrunk) {
    machine m(fixture_f, true);
    dump before = sfdisk_dump(m.image);
    std::vector<uint8_t> embr1 = read_sector(m.image, 264192);
    m.faults->fail(disk_read, 264192, testsupport::fault_disk::always);
    m.read();
    m.mark_all_changed();
    EXPECT_FALSE(m.write());
    m.faults->clear_faults();

    // The chain stops at the table that could not be read, so it is the last one known and the
    // EMBR at 364544 is not listed.
    table_holder* unread = m.tables().back();
    ASSERT_EQ(unread->start, 264192u);
    EXPECT_TRUE(unread->table_changed());
    EXPECT_EQ(read_sector(m.image, 264192), embr1);
    // The MBR was written, and its link still spans the whole chain.
    EXPECT_FALSE(m.root()->table_changed());
    EXPECT_EQ(sfdisk_dump(m.image), before);
}
