#pragma once
#include <cstdint>
#include <optional>

class stddisk;

struct free_area_summary {
    bool any = false;             // some free area was created
    bool cylinder_start = false;  // some free area contains a cylinder start
};

// Inserts the free areas between the listed holders into the disk's holder
// list. A gap becomes a free area when it holds a track start and a whole
// cylinder end after it; the area starts where the gap starts and ends at
// that cylinder end. Ranges that only touch leave no gap.
free_area_summary insert_free_areas(stddisk& disk);
struct sector_span {
    uint32_t first, last;
};
// The whole run of unused sectors that holds [first, last], neither end
// rounded: from the sector after the last listed holder before it to the
// sector before the first one after it, or the disk's last sector. Free
// areas do not count as used. None when a listed holder lies inside the
// range or it runs past the disk.
std::optional<sector_span> unused_span_around(const stddisk& disk, uint32_t first, uint32_t last);

// The disk's primary-creatable, logical-creatable and FAT-or-full flags,
// from its MBR and the free areas just inserted; a kind is creatable only
// when some free area takes it beside the extended chains.
void set_creatable_flags(stddisk& disk, const free_area_summary& free);

// Every disk's free-area copies := copies of the free areas of its holder
// list.
void rebuild_free_area_copies();
