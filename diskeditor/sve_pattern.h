#pragma once
// The search pattern of an editor window: up to 48 bytes, how they are
// compared, and the class table built from them.
//
// The class table has one 8-bit entry per unit value (a byte, or a 16-bit
// unit when case is ignored in UTF-16). After prepare, the entry of a value
// is n - 1 - i, i being the last pattern position whose unit counts as equal
// to it, and n for a value equal to no pattern unit; two units match when
// their entries are equal, and the entry is also the unit's distance from
// the pattern's end.
#include <cstdint>
#include <memory>

#include <unicode/coll.h>

struct sve_codepages;

class sve_pattern {
public:
    static constexpr uint32_t max_length = 48;

    sve_pattern() = default;
    sve_pattern(const sve_pattern&) = delete;
    sve_pattern& operator=(const sve_pattern&) = delete;

    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length = 0;
    bool ignoreCase = true;
    // Only at one byte offset of every sector.
    bool atOffset = false;
    uint32_t offset = 0;
    // Index into the editor's code pages; -1 for none (raw bytes).
    int32_t codePage = -1;
    // Whether the text (rather than the hex bytes) was changed last.
    bool textIsSource = true;
    std::unique_ptr<uint8_t[]> table;

    // n new bytes for the caller to fill; the table stays.
    void setLength(uint32_t n);
    // The 8-bit converter name of the pattern's code page among the
    // editor's, "" for none.
    const char* codePageName(const sve_codepages& pages) const;
    // Whether the pattern's code page is the UTF-16 one (message 1433).
    bool isUtf16(const sve_codepages& pages) const;
    void dropTable() { table.reset(); }

    // Whether units are 16-bit: case ignored in UTF-16.
    bool wideUnits(bool utf16) const { return utf16 && ignoreCase; }
    // Number of table entries and of pattern units in that mode.
    uint32_t tableSize(bool utf16) const { return wideUnits(utf16) ? 65536u : 256u; }
    uint32_t units(bool utf16) const { return wideUnits(utf16) ? length / 2 : length; }

    // Builds the table when there is none. Case is ignored through a
    // primary-strength copy of the collator (the one given is left as it
    // is). Bytes are compared exactly when no code page (or no converter for
    // it) is chosen, or no collator is given, whatever the ignore-case flag.
    void prepare(const sve_codepages& pages, bool utf16, const icu::Collator* collator);
};
