#pragma once
#include <array>
#include <utility>
#include <cstdint>
#include <memory>
#include <optional>

#include "diskmodel/disks/chs.h"
#include "resizer/generic/descriptor.h"

class holder;
class stddisk;
class table_holder;
struct HolderSnapshot;
struct OperationContext;
struct PartitionRecord;
struct AnalysisRecord;

// The kinds of partition operation the context prepares.
enum context_kind : uint32_t {
    context_kind_context = 6,  // move, resize or convert in place
    context_kind_copy = 7,
    context_kind_copy_create = 8,  // shaped like the source, formatted
    context_kind_create = 9,
    context_kind_format = 56,
    context_kind_undelete = 74,
};

// The one partition operation being prepared: what was asked for, where it
// will lie and the figures computed for it.
struct ContextOperation {
    ContextOperation();
    ~ContextOperation();
    ContextOperation(const ContextOperation&) = delete;
    ContextOperation& operator=(const ContextOperation&) = delete;

    // Owned by the context while it has no holder of its own; otherwise the
    // holder's record.
    PartitionRecord* record = nullptr;
    resizer::PartitionDescriptor descriptor;

    chs_address geometry;
    uint8_t changed = 0;
    holder* source = nullptr;
    uint8_t format_requested = 0;
    uint8_t clone = 0;
    uint32_t undelete = 0;
    uint32_t kind = 0;
    std::unique_ptr<HolderSnapshot> before;
    stddisk* target_disk = nullptr;
    uint32_t begin = 0;  // of the whole range, EBR track included; 0 anywhere
    uint32_t size = 0;   // 0 as large as possible
    uint8_t active = 0;
    uint8_t hidden = 0;
    uint8_t primary = 0;
    uint8_t index = 4;
    uint8_t type = 0;
    uint8_t bigend = 0;
    holder* target = nullptr;
    stddisk* saved_disk = nullptr;
    uint32_t saved_begin = 0, saved_size = 0;
    uint8_t saved_primary = 0, saved_active = 0, saved_index = 4;
    uint8_t letter = 0;
    uint8_t letter_pending = 0;
    uint8_t volume_letter = 0;
    uint32_t volume_letter_computer = 0;
    uint32_t free_begin = 0, free_size = 0;
    uint8_t primary_locked = 0, free_valid = 0;
    uint32_t minimum = 0, maximum = 0;
    uint8_t limits_valid = 0;
    uint32_t full_begin = 0, full_size = 0;
    uint8_t full_valid = 0, filled = 0;
    uint32_t place_begin = 0, place_size = 0;
    uint32_t table_gap = 0;  // EBR track before a logical partition's data
    uint8_t lba_allowed = 0;
    uint8_t restore = 0;
    // The partition a `context` edits, as it was when the operation opened
    // (no disk: the operation makes a new partition). Its begin is kept to
    // the sector while the requested begin is its own, and the unused
    // sectors around it form one free area whose ends are not rounded.
    stddisk* edited_disk = nullptr;
    uint32_t edited_begin = 0;  // of the whole range
    uint32_t edited_data_begin = 0, edited_data_size = 0;
    uint8_t edited_primary = 0;
    // The primary table's entries as they were before the partition shown
    // for the operation took its entry (which may shift others): each new
    // placement starts again from them, as the one creation a commit makes.
    const table_holder* entries_table = nullptr;
    std::array<const holder*, 4> entries_before{};
    // The boot flags of the target disk's primary table, by partition, as
    // they were before the operation placed anything there. A placement
    // shown in the view settles the table's active entry as its writing
    // would; the next placement starts again from these flags, so that the
    // view settles on what the one placement a commit makes writes, not on
    // a place the partition was shown in before.
    const table_holder* boot_table = nullptr;
    std::array<std::pair<const holder*, uint8_t>, 4> boot_before{};
    std::array<uint8_t, 4> boot_types{};  // the entries' types then
    uint8_t boot_own = 0;       // the edited partition's own flag there
    bool boot_held_own = false;  // whether the partition was in that table
    // The table's entries and whether it was due for writing then.
    std::array<std::array<uint8_t, 16>, 4> boot_raw{};
    std::array<uint32_t, 4> boot_hidden{};
    bool boot_edited = false, boot_changed = false;
    // Whether the deletion of the partition whose place the operation takes
    // rewrites that table at the commit, before the operation's placement.
    bool boot_rewritten = false;
    // After a refused parameter that could not be planned: the smallest
    // volume the refused request needed (0 when none).
    uint32_t refused_smallest = 0;
    // What the partition's own record held when a `context` opened on it:
    // a format drops the analysis at once, and an operation given up
    // without a place leaves the record as it found it.
    PartitionRecord* opened_record = nullptr;
    AnalysisRecord* opened_analysis = nullptr;
    uint8_t opened_boot_pointer = 0, opened_restore_from_image = 0;
    // The volume the pending operations leave on the partition, as its
    // record held it when the `context` opened: each place shown for the
    // operation itself writes its own figures into the record.
    resizer::PartitionDescriptor opened_volume;
};

// Opens an operation of the kind (6-9) and answers the kind opened.
uint32_t context_begin(OperationContext& c, uint32_t kind);
void context_recompute(OperationContext& c);
void context_flush(OperationContext& c);
// Finishes the operation: queues it during a replay; a live call changed
// the model already. False: it has no place, is refused and stays open.
bool context_apply(OperationContext& c);
// At the end of a replay: queues the operation still open as its flush
// would, and leaves it open, so that the list shows what the commit, which
// flushes it, performs.
void context_queue_open(OperationContext& c);
void context_set_target(OperationContext& c, holder* h);
// Makes the planned partition part of the model: the old one leaves its
// table, the new one is created (written when the execute flag is set).
void context_apply_to_model(OperationContext& c);
// The record the context works on; a record of its own is freed first.
void context_set_record(OperationContext& c, PartitionRecord* record);
void context_let_go(OperationContext& c);
// Lets go of an operation that never had a place, as if it had not been
// opened: the partition's record gets back what its parameters changed.
void context_give_up(OperationContext& c);
// A parameter code (55-74) on the open operation, opening one first.
void context_parameter(OperationContext& c, uint32_t code, uint64_t value);
bool context_needs_format(const OperationContext& c);
// The volume a move, resize or conversion starts from, as the run will find
// it: the one the pending operations on the partition leave, else the one
// on the disk. None where the operation makes a new volume.
std::optional<resizer::PartitionDescriptor> context_source_volume(const OperationContext& c);
// The block the engine is asked for when the volume is planned or copied
// from the source: a copy without a kind takes the source's own block, or
// none (asked for no other, it fails to plan).
uint8_t context_engine_block(const resizer::FormatParameters& p, const resizer::PartitionDescriptor& source);
uint8_t context_default_type(const OperationContext& c);
// Whether the operation is open on the current holder.
bool context_is_open_here(const OperationContext& c);
// The smallest partition (from the placement begin, rounded to a cylinder
// end, table gap included) the engine plans for the open operation when
// nothing limits its room; 0 when it plans none even then.
// Explains an operation that cannot be planned in its free area (error 5)
// and changes nothing.
uint32_t context_smallest_volume(OperationContext& c);
