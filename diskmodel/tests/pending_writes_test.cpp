// An operation is not planned from sectors that an operation planned before
// it writes: the undelete's search for a file system and the source of a
// copy read the disk as it is now, and the commit would find something
// else there. Both are refused with their own error, and the commit then
// writes neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_errors.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"

namespace pending_writes_test {

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

struct call {
    uint32_t code;
    uint32_t value = 0;
};

// The fixture with a FAT16 volume in its first partition (2048, 20480
// sectors).
struct fat_rig : api_test::rig {
    fat_rig() {
        auto made = testsupport::run_command({"mkfs.fat", "-F", "16", "--offset", "2048", images[0], "10240"});
        EXPECT_EQ(made.status, 0) << made.out;
        da_start(start_record);
    }
};

TEST(PendingWrites, NothingIsPlannedFromSectorsAPlannedOperationWrites) {
    const std::vector<call> shrink = {{api_disk_num, 1}, {api_current, 1}, {api_context, 0}, {api_size, 10080},
                                      {api_flush, 0}};
    const std::vector<call> undelete = {{api_disk_num, 1}, {api_find_interior, 2048}, {api_delete, 0},
                                        {api_create, 0},   {api_undelete, 1},         {api_primary, 1},
                                        {api_begin, 2048}};
    const std::vector<call> copy = {{api_disk_num, 1}, {api_find_interior, 2048}, {api_copy, 0}};
    struct row {
        const char* name;
        bool resize_first;  // a planned resize of the partition comes before
        std::vector<call> calls;
        uint32_t error;  // of the last call
    } const rows[] = {
        {"an undelete over nothing planned", false, undelete, 0},
        {"an undelete over a planned resize", true, undelete, api_pending_write},
        {"a copy of an unchanged partition", false, copy, 0},
        {"a copy of a partition with a planned resize", true, copy, api_pending_write},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fat_rig rig;
        if (r.resize_first)
            for (const call& k : shrink) da_set(k.code, k.value);
        // The undelete mode answers 2 until its begin is given.
        for (const call& k : r.calls) da_set(k.code, k.value);
        EXPECT_EQ(get(api_error), r.error);
        if (r.error == 0) continue;
        // The refused operation is not planned, and the commit leaves the
        // volume the planned resize made, within the partition's old range.
        da_commit();
        EXPECT_EQ(get(api_error), 0u);
        const tables_test::dump d = tables_test::sfdisk_dump(rig.images[0]);
        ASSERT_FALSE(d.parts.empty());
        const bool undeleted = r.calls.back().code == api_begin;
        if (undeleted) {
            for (const tables_test::dumped_partition& p : d.parts) EXPECT_NE(p.start, 2048u);
        } else {
            EXPECT_EQ(d.parts[0].start, 2048u);
            EXPECT_LT(d.parts[0].size, 20480u);
        }
        const std::string part = rig.dir.file("part.img");
        auto copied = testsupport::run_command({"dd", "if=" + rig.images[0], "of=" + part, "bs=512", "skip=2048",
                                                "count=20480", "status=none"});
        ASSERT_EQ(copied.status, 0);
        auto checked = testsupport::run_command({"fsck.fat", "-n", part}, "", true);
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    }
}

// A wipe overwrites what an undelete would find: one planned before it,
// of the whole disk or of the partition, leaves nothing to restore there.
TEST(PendingWrites, NothingIsUndeletedWhereAPlannedWipeWrites) {
    const std::vector<call> undelete = {{api_create, 0}, {api_undelete, 1}, {api_primary, 1}, {api_begin, 2048}};
    struct row {
        const char* name;
        std::vector<call> wipe;
    } const rows[] = {
        {"the disk wiped", {{api_disk_num, 1}, {api_clear_disk, 1}, {api_disk_num, 1}}},
        {"the partition wiped, then deleted",
         {{api_disk_num, 1}, {api_find_interior, 2048}, {api_wipe, 1}, {api_delete, 0}, {api_disk_num, 1}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fat_rig rig;
        for (const call& k : r.wipe) da_set(k.code, k.value);
        EXPECT_EQ(get(api_error), 0u);
        for (const call& k : undelete) da_set(k.code, k.value);
        EXPECT_EQ(get(api_error), uint32_t(api_pending_write));
        da_commit();
        EXPECT_EQ(get(api_error), 0u);
        for (const tables_test::dumped_partition& p : tables_test::sfdisk_dump(rig.images[0]).parts)
            EXPECT_NE(p.start, 2048u);
    }
}

// The model rebuilt from its baselines (an undo) has nothing planned: the
// undelete the resize refused is planned again.
TEST(PendingWrites, AnUndoneOperationWritesNothing) {
    fat_rig rig;
    for (const call& k : std::vector<call>{{api_op_mark, 1}, {api_disk_num, 1}, {api_current, 1},
                                           {api_context, 0}, {api_size, 10080}, {api_flush, 0}})
        da_set(k.code, k.value);
    da_undo_redo(false, false, 0);
    for (const call& k : std::vector<call>{{api_disk_num, 1}, {api_find_interior, 2048}, {api_copy, 0}})
        da_set(k.code, k.value);
    EXPECT_EQ(get(api_error), 0u);
}

}  // namespace pending_writes_test
