#pragma once
#include <cstdint>

class stddisk;
class table_holder;

// The flags an entry is written with. The table writer and the view of a
// planned change both follow these, so that the view shows what the commit
// writes.

// A table written without an active data entry takes one: in the MBR the
// first FAT entry, else the first data entry, else the first used entry (an
// MBR without used entries keeps none); an EMBR keeps none. A table with an
// active data entry keeps its flags.
void settle_active_entry(table_holder& t);

// Whether the sector of a table holds the extension record of real types:
// every EMBR does, the MBR when the disk's MBR carries one.
bool table_carries_record(const stddisk& disk, bool primary);
