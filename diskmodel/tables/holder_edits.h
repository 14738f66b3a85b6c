#pragma once
#include <array>
#include <cstdint>

class da_computer;
class holder;
class stddisk;

// Edits of a holder's entry in its parent table. Each ends with a
// re-synchronisation of the holder's computer; with write the table is
// marked changed and the re-synchronisation writes the holder's disk.
// Holders without a parent table are left alone.

void set_type(holder& h, uint8_t type, bool write);
// Hidden states: 0 visible, 1 hidden by type, 2 hidden by clearing the type.
// With write the volume handler is told: it is dismounted on entering state
// 2 and mounted on leaving it.
void set_hidden_state(holder& h, uint32_t state, bool write);
// The state for every partition of a computer, or of one disk when given;
// other holders become visible. One re-synchronisation at the end.
void set_all_hidden_states(da_computer* computer, stddisk* disk, uint32_t state, bool write);
// Moves the holder's entry to another index of its table, opening the gap
// with make_entry_free.
void set_index(holder& h, uint8_t index, bool write);
// The boot flags of the holder's primary table (none for another table).
std::array<uint8_t, 4> boot_flags(const holder& h);
// Puts back the boot flags a primary table had before one of its entries
// was removed and re-created as the holder: the table written in between
// lacked the entry, and a table written without an active entry makes
// another one active. The holder's own entry takes `own`.
void restore_boot_flags(holder& h, const std::array<uint8_t, 4>& flags, uint8_t own, bool write);
