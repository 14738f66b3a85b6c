/*
 * Decides the active flag and the ways a hidden state can be stored, working on entries in memory
 * without touching the disk.
 */
#include "diskmodel/tables/written_flags.h"

#include "base/partition_types.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/table_holder.h"

// Types 05, 83, 06, 0 choose index 2, types 05, 83, 0, 0 index 1, and a lone 05 index 0.
int mbr_active_choice(const std::array<uint8_t, 4>& types) {
    for (int i = 0; i < 4; ++i)
        if (is_fat_type(types[i])) return i;
    for (int i = 0; i < 4; ++i)
        if (types[i] != 0 && !is_extended_type(types[i])) return i;
    for (int i = 0; i < 4; ++i)
        if (types[i] != 0) return i;
    // A table without used entries keeps none active: an emptied entry is
    // sixteen zero bytes.
    return -1;
}

void settle_active_entry(table_holder& t) {
    // An active flag on a link or an empty entry does not count, and is cleared below unless that
    // entry is chosen.
    for (const table_entry& e : t.entries)
        if (!e.empty() && !is_extended_type(e.type()) && (e.boot() & 0x80)) return;
    int chosen = -1;
    if (t.is_mbr()) {
        std::array<uint8_t, 4> types{};
        for (int i = 0; i < 4; ++i) types[i] = t.entries[i].type();
        chosen = mbr_active_choice(types);
    }
    for (int i = 0; i < 4; ++i) t.entries[i].set_boot(i == chosen ? 0x80 : 0);
}

bool table_carries_record(const stddisk& disk, bool primary) { return !primary || disk.is_mbr_ext(); }

bool hidden_state_carried(const stddisk& disk, bool primary, uint8_t type, uint32_t state) {
    // Hidden state 2, or state 1 on a type that is not hideable, depends on the record.
    if (state == 0 || (state == 1 && is_hideable_type(type))) return true;
    return table_carries_record(disk, primary);
}
