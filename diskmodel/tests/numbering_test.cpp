/*
 * Checks the numbers partition_number gives in modes 0, 1 and 2 once a sync has read the tables of
 * a disk image. One test starts from a ready layout and then hides a primary in the model's table;
 * the other writes its table sectors directly to vary the chain.
 */
#include <gtest/gtest.h>

#include "diskmodel/tests/chain_builder.h"
#include "diskmodel/tests/sync_fixture.h"

using namespace sync_test;

TEST(Numbering, ModesOnSfdiskLayouts) {
    rig g;
    stddisk* d = g.add_disk(tables_test::fixture_f);
    ASSERT_TRUE(g.sync());
    std::vector<holder*> parts = rig::partitions(*d);
    ASSERT_EQ(parts.size(), 4u);
    // Rows are modes, columns partitions: mode 0 jumps from 2 to 5, the others count on without a
    // gap.
    const uint32_t expected[3][4] = {{1, 2, 5, 6}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    for (uint32_t mode = 0; mode < 3; ++mode)
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(parts[i]->partition_number(mode), expected[mode][i]) << "mode " << mode << " #" << i;

    // A primary hidden by clearing its type keeps its entry number only.
    d->root_table()->entries[0].hidden = 2;
    // The holders in `parts` are used again below, so they must outlive this second sync.
    ASSERT_TRUE(g.sync());
    EXPECT_EQ(parts[0]->partition_number(0), 1u);
    EXPECT_EQ(parts[0]->partition_number(1), no_number);
    EXPECT_EQ(parts[0]->partition_number(2), no_number);
    // With the first out of the count, the second drops from 2 to 1 and the third from 3 to 2.
    EXPECT_EQ(parts[1]->partition_number(1), 1u);
    EXPECT_EQ(parts[2]->partition_number(2), 2u);
}

// The first logical partition of a chain, by the kind of chain.
TEST(Numbering, FirstLogicalsOfChains) {
    struct row {
        const char* name;
        std::vector<entry_spec> mbr;  // besides the 83 primary at 2048
        uint32_t mode1, mode2;        // numbers of the logical in the EMBR at 32768
    };
    const row rows[] = {
        {"one visible 05 chain", {{1, 0, 0x05, 32768, 16384}}, 2, 2},
        {"one 0F chain", {{1, 0, 0x0F, 32768, 16384}}, no_number, 2},
        {"a second visible 05 chain",
         {{1, 0, 0x05, 8192, 16384}, {2, 0, 0x05, 32768, 16384}},
         no_number,
         no_number},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g;
        stddisk* d = g.add_disk("");
        std::vector<entry_spec> mbr = r.mbr;
        mbr.push_back({0, 0x80, 0x83, 2048, 2048});
        write_table(g.images[0], 0, mbr);
        // Only the third row's MBR points here; its logical starts at 10240, so the search for
        // 34816 passes it by.
        write_table(g.images[0], 8192, {{0, 0, 0x83, 2048, 4096}});
        write_table(g.images[0], 32768, {{0, 0, 0x83, 2048, 4096}});
        ASSERT_TRUE(g.sync());
        holder* logical = nullptr;
        for (holder* h : rig::partitions(*d))
            if (h->start == 32768 + 2048) logical = h;
        ASSERT_NE(logical, nullptr);
        EXPECT_EQ(logical->partition_number(1), r.mode1);
        EXPECT_EQ(logical->partition_number(2), r.mode2);
    }
}
