// What the editor relies on of the disk model, checked against the model.
#include <gtest/gtest.h>

#include <vector>

#include "diskmodel/disks/computer.h"
#include "diskmodel/tests/disk_rig.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using disk_rig_test::rig;

// A number taken from a real disk must lead back to the same object, while 0 finds nothing.
TEST(ModelContract, DiskNumberZeroIsNoDisk) {
    rig r({""}, false, 2048);
    EXPECT_EQ(find_disk_by_number(0), nullptr);
    stddisk* d = rig::disk_object(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(find_disk_by_number(d->number), d);
}

TEST(ModelContract, WritableFlagIsWhatTheApiReports) {
    rig r({""}, false, 2048);
    stddisk* d = rig::disk_object(1);
    ASSERT_NE(d, nullptr);
    // Going back to true shows that the report follows the flag each time and does not stick at an
    // earlier value.
    for (bool writable : {true, false, true}) {
        d->writable = writable;
        da_set(api_cur_disk, d->number);
        EXPECT_EQ(da_get(api_disk_is_read_write), uint64_t(writable));
    }
}

TEST(ModelContract, AbortedWriteFailsTheTransfer) {
    rig r({""}, true, 2048);
    stddisk* d = rig::disk_object(1);
    ASSERT_NE(d, nullptr);
    // The fault on sector 9 does not go away, so a retry would fail again and call the hook again.
    // Exactly one call therefore shows that the scripted answer 1 ended the write.
    r.faults[0]->fail(disk_write, 9, testsupport::fault_disk::always);
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1});
    std::vector<uint8_t> sector(512, 0xAB);
    uint32_t done = 0;
    EXPECT_FALSE(d->transfer(disk_write, 9, sector.data(), 1, done));
    ASSERT_EQ(hooks.calls_of("io_error_hook").size(), 1u);
    EXPECT_EQ(hooks.calls_of("io_error_hook")[0].args, (std::vector<uint32_t>{d->number, disk_write, 9}));
}

}  // namespace
