// Finds restored into the partition model itself, on image disks that
// report 16 heads and 63 sectors (one cylinder is 1008 sectors).
#include <gtest/gtest.h>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "recovery/scan_areas.h"
#include "recovery/tests/lost_volumes.h"
#include "recovery/tests/search_fakes.h"

namespace restore_model_test {

namespace {

using namespace recovery_test;

constexpr uint32_t cylinder = 1008;

// A = FAT16 over cylinders 1-16; B = a FAT16 made first inside A's range,
// whose boot sector A's format leaves; C = ext2 over cylinders 40-55.
struct overlapping_finds : ::testing::Test {
    testsupport::temp_dir dir;
    std::string image;
    test_scheduler scheduler;

    void SetUp() override {
        image = lost_image(dir, "lost.img", 131072,
                           fat16_at(9 * cylinder, 8 * cylinder) + fat16_at(cylinder, 16 * cylinder) +
                               ext2_at(40 * cylinder, 16 * cylinder));
        set_device_discovery(local_fixture::image_setting({image}));
        da_init();
        da_start(0);
    }
    void TearDown() override { da_stop(); }

    void search(test_search& s) {
        s.areas = collectScanAreas();
        s.restart();
        scheduler.run();
    }

    // The model numbers disks through the whole process.
    static uint32_t first_disk() {
        da_set(api_disk_num, 1);
        return uint32_t(da_get(api_cur_disk));
    }

    static uint32_t partitions() {
        uint32_t n = 0;
        da_set(api_disk_num, 1);
        da_set(api_holder, 0);
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            n += da_get(api_is_partition) ? 1 : 0;
        return n;
    }
};

TEST_F(overlapping_finds, TheSearchFindsEachVolumeWithItsSize) {
    test_search s(scheduler, model_port::live());
    search(s);
    ASSERT_EQ(s.found.size(), 3u);
    const uint32_t starts[] = {cylinder, 9 * cylinder, 40 * cylinder};
    const uint32_t sizes[] = {16 * cylinder, 8 * cylinder, 16 * cylinder};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.found[i].disk, first_disk());
        EXPECT_EQ(s.found[i].start, starts[i]);
        EXPECT_EQ(s.found[i].size, sizes[i]);
        EXPECT_TRUE(s.found[i].primary) << "cylinder starts become primaries";
        EXPECT_EQ(s.found[i].state, found_partition::found);
    }
    EXPECT_EQ(da_get(api_history_len), 0u) << "the search records nothing";
}

TEST_F(overlapping_finds, ConflictsAreMarkedAndTheRestoresUndoneOneUnitEach) {
    test_search s(scheduler, model_port::live());
    search(s);
    ASSERT_EQ(s.found.size(), 3u);
    const uint64_t before = da_get(api_history_len);

    EXPECT_FALSE(s.checkFoundConflicts());
    EXPECT_EQ(s.found[0].state, found_partition::restored);
    EXPECT_EQ(s.found[1].state, found_partition::conflicting);
    EXPECT_EQ(s.found[2].state, found_partition::restored);
    EXPECT_EQ(partitions(), 2u);
    EXPECT_GT(da_get(api_history_len), before);
    EXPECT_EQ(da_undo_redo_mark(false, 0), 0u);
    EXPECT_FALSE(da_undo_redo_empty(false)) << "two units to undo";
    EXPECT_EQ(da_get(api_tmp), 1u);

    s.resetRecordStates();
    for (const found_partition& f : s.found) EXPECT_EQ(f.state, found_partition::found);
    EXPECT_EQ(partitions(), 0u);
    EXPECT_TRUE(da_undo_redo_empty(true)) << "the undone restores cannot be redone";
    EXPECT_EQ(da_get(api_history_len), before + 1) << "only the selection that dropped them";
    EXPECT_EQ(da_get(api_tmp), 1u);
}

// A find whose place an earlier restore took: the model refuses the create,
// and nothing of the attempt stays in the history.
TEST_F(overlapping_finds, ARefusedRestoreLeavesTheHistoryAsItWas) {
    test_search s(scheduler, model_port::live());
    search(s);
    ASSERT_EQ(s.found.size(), 3u);
    ASSERT_TRUE(s.restoreRecord(s.found[0]));
    const uint64_t before = da_get(api_history_len);

    EXPECT_FALSE(s.restoreRecord(s.found[1]));
    EXPECT_EQ(s.found[1].state, found_partition::found);
    EXPECT_EQ(da_get(api_history_len), before);
    EXPECT_TRUE(da_undo_redo_empty(true));
    EXPECT_EQ(partitions(), 1u);
    EXPECT_EQ(da_get(api_tmp), 1u);

    // The one restore is still one undo unit.
    s.found[1].state = found_partition::conflicting;
    s.resetRecordStates();
    EXPECT_EQ(partitions(), 0u);
}

// A volume whose kind the engine knows but whose variant it cannot open has
// no size the model can give: it is no find, so nothing of no sectors is
// ever offered for restore. A volume the engine takes, further on, still is.
TEST(unopenable_volume, IsNotAFindAndTheSearchGoesOn) {
    testsupport::temp_dir dir;
    std::string image =
        lost_image(dir, "lost.img", 131072,
                   default_ext2_at(cylinder, 16 * cylinder) + ext2_at(40 * cylinder, 16 * cylinder));
    set_device_discovery(local_fixture::image_setting({image}));
    da_init();
    da_start(0);
    test_scheduler scheduler;
    {
        test_search s(scheduler, model_port::live());
        s.areas = collectScanAreas();
        s.restart();
        scheduler.run();
        ASSERT_EQ(s.found.size(), 1u);
        EXPECT_EQ(s.found[0].start, 40 * cylinder);
        EXPECT_EQ(s.found[0].size, 16 * cylinder);
        EXPECT_TRUE(s.checkFoundConflicts());
        EXPECT_EQ(s.found[0].state, found_partition::restored);
    }
    da_stop();
}

}  // namespace

}  // namespace restore_model_test
