// The command history: what is recorded, coalescing, undo and redo by
// operation marks, rebuild replays, deferred parameters and the parameter
// stack.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_edits.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/sync_fixture.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using record = std::pair<uint32_t, uint64_t>;

// Walks the list from history_head and keeps only code and value. Serials are left out because
// they rise through the whole run, so the expected lists below can be written as plain pairs.
std::vector<record> records() {
    std::vector<record> v;
    for (HistoryRecord* r = history_head(); r; r = r->next) v.push_back({r->code, r->value});
    return v;
}

// Returns null on an empty history. The tests dereference the result directly, so call it only
// after something has been recorded.
HistoryRecord* tail() {
    HistoryRecord* r = history_head();
    while (r && r->next) r = r->next;
    return r;
}

// Gives a zeroed 64-byte buffer as the integer that a label record carries. Ownership passes to
// the record that takes it, so a caller must delete only a buffer that no record holds any more.
uint64_t label_buffer() { return reinterpret_cast<uintptr_t>(new uint8_t[64]()); }

holder* current_holder() { return reinterpret_cast<holder*>(uintptr_t(da_get(api_holder))); }

// The rows run in order on one model, each from the state the row before it left, so moving a row
// can change what a later one selects. The length is therefore read again before each call instead
// of being counted from the start.
TEST(History, WhatIsRecorded) {
    api_test::rig rig;
    da_start(start_record);
    da_set(api_disk_num, 1);
    uint64_t disk = da_get(api_cur_disk);
    api_test::rig::select_partition(5);
    uint64_t id5 = da_get(api_id);
    // The first record is preceded by one unlock of every disk (mode 2).
    auto* handler = new sync_test::fake_handler;
    // The handler goes on before history_clear. The selections above have already been recorded,
    // and only clearing makes the next record a first one again, which is what triggers the unlock
    // that the handler logs.
    current_holder()->attach_volume_handler(handler);
    handler->state = 2;
    history_clear();

    static const wchar_t path[] = L"C:\\";
    struct Row {
        const char* name;
        uint32_t code;
        uint64_t value;
        bool recorded;
        record as;
        uint32_t error;
    } rows[] = {
        {"cur_disk", api_cur_disk, disk, true, {api_cur_disk, disk}, 0},
        {"open_local", api_open_local, 0, true, {api_computer, 1}, 0},
        {"current 5", api_current, 5, true, {api_id, id5}, 0},
        {"current 0", api_current, 0, true, {api_current, 0}, 0},
        {"path without a resolver", api_path, reinterpret_cast<uintptr_t>(path), true, {api_id, 0}, 0},
        // A call the model refuses changes nothing, its history included.
        {"code 0", 0, 3, false, {}, 6},
        {"code 115", 115, 4, false, {}, 6},
        {"op_mark", api_op_mark, 255, true, {api_op_mark, 255}, 0},
        {"next_sort", api_next_sort, 0, false, {}, 0},
        {"disk_next", api_disk_next, 0, false, {}, 0},
        {"check", api_check, 0, false, {}, 7},
        {"sort_method", api_sort_method, 3, false, {}, 0},
        {"no_relock", api_no_relock, 0, false, {}, 0},
        {"tmp", api_tmp, 0, false, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        uint32_t before = history_length();
        uint64_t result = da_set(r.code, r.value);
        EXPECT_EQ(da_get(api_error), r.error);
        if (r.recorded) {
            ASSERT_EQ(history_length(), before + 1);
            // The stored pair may differ from the call: current 5 is kept as api_id with the
            // partition's identifier, and open_local as api_computer with 1.
            EXPECT_EQ(record(tail()->code, tail()->value), r.as);
            // da_set answers with the serial of the record it appended, and with 0 when it
            // appended none, so callers can tell the two cases apart.
            EXPECT_EQ(result, tail()->serial);
        } else {
            EXPECT_EQ(history_length(), before);
            EXPECT_EQ(result, 0u);
        }
    }
    // Several rows were recorded, yet the log holds one release: later records do not unlock
    // again.
    EXPECT_EQ(handler->log(), std::vector<std::string>{"release_lock"});
    EXPECT_EQ(da_get(api_history_len), history_length());

    // Nothing is recorded with tmp set or while replaying.
    uint32_t before = history_length();
    // Setting tmp is itself not recorded, as its row above shows, so the unchanged length covers
    // all three calls here.
    da_set(api_tmp, 1);
    da_set(api_cur_disk, disk);
    da_set(api_tmp, 0);
    operation_context().replay_mode = 1;
    da_set(api_cur_disk, disk);
    // Replay mode is set directly in the shared context and must be put back, or the op_mark call
    // at the end would not be recorded and would answer 0.
    operation_context().replay_mode = 0;
    EXPECT_EQ(history_length(), before);
    // The serials keep rising through a new start.
    uint32_t last = tail()->serial;
    da_start(start_record);
    EXPECT_EQ(da_get(api_history_len), 0u);
    EXPECT_GT(da_set(api_op_mark, 0), last);
}

// Feeds history_append directly with numeric codes, among them 32 for cur_disk, 39 for label and
// 42 for op_mark. A setting replaces an earlier one of the same code when the same selection
// stands before both and at most one mark lies between. In the first row, 39 with a, the mark and
// the second 38 all go, leaving {38,5}, {39,b}.
TEST(History, Coalescing) {
    testsupport::hook_recorder hooks;
    // Only b is deleted at the end of the rows. The record holding a is dropped by the merge in
    // the first row, and its buffer belongs to that record.
    uint64_t a = label_buffer(), b = label_buffer();
    struct Row {
        const char* name;
        std::vector<record> before;
        record appended;
        std::vector<record> after;
    } rows[] = {
        {"label over a mark", {{38, 5}, {39, a}, {42, 0}, {38, 5}}, {39, b}, {{38, 5}, {39, b}}},
        {"another holder between",
         {{38, 5}, {39, 0}, {38, 6}, {38, 5}},
         {39, 0},
         {{38, 5}, {39, 0}, {38, 6}, {38, 5}, {39, 0}}},
        {"active", {{38, 5}, {2, 0}, {38, 5}}, {2, 0}, {{38, 5}, {2, 0}}},
        {"hidden", {{38, 5}, {36, 1}, {42, 0}, {38, 5}}, {36, 0}, {{38, 5}, {36, 0}}},
        {"type", {{38, 5}, {48, 6}, {38, 5}}, {48, 7}, {{38, 5}, {48, 7}}},
        {"index", {{38, 5}, {53, 1}, {38, 5}}, {53, 2}, {{38, 5}, {53, 2}}},
        {"lba_flag after cur_disk", {{32, 2}, {40, 1}, {32, 2}}, {40, 0}, {{32, 2}, {40, 0}}},
        {"lba_flag after id", {{38, 2}, {40, 1}, {38, 2}}, {40, 0}, {{38, 2}, {40, 1}, {38, 2}, {40, 0}}},
        {"letter does not",
         {{38, 5}, {41, 'E'}, {38, 5}},
         {41, 'F'},
         {{38, 5}, {41, 'E'}, {38, 5}, {41, 'F'}}},
        {"two marks",
         {{38, 5}, {48, 6}, {42, 0}, {42, 0}, {38, 5}},
         {48, 7},
         {{38, 5}, {48, 6}, {42, 0}, {42, 0}, {38, 5}, {48, 7}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The starting records pass through the same coalescing append, so a before list must not
        // be one that collapses by itself.
        for (const record& x : r.before) history_append(x.first, x.second);
        history_append(r.appended.first, r.appended.second);
        EXPECT_EQ(records(), r.after);
        // The swap must come before history_clear, which would otherwise free b and leave the
        // delete after the loop to free it a second time.
        if (r.after.back().first == api_label && r.after.back().second == b)
            tail()->value = label_buffer();  // b is checked; the record owns a fresh buffer
        // Records left over from one row would stand before the next row's and could merge with
        // them.
        history_clear();
    }
    delete[] reinterpret_cast<uint8_t*>(uintptr_t(b));

    // Dropped user-property records are released by their serials.
    uint32_t s1 = history_append(api_user_property, 1);
    history_append(api_op_mark, 0);
    uint32_t s2 = history_append(api_user_property, 2);
    history_clear();
    auto released = hooks.calls_of("user_property_release");
    ASSERT_EQ(released.size(), 2u);
    // The hook receives the serial that history_append returned, not the stored value 1, and the
    // older record is released first.
    EXPECT_EQ(released[0].args, std::vector<uint32_t>{s1});
    EXPECT_EQ(released[1].args, std::vector<uint32_t>{s2});
}

TEST(History, UndoAndRedoByMarks) {
    api_test::rig rig({api_test::fixture, api_test::fixture});
    da_start(start_record);
    da_set(api_disk_num, 1);
    uint64_t d1 = da_get(api_cur_disk);
    da_set(api_disk_num, 2);
    uint64_t d2 = da_get(api_cur_disk);
    // Drops the records made while looking up the two disks, so that the history is exactly mark
    // 1, d1, mark 2, d2.
    history_clear();
    da_set(api_op_mark, 1);
    da_set(api_cur_disk, d1);
    da_set(api_op_mark, 2);
    da_set(api_cur_disk, d2);
    // The queued delete has null arguments and serves only to make the queue non-empty, so that
    // each row can show that undo and redo clear it.
    auto queue = [] { queue_operation(api_delete, nullptr, nullptr, 0, 0); };

    struct Row {
        const char* name;
        bool redo, all;
        uint64_t disk;
        bool undo_empty, redo_empty;
        uint32_t undo_mark;
    } rows[] = {
        {"undo", false, false, d1, false, false, 1},
        {"undo again", false, false, 0, true, false, 0},
        {"nothing left to undo", false, false, 0, true, false, 0},
        {"redo to the next mark", true, false, d1, false, false, 1},
        {"redo everything", true, true, d2, false, true, 2},
        {"undo everything", false, true, 0, true, false, 0},
    };
    // Each row continues from the position the last one reached. The first undo steps back over
    // mark 2 and leaves d1 selected; the second steps back over mark 1 and leaves no disk.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        queue();
        da_undo_redo(r.redo, r.all, 0);
        EXPECT_EQ(da_get(api_op_len), 0u);
        EXPECT_EQ(da_get(api_cur_disk), r.disk);
        EXPECT_EQ(da_undo_redo_empty(false), r.undo_empty);
        EXPECT_EQ(da_undo_redo_empty(true), r.redo_empty);
        EXPECT_EQ(da_undo_redo_mark(false, 0), r.undo_mark);
        // Undo and redo only move the position between active and undone records. All four stay in
        // the list until a new call is recorded.
        EXPECT_EQ(history_length(), 4u);
    }
    // After everything is undone, the second argument counts forward through the undone marks: 0
    // finds mark 1 and 1 finds mark 2.
    EXPECT_EQ(da_undo_redo_mark(true, 0), 1u);
    EXPECT_EQ(da_undo_redo_mark(true, 1), 2u);
    // A new call after an undo discards what was undone.
    da_undo_redo(true, false, 0);
    // One redo has made mark 1 and d1 active again. This call drops mark 2 and d2 and appends its
    // own record, giving three; the repeated cur_disk is not merged with the one before it.
    da_set(api_cur_disk, d1);
    EXPECT_EQ(records(), (std::vector<record>{{42, 1}, {32, d1}, {32, d1}}));
    EXPECT_TRUE(da_undo_redo_empty(true));
}

// Edits the live model behind the history's back and then forces a rebuild. Whatever the history
// does not hold must return to its baseline value, while identifiers and finished analyses are
// kept.
TEST(History, RebuildReplaysFromTheBaselines) {
    api_test::rig rig;
    da_start(start_record);
    api_test::rig::select_partition(1);
    holder* live = current_holder();
    uint32_t id = live->holder_id();
    uint64_t fs_len = da_get(api_fs_len);
    // A locked volume on the baseline copy of the partition.
    stddisk* disk = live->disk;
    // The baseline table is a separate copy whose partitions carry the same identifiers as the
    // live ones, which lets a recorded api_id find its partition again in a replay.
    holder* base = (*disk->baseline_table_ref())->entries[0].child;
    ASSERT_EQ(base->holder_id(), id);
    auto* handler = new sync_test::fake_handler;
    base->attach_volume_handler(handler);
    handler->state = 1;
    // Changes outside the history.
    live->parent_entry()->set_type(0x0C);
    // An arbitrary high value: the rebuild has to set the counter back to 218, so that partitions
    // created in a replay get the same identifiers as before.
    set_partition_id_counter(400);
    da_set(api_op_mark, 0);
    resizer::testing::FakeProcessors fakes({0, 1, 2, 3, 4, 5, 6, 7});

    // Nothing is undone here, so it is the non-zero value that forces the rebuild; the call with 0
    // at the end of the test leaves the history alone.
    da_set(api_discard_redo, 1);
    EXPECT_EQ(da_get(api_error), 0u);
    // Selects by number again and does not read through live, since the rebuild may have replaced
    // that holder.
    api_test::rig::select_partition(1);
    EXPECT_EQ(da_get(api_type), 0x06u);
    EXPECT_EQ(da_get(api_id), id);
    EXPECT_EQ(partition_id_counter(), 218u);
    EXPECT_EQ(da_get(api_fs_len), fs_len);
    EXPECT_TRUE(fakes.events.empty());  // analyses reused
    EXPECT_EQ(handler->state, 0u);
    EXPECT_EQ(handler->log(), std::vector<std::string>{"release_lock"});

    // With nothing undone and a zero value it does nothing.
    da_set(api_op_mark, 0);
    uint32_t length = history_length();
    da_set(api_discard_redo, 0);
    EXPECT_EQ(history_length(), length);
}

TEST(History, DeferredParameters) {
    api_test::rig rig;
    da_start(start_record);
    struct Row {
        const char* name;
        std::vector<record> stored;
        std::vector<record> reissued;
    } rows[] = {
        {"ascending order", {{73, 10}, {59, 5}, {53, 1}}, {{53, 1}, {59, 5}, {73, 10}}},
        {"disk forgets index, begin, primary",
         {{53, 1}, {59, 5}, {71, 1}, {73, 9}, {57, 2}},
         {{57, 2}, {73, 9}}},
        {"target forgets five",
         {{53, 1}, {57, 2}, {59, 5}, {71, 1}, {73, 9}, {72, 3}, {58, 7}},
         {{58, 7}, {72, 3}}},
        {"primary forgets index", {{53, 1}, {71, 1}}, {{71, 1}}},
        {"nothing stored", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A creation without a disk yet: it keeps every parameter, placed
        // or not, until one gives it a place.
        da_set(api_flush, 0);
        da_set(api_create, 0);
        // Removes the records of the flush and create calls, so that the comparisons see only the
        // row's own parameters.
        history_clear();
        EXPECT_EQ(da_set(api_store_resizes, 1), 0u);
        for (const record& x : r.stored) da_set(x.first, x.second);
        std::vector<record> expected = r.stored;  // every call is applied (and recorded) at once
        EXPECT_EQ(records(), expected);
        EXPECT_EQ(da_set(api_flush_resizes, 0), 0u);
        // The flush repeats the surviving parameters in ascending code order behind the originals.
        // For the first row, 73, 59, 53 are followed by 53, 59, 73, making six records.
        expected.insert(expected.end(), r.reissued.begin(), r.reissued.end());
        EXPECT_EQ(records(), expected);
        // Flushing again re-issues nothing.
        da_set(api_flush_resizes, 0);
        EXPECT_EQ(records(), expected);
    }
}

// Each step gives the error, whether a record is added and the depth afterwards. Pop with 0
// restores the code that was pushed, pop with another code writes the value there, and pop with
// the mark unwinds to it. Without a mark the whole stack still goes, with error 14.
TEST(History, ParameterStack) {
    api_test::rig rig;
    da_start(start_record);
    da_set(api_disk_num, 1);
    uint64_t disk = da_get(api_cur_disk);
    struct Step {
        uint32_t code;
        uint64_t value;
        uint32_t error;
        bool recorded;
        uint32_t depth;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"push records model codes only",
         {{api_push, api_cur_disk, 0, true, 1},
          {api_push, api_sort_letters, 0, false, 2},
          {api_pop, 0, 0, false, 1},
          {api_pop, 0, 0, true, 0}}},
        {"empty stack", {{api_pop, 0, 14, false, 0}, {api_pop, api_cur_disk, 14, false, 0}}},
        {"pop writes to the code it names",
         {{api_push, api_sort_letters, 0, false, 1}, {api_pop, api_sort_method, 0, false, 0}}},
        {"mark",
         {{api_push, api_stack_mark, 0, false, 1},
          {api_push, api_sort_method, 0, false, 2},
          {api_push, api_sort_number, 0, false, 3},
          {api_pop, api_stack_mark, 0, false, 0}}},
        {"no mark",
         {{api_push, api_sort_method, 0, false, 1},
          {api_push, api_sort_number, 0, false, 2},
          {api_pop, api_stack_mark, 14, false, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const Step& s : r.steps) {
            SCOPED_TRACE(std::to_string(s.code) + " " + std::to_string(s.value));
            uint32_t before = history_length();
            uint64_t result = da_set(s.code, s.value);
            EXPECT_EQ(da_get(api_error), s.error);
            EXPECT_EQ(history_length(), before + (s.recorded ? 1 : 0));
            if (s.recorded) {
                EXPECT_EQ(record(tail()->code, tail()->value), record(s.code, s.value));
            }
            // A push or pop that is not recorded answers 0 even when it succeeds, so the result
            // alone does not signal an error.
            EXPECT_EQ(result != 0, s.recorded);
            EXPECT_EQ(da_get(api_stack_len), s.depth);
        }
    }
    // Down to the mark, each entry is a pop of its own: a restored model
    // code is recorded as that pop, so that a replay restores it too.
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_cur_disk);
    uint32_t before = history_length();
    da_set(api_pop, api_stack_mark);
    // Two entries leave the stack but only one record is added, because the mark itself restores
    // nothing.
    EXPECT_EQ(history_length(), before + 1);
    EXPECT_EQ(record(tail()->code, tail()->value), record(api_pop, 0));
    // The values come back.
    EXPECT_EQ(da_get(api_sort_method), 7u);  // the letter mode written to the method
    // Moves the method away from 7, the value it shares with the letter mode, so that a mix-up of
    // the two would show in the checks below.
    da_set(api_sort_method, 3);
    da_set(api_cur_disk, disk);
    da_set(api_push, api_cur_disk);
    da_set(api_cur_disk, 0);
    da_set(api_pop, 0);
    EXPECT_EQ(da_get(api_cur_disk), disk);
    EXPECT_EQ(tail()->code, uint32_t(api_pop));  // not the write it made

    da_set(api_push_sort, 0);
    // The nine entries include a mark at the bottom: the single pop to the mark further down
    // succeeds and brings the depth to 0.
    EXPECT_EQ(da_get(api_stack_len), 9u);
    // All three settings are changed to values they did not have when pushed, so each check below
    // proves a real restore: the method, for example, goes from 3 to 4 and back to 3.
    da_set(api_sort_method, 4);
    da_set(api_sort_descending, 1);
    da_set(api_sort_letters, 2);
    da_set(api_pop, api_stack_mark);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(da_get(api_sort_method), 3u);
    EXPECT_EQ(da_get(api_sort_descending), 0u);
    EXPECT_EQ(da_get(api_sort_letters), 7u);
    EXPECT_EQ(da_get(api_stack_len), 0u);
    // Stopping the model empties the stack.
    da_set(api_push, api_cur_disk);
    da_stop();
    EXPECT_EQ(da_get(api_stack_len), 0u);
}

}  // namespace
