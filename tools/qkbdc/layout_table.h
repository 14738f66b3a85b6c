#pragma once
// The plain-text layout table and the layout file made from it.
//
//   layout NAME
//   CODE KEYID PLAIN SHIFT [ALTGR [ALTGR_SHIFT]] [caps] [altgrcaps] [num=KEYSYM/KEYID]
//   dead ACCENT BASE=RESULT ...
//
// Keysyms are Latin-1 characters as themselves (UTF-8 in the table), X11
// names for function, modifier and keypad keys, "-" for none ("minus" is
// the character), or 0xNNNN. The table's canonical form is what dump writes:
// a table in that form comes back unchanged.
#include "graphics/input/layout_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qkbdc {

struct dead_table {
    uint16_t dead = 0;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;  // base, result
};

struct layout {
    std::u16string name;
    kbd_key_entry keys[kbd_key_codes] = {};
    std::vector<dead_table> dead;
};

// The layouts of a table; false with "line N: reason" in error.
bool parse_table(const std::string& text, std::vector<layout>& layouts, std::string& error);
// The layout file: the head, the records, then every layout's dead tables.
std::vector<uint8_t> write_file(const std::vector<layout>& layouts);
// The layouts of a layout file; false with the reason in error.
bool read_file(const std::vector<uint8_t>& file, std::vector<layout>& layouts, std::string& error);
// The table in canonical form.
std::string dump_table(const std::vector<layout>& layouts);

}  // namespace qkbdc
