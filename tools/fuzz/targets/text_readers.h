#pragma once
// Fuzz entry points of the readers of outside bytes that are not volumes:
// the settings text, the registry text, the bitmap-font file, the keyboard
// layout file and the typed texts of the sector editor's forms. Each takes
// any bytes and must neither crash nor read outside them; what else must hold
// of what it read comes back as a fault, empty when all holds.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The bytes as a settings file (lines as the file layer reads them, with and
// without line feeds): every entry's typed reads, then the marked entries
// written, read back and written again; both writes must be the same text.
std::string fuzz_settings_text(const std::uint8_t* data, std::size_t size);

// The bytes as the registry text: when it reads, what it writes must read
// again to the same text.
std::string fuzz_registry_text(const std::uint8_t* data, std::size_t size);

// The bytes as a bitmap-font file: every face, every set, every glyph's
// pixels read through the glyph lookup.
std::string fuzz_font_file(const std::uint8_t* data, std::size_t size);

// The bytes as the keyboard layout file, read as the keyboard reads it: every
// key code of every layout in every modifier state, the keys that type each
// keysym, and every dead table's composition.
std::string fuzz_layout_file(const std::uint8_t* data, std::size_t size);

// The bytes as UTF-16 texts typed into the forms (split at each U+0000):
// numbers with their ranges, the go-to form's sector and CHS fields, FAT
// dates and times, code-page and long-name texts.
std::string fuzz_form_text(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
