#pragma once
#include <array>
#include <cstdint>

class stddisk;
class table_holder;

// The flags an entry is written with: the active entry a table settles on,
// and the hidden states a table sector can carry. The table writer and the
// view of a planned change both follow these, so that the view shows what
// the commit writes.

// A table written without an active data entry takes one: in the MBR the
// first FAT entry, else the first data entry, else the first used entry (an
// MBR without used entries keeps none); an EMBR keeps none. A table with an
// active data entry keeps its flags.
void settle_active_entry(table_holder& t);

// The entry of an MBR with these types (0: unused) that a table written
// without an active data entry makes active, by the rule above; -1 when
// no entry is used.
int mbr_active_choice(const std::array<uint8_t, 4>& types);

// Whether the sector of a table holds the extension record of real types:
// every EMBR does, the MBR when the disk's MBR carries one.
bool table_carries_record(const stddisk& disk, bool primary);

// Whether an entry of this type in the MBR (primary) or an EMBR can be
// written in the hidden state: 1 by the hidden form of its type (bit 4) or
// by the record, 2 by the record alone. Visible is always carried.
bool hidden_state_carried(const stddisk& disk, bool primary, uint8_t type, uint32_t state);
