/*
 * Checks that a disk keeps two separate partition trees, a live one and a baseline copy, and that
 * commit and revert carry the state from one to the other. The helpers flatten a tree into values
 * and, alongside, into object addresses, so a test can tell equal contents from shared objects. A
 * revert replaces the live objects, so holders and handlers are looked up afresh after it. Volume
 * handlers are copied with the tree and linked in pairs across the two trees.
 */
#include <gtest/gtest.h>

#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/tests/sync_fixture.h"

using namespace sync_test;

namespace {

struct node {
    uint32_t start, size, id;
    bool table;
    std::array<uint8_t, 16> raw;  // the entry that describes it, zero for the MBR
    friend bool operator==(const node&, const node&) = default;
};

// Goes depth first in slot order and skips empty slots; out and seen grow in step.
void flatten(const table_holder* t, std::vector<node>& out, std::vector<const holder*>& seen) {
    for (const table_entry& e : t->entries) {
        if (!e.child) continue;
        out.push_back({e.child->start, e.child->size, e.child->holder_id(), e.child->is_table(), e.raw});
        seen.push_back(e.child);
        if (e.child->is_table()) flatten(static_cast<const table_holder*>(e.child), out, seen);
    }
}

std::vector<node> tree(const table_holder* root, std::vector<const holder*>* seen = nullptr) {
    std::vector<node> out;
    std::vector<const holder*> s;
    if (root) {
        out.push_back({root->start, root->size, 0, true, {}});
        s.push_back(root);
        flatten(root, out, s);
    }
    if (seen) *seen = s;
    return out;
}

// Follows the disk's linked list rather than the tree, so it shows whether that list was rebuilt
// too.
std::vector<uint32_t> listed_ids(const stddisk& d) {
    std::vector<uint32_t> v;
    for (const holder* h = d.first_holder; h; h = h->next)
        if (h->is_partition()) v.push_back(h->holder_id());
    return v;
}

}  // namespace

TEST(PartitionTrees, LoadCommitAndRevert) {
    rig g;
    stddisk* d = g.add_disk(tables_test::fixture_f);
    ASSERT_TRUE(load_computer_disks(*g.computer));
    EXPECT_EQ(g.computer->scans, 1);
    table_holder* base = *d->baseline_table_ref();
    ASSERT_NE(base, nullptr);

    // The baseline is a copy: same layout and identifiers, other objects.
    std::vector<const holder*> live_objects, base_objects;
    std::vector<node> live = tree(d->root_table(), &live_objects);
    EXPECT_EQ(tree(base, &base_objects), live);
    // Seven nodes are the MBR, the four listed partitions and two further tables.
    ASSERT_EQ(live.size(), 7u);
    for (const holder* h : base_objects)
        EXPECT_EQ(std::find(live_objects.begin(), live_objects.end(), h), live_objects.end());
    EXPECT_EQ(listed_ids(*d), (std::vector<uint32_t>{219, 221, 223, 225}));

    // An edit of the live tree comes undone with a revert.
    holder* swap = rig::partitions(*d).back();
    // Removes the last partition, 225. The pointer is not used after the revert below, which
    // builds new objects.
    swap->remove(false, false, nullptr);
    EXPECT_EQ(listed_ids(*d), (std::vector<uint32_t>{219, 221, 223}));
    revert_all_disks();
    EXPECT_EQ(tree(d->root_table()), live);
    EXPECT_EQ(listed_ids(*d), (std::vector<uint32_t>{219, 221, 223, 225}));

    // Committed, it stays. (The repair drops the EMBR left empty, as the
    // synchronisation of every edit would.)
    rig::partitions(*d).back()->remove(false, false, nullptr);
    ASSERT_TRUE(g.sync(sync_repair));
    commit_all_disks();
    std::vector<node> committed = tree(d->root_table());
    EXPECT_EQ(tree(*d->baseline_table_ref()), committed);
    revert_all_disks();
    // After the commit the baseline lacks 225 as well, so a revert can no longer bring it back.
    EXPECT_EQ(tree(d->root_table()), committed);
    EXPECT_EQ(listed_ids(*d), (std::vector<uint32_t>{219, 221, 223}));
    // The free-area copies were rebuilt with the lists.
    EXPECT_NE(d->first_free, nullptr);

    destroy_disk_trees(*d);
    EXPECT_EQ(d->root_table(), nullptr);
    EXPECT_EQ(*d->baseline_table_ref(), nullptr);
    EXPECT_EQ(d->first_holder, nullptr);
}

TEST(PartitionTrees, CopiedHandlersArePartners) {
    rig g;
    stddisk* d = g.add_disk(tables_test::fixture_f);
    ASSERT_TRUE(g.sync());
    holder* first = rig::partitions(*d).front();
    auto* handler = new fake_handler;
    // Set before the baseline is saved, so that the copied handler can be seen to take the state
    // along.
    handler->state = vol_lock_stop;
    first->attach_volume_handler(handler);
    save_baseline(*d);

    table_holder* base = *d->baseline_table_ref();
    holder* copy = base->entries[0].child;
    ASSERT_NE(copy, nullptr);
    vol_handler* twin = copy->volume_handler();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, handler);
    EXPECT_EQ(twin->partner, handler);
    EXPECT_EQ(handler->partner, twin);
    EXPECT_EQ(twin->state, uint32_t(vol_lock_stop));

    // A revert clones the baseline's handler again; the old live one is gone.
    revert_all_disks();
    vol_handler* live = rig::partitions(*d).front()->volume_handler();
    ASSERT_NE(live, nullptr);
    // The baseline's handler now pairs with the new live one; handler points to an object that is
    // gone.
    EXPECT_EQ(live->partner, twin);
    EXPECT_EQ(twin->partner, live);

    release_all_volume_handlers(*g.computer);
    EXPECT_EQ(rig::partitions(*d).front()->volume_handler(), nullptr);
    EXPECT_EQ((*d->baseline_table_ref())->entries[0].child->volume_handler(), nullptr);
}

// One disk loaded on its own: read, baseline and listing, no volume scan.
TEST(PartitionTrees, LoadOneDisk) {
    rig g;
    stddisk* first = g.add_disk(tables_test::fixture_f);
    stddisk* second = g.add_disk("label: dos\n,16MiB,83\n");
    ASSERT_TRUE(load_disk_tables(*second));
    EXPECT_EQ(g.computer->scans, 0);
    EXPECT_NE(*second->baseline_table_ref(), nullptr);
    // Only the second disk was loaded, so the first has no baseline, though its partitions are
    // listed all the same.
    EXPECT_EQ(*first->baseline_table_ref(), nullptr);
    EXPECT_EQ(listed_ids(*second).size(), 1u);
    EXPECT_EQ(listed_ids(*first).size(), 4u);
}
