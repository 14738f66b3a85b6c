/*
 * Turns the gaps between a disk's listed holders into free-area holders and works out from them
 * which kinds of partition can be created. Both gap searches rest on used_areas, which gives the
 * occupied ranges in ascending order without overlaps. insert_free_areas has to run before
 * set_creatable_flags, which looks for the free areas in the holder list, and before
 * rebuild_free_area_copies, which copies them from there.
 */
#include "diskmodel/tables/free_areas.h"

#include <algorithm>
#include <vector>

#include "diskmodel/disks/chs.h"
#include "diskmodel/tables/chain_layout.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/disks/intrusive_list.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"

namespace {

struct used_area {
    uint64_t first, last;
};

// The listed ranges merged where they overlap, ascending; with skip_free
// without the free areas inserted before.
std::vector<used_area> used_areas(const stddisk& disk, bool skip_free) {
    std::vector<used_area> areas;
    for (const holder* h = disk.last_holder; h; h = h->prev) {
        if (skip_free && h->is_free()) continue;
        // A holder of size 0 still occupies its first sector.
        uint64_t last = uint64_t(h->start) + std::max<uint32_t>(h->size, 1) - 1;
        areas.push_back({h->start, last});
    }
    // The merge below compares each range only with the last merged one, which works only in
    // ascending order of start.
    std::sort(areas.begin(), areas.end(),
              [](const used_area& a, const used_area& b) { return a.first < b.first; });
    std::vector<used_area> merged;
    for (const used_area& a : areas) {
        // Ranges 0-99 and 50-149 become 0-149, while 150-199 only touches and stays apart. The
        // larger end is kept because a range may lie wholly inside the one before.
        if (!merged.empty() && a.first <= merged.back().last)
            merged.back().last = std::max(merged.back().last, a.last);
        else
            merged.push_back(a);
    }
    return merged;
}

// Each free area is tested over its full length, so one that would fit only in part does not
// count.
bool some_free_area(const stddisk& disk, bool (*fits)(const stddisk&, uint32_t, uint32_t)) {
    for (const holder* h = disk.first_holder; h; h = h->next)
        if (h->is_free() && h->size != 0 && fits(disk, h->start, h->start + h->size - 1)) return true;
    return false;
}

}  // namespace

free_area_summary insert_free_areas(stddisk& disk) {
    free_area_summary summary;
    std::vector<used_area> used = used_areas(disk, false);
    const chs_address& g = disk.geometry;
    // Works on a snapshot of the used ranges, so inserting holders does not disturb the loop. Each
    // gap is the one after range i: sectors before the first range are not considered, and an
    // empty list yields no free area.
    for (size_t i = used.size(); i-- > 0;) {
        uint64_t gap_start = used[i].last + 1;
        uint64_t gap_end = i + 1 < used.size() ? used[i + 1].first - 1 : disk.last_sector;
        gap_end = std::min<uint64_t>(gap_end, disk.last_sector);
        if (gap_start > disk.last_sector || gap_start > gap_end) continue;
        // Trial ends for the alignment; the area itself keeps the unrounded gap_start. With 255
        // heads and 63 sectors a track, a gap 100-40000 has a track start at 126 and its last
        // cylinder end at 32129, so the area is 100-32129, 32030 sectors long.
        uint32_t first = uint32_t(gap_start);
        uint32_t last = uint32_t(gap_end);
        if (!lba_align(step_round_up_track, first, g) || !lba_align(step_round_down_cylinder_end, last, g) ||
            first > last || last < gap_start)
            continue;
        auto* area = new holder(&disk, uint32_t(gap_start), uint32_t(last - gap_start + 1), 0, nullptr);
        // From here the holder list owns the area; detach_holders deletes it when the list is next
        // rebuilt.
        holder_list_insert_sorted(disk, area);
        summary.any = true;
        uint32_t cylinder = area->start;
        if (lba_align(step_round_up_cylinder, cylinder, g) && cylinder <= last) summary.cylinder_start = true;
    }
    return summary;
}

std::optional<sector_span> unused_span_around(const stddisk& disk, uint32_t first, uint32_t last) {
    uint64_t low = 0;
    uint64_t high = disk.last_sector;
    // With 0-62 and 1000-1999 in use, the range 100-200 gives the span 63-999. Ranges come in
    // ascending order, so low ends at the nearest one before, and the minimum keeps high at the
    // nearest one after.
    for (const used_area& a : used_areas(disk, true)) {
        if (a.last < first)
            low = a.last + 1;
        else if (a.first > last)
            high = std::min<uint64_t>(high, a.first - 1);
        else
            return std::nullopt;  // something listed lies inside the range
    }
    // A used range after the request leaves high at or beyond last, so this fails only for a
    // request past the disk's end.
    if (last > high) return std::nullopt;
    return sector_span{uint32_t(low), uint32_t(high)};
}

void set_creatable_flags(stddisk& disk, const free_area_summary& free) {
    bool logical = false;
    bool fat_or_full = false;
    bool primary = false;
    table_holder* mbr = disk.root_table();
    // Without a valid MBR or any free area all three flags are stored as false.
    if (mbr && mbr->valid && free.any) {
        for (const table_entry& e : mbr->entries) {
            // A slot whose partition is flagged removed counts as empty, since it will be by the
            // time the tables are written.
            if (e.empty() || (e.child && e.child->removed == 2)) {
                logical = true;
                primary = true;
            } else if (is_extended_type(e.type())) {
                logical = true;
            } else if (is_fat_or_ntfs_type(e.type())) {
                fat_or_full = true;
            }
        }
        if (!primary) fat_or_full = true;
        // Primary is left alone here; only the other two need a free area with a cylinder start.
        if (!free.cylinder_start) {
            logical = false;
            fat_or_full = false;
        }
        // A kind counts only where some free area takes it beside the
        // extended chains.
        logical = logical && some_free_area(disk, logical_fits);
        primary = primary && some_free_area(disk, primary_fits);
    }
    disk.set_logical_creatable(logical);
    disk.set_fat_or_full(fat_or_full);
    disk.set_primary_creatable(primary);
}

// The copies are separate objects, so they outlive the deletion of the listed free areas. They go
// stale when the list changes, until this runs again.
void rebuild_free_area_copies() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        list_delete_all<&holder::next, &holder::prev>(d->first_free, d->last_free);
        for (const holder* h = d->first_holder; h; h = h->next)
            if (h->is_free())
                list_push_back<&holder::next, &holder::prev>(d->first_free, d->last_free, new holder(*h));
    }
}
