#pragma once
#include <cstdint>

// Every recorded da_set call, oldest first. The records before the redo
// position are active; from it on they are undone.
struct HistoryRecord {
    HistoryRecord* next = nullptr;
    HistoryRecord* prev = nullptr;
    uint32_t code = 0;
    uint64_t value = 0;  // a label record owns its buffer
    uint32_t serial = 0;
};

// Appends a record, after replacing an earlier setting of the same
// property of the same selection; answers its serial. Serials rise through
// the whole process.
uint32_t history_append(uint32_t code, uint64_t value);
// Drops the undone records.
void history_discard_redo();
// Drops every record.
void history_clear();
// Drops the oldest record (the commit consumes the history as it goes).
void history_drop_head();
uint32_t history_length();
HistoryRecord* history_head();
HistoryRecord* history_redo_position();  // null: nothing undone

// Moves the redo position by operation marks (or to either end with all),
// rebuilds the model by a replay and empties the pending operations.
void da_undo_redo(bool redo, bool all, uint32_t n);
// Drops the undone records (history_discard_redo for front ends).
void da_discard_undone();
// Nothing to redo (redo), or no operation mark to undo back to.
bool da_undo_redo_empty(bool redo);
// The value of the operation mark an undo or redo of n would reach, all
// 64 bits of it (a front end may record a text's address).
uint64_t da_undo_redo_mark(bool redo, uint32_t n);

// Rebuilds the model from the baselines and replays the active history.
void da_rebuild();
