/*
 * Gives access to the little-endian fields of a table entry, copies tables between trees and
 * shifts entries to make room for a new one.
 */
#include "diskmodel/tables/table_holder.h"

#include "base/little_endian.h"

uint32_t table_entry::start() const { return le32(raw.data() + entry_start); }
void table_entry::set_start(uint32_t v) { put_le32(raw.data() + entry_start, v); }
uint32_t table_entry::count() const { return le32(raw.data() + entry_count); }
void table_entry::set_count(uint32_t v) { put_le32(raw.data() + entry_count, v); }

table_holder::table_holder(stddisk* d, uint32_t s, uint8_t i, table_holder* p) : holder(d, s, 1, i, p) {}

table_holder::table_holder(stddisk* d, const holder& source, table_holder* p) : holder(d, source, p) {
    size = 1;
    valid = source.table_valid();
    if (auto* t = dynamic_cast<const table_holder*>(&source)) {
        entries = t->entries;
        // The children belong to the source's tree; keeping the pointers would give them two
        // owners. The caller fills in copies.
        for (table_entry& e : entries) e.child = nullptr;
    }
}

uint32_t table_holder::partition_number(uint32_t mode) const {
    return mode == 0 && parent && parent->is_mbr() ? index + 1u : 0;
}

// With entries A, B, C, empty and index 1, the gap is found at 3: C moves to 3, B to 2, and entry
// 1 is cleared.
void make_entry_free(table_holder& table, uint8_t index) {
    if (index > 3 || table.entries[index].empty()) return;
    int free_at = -1;
    for (int i = int(index) - 1; i >= 0 && free_at < 0; --i)
        if (table.entries[i].empty()) free_at = i;
    for (int i = index + 1; i <= 3 && free_at < 0; ++i)
        if (table.entries[i].empty()) free_at = i;
    if (free_at < 0) return;
    int step = free_at < index ? 1 : -1;
    for (int i = free_at; i != index; i += step) {
        table.entries[i] = table.entries[i + step];
        if (holder* c = table.entries[i].child) c->index = uint8_t(i);
    }
    table.entries[index].clear();
}
