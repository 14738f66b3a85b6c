#pragma once
// The layout file "keyboard.kbd": a count of layouts, one fixed record per
// layout with a key entry for each of the 128 key codes, and after the
// records the dead-key tables, reached only through the offsets in the
// records. Little-endian throughout; offsets count from the file's start.
#include "base/le_field.h"

#include <cstddef>
#include <cstdint>

struct kbd_file_head {
    LittleEndian<uint16_t> count;  // layouts
    LittleEndian<uint16_t> unused;
};
static_assert(sizeof(kbd_file_head) == 4);

// Key entry flags.
constexpr uint8_t kbd_caps = 1;     // Caps Lock acts as Shift (plain and AltGr planes alike)
constexpr uint8_t kbd_num_key = 4;  // keypad key: altGr/altGrShift hold its Num Lock keysym/identifier

struct kbd_key_entry {
    LittleEndian<uint16_t> key;  // the key's own keysym; 0: the key does nothing
    LittleEndian<uint16_t> plain;
    LittleEndian<uint16_t> shift;
    uint8_t flags;  // kbd_caps, kbd_num_key
    uint8_t unused1;
    LittleEndian<uint16_t> altGr;       // Num Lock key: keysym with Num Lock on
    LittleEndian<uint16_t> altGrShift;  // Num Lock key: identifier with Num Lock on
    uint8_t altGrFlags;                 // kbd_caps for the AltGr plane
    uint8_t unused2;
};
static_assert(sizeof(kbd_key_entry) == 14);

constexpr size_t kbd_name_units = 8;
constexpr size_t kbd_key_codes = 128;
constexpr uint32_t kbd_max_dead_tables = 127;

struct kbd_layout_record {
    LittleEndian<uint16_t> name[kbd_name_units];  // zero-padded; 8 units have no terminator
    kbd_key_entry keys[kbd_key_codes];
    LittleEndian<uint32_t> deadCount;
    LittleEndian<uint32_t> firstDead;  // file offset of the first dead table
};
static_assert(sizeof(kbd_layout_record) == 1816);

// A dead table's pairs follow its head; size is the distance to the next
// table of the same layout.
struct kbd_dead_head {
    LittleEndian<uint32_t> size;
    LittleEndian<uint16_t> dead;  // the dead keysym
    LittleEndian<uint16_t> unused;
    LittleEndian<uint32_t> pairs;
};
static_assert(sizeof(kbd_dead_head) == 12);

struct kbd_dead_pair {
    LittleEndian<uint16_t> base;
    LittleEndian<uint16_t> result;
};
static_assert(sizeof(kbd_dead_pair) == 4);

// The smallest file that holds a layout: the head and one record.
constexpr size_t kbd_min_file = sizeof(kbd_file_head) + sizeof(kbd_layout_record);
