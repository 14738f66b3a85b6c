// Pending operations: weights, the operation-mode getter and the
// snapshots' ownership.
#include <gtest/gtest.h>

#include <memory>

#include "diskmodel/api/api.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/sync_fixture.h"

namespace {

// A partition of the rig with a record whose file system has fs_size
// sectors, of which free are free (one-sector blocks).
std::unique_ptr<HolderSnapshot> snapshot(holder* h, uint32_t fs_size, uint32_t free,
                                         resizer::FileSystemKind fs = 5) {
    // Each call puts a new record on the holder, so the next call for the same holder replaces it.
    // The snapshot keeps its own figures: fast_a still counts 1000 - 200 = 800 used sectors after
    // fast_b has set 100 and 50.
    PartitionRecord* r = new_partition_record();
    r->descriptor.fs = fs;
    r->descriptor.fs_size = fs_size;
    r->descriptor.block = 1;
    r->descriptor.blocks_free = free;
    holder_set_descriptor(h, r);
    return std::make_unique<HolderSnapshot>(*h);
}

TEST(PendingOperations, Weights) {
    sync_test::rig rig;
    stddisk* slow = rig.add_disk("start=2048,size=20480,type=6\nsize=20480,type=83\n");
    stddisk* fast = rig.add_disk("start=2048,size=20480,type=6\n");
    ASSERT_TRUE(rig.sync());
    // At this speed a sector takes one microsecond.
    constexpr uint32_t one_per_sector = 512000000;
    // 512 bytes at 512,000,000 bytes a second take one microsecond, so weights on this disk read
    // as sector counts. The slow disk's speed is left as it was.
    fast->speed = one_per_sector;
    holder* p1 = sync_test::rig::partitions(*slow).at(0);
    holder* q1 = sync_test::rig::partitions(*fast).at(0);
    const HolderSnapshot* none = nullptr;
    auto slow_a = snapshot(p1, 1000, 200);
    auto fast_a = snapshot(q1, 1000, 200);
    auto fast_b = snapshot(q1, 100, 50);
    // The starts are 10000 - 2048 = 7952 sectors apart, more than the 800 in use, and the row
    // counts all 800. For overlap_b the distance is 500 and its row counts just 500.
    fast_b->copy.start = 10000;  // apart from fast_a
    HolderSnapshot overlap_b(*q1);
    overlap_b.copy.start = q1->start + 500;
    // The holder's record is fast_b's by now, so overlap_b would have 100 and 50 without this.
    overlap_b.descriptor = fast_a->descriptor;
    // With file system 0 the used sectors are not the measure: the create row expects 137 where
    // fast_b gave 50.
    auto fast_raw = snapshot(q1, 100, 50, 0);
    struct Row {
        const char* name;
        uint32_t code;
        const HolderSnapshot *a, *b;
        uint32_t p1, p2, backup_speed;
        // Given in microseconds and held to 32 bits at the top: a larger result becomes
        // 0xFFFFFFFF. For clear_disk, (3 + 1) * 1000 + 1 = 4001, while (0xFFFF + 1) * 0x10000 is
        // 2^32 and would wrap to 0 in 32-bit arithmetic.
        uint64_t weight;
    } rows[] = {
        // tA = 2 for the one table: (2 + 2) sectors of 512 bytes at 1 byte/s.
        {"delete at speed 1", api_delete, slow_a.get(), none, 0, 0, 1, 2048000000},
        {"letter", api_letter, fast_a.get(), fast_b.get(), 0, 0, 1, 1},
        {"nothing counted", api_copy_create, none, none, 0, 0, 1, 1},
        {"create", api_create, none, fast_b.get(), 0, 1, 1, 2 + (2 + 50)},
        {"create of a whole copy", api_create, none, fast_raw.get(), 0, 0, 1, 2 + (2 + 137)},
        {"context apart", api_context, fast_a.get(), fast_b.get(), 0, 1, 1, (2 + 800) + 2 + 2 + (2 + 50)},
        // Overlapping by 500 sectors: d = 500, uA = 500, uB = max(500, fB = 802).
        {"context overlapping", api_context, fast_a.get(), &overlap_b, 0, 1, 1,
         (2 + 500) + 2 + 2 + (2 + 802)},
        {"wipe", api_wipe, fast_a.get(), none, 0, 3, 1, uint64_t(q1->size) * 3},
        {"clear_disk in 64 bits", api_clear_disk, none, fast_b.get(), 0xFFFF, 0x10000, 1, 0xFFFFFFFF},
        {"clear_disk below the bound", api_clear_disk, none, fast_b.get(), 3, 1000, 1, 4001},
        {"backup at speed 0", api_backup_disk, fast_a.get(), none, 1, 0, 0, 1 + 512000000},
        {"backup at its speed", api_backup_part, fast_a.get(), none, 0, 0, 512000000, 800 + 800},
        // 1000 sectors at the unmeasured speed already pass 2^32.
        {"copy saturates", api_copy, slow_a.get(), none, 0, 0, 1, 0xFFFFFFFF},
        {"two saturated terms", api_context, slow_a.get(), slow_a.get(), 0, 1, 1, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(operation_weight(r.code, r.a, r.b, r.p1, r.p2, r.backup_speed), r.weight);
    }
    // The queued record keeps its weight and its second parameter.
    operation_context().backup_speed = 1;
    // The queue takes over slow_a, so op and the snapshot are good only until the list is cleared.
    // The weight equals the first row's, as the backup speed is 1 here too.
    PendingOperation* op = queue_operation(api_delete, std::move(slow_a), nullptr, 0, 77);
    EXPECT_EQ(op->weight, 2048000000u);
    EXPECT_EQ(op->parameter, 77u);
    EXPECT_EQ(pending_operation_count(), 1u);
    // The list outlives the test, so it is emptied for the next one.
    clear_pending_operations();
}

TEST(PendingOperations, OperationModeGetter) {
    api_test::rig rig;
    da_start(start_record);
    da_set(api_sort_numbers, 0);
    da_set(api_op_mode, 1);
    EXPECT_EQ(da_get(api_op_mode), 1u);
    EXPECT_EQ(da_get(api_begin), 0u);
    // The error is read straight after the getter that set it; an empty list answers 0 with error
    // 7.
    EXPECT_EQ(da_get(api_error), 7u);  // no current operation

    // Holders of the rebuilt model; while op_mode is set, holder codes
    // answer from the list, so the test takes them from the selection.
    api_test::rig::select_partition(1);
    holder* p1 = operation_context().selection.current_holder;
    api_test::rig::select_partition(5);
    holder* p5 = operation_context().selection.current_holder;
    ASSERT_TRUE(p1 && p5);
    queue_operation(api_delete, std::make_unique<HolderSnapshot>(*p1), nullptr, 0, 7);
    queue_operation(api_copy_create, nullptr, nullptr, 0, 9);
    queue_operation(api_context, std::make_unique<HolderSnapshot>(*p1), std::make_unique<HolderSnapshot>(*p5),
                    0, 0);
    EXPECT_EQ(da_get(api_op_len), 3u);

    // The same codes are asked first where both snapshots are null, then of p1 and p5. Disk
    // numbers, letter flags and p5's index are taken from the live holders, which the snapshots
    // must match.
    struct Row {
        uint32_t code;
        uint64_t p1_value, p5_value;
    } snapshot_codes[] = {
        {api_begin, 2048, 45056},  {api_size, 20480, 8192},
        {api_id, 219, 223},        {api_active, 1, 0},
        {api_hidden, 0, 0},        {api_type, 6, 0x0B},
        {api_index, 0, p5->index}, {api_disk, p1->disk->number, p5->disk->number},
        {api_current, 1, 5},       {api_number, 1, 5},
        {api_letter, 'C', 'D'},    {api_letter_flags, p1->drive_letter_flags(7), p5->drive_letter_flags(7)},
        {api_primary, 1, 0},       {api_is_partition, 1, 1},
        {api_is_free, 0, 0},       {api_is_mbr, 0, 0},
        {api_is_table, 0, 0},      {api_fs_error, 5, 5},
    };

    // Setting 0 goes to the head and 1 steps forward; the getter says whether there is a current
    // operation.
    da_set(api_op_next, 0);  // the head: delete, first snapshot only
    EXPECT_EQ(da_get(api_op_next), 1u);
    EXPECT_EQ(da_get(api_op_code), uint32_t(api_delete));
    EXPECT_EQ(da_get(api_parameter), 7u);
    da_set(api_op_part, 1);  // no second snapshot: the first answers
    EXPECT_EQ(da_get(api_begin), 2048u);
    da_set(api_op_part, 0);

    da_set(api_op_next, 1);  // both snapshots null
    EXPECT_EQ(da_get(api_op_code), uint32_t(api_copy_create));
    // An operation with nothing to count still weighs 1.
    EXPECT_EQ(da_get(api_op_duration), 1u);
    EXPECT_EQ(da_get(api_parameter), 9u);
    for (const Row& r : snapshot_codes) {
        EXPECT_EQ(da_get(r.code), 0u) << r.code;
        // Unlike a missing operation, a missing snapshot is no error: the answer is 0 with error
        // 0.
        EXPECT_EQ(da_get(api_error), 0u) << r.code;
    }

    da_set(api_op_next, 1);  // both snapshots
    for (int part = 0; part < 2; ++part) {
        da_set(api_op_part, part);
        for (const Row& r : snapshot_codes)
            EXPECT_EQ(da_get(r.code), part ? r.p5_value : r.p1_value) << r.code << " part " << part;
    }
    da_set(api_op_next, 1);  // off the end
    EXPECT_EQ(da_get(api_op_next), 0u);
    EXPECT_EQ(da_get(api_op_code), 0u);
    EXPECT_EQ(da_get(api_size), 0u);
    EXPECT_EQ(da_get(api_error), 7u);
    // Stepping on from the end stays there and does not wrap to the head.
    da_set(api_op_next, 1);
    EXPECT_EQ(da_get(api_op_next), 0u);

    da_set(api_op_mode, 0);
    EXPECT_EQ(da_get(api_op_len), 0u);
    EXPECT_EQ(da_get(api_begin), 45056u);  // the live holder again (partition 5 is current)
}

TEST(PendingOperations, SnapshotsOwnNothingOfTheLiveHolder) {
    api_test::rig rig;
    da_start(start_record);
    api_test::rig::select_partition(1);
    holder* h = reinterpret_cast<holder*>(uintptr_t(da_get(api_holder)));
    auto* handler = new sync_test::fake_handler;
    handler->letter = 'C';
    h->attach_volume_handler(handler);
    PartitionRecord* record = holder_descriptor(h);
    ASSERT_NE(record, nullptr);
    // Built and destroyed at once: had the snapshot owned the handler or the record, the checks
    // below would read freed memory through the live holder.
    delete new HolderSnapshot(*h);
    EXPECT_EQ(h->volume_handler(), handler);
    EXPECT_EQ(handler->volume_letter(), 'C');
    EXPECT_EQ(holder_descriptor(h), record);
    EXPECT_EQ(record->descriptor.begin, 2048u);

    // Closing the computer empties the list and forgets the current one.
    da_set(api_op_mode, 1);
    api_test::rig::select_partition(1);
    queue_operation(api_delete,
                    std::make_unique<HolderSnapshot>(*operation_context().selection.current_holder), nullptr,
                    0, 0);
    // Makes the queued operation current, so that closing has something to forget.
    da_set(api_op_next, 0);
    da_set(api_close_computer, 0);
    // The mode is still on, so the 0 comes from an emptied list, and error 7 below says that no
    // operation is current.
    EXPECT_EQ(da_get(api_op_len), 0u);
    EXPECT_EQ(da_get(api_disk), 0u);
    EXPECT_EQ(da_get(api_error), 7u);
}

}  // namespace
