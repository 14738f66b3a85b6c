#pragma once
// The running editor's cache of the sectors that its views stand on.
// Entries match by disk object and sector number, never by disk number.
#include <cstdint>
#include <vector>

#include "diskeditor/sve_sector.h"

class stddisk;
class sve_editor;
struct sve_position;

// The cached sector of the place's disk and current sector, or null.
sve_sector* cache_find(sve_editor& editor, const sve_position& place);
sve_sector* cache_find_sector(sve_editor& editor, const stddisk* disk, uint32_t number);
// Appends a new sector for the place (without looking for one); with
// add_reference its reference count is 1. Null while no editor window
// keeps the cache.
sve_sector* cache_create(sve_editor& editor, const sve_position& place, bool add_reference);
// The cached sector under a view's cursor, created with one reference when
// absent.
sve_sector* cache_sector_for(sve_editor& editor, const sve_position& place);
// Drops the place's cached sector: at once without drop_reference, else
// when its last reference goes (a sector without references goes at once).
void cache_release(sve_editor& editor, const sve_position& place, bool drop_reference);
// The cached sectors with changes, of that disk or (null) of every disk,
// in the order they came into the cache.
std::vector<sve_sector*> cache_changed_sectors(sve_editor& editor, const stddisk* disk);
// Reads count sectors from first into buffer, taking the current data of
// every cached sector of the disk instead of the disk's contents. On a
// failed transfer or an unreadable cached sector it shows the read-error
// box naming that sector and answers false.
bool cache_read(sve_editor& editor, stddisk* disk, uint32_t first, uint8_t* buffer, uint32_t count);
