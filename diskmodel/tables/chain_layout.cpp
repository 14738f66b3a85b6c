#include "diskmodel/tables/chain_layout.h"

#include <algorithm>

#include "base/partition_types.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_holder.h"

namespace {

struct reach {
    uint64_t first = UINT64_MAX, last = 0;
    bool any() const { return first <= last; }
    void add(uint64_t f, uint64_t l) {
        first = std::min(first, f);
        last = std::max(last, l);
    }
    bool overlaps(uint64_t f, uint64_t l) const { return any() && f <= last && l >= first; }
};

bool chain_table_unknown(const table_holder& t) {
    return !t.valid || (t.flags & (holder_unreadable_flag | holder_no_signature_flag));
}

// A partition flagged removed is on its way out of the tables, and the
// extended boot record that holds nothing else goes with it.
bool leaves_tables(const table_entry& e) { return e.child && e.child->removed == 2; }

uint64_t entry_first_sector(const table_entry& e, uint64_t base) {
    return e.child ? e.child->start : e.start() + base;
}

// The reach of the chain below t as its tables will be written: from each
// extended boot record that holds a logical partition to that partition's
// end. A table whose contents are unknown keeps what its link gives it.
void add_chain_reach(const table_holder& t, uint32_t link_count, reach& x) {
    if (chain_table_unknown(t)) {
        if (link_count) x.add(t.start, uint64_t(t.start) + link_count - 1);
        return;
    }
    for (const table_entry& e : t.entries) {
        if (e.empty() || leaves_tables(e)) continue;
        if (is_extended_type(e.type())) {
            if (e.child && e.child->is_table())
                add_chain_reach(static_cast<const table_holder&>(*e.child), e.count(), x);
        } else if (e.count() != 0) {
            x.add(t.start, entry_first_sector(e, t.start) + e.count() - 1);
        }
    }
}

reach chain_reach_of(const table_holder& mbr, const table_holder& root) {
    reach x;
    add_chain_reach(root, mbr.entries[root.index].count(), x);
    return x;
}

// The first table of the chain a new logical partition at `first` joins;
// none when it starts a chain of its own.
const table_holder* chain_joined_at(const stddisk& disk, uint32_t first) {
    table_holder* t = nullptr;
    int entry = -1;
    if (!find_linking_entry(disk, first, t, entry)) return nullptr;
    if (t->is_mbr()) {
        const table_entry& link = t->entries[entry];
        return is_extended_type(link.type()) && link.child && link.child->is_table()
                   ? static_cast<const table_holder*>(link.child)
                   : nullptr;
    }
    while (t->parent && !t->parent->is_mbr()) t = t->parent;
    return t;
}

// Whether first..last reaches into the sectors from a logical partition's
// extended boot record to its end: a partition there would lie between
// that record and the partition it describes, and the chain's order by
// tables would no longer be its order on the disk.
bool inside_logical_reach(const stddisk& disk, uint64_t first, uint64_t last) {
    for (const holder* h = disk.first_holder; h; h = h->next) {
        if (!h->is_table()) continue;
        const auto& t = static_cast<const table_holder&>(*h);
        if (t.is_mbr() || chain_table_unknown(t)) continue;
        for (const table_entry& e : t.entries) {
            if (e.empty() || is_extended_type(e.type()) || leaves_tables(e) || e.count() == 0) continue;
            const uint64_t end = entry_first_sector(e, t.start) + e.count() - 1;
            if (first <= end && last >= t.start) return true;
        }
    }
    return false;
}

}  // namespace

bool find_linking_entry(const stddisk& disk, uint32_t start, table_holder*& table, int& entry) {
    for (holder* h = disk.last_holder; h; h = h->prev) {
        if (!h->is_table() || h->start >= start) continue;
        auto* t = static_cast<table_holder*>(h);
        for (int i = 0; i < 4; ++i) {
            if (is_extended_type(t->entries[i].type())) {
                table = t;
                entry = i;
                return true;
            }
        }
        for (int i : {1, 2, 3, 0}) {
            if (t->entries[i].empty()) {
                table = t;
                entry = i;
                return true;
            }
        }
    }
    return false;
}

bool logical_fits(const stddisk& disk, uint32_t first, uint32_t last) {
    const table_holder* mbr = disk.root_table();
    if (!mbr || inside_logical_reach(disk, first, last)) return false;
    const table_holder* root = chain_joined_at(disk, first);
    // A chain of its own spans the new partition alone.
    if (!root) return true;
    const reach now = chain_reach_of(*mbr, *root);
    if (!now.any()) return true;
    reach grown = now;
    grown.add(first, last);
    for (const table_entry& e : mbr->entries) {
        if (e.empty() || is_extended_type(e.type()) || leaves_tables(e) || e.count() == 0) continue;
        const uint64_t p_first = entry_first_sector(e, 0);
        const uint64_t p_last = p_first + e.count() - 1;
        if (grown.overlaps(p_first, p_last) && !now.overlaps(p_first, p_last)) return false;
    }
    return true;
}

bool primary_fits(const stddisk& disk, uint32_t first, uint32_t last) {
    const table_holder* mbr = disk.root_table();
    if (!mbr) return false;
    for (const table_entry& e : mbr->entries) {
        if (!is_extended_type(e.type()) || !e.child || !e.child->is_table()) continue;
        if (chain_reach_of(*mbr, static_cast<const table_holder&>(*e.child)).overlaps(first, last))
            return false;
    }
    return true;
}
