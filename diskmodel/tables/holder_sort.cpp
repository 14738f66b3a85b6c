/*
 * Selects holders from all disks and links them in a chosen order by insertion sort. Holders are
 * compared only with others of the same disk, so disks stay grouped in the order of the walk. The
 * links live in the holders themselves, so only one sorted list can exist at a time: building or
 * freeing one clears the links of any other. The shared parameters take effect only when the list
 * is rebuilt.
 */
#include "diskmodel/tables/holder_sort.h"

#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/table_holder.h"

namespace {

uint32_t sort_key(const holder& h, const sort_parameters& p) {
    return p.number ? h.partition_number(p.numbers) : h.drive_letter(p.letters);
}

bool has_key(const holder& h, const sort_parameters& p) {
    return sort_key(h, p) != (p.number ? no_number : no_letter);
}

// The comparison is strict, so with equal keys the new holder goes behind the one already linked.
bool greater(uint32_t other, uint32_t mine, bool descending) {
    return descending ? other < mine : other > mine;
}

// Whether the new holder n goes before o (a holder of the same disk).
bool precedes(const holder& n, const holder& o, const sort_parameters& p) {
    bool desc = p.descending != 0;
    switch (p.method) {
    case sort_by_letter:
        // The order within a disk is partitions with a key, partitions without one, tables, then
        // free areas; descending reverses only the first group. With C and F linked, a new D is
        // placed before F.
        if (n.is_partition()) {
            if (!o.is_partition() || !has_key(o, p)) return true;
            return has_key(n, p) && greater(sort_key(o, p), sort_key(n, p), desc);
        }
        if (!n.is_table()) return o.is_free();
        return !o.is_partition();
    case sort_by_walk:
        // Free areas come last in either direction, whatever their walk position.
        if (o.is_free()) return true;
        return !n.is_free() && greater(o.walk_position, n.walk_position, desc);
    case sort_by_start: return greater(o.start, n.start, desc);
    case sort_by_size:
        if (o.size != n.size) return greater(o.size, n.size, desc);
        return greater(o.start, n.start, desc);
    }
    return false;
}

bool kept(const holder& h, const sort_parameters& p) {
    if (!h.disk || !h.disk->computer) return false;
    if (p.disk && h.disk != p.disk) return false;
    if (p.computer && h.disk->computer != p.computer) return false;
    // The MBR and the deeper extended tables are bookkeeping; the first
    // table of a chain stands for the extended partition.
    bool chain_head = h.parent && h.parent->is_mbr();
    if (!p.advanced && h.is_table() && h.flags == 0 && !chain_head) return false;
    if (p.skipfree && h.is_free()) return false;
    return true;
}

}  // namespace

void reset_sort_parameters(sort_parameters& p) {
    da_computer* c = p.computer;
    p = sort_parameters{};
    p.computer = c;
}

void build_sorted_list(sorted_list& result, const sort_parameters& p) {
    // Old links must be gone before the first insertion, as the loop below follows them until
    // null.
    free_sorted_list(result);
    bool links = p.method >= sort_by_letter && p.method <= sort_by_size;
    for (holder* h = next_holder(nullptr, nullptr); h; h = next_holder(h, nullptr)) {
        if (!kept(*h, p)) continue;
        ++result.count;
        if (!links) continue;
        holder* after = nullptr;
        for (holder* o = result.first; o; o = o->sort_next) {
            // If nothing is preceded, the holder goes to the end of the list, which is how the
            // first holder of the next disk lands behind those of the disk before it.
            if (o->disk == h->disk && precedes(*h, *o, p)) break;
            after = o;
        }
        if (after) {
            h->sort_next = after->sort_next;
            after->sort_next = h;
        } else {
            h->sort_next = result.first;
            result.first = h;
        }
    }
}

void free_sorted_list(sorted_list& result) {
    // Links are cleared by walking the disks and not the list itself, so a list whose holders have
    // since been deleted can still be freed.
    for (holder* h = next_holder(nullptr, nullptr); h; h = next_holder(h, nullptr)) h->sort_next = nullptr;
    result = sorted_list{};
}

sort_parameters& sort_params() {
    static sort_parameters p;
    return p;
}

sorted_list& sorted_holders() {
    static sorted_list l;
    return l;
}

void rebuild_sorted_list() { build_sorted_list(sorted_holders(), sort_params()); }
