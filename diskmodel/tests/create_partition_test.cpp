/*
 * Creates partitions on disks held in image files and checks both the model and the image. The
 * fixture builds a disk from an sfdisk script, create_partition changes it, and partitions_on_disk
 * reads the image back through sfdisk, so the written table is judged without relying on the
 * model's own state. The tests cover placement, refusals, and the handover of an identifier and
 * volume handler to a re-created partition. Expected identifiers depend on a counter that outlives
 * a single creation, so its position matters in each test.
 */
#include <gtest/gtest.h>

#include "diskmodel/operations/partition_create.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/tests/sync_fixture.h"

using namespace sync_test;
using tables_test::dump;
using tables_test::dumped_partition;

namespace {

struct placed {
    uint32_t number, start, size, type;
};

std::vector<placed> partitions_on_disk(const std::string& image) {
    std::vector<placed> v;
    for (const dumped_partition& p : tables_test::sfdisk_dump(image).parts)
        v.push_back({p.number, p.start, p.size, p.type});
    return v;
}

// Compares position by position, so expected lists must follow the dump's order, which goes by
// number and not by start: partition 5 at 69632 comes after partition 3 at 198656. The size check
// keeps b[i] in range.
bool same(const std::vector<placed>& a, const std::vector<placed>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].start != b[i].start || a[i].size != b[i].size ||
            a[i].type != b[i].type)
            return false;
    return true;
}

// Types print in decimal, so a 0x83 partition reads as 1:2048+65536/131 in a failure message.
std::string show(const std::vector<placed>& v) {
    std::string s;
    for (const placed& p : v)
        s += std::to_string(p.number) + ":" + std::to_string(p.start) + "+" + std::to_string(p.size) + "/" +
             std::to_string(p.type) + " ";
    return s;
}

}  // namespace

// Each creation is written by its own synchronisation and judged by sfdisk.
TEST(CreatePartition, PrimaryAndLogicalPlacement) {
    struct row {
        const char* name;
        const char* script;
        // The offset is the distance from the sector holding the partition's table to its first
        // sector. For a primary that table is at sector 0, so offset equals start.
        uint32_t start, offset, size;
        bool primary;
        std::vector<placed> expected;
        uint32_t new_number;  // mode-0 number of the new partition
    };
    // In the second row the old logical partition ends at 135168 + 65536 = 200704, where the new
    // EMBR goes, and the extended entry grows to 202752 + 32768 - 133120 = 102400. In the third
    // row that entry moves down to 133120 and the old logical partition is renumbered from 5 to 6.
    const row rows[] = {
        // Entry 2 is the first empty one; the extended entry ends at its
        // logical partition once written.
        {"primary into the first empty entry",
         "label: dos\np1 : start=2048, size=65536, type=83\np2 : start=67584, size=131072, type=5\n"
         "p5 : start=69632, size=65536, type=83\n",
         198656,
         198656,
         65536,
         true,
         {{1, 2048, 65536, 0x83}, {2, 67584, 67584, 0x05}, {3, 198656, 65536, 0x83}, {5, 69632, 65536, 0x83}},
         3},
        {"logical after the last",
         "label: dos\n,64MiB,83\n,,5\n,32MiB,83\n",
         202752,
         2048,
         32768,
         false,
         {{1, 2048, 131072, 0x83},
          {2, 133120, 102400, 0x05},
          {5, 135168, 65536, 0x83},
          {6, 202752, 32768, 0x83}},
         6},
        // The new EMBR goes between the MBR and the old first one.
        {"logical before the first",
         "label: dos\np1 : start=2048, size=131072, type=83\np2 : start=264192, size=260096, type=5\n"
         "p5 : start=266240, size=65536, type=83\n",
         135168,
         2048,
         32768,
         false,
         {{1, 2048, 131072, 0x83},
          {2, 133120, 198656, 0x05},
          {5, 135168, 32768, 0x83},
          {6, 266240, 65536, 0x83}},
         5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g;
        stddisk* d = g.add_disk(r.script);
        ASSERT_TRUE(g.sync());
        uint32_t start = r.start, offset = r.offset, size = r.size;
        // Read before the creation, which advances the counter; a created partition gets the old
        // value plus 2.
        uint32_t next_id = partition_id_counter() + 2;
        partition_holder* p = create_partition(start, offset, size, r.primary, d, 0x83, nullptr, true, 4);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->holder_id(), next_id);
        EXPECT_EQ(p->start, start);
        EXPECT_EQ(p->size, size);
        if (!r.primary) {
            // The parent of a logical partition is its EMBR, here at 202752 - 2048 = 200704 or
            // 135168 - 2048 = 133120.
            EXPECT_EQ(p->parent->start, start - offset);
        }
        EXPECT_TRUE(tables_test::sfdisk_clean(g.images[0]));
        std::vector<placed> got = partitions_on_disk(g.images[0]);
        EXPECT_TRUE(same(got, r.expected)) << show(got);
        EXPECT_EQ(p->partition_number(0), r.new_number);
        // After the write no table on the disk may still be marked as changed.
        for (const holder* h = d->first_holder; h; h = h->next) EXPECT_FALSE(h->table_changed()) << h->start;
    }
}

TEST(CreatePartition, NothingChangesWithoutEntryOrTable) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,16MiB,83\n,16MiB,83\n,16MiB,83\n,16MiB,83\n");
    ASSERT_TRUE(g.sync());
    std::vector<placed> before = partitions_on_disk(g.images[0]);
    // A copy by value, so that a changed entry in the live table shows up in the comparison below.
    std::array<table_entry, 4> entries = d->root_table()->entries;
    // No empty MBR entry for a primary; no extended or empty entry to hang
    // an EMBR from.
    EXPECT_EQ(create_partition(200704, 200704, 2048, true, d, 0x83, nullptr, true, 4), nullptr);
    // The EMBR would go to 200704, well past the end of the fourth partition at 2048 + 4 * 32768 =
    // 133120, so overlap is not the reason for the refusal.
    EXPECT_EQ(create_partition(202752, 2048, 2048, false, d, 0x83, nullptr, true, 4), nullptr);
    EXPECT_EQ(create_partition(2048, 2048, 2048, true, nullptr, 0x83, nullptr, true, 4), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->root_table()->entries[i].raw, entries[i].raw);
    EXPECT_FALSE(d->root_table()->table_changed());
    EXPECT_EQ(rig::partitions(*d).size(), 4u);
    EXPECT_TRUE(same(partitions_on_disk(g.images[0]), before));
    // A refused creation must not use up an identifier either.
    EXPECT_EQ(partition_id_counter(), 218u);
}

// A re-created partition keeps its identifier and its volume; replayed
// creations repeat their identifiers.
TEST(CreatePartition, HandoverAndRepeatedIdentifiers) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,32MiB,83\n,32MiB,83\n");
    ASSERT_TRUE(load_computer_disks(*g.computer));
    // Saved before the removal and re-creation, so both replay rounds below start from the counter
    // as it stood after loading.
    save_partition_id_checkpoint();

    holder* second = rig::partitions(*d)[1];
    auto* handler = new fake_handler;
    second->attach_volume_handler(handler);
    uint32_t start = second->start, size = second->size;
    PartitionHandover handover;
    handover.letter = 'K';
    // Removal fills in the identifier and the handler; the letter was set by the test beforehand.
    second->remove(true, false, &handover);
    EXPECT_EQ(handover.id, 221u);
    EXPECT_EQ(handover.handler, handler);

    partition_holder* again = create_partition(start, start, size, true, d, 0x07, &handover, true, 4);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->holder_id(), 221u);
    EXPECT_EQ(again->volume_handler(), handler);
    // The handler has moved to the new partition, and the cleared pointer leaves it with one
    // holder.
    EXPECT_EQ(handover.handler, nullptr);
    EXPECT_EQ(handler->letter, 'K');
    EXPECT_EQ(handler->log().back(), "mount");
    EXPECT_EQ(partitions_on_disk(g.images[0]).back().type, 0x07u);

    uint32_t free_start = 2048 + 2 * 65536;
    std::vector<uint32_t> ids;
    for (int round = 0; round < 2; ++round) {
        revert_all_disks();
        // Without this the second round would carry on counting and could not repeat 220 and 222.
        restore_partition_id_checkpoint();
        for (int i = 0; i < 2; ++i)
            ids.push_back(create_partition(free_start + i * 4096, free_start + i * 4096, 2048, true, d, 0x83,
                                           nullptr, false, 4)
                              ->holder_id());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{220, 222, 220, 222}));
}
