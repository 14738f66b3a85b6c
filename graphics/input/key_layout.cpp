/*
 * Looks up what a key types in a fixed record and composes dead keys. The constructor copies the
 * name and the table pointers, but key entries and pairs are read in place on each call. The
 * caller passes the keysym from translate to findDeadTable, keeps the index, and gives it to
 * composeDead with the next keysym.
 */
#include "graphics/input/key_layout.h"

#include "graphics/input/gr_keyboard.h"

#include <algorithm>

GrSmartKeyLayout::GrSmartKeyLayout(const kbd_layout_record* r, bool o, const kbd_dead_head* const* tables,
                                   uint32_t tableCount)
    : owned(o), record(r) {
    deadCount = std::min(tableCount, kbd_max_dead_tables);
    std::copy(tables, tables + deadCount, deadTables);
    // The array has one zeroed unit more than the record's name, so an 8-unit name still ends in
    // zero.
    if (record)
        for (size_t i = 0; i < kbd_name_units; ++i) name[i] = char16_t(record->name[i].get());
}

GrSmartKeyLayout::~GrSmartKeyLayout() {
    if (owned) delete record;
}

const char16_t* GrSmartKeyLayout::getName() { return name; }

uint32_t GrSmartKeyLayout::translate(uint32_t code, uint32_t& state, uint32_t* keysym) {
    // This exit leaves keysym unwritten, so the caller sets it beforehand.
    if (code >= kbd_key_codes || !record) return 0;
    const kbd_key_entry& e = record->keys[code];
    bool shift = state & gr_state_shift;
    uint32_t sym;
    uint32_t key = e.key;
    if ((state & gr_state_num_lock) && (e.flags & kbd_num_key)) {
        // Shift undoes Num Lock: the key's ordinary meaning.
        if (shift) {
            sym = e.plain;
        } else {
            sym = e.altGr;
            key = e.altGrShift;
        }
    } else if (state & gr_state_alt_gr) {
        // Caps Lock inverts Shift: with both on, a kbd_caps key types altGr, not altGrShift.
        if ((state & gr_state_caps_lock) && (e.altGrFlags & kbd_caps)) shift = !shift;
        sym = shift ? e.altGrShift : e.altGr;
        // AltGr was spent on the character: the toolkit must not see Alt.
        if (sym) state &= ~(gr_state_alt | gr_state_alt_gr);
    } else {
        if ((state & gr_state_caps_lock) && (e.flags & kbd_caps)) shift = !shift;
        sym = shift ? e.shift : e.plain;
    }
    if (keysym) *keysym = sym;
    return key;
}

uint32_t GrSmartKeyLayout::findKey(uint32_t keysym) {
    if (!record || keysym == 0) return 0;
    for (const kbd_key_entry& e : record->keys) {
        if (e.plain == keysym || e.shift == keysym || e.altGr == keysym || e.altGrShift == keysym)
            return e.key;
    }
    return 0;
}

int32_t GrSmartKeyLayout::findDeadTable(uint32_t keysym) {
    for (uint32_t i = 0; i < deadCount; ++i)
        if (deadTables[i]->dead == keysym) return int32_t(i);
    return -1;
}

bool GrSmartKeyLayout::composeDead(int32_t table, uint32_t& keysym) {
    if (table < 0 || uint32_t(table) >= deadCount) return false;
    const kbd_dead_head* head = deadTables[table];
    // The pairs start right behind the 12-byte head; gr_layout_file_sound has checked their count
    // before parseLayouts builds a layout.
    auto pairs = reinterpret_cast<const kbd_dead_pair*>(head + 1);
    for (uint32_t j = 0; j < head->pairs; ++j) {
        if (pairs[j].base == keysym) {
            keysym = pairs[j].result;
            return true;
        }
    }
    return false;
}
