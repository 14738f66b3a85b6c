#pragma once
// Keyboard layouts: a layout turns a key code and the modifier state into
// the key's identifier and the keysym it types, and composes dead keys.
// Keysyms and identifiers are 16-bit X11 keysym values.
#include "graphics/input/layout_file.h"

#include <cstdint>

class GrKeyLayout {
public:
    virtual ~GrKeyLayout() = default;
    // The 8-unit name (not terminated when all 8 are used).
    virtual const char16_t* getName() = 0;
    // The key identifier of code (0 above 127 or without a record). The
    // keysym, when asked for, receives what the key types in this state;
    // when AltGr typed it, Alt and AltGr leave the state.
    virtual uint32_t translate(uint32_t code, uint32_t& state, uint32_t* keysym) = 0;
    // The identifier of the first key, in code order, that types keysym in
    // any plane; 0 when none does.
    virtual uint32_t findKey(uint32_t keysym) { return 0; }

    // Links of the keyboard's layout list.
    GrKeyLayout* next = nullptr;
    GrKeyLayout* previous = nullptr;
};

// A layout whose record lies in the keyboard's copy of the layout file.
class GrSmartKeyLayout : public GrKeyLayout {
public:
    // The record and its dead tables must outlive the layout; owned says
    // whether the layout deletes the record. Tables beyond
    // kbd_max_dead_tables are not kept.
    GrSmartKeyLayout(const kbd_layout_record* record, bool owned, const kbd_dead_head* const* tables,
                     uint32_t tableCount);
    ~GrSmartKeyLayout() override;
    GrSmartKeyLayout(const GrSmartKeyLayout&) = delete;
    GrSmartKeyLayout& operator=(const GrSmartKeyLayout&) = delete;

    const char16_t* getName() override;
    uint32_t translate(uint32_t code, uint32_t& state, uint32_t* keysym) override;
    uint32_t findKey(uint32_t keysym) override;
    // Index of the first dead table of keysym, or -1.
    virtual int32_t findDeadTable(uint32_t keysym);
    // The first pair of the table whose base is keysym replaces it: true;
    // false and keysym unchanged when the table has no such pair.
    virtual bool composeDead(int32_t table, uint32_t& keysym);

private:
    bool owned;
    const kbd_layout_record* record;
    const kbd_dead_head* deadTables[kbd_max_dead_tables] = {};
    uint32_t deadCount = 0;
    char16_t name[kbd_name_units + 1] = {};
};
