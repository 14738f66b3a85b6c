/*
 * Restores the model and the selection after a refused call. mark_selection has to run before the
 * call; afterwards call_refused decides whether to take it back, and take_back_refused_call either
 * restores the saved selection or rebuilds the model and finds the selected holder again. Since a
 * rebuild replaces holder objects, the mark also records identity by identifier or position, which
 * holder_of resolves. follow_replaced_free_area uses the same mark to keep a free area selected
 * when its holder was replaced.
 */
#include "diskmodel/api/refused_call.h"

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_errors.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"

namespace {

// The figures of the refused recompute that say why it was refused: the
// free area, the limits, the range it asked for and the smallest volume it
// needed.
struct refusal_figures {
    // figures_of fills this struct by position, so the order of the members must match its
    // initializer list.
    uint32_t free_begin, free_size, minimum, maximum, smallest, full_begin, full_size;
    uint8_t free_valid, limits_valid, primary_locked, full_valid;
};

refusal_figures figures_of(OperationContext& c) {
    ContextOperation& o = c.op;
    // The smallest volume is worked out only for api_cannot_plan; other errors report 0.
    const uint32_t smallest = c.last_error == api_cannot_plan ? context_smallest_volume(c) : 0;
    return {o.free_begin, o.free_size, o.minimum,      o.maximum,      smallest,       o.full_begin,
            o.full_size,  o.free_valid, o.limits_valid, o.primary_locked, o.full_valid};
}

void show_figures(ContextOperation& o, const refusal_figures& f) {
    o.free_begin = f.free_begin;
    o.free_size = f.free_size;
    o.minimum = f.minimum;
    o.maximum = f.maximum;
    o.refused_smallest = f.smallest;
    o.free_valid = f.free_valid;
    o.limits_valid = f.limits_valid;
    o.primary_locked = f.primary_locked;
    o.full_begin = f.full_begin;
    o.full_size = f.full_size;
    o.full_valid = f.full_valid;
}

// Tries the strongest identity first: the open operation's holder, then the identifier, then the
// position on the disk. The last also compares the free state and requires a holder without an
// identifier, so that one that merely starts at the same sector is not taken.
holder* holder_of(const OperationContext& c, const selection_mark& m) {
    if (m.context_holder) return c.context_holder;
    if (m.holder_id) return find_holder_by_id(m.holder_id);
    if (!m.disk) return nullptr;
    for (holder* h = m.disk->first_holder; h; h = h->next)
        if (h->start == m.start && h->is_free() == m.free && !h->holder_id()) return h;
    return nullptr;
}

// Codes that select, mark or check and edit no holder, table or operation
// (find_interior is none: it flushes the open operation first).
bool edits_nothing(uint32_t code) {
    // A code listed here skips the rebuild, and its saved holder pointers are put back as they
    // are. Listing a code that does change holders would therefore keep its edits and could
    // restore a dangling pointer.
    switch (code) {
    case api_unknown:
    case api_computer_archive:
    case api_computer_local:
    case api_next_disk:
    case api_next_full:
    case api_open_local:
    case api_computer:
    case api_current:
    case api_cur_disk:
    case api_disk_num:
    case api_disk_data:
    case api_holder:
    case api_id:
    case api_path:
    case api_sup_index:
    case api_user_data:
    case api_op_mark:
    case api_push:
    case api_pop:
    case api_clear_flags: return true;
    default: return false;
    }
}

}  // namespace

selection_mark mark_selection(const OperationContext& c) {
    selection_mark m;
    m.selection = c.selection;
    m.computer = c.selection.computer;
    m.disk = c.selection.disk;
    const holder* h = c.selection.current_holder;
    if (!h) return m;
    // Tells an empty selection from one whose holder can't be found again; only a marked holder is
    // looked up after a rebuild.
    m.any = true;
    m.context_holder = c.context_open && h == c.context_holder;
    m.holder_id = h->holder_id();
    m.free = h->is_free();
    m.start = h->start;
    return m;
}

void follow_replaced_free_area(OperationContext& c, const selection_mark& before) {
    holder* const h = c.selection.current_holder;
    // Nothing to follow when no free area was selected or when the call itself moved the
    // selection.
    if (!before.free || !before.disk || h != before.selection.current_holder) return;
    // Addresses only: the holder may be gone, and another may have its
    // address.
    holder* at = nullptr;
    for (holder* x = before.disk->first_holder; x; x = x->next) {
        if (x == h && x->is_free() && x->start == before.start) return;
        // The first comparison keeps the unsigned subtraction from wrapping. For an old start of
        // 5000, an area at 4096 of size 2048 matches, since 904 is below 2048. The walk goes on
        // after a match because the unchanged area may still come later.
        if (x->is_free() && x->start <= before.start && before.start - x->start < x->size) at = x;
    }
    c.selection.current_holder = at;
}

// An error marked as kept does not count as a refusal unless model_refused is also set.
bool call_refused(const OperationContext& c) { return c.last_error && (c.model_refused || !c.error_kept); }

void take_back_refused_call(OperationContext& c, uint32_t code, const selection_mark& before) {
    // Saved first and put back last, so that nothing the rebuild does to them reaches the caller.
    const uint32_t error = c.last_error;
    const resizer::EngineMessage* message = c.last_message;
    if (edits_nothing(code) || error == api_unknown_code) {
        c.selection = before.selection;
        return;
    }
    const bool explains = code_property_of(code).operation_parameter() && c.context_open;
    // The figures must be copied before da_rebuild, which replays the history and with it the
    // operation they describe.
    const refusal_figures figures = explains ? figures_of(c) : refusal_figures{};
    da_rebuild();
    // As after an undo: the list is made again when it is asked for.
    clear_pending_operations();
    // The selection is restored after the rebuild because holder_of has to search the new holders.
    c.selection.computer = before.computer;
    c.selection.disk = before.disk;
    c.selection.current_holder = before.any ? holder_of(c, before) : nullptr;
    // The open state is tested again, since the figures belong only in an operation that is open
    // after the replay.
    if (explains && c.context_open) show_figures(c.op, figures);
    c.last_error = error;
    c.last_message = message;
}
