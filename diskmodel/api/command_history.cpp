/*
 * Keeps the recorded calls in a doubly linked list with a cursor, g_redo, at the first undone
 * record. Undo and redo only move the cursor; da_rebuild then resets the model and replays from
 * the head up to it. Appending always links at the tail, so undone records must be discarded first
 * for a new one to be active.
 */
#include "diskmodel/api/command_history.h"

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"

namespace {

HistoryRecord* g_head = nullptr;
HistoryRecord* g_tail = nullptr;
HistoryRecord* g_redo = nullptr;
uint32_t g_serial = 0;

// Lock and unlock modes around a replay.
constexpr uint32_t relock_lock = 1;
constexpr uint32_t relock_unlock = 2;
constexpr uint32_t relock_release = 5;

// Frees what the record owns as well: a label's buffer, or the user property filed under its
// serial.
void release(HistoryRecord* r) {
    if (r->code == api_label)
        delete[] reinterpret_cast<uint8_t*>(uintptr_t(r->value));
    else if (r->code == api_user_property)
        user_property_release(r->serial);
    delete r;
}

bool is_mark(const HistoryRecord* r) { return r->code == api_op_mark; }

// The (n+1)-th operation mark before the redo position, or null.
HistoryRecord* mark_before(uint32_t n) {
    // The record at the cursor is already undone, so the search starts before it. Only marks count
    // n down.
    for (HistoryRecord* r = g_redo ? g_redo->prev : g_tail; r; r = r->prev)
        if (is_mark(r) && n-- == 0) return r;
    return nullptr;
}

// The code whose record a coalescing setting must follow.
uint32_t selection_code_for(uint32_t code) {
    switch (code) {
    case api_active:
    case api_hidden:
    case api_label:
    case api_type:
    case api_index: return api_id;
    case api_lba_flag: return api_cur_disk;
    default: return 0;
    }
}

// Drops a setting that the coming record replaces. With id 5, label, id 5 in the list, a new label
// removes the last two and follows the first id 5. One mark between label and selection goes too.
void coalesce(uint32_t code) {
    uint32_t selection = selection_code_for(code);
    if (!selection || !g_tail || g_tail->code != selection) return;
    HistoryRecord* r = g_tail->prev;
    if (r && is_mark(r)) r = r->prev;
    if (!r || r->code != code || !r->prev || r->prev->code != selection || r->prev->value != g_tail->value)
        return;
    // Borrows the redo cursor to cut off everything from the old setting on.
    g_redo = r;
    history_discard_redo();
}

void visit_baseline(holder* h, void (*fn)(holder&)) {
    if (!h) return;
    if (h->is_partition()) fn(*h);
    if (table_entry* entries = h->table_entries())
        for (int i = 0; i < 4; ++i) visit_baseline(entries[i].child, fn);
}

void for_each_baseline_holder(void (*fn)(holder&)) {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (table_holder** root = d->baseline_table_ref()) visit_baseline(*root, fn);
}

}  // namespace

uint32_t history_append(uint32_t code, uint64_t value) {
    coalesce(code);
    auto* r = new HistoryRecord;
    r->code = code;
    r->value = value;
    r->serial = ++g_serial;
    r->prev = g_tail;
    if (g_tail)
        g_tail->next = r;
    else
        g_head = r;
    g_tail = r;
    return r->serial;
}

void history_discard_redo() {
    if (!g_redo) return;
    g_tail = g_redo->prev;
    if (g_tail)
        g_tail->next = nullptr;
    else
        g_head = nullptr;
    for (HistoryRecord* r = g_redo; r;) {
        HistoryRecord* next = r->next;
        release(r);
        r = next;
    }
    g_redo = nullptr;
}

void history_clear() {
    // Makes every record undone, so the discard empties the list.
    g_redo = g_head;
    history_discard_redo();
}

void history_drop_head() {
    HistoryRecord* r = g_head;
    if (!r) return;
    // The cursor must not stay on a freed record.
    if (g_redo == r) g_redo = r->next;
    g_head = r->next;
    if (g_head)
        g_head->prev = nullptr;
    else
        g_tail = nullptr;
    release(r);
}

uint32_t history_length() {
    uint32_t n = 0;
    for (HistoryRecord* r = g_head; r; r = r->next) ++n;
    return n;
}

HistoryRecord* history_head() { return g_head; }
HistoryRecord* history_redo_position() { return g_redo; }

void da_undo_redo(bool redo, bool all, uint32_t n) {
    if (all) {
        g_redo = redo ? nullptr : g_head;
    } else if (!redo) {
        if (HistoryRecord* mark = mark_before(n)) g_redo = mark;
    } else if (g_redo) {
        // Stops at the (n+1)-th mark after the cursor, which stays undone; running off the end
        // leaves null, everything redone.
        HistoryRecord* r = g_redo;
        uint32_t marks = 0;
        while (r) {
            r = r->next;
            if (r && is_mark(r) && ++marks == n + 1) break;
        }
        g_redo = r;
    }
    da_rebuild();
    clear_pending_operations();
}

void da_discard_undone() { history_discard_redo(); }

bool da_undo_redo_empty(bool redo) { return redo ? g_redo == nullptr : mark_before(0) == nullptr; }

uint64_t da_undo_redo_mark(bool redo, uint32_t n) {
    if (!redo) {
        HistoryRecord* mark = mark_before(n);
        return mark ? mark->value : 0;
    }
    // Redo of n ends before a later mark, so the last operation it repeats is named by the n-th
    // mark after the cursor; n of 0 reads the cursor itself.
    HistoryRecord* r = g_redo;
    uint32_t marks = 0;
    while (r && marks < n) {
        r = r->next;
        if (r && is_mark(r)) ++marks;
    }
    return r && is_mark(r) ? r->value : 0;
}

void da_rebuild() {
    OperationContext& c = operation_context();
    // Volumes are relocked only when the whole history is active.
    bool relock = !c.no_relock && !g_redo;
    if (relock)
        for_each_baseline_holder([](holder& h) {
            if (h.volume_state() != 0) {
                h.lock_volume(relock_lock);
                h.unlock_volume(relock_unlock);
            }
        });
    uint8_t saved_tmp = c.tmp;
    // The replay queues the list afresh.
    clear_pending_operations();
    model_rebuild();
    context_reset(false, 1, false);
    c.tmp = 0;
    for (HistoryRecord* r = g_head; r && r != g_redo; r = r->next) {
        // Gives the replayed call the serial under which release() later frees its property.
        c.user_property_id = r->serial;
        api_replay_call(c, r->code, r->value);
        // Only a mismatch ends the replay; after other errors it goes on.
        if (c.last_error == api_mismatch) break;
    }
    // The commit flushes an operation still open at the end; the list shows
    // it, and it stays open for the front end to go on editing.
    context_queue_open(c);
    context_reset(false, 0, true);
    c.tmp = saved_tmp;
    if (relock)
        for_each_baseline_holder([](holder& h) {
            if (h.volume_state() & 1) h.unlock_volume(relock_release);
        });
}
