#include <gtest/gtest.h>

#include "diskmodel/tables/free_areas.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tests/sync_fixture.h"

namespace free_area_test {

using namespace sync_test;

namespace {

struct area {
    uint32_t first, last;
    friend bool operator==(const area&, const area&) = default;
};

std::vector<area> free_areas(const stddisk& d) {
    std::vector<area> v;
    for (const holder* h = d.first_holder; h; h = h->next)
        if (h->is_free()) v.push_back({h->start, h->start + h->size - 1});
    return v;
}

}  // namespace

// 256 MiB image: last sector 524287; 63 x 16 geometry, so the last whole
// cylinder ends at 524159.
TEST(FreeAreas, GapsAndCreatableFlags) {
    struct row {
        const char* name;
        const char* script;
        std::vector<area> areas;
        bool primary, logical, fat_or_full;
    };
    const row rows[] = {
        {"empty MBR", "label: dos\n", {{1, 524159}}, true, true, false},
        {"whole disk", "label: dos\nstart=63, size=524225, type=83\n", {}, false, false, false},
        // The gap holds no track start.
        {"a few sectors short", "label: dos\nstart=63, size=524094, type=83\n", {}, false, false, false},
        // A track start but no cylinder start: primaries only.
        {"part of a cylinder",
         "label: dos\nstart=63, size=523997, type=83\n",
         {{524060, 524159}},
         true,
         false,
         false},
        {"four primaries",
         "label: dos\n,16MiB,83\n,16MiB,83\n,16MiB,83\n,16MiB,83\n",
         {{1, 2015}, {133120, 524159}},
         false,
         false,
         true},
        // The only room lies between two logical partitions: two entries
        // are empty, but a primary partition there would lie inside the
        // extended one.
        {"room only inside the chain",
         "label: dos\nstart=63,size=99937,type=6\nstart=100000,type=5\nstart=100063,size=20000,type=6\n"
         "start=150063,type=83\n",
         {{120063, 149183}},
         false,
         true,
         true},
        {"FAT primary beside an empty entry",
         "label: dos\n,16MiB,6\n",
         {{1, 2015}, {34816, 524159}},
         true,
         true,
         true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g;
        stddisk* d = g.add_disk(r.script);
        ASSERT_TRUE(g.sync());
        EXPECT_EQ(free_areas(*d), r.areas);
        EXPECT_EQ(d->primary_creatable(), r.primary);
        EXPECT_EQ(d->logical_creatable(), r.logical);
        EXPECT_EQ(d->fat_or_full(), r.fat_or_full);
        EXPECT_EQ(g.computer->can_create, r.primary || r.logical);
        // The list stays sorted by start.
        for (const holder* h = d->first_holder; h && h->next; h = h->next)
            EXPECT_LE(h->start, h->next->start);
    }
}

// Ranges that only touch leave no gap; a holder of size 0 still occupies its
// sector, and overlapping ranges are joined.
TEST(FreeAreas, TouchingOverlappingAndEmptyHolders) {
    rig g;
    stddisk* d = g.add_disk("");
    auto* a = new holder(d, 0, 1008, 0, nullptr);
    auto* b = new holder(d, 1008, 1008, 0, nullptr);  // touches a
    auto* c = new holder(d, 3024, 0, 0, nullptr);     // size 0 at a cylinder start
    auto* e = new holder(d, 5000, 3000, 0, nullptr);
    auto* f = new holder(d, 6000, 4000, 0, nullptr);  // overlaps e: used up to 9999
    for (holder* h : {a, b, c, e, f}) holder_list_insert_sorted(*d, h);
    free_area_summary s = insert_free_areas(*d);
    EXPECT_TRUE(s.any);
    EXPECT_TRUE(s.cylinder_start);
    std::vector<area> expected = {{2016, 3023}, {3025, 4031}, {10000, 524159}};
    std::vector<area> got;
    for (const holder* h = d->first_holder; h; h = h->next)
        if (h->size != 0 && h != a && h != b && h != e && h != f)
            got.push_back({h->start, h->start + h->size - 1});
    EXPECT_EQ(got, expected);
}

// A removed partition's entry counts as empty for creation; an extended
// entry whose only logical is removed does too.
TEST(FreeAreas, RemovedEntriesCountAsEmpty) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,16MiB,83\n,16MiB,83\n,16MiB,83\n,32MiB,5\n,16MiB,83\n");
    ASSERT_TRUE(g.sync());
    EXPECT_FALSE(d->primary_creatable());
    EXPECT_TRUE(d->logical_creatable());
    std::vector<holder*> parts = rig::partitions(*d);
    ASSERT_EQ(parts.size(), 4u);
    holder* free_area = d->last_holder;
    ASSERT_TRUE(free_area->is_free());
    EXPECT_FALSE(is_creatable_pri(*free_area));
    EXPECT_TRUE(is_creatable_log(*free_area));

    parts[3]->set_removed(true);
    EXPECT_TRUE(d->primary_creatable());
    EXPECT_TRUE(g.computer->can_create);
    parts[3]->set_removed(false);
    EXPECT_FALSE(d->primary_creatable());
    parts[1]->set_removed(true);
    EXPECT_TRUE(d->primary_creatable());
}

// A free area takes a logical partition only where the extended partition,
// grown to hold it, covers no primary partition, and a primary one only
// outside every extended partition. The room between a logical partition's
// table and the partition itself takes neither: a partition there would
// leave the chain out of disk order, and one that fills it leaves a table
// some readers reject.
TEST(FreeAreas, CreatableKindsBesideTheExtendedPartition) {
    struct kinds {
        uint32_t first;
        bool primary, logical;
        bool operator==(const kinds&) const = default;
    };
    struct row {
        const char* name;
        const char* script;
        std::vector<kinds> areas;
    };
    const row rows[] = {
        // Three primaries at 1 MiB and a chain after them: all four entries
        // used; before the first primary and between two of them a logical
        // partition would cover primaries, right before the chain and after
        // it it would not; the room below the chain's logical partition is
        // its table's.
        {"three primaries before the chain",
         "label: dos\nstart=6144,size=67584,type=6\nstart=73728,size=59392,type=6\n"
         "start=235520,size=49152,type=6\nstart=387072,type=5\nstart=389120,size=47160,type=6\n",
         {{1, false, false},
          {133120, false, false},
          {284672, false, true},
          {387073, false, false},
          {436280, false, true}}},
        // The chain between primaries, one entry free: the room between the
        // chain's table and its logical partition takes neither kind, the
        // room after the last primary only a primary one.
        {"chain between primaries",
         "label: dos\nstart=2048,size=65536,type=6\nstart=67584,size=67584,type=5\n"
         "start=69632,size=65536,type=6\nstart=200704,size=65536,type=6\n",
         {{1, true, false}, {67585, false, false}, {135168, true, true}, {266240, true, false}}},
        // Room between two logical partitions lies inside the extended one.
        {"room inside the chain",
         "label: dos\nstart=63,size=99937,type=6\nstart=100000,type=5\nstart=100063,size=20000,type=6\n"
         "start=150063,size=30000,type=6\n",
         {{120063, false, true}, {180063, true, true}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g;
        stddisk* d = g.add_disk(r.script);
        ASSERT_TRUE(g.sync());
        std::vector<kinds> got;
        for (const holder* h = d->first_holder; h; h = h->next)
            if (h->is_free()) got.push_back({h->start, is_creatable_pri(*h), is_creatable_log(*h)});
        EXPECT_EQ(got, r.areas);
    }
}

// The copies are independent holders, rebuilt on demand.
TEST(FreeAreas, CopiesFollowTheHolderList) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,16MiB,83\n");
    ASSERT_TRUE(g.sync());
    rebuild_free_area_copies();
    ASSERT_NE(d->first_free, nullptr);
    // Before the partition and after it.
    EXPECT_EQ(d->first_free->start, 1u);
    EXPECT_EQ(d->last_free->start, 34816u);
    EXPECT_EQ(d->last_free->size, 524159u - 34816 + 1);
    EXPECT_NE(d->last_free, d->last_holder);
    EXPECT_EQ(d->first_free->next, d->last_free);
    rebuild_free_area_copies();
    EXPECT_EQ(d->first_free->next, d->last_free);
}

// A computer that cannot be written is not synchronised.
TEST(FreeAreas, NoSynchronisationWithoutWritableComputer) {
    EXPECT_FALSE(sync_disk_tables(nullptr, 0, nullptr));
    rig g;
    stddisk* d = g.add_disk("label: dos\n,16MiB,83\n");
    g.computer->writable = false;
    EXPECT_FALSE(g.sync());
    EXPECT_EQ(d->first_holder, nullptr);
    g.computer->writable = true;
    EXPECT_TRUE(g.sync());
    EXPECT_NE(d->first_holder, nullptr);
}

}  // namespace free_area_test
