#include <gtest/gtest.h>

#include "base/partition_types.h"
#include "diskmodel/tables/table_walker.h"
#include "diskmodel/tests/table_fixture.h"

using namespace tables_test;

namespace {

// The partitions sfdisk lists, without the extended container.
std::vector<dumped_partition> data_partitions(const dump& d) {
    std::vector<dumped_partition> v;
    for (const dumped_partition& p : d.parts)
        if (!is_extended_type(uint8_t(p.type))) v.push_back(p);
    return v;
}

// Runs one whole walk and hands the walker back for its flags.
struct walk_result {
    bool error;
    uint32_t visits;
};
walk_result walk(stddisk& disk, uint32_t mode) {
    table_walker w(disk, mode);
    uint32_t visits = 0;
    // A walk that never ends shows up as too many visits, not as a hang.
    while (!w.load() && w.next() && visits < 1000) ++visits;
    return {w.error, visits};
}

}  // namespace

TEST(TableRead, FixtureFAsSfdiskSeesIt) {
    machine m(fixture_f);
    dump d = sfdisk_dump(m.image);
    ASSERT_TRUE(m.read());

    std::vector<dumped_partition> expected = data_partitions(d);
    std::vector<holder*> parts = m.partitions();
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i]->start, expected[i].start);
        EXPECT_EQ(parts[i]->size, expected[i].size);
        EXPECT_EQ(parts[i]->partition_type(), expected[i].type);
        EXPECT_EQ(parts[i]->is_active(), expected[i].bootable);
        // Mode 0 numbers are those of the system's device names.
        EXPECT_EQ(parts[i]->partition_number(0), expected[i].number);
        EXPECT_EQ(parts[i]->holder_id(), 219u + 2 * i);
        EXPECT_EQ(parts[i]->flags, 0u);
    }

    EXPECT_EQ(m.disk->nt_serial(), 0x12345678u);
    std::vector<uint32_t> table_starts;
    for (table_holder* t : m.tables()) {
        table_starts.push_back(t->start);
        EXPECT_EQ(t->flags, 0u);
        EXPECT_TRUE(t->table_valid());
        EXPECT_EQ(t->holder_id(), 0u);
    }
    EXPECT_EQ(table_starts, (std::vector<uint32_t>{0, 264192, 364544}));

    std::vector<holder*> all = m.listed();
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_LE(all[i - 1]->start, all[i]->start);
    }
    // Walk order: the MBR, its data entries, then each EMBR before its
    // logical partition.
    std::vector<holder*> walked;
    for (holder* h : all)
        if (!h->is_free()) walked.push_back(h);
    std::vector<uint32_t> walk_starts(walked.size());
    for (holder* h : walked) walk_starts.at(h->walk_position) = h->start;
    EXPECT_EQ(walk_starts, (std::vector<uint32_t>{0, 2048, 133120, 264192, 266240, 364544, 366592}));

    // Reading again keeps the tree: same holders, same identifiers.
    ASSERT_TRUE(m.read());
    EXPECT_EQ(m.partitions(), parts);
    EXPECT_EQ(m.partitions()[3]->holder_id(), 225u);
}

// The boot manager's extension record in its three forms, and the hidden
// forms of entry types that the reader turns back into real types.
TEST(TableRead, ExtensionRecordFormsAndHiddenTypes) {
    struct row {
        const char* name;
        void (*craft)(std::vector<uint8_t>&);
        uint8_t disk_type;  // entry 0's type on disk
        bool extension;
        uint32_t pointer_sector;  // 0: no pointer
        uint8_t pointer_drive;
        uint8_t type;  // read back
        uint32_t hidden;
    };
    auto fourteen = [](std::vector<uint8_t>& s) {
        s[0x1AA] = 0x34, s[0x1AB] = 0x12;  // pointer sector 0x1234
        s[0x1AE] = 0x07;                   // entry 0 hidden by the boot manager
        s[0x1B2] = 0x80;                   // pointer drive
        s[0x1B6] = 14;
        uint8_t sum = 0;
        for (int i = 0x1AA; i < 0x1B8; ++i) sum = uint8_t(sum + s[i]);
        s[0x1B5] = uint8_t(-sum);
    };
    static auto fourteen_s = +fourteen;
    const row rows[] = {
        {"14-byte record", fourteen_s, 0xBB, true, 0x1234, 0x80, 0x07, 1},
        {"14-byte record, bad checksum",
         [](std::vector<uint8_t>& s) {
             fourteen_s(s);
             s[0x1B5] ^= 1;
         },
         0xBB, false, 0, 0, 0xBB, 0},
        {"16-byte record",
         [](std::vector<uint8_t>& s) {
             s[0x1A8] = 0x0B;  // entry 0 cleared by the boot manager
             s[0x1AC] = 0x81;
             s[0x1AD] = 0x55, s[0x1AE] = 0x55;
             s[0x1B6] = 16;
             uint8_t sum = 0;
             for (int i = 0x1A8; i < 0x1B8; ++i) sum = uint8_t(sum + s[i]);
             s[0x1B4] = uint8_t(-sum);
         },
         0x00, true, 0x5555, 0x81, 0x0B, 2},
        {"old record",
         [](std::vector<uint8_t>& s) {
             s[0x1AC] = 0x78, s[0x1AD] = 0x56;
             s[0x1AE] = 0x80;
             s[0x1AF] = 1, s[0x1B0] = 1, s[0x1B1] = 0;  // head 1, sector 1, cylinder 0: LBA 63
         },
         0x17, true, 63, 0x80, 0x07, 1},
        {"no record", [](std::vector<uint8_t>&) {}, 0x17, false, 0, 0, 0x07, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m;
        std::vector<uint8_t> s = blank_table_sector();
        put_entry(s, 0, 0, r.disk_type, 2048, 4096);
        r.craft(s);
        write_sector(m.image, 0, s);
        ASSERT_TRUE(m.read());

        EXPECT_EQ(m.disk->is_mbr_ext(), r.extension);
        EXPECT_EQ(m.disk->boot_pointer()->sector, r.pointer_sector);
        EXPECT_EQ(m.disk->boot_pointer()->bios_drive, r.pointer_drive);
        ASSERT_EQ(m.partitions().size(), 1u);
        EXPECT_EQ(m.partitions()[0]->partition_type(), r.type);
        EXPECT_EQ(m.partitions()[0]->hidden_state(), r.hidden);
    }
}

TEST(TableRead, UnsupportedTypeHidesTheDisk) {
    machine m("", true);
    std::vector<uint8_t> s = blank_table_sector();
    put_entry(s, 0, 0, 0x06, 2048, 4096);
    put_entry(s, 1, 0, 0x42, 8192, 4096);
    write_sector(m.image, 0, s);

    ASSERT_TRUE(m.read());
    ASSERT_TRUE(m.read());
    EXPECT_TRUE(m.partitions().empty());
    EXPECT_EQ(m.disk->unsupported_type(), 0x42);
    uint32_t reads_of_0 = 0;
    for (const auto& c : m.faults->log())
        if (c.op == disk_read && c.lba == 0) ++reads_of_0;
    EXPECT_EQ(reads_of_0, 1u);
}

TEST(TableRead, OverlayKeepsTheRealMbrInSector1) {
    machine m(fixture_f);
    std::vector<dumped_partition> expected = data_partitions(sfdisk_dump(m.image));
    write_sector(m.image, 1, read_sector(m.image, 0));
    std::vector<uint8_t> overlay = blank_table_sector();
    put_entry(overlay, 0, 0, 0x55, 63, 1000);
    write_sector(m.image, 0, overlay);

    ASSERT_TRUE(m.read());
    EXPECT_TRUE(m.disk->mbr_redirected());
    EXPECT_EQ(m.disk->unsupported_type(), 0);
    std::vector<holder*> parts = m.partitions();
    ASSERT_EQ(parts.size(), expected.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->start, expected[i].start);
    }
}

TEST(TableRead, DamagedExtendedTablesAreFlaggedAndSkipped) {
    struct row {
        const char* name;
        bool unreadable;  // else the signature is wiped
        uint32_t flag;
        bool walk_error;
    };
    const row rows[] = {
        {"unreadable EMBR", true, holder_unreadable_flag, true},
        {"EMBR without signature", false, holder_no_signature_flag, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m(fixture_f, true);
        if (r.unreadable) {
            m.faults->fail(disk_read, 264192, testsupport::fault_disk::always);
        } else {
            std::vector<uint8_t> s = read_sector(m.image, 264192);
            s[0x1FE] = s[0x1FF] = 0;
            write_sector(m.image, 264192, s);
        }
        walk_result w = walk(*m.disk, walk_list_all);
        EXPECT_EQ(w.error, r.walk_error);

        std::vector<uint32_t> starts;
        for (holder* h : m.listed()) starts.push_back(h->start);
        // The primaries are there; nothing below the damaged table is.
        EXPECT_EQ(starts, (std::vector<uint32_t>{0, 2048, 133120, 264192}));
        table_holder* embr = m.tables().back();
        EXPECT_EQ(embr->flags, r.flag);
        for (const table_entry& e : embr->entries) {
            EXPECT_TRUE(e.empty());
        }
    }
}

TEST(TableRead, OverlapsAreFlaggedAndLoopsEnd) {
    // Two primaries that share sectors; an extended entry whose table would
    // be the MBR itself; a logical chain whose link points back at its own
    // EMBR.
    machine m;
    std::vector<uint8_t> mbr = blank_table_sector();
    put_entry(mbr, 0, 0x80, 0x83, 2048, 10000);
    put_entry(mbr, 1, 0, 0x83, 8000, 10000);
    put_entry(mbr, 2, 0, 0x05, 0, 100);
    put_entry(mbr, 3, 0, 0x05, 40960, 20000);
    write_sector(m.image, 0, mbr);
    std::vector<uint8_t> embr = blank_table_sector();
    put_entry(embr, 0, 0, 0x83, 63, 1000);
    put_entry(embr, 1, 0, 0x05, 0, 20000);
    write_sector(m.image, 40960, embr);

    for (uint32_t mode : {0u, uint32_t(walk_quiet), uint32_t(walk_list_all)}) {
        SCOPED_TRACE(mode);
        m.reopen();
        walk_result w = walk(*m.disk, mode);
        EXPECT_LT(w.visits, 40u);
        table_holder* root = m.root();
        ASSERT_NE(root, nullptr);
        holder* first = root->entries[0].child;
        holder* second = root->entries[1].child;
        ASSERT_TRUE(first && second);
        auto* bad_link = static_cast<table_holder*>(root->entries[2].child);
        auto* chain = static_cast<table_holder*>(root->entries[3].child);
        ASSERT_TRUE(bad_link && chain);
        // The table at sector 0 is the MBR, which must not be read again.
        EXPECT_FALSE(bad_link->table_valid());
        EXPECT_TRUE(chain->table_valid());
        auto* again = static_cast<table_holder*>(chain->entries[1].child);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->table_valid());
        EXPECT_EQ(again->entries[0].child, nullptr);
        if (mode != walk_quiet) {
            EXPECT_EQ(first->flags, uint32_t(holder_overlaps_flag));
            EXPECT_EQ(second->flags, uint32_t(holder_overlaps_flag));
        }
    }
}
