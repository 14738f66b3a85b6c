// The partition commands through the API, live and in a replay: the open
// context operation, volume letters and the pending operations they queue.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/sync_fixture.h"
#include "resizer/testsupport/fake_processors.h"

namespace partition_commands_test {

namespace {

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// The fixture with recording on. Scripted, the FAT16 processor takes every
// partition (p1 has type 06), so that each has a kind with a label.
struct commands_rig : api_test::rig {
    std::optional<resizer::testing::FakeProcessors> fakes;
    explicit commands_rig(bool scripted = true) {
        if (scripted) fakes.emplace(std::initializer_list<resizer::FileSystemKind>{resizer::kKindFAT16});
        da_start(0x100);
        da_set(api_tmp, 0);
    }
};

// Selects the first disk's partition with this mode-0 number and answers
// its identifier (every model of a process reads new identifiers).
uint32_t select(uint32_t number) {
    api_test::rig::select_partition(number);
    return get(api_id);
}

PartitionRecord* record_of(uint32_t id) { return holder_descriptor(find_holder_by_id(id)); }

// A partition the open operation only plans: each command changes the
// operation's choice.
TEST(PartitionCommands, OpenContextTakesTheChoice) {
    commands_rig r;
    da_set(api_disk_num, 1);
    da_set(api_create, 0);
    da_set(api_primary, 1);
    da_set(api_fs, 0);
    ASSERT_EQ(get(api_error), 0u);
    const ContextOperation& o = operation_context().op;
    struct row {
        uint32_t code, value, error;
    } const rows[] = {
        {api_type, 0x0F, 17}, {api_type, 0x05, 17}, {api_type, 0, 0},    {api_type, 0x07, 0},
        {api_type, 0xEE, 22}, {api_type, 0x1EE, 22}, {api_hidden, 255, 6}, {api_hidden, 3, 6},
        {api_hidden, 1, 0},   {api_active, 0, 0},    {api_index, 3, 0},    {api_letter, 'G', 0},
    };
    for (const row& x : rows) {
        da_set(x.code, x.value);
        EXPECT_EQ(get(api_error), x.error) << x.code << " " << x.value;
    }
    EXPECT_EQ(get(api_context_op), 9u);
    EXPECT_EQ(o.type, 0x07);
    EXPECT_EQ(o.hidden, 1);
    EXPECT_EQ(o.active, 1);
    EXPECT_EQ(o.index, 3);
    EXPECT_EQ(o.letter, 'G');
    EXPECT_EQ(o.letter_pending, 1);
    EXPECT_EQ(o.changed, 1);
    // The label goes into the operation's parameters.
    auto* label = new uint8_t[64]{'N', 'E', 'W'};
    da_set(api_label, reinterpret_cast<uintptr_t>(label));
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(operation_context().params.label_given, 1);
    EXPECT_EQ(operation_context().params.label[2], 'W');
    // Nothing of the disk changed: the operation is still open.
    EXPECT_EQ(get(api_context_op), 9u);
}

TEST(PartitionCommands, ChecksAndTheirOrder) {
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, uint64_t>> calls;
        uint32_t error;
    } const rows[] = {
        {"no holder", {{api_id, 0}, {api_active, 0}}, 7},
        {"a free area is no partition", {{api_disk_num, 1}, {api_find_interior, 1}, {api_hidden, 1}}, 7},
        {"wipe takes a free area", {{api_disk_num, 1}, {api_find_interior, 1}, {api_wipe, 1}}, 0},
        {"wipe of nothing", {{api_id, 0}, {api_wipe, 1}}, 7},
        {"wipe with no passes does nothing", {{api_id, 0}, {api_wipe, 0}}, 0},
        {"lba_flag without a disk", {{api_id, 0}, {api_cur_disk, 0}, {api_lba_flag, 1}}, 3},
        {"type 0 outside a context", {{api_disk_num, 1}, {api_current, 2}, {api_type, 0}}, 17},
        {"no protective type outside a context", {{api_disk_num, 1}, {api_current, 2}, {api_type, 0xEE}}, 22},
        {"no hidden state past 2", {{api_disk_num, 1}, {api_current, 2}, {api_hidden, 255}}, 6},
        {"a swap partition has no label", {{api_disk_num, 1}, {api_current, 6}, {api_label, 0}}, 13},
        {"user_property needs nothing", {{api_id, 0}, {api_user_property, 5}}, 0},
    };
    for (const row& x : rows) {
        commands_rig r(false);
        for (auto [code, value] : x.calls) {
            if (code == api_label) value = reinterpret_cast<uintptr_t>(new uint8_t[64]{'A'});
            da_set(code, value);
        }
        EXPECT_EQ(get(api_error), x.error) << x.name;
    }
    // A disk that cannot be written refuses every edit, but letter.
    commands_rig r;
    find_holder_by_id(select(2))->disk->writable = false;
    for (uint32_t code : {api_active, api_hidden, api_index, api_type, api_wipe}) {
        da_set(code, 1);
        EXPECT_EQ(get(api_error), 22u) << code;
    }
    da_set(api_letter, 'G');
    EXPECT_EQ(get(api_error), 0u);
}

// A hidden state the partition's table cannot carry is refused with error
// 22 and changes nothing, given by `hidden` (outside the context or in it)
// or left by `type`: an MBR without the extension record hides a FAT or
// NTFS type by its hidden form alone, and clears no type. EMBRs, and an MBR
// with the record, carry every state.
TEST(PartitionCommands, HiddenStatesTheTableCannotCarryAreRefused) {
    struct row {
        const char* name;
        uint32_t number;  // the fixture's partition, by its mode-0 number
        bool record;      // the disk's MBR carries the extension record
        bool in_context;  // given to a context opened on the partition
        std::vector<std::pair<uint32_t, uint64_t>> calls;
        uint32_t error;  // of the last call
    } const rows[] = {
        {"FAT16 primary hidden by its type", 1, false, false, {{api_hidden, 1}}, 0},
        {"FAT16 primary hidden by clearing its type", 1, false, false, {{api_hidden, 2}}, 22},
        {"Linux primary hidden", 2, false, false, {{api_hidden, 1}}, 22},
        {"Linux primary hidden by clearing its type", 2, false, false, {{api_hidden, 2}}, 22},
        {"Linux primary hidden in its context", 2, false, true, {{api_hidden, 1}}, 22},
        {"FAT16 primary hidden by clearing its type in its context", 1, false, true, {{api_hidden, 2}}, 22},
        {"hidden FAT16 primary given a type without a hidden form", 1, false, false,
         {{api_hidden, 1}, {api_type, 0x83}}, 22},
        {"hidden FAT16 primary given another FAT type", 1, false, false, {{api_hidden, 1}, {api_type, 0x0e}}, 0},
        {"Linux primary hidden, the MBR with the record", 2, true, false, {{api_hidden, 1}}, 0},
        {"FAT16 primary hidden by clearing its type, the MBR with the record", 1, true, false, {{api_hidden, 2}},
         0},
        {"swap logical hidden", 6, false, false, {{api_hidden, 1}}, 0},
        {"FAT32 logical hidden by clearing its type", 5, false, false, {{api_hidden, 2}}, 0},
    };
    for (const row& x : rows) {
        SCOPED_TRACE(x.name);
        commands_rig r(false);
        const uint32_t id = select(x.number);
        holder* h = find_holder_by_id(id);
        h->disk->set_mbr_ext(x.record);
        if (x.in_context) da_set(api_context, 0);
        uint32_t hidden = 0;
        uint8_t type = 0;  // before the last call
        for (auto [code, value] : x.calls) {
            type = uint8_t(get(api_type));
            da_set(code, value);
            if (code == api_hidden && get(api_error) == 0) hidden = uint32_t(value);
        }
        EXPECT_EQ(get(api_error), x.error);
        da_set(api_flush, 0);
        h = find_holder_by_id(id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->hidden_state(), hidden);
        if (x.error) {
            EXPECT_EQ(h->partition_type(), type);
        }
    }
}

// The computer keeps volume letters (mode 7); F belongs to another volume.
TEST(PartitionCommands, VolumeLetters) {
    constexpr uint32_t all = 0x00FFFFFFu;
    auto bit = [](char l) { return 1u << (l - 'C'); };
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        uint32_t mask;
        uint8_t letter;  // the volume's
        uint8_t pending;
    } const rows[] = {
        {"no letter asked for explicitly", {{api_letter, 'A'}}, all & ~bit('F'), 0, 1},
        {"a letter of another volume is not given", {{api_letter, 'F'}}, all & ~bit('F'), 0, 1},
        {"a free letter leaves the mask", {{api_letter, 'G'}}, all & ~bit('F') & ~bit('G'), 'G', 1},
        // Made FAT first: the Linux type has no hidden form in this MBR.
        {"hiding gives it back", {{api_letter, 'G'}, {api_type, 0x06}, {api_hidden, 1}}, all & ~bit('F'), 0, 0},
        {"a FAT type keeps it", {{api_letter, 'G'}, {api_type, 0x06}}, all & ~bit('F') & ~bit('G'), 'G', 0},
        {"a type without letters gives it back",
         {{api_letter, 'G'}, {api_type, 0x07}},
         all & ~bit('F'),
         0,
         0},
    };
    for (const row& x : rows) {
        commands_rig r;
        da_computer* local = local_computer::instance();
        local->volume_letter_mode = 7;
        local->free_letters = all & ~bit('F');
        auto* handler = new sync_test::fake_handler;
        uint32_t id = select(2);
        find_holder_by_id(id)->attach_volume_handler(handler);
        for (auto [code, value] : x.calls) {
            da_set(code, value);
            EXPECT_EQ(get(api_error), 0u) << x.name;
        }
        EXPECT_EQ(local->free_letters, x.mask) << x.name;
        EXPECT_EQ(handler->letter, x.letter) << x.name;
        EXPECT_EQ(record_of(id)->letter_pending, x.pending) << x.name;
    }
}

TEST(PartitionCommands, TraceDiskTakesOnlyADiskOfTheModel) {
    commands_rig r;
    da_set(api_trace_disk, 1);
    EXPECT_EQ(da_get(api_trace_disk), 0u);
    da_set(api_disk_num, 1);
    uint64_t disk = da_get(api_disk_object);
    da_set(api_trace_disk, disk);
    EXPECT_EQ(da_get(api_trace_disk), disk);
}

struct h8_call {
    uint32_t id, old_value, new_value, stored;
};
std::vector<h8_call> h8_calls;
void record_property(uint32_t id, uint32_t* old_copy, uint32_t* new_copy, uint32_t* stored, uint32_t* extra) {
    h8_calls.push_back({id, *old_copy, *new_copy, *stored});
    *old_copy += 100;
    *new_copy += 200;
    *stored += 1;
    *extra = 55;
}

TEST(PartitionCommands, ReplayQueuesOneOperationEach) {
    commands_rig r;
    uint32_t id = select(1);
    ASSERT_EQ(record_of(id)->descriptor.fs, resizer::kKindFAT16);
    auto* label = new uint8_t[64]{'D', 'A', 'T', 'A'};
    uint32_t serial = 0;
    const std::vector<std::pair<uint32_t, uint64_t>> script = {
        {api_active, 0},   {api_hidden, 1},        {api_index, 3},
        {api_type, 0x07},  {api_letter, 'G'},      {api_label, reinterpret_cast<uintptr_t>(label)},
        {api_lba_flag, 1}, {api_user_property, 7}, {api_wipe, 2},
    };
    for (auto [code, value] : script) {
        uint32_t s = uint32_t(da_set(code, value));
        EXPECT_EQ(get(api_error), 0u) << code;
        if (code == api_user_property) serial = s;
    }
    user_property_record_hook_set(record_property);
    h8_calls.clear();
    da_set(api_op_mode, 1);
    user_property_record_hook_set(nullptr);

    std::vector<uint32_t> codes;
    for (const PendingOperation* op = first_pending_operation(); op; op = op->next) codes.push_back(op->code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{2, 36, 53, 48, 41, 39, 40, 50, 51}));
    std::vector<const PendingOperation*> ops;
    for (const PendingOperation* op = first_pending_operation(); op; op = op->next) ops.push_back(op);
    ASSERT_EQ(ops.size(), 9u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(ops[i]->code);
        ASSERT_NE(ops[i]->first, nullptr);
        ASSERT_NE(ops[i]->second, nullptr);
        EXPECT_EQ(ops[i]->first->copy.holder_id(), id);
        EXPECT_EQ(ops[i]->second->copy.holder_id(), id);
    }
    EXPECT_EQ(ops[0]->second->active_primary, 1);
    EXPECT_EQ(ops[1]->first->hidden_state, 0u);
    EXPECT_EQ(ops[1]->second->hidden_state, 1u);
    EXPECT_EQ(ops[2]->first->copy.index, 0);
    EXPECT_EQ(ops[2]->second->copy.index, 3);
    EXPECT_EQ(ops[3]->first->type, 0x04);
    EXPECT_EQ(ops[3]->second->type, 0x07);
    EXPECT_EQ(ops[4]->first->copy.holder_id(), id);
    EXPECT_EQ(ops[5]->first->descriptor.label[0], 0);
    EXPECT_EQ(ops[5]->second->descriptor.label[0], 'D');
    // lba_flag shows the disk's partition-table root.
    ASSERT_NE(ops[6]->first, nullptr);
    ASSERT_NE(ops[6]->second, nullptr);
    EXPECT_EQ(ops[6]->first->copy.start, 0u);
    EXPECT_EQ(ops[6]->second->copy.size, 1u);
    // user_property: the root before, the holder after, and what H8 left.
    ASSERT_EQ(h8_calls.size(), 1u);
    EXPECT_EQ(h8_calls[0].id, serial);
    EXPECT_EQ(h8_calls[0].old_value, 0u);
    EXPECT_EQ(h8_calls[0].new_value, 7u);
    EXPECT_EQ(h8_calls[0].stored, 7u);
    ASSERT_NE(ops[7]->first, nullptr);
    EXPECT_EQ(ops[7]->first->copy.start, 0u);
    ASSERT_NE(ops[7]->second, nullptr);
    EXPECT_EQ(ops[7]->second->copy.holder_id(), id);
    EXPECT_EQ(ops[7]->value_a, 100u);
    EXPECT_EQ(ops[7]->value_b, 207u);
    EXPECT_EQ(ops[7]->weight, 55u);
    EXPECT_EQ(operation_context().user_property, 8u);
    // wipe: the partition before and the passes.
    ASSERT_NE(ops[8]->first, nullptr);
    EXPECT_EQ(ops[8]->second, nullptr);
    EXPECT_EQ(ops[8]->parameter, 2u);
}

}  // namespace

}  // namespace partition_commands_test
