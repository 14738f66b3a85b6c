#pragma once
// The code pages the editor offers: converter names (message 163) and their
// display names (message 776), item i of both lists describing one code
// page, and one converter per name. A code page counts only when both lists
// name it; a converter that cannot be opened stays null and is offered
// nowhere.
#include <cstdint>
#include <vector>

#include <unicode/ucnv.h>

#include "diskeditor/comma_list.h"
#include "toolkit/FXWString.h"

struct sve_codepages {
    // Reads both lists from the message table and opens one converter per
    // name; the converters close with the object.
    sve_codepages();
    ~sve_codepages();
    sve_codepages(const sve_codepages&) = delete;
    sve_codepages& operator=(const sve_codepages&) = delete;

    comma_list names;
    wide_comma_list titles;
    // One entry per item of names; null where the converter failed to open.
    std::vector<UConverter*> converters;
};

// The converter of code page i, null when it failed or i is not listed.
UConverter* codepage_converter(const sve_codepages& pages, int32_t i);

// Index of the first code page with exactly this name (byte-wise) or title
// (UTF-16 units), or -1.
int32_t codepage_index_by_name(const sve_codepages& pages, const char* name);
int32_t codepage_index_by_title(const sve_codepages& pages, const FXWString& title);
// Position of code page i in the window's encoding list, which holds only
// the open single-byte converters.
int32_t codepage_combo_index(const sve_codepages& pages, int32_t i);

// A new 0-terminated 8-bit copy (free with delete[]) when every unit is at
// most 0x7F; null for an empty text or one with a larger unit.
char* ascii_copy(const FXWString& text);

// One byte of the code page as one UTF-16 unit. False when the conversion
// fails or, on a converter that watches for them (codepage_watch_unmappable),
// the byte has no mapping. Without a converter, bytes 0x20..0x7E stand for
// themselves and every other byte fails.
bool codepage_decode_byte(UConverter* converter, char16_t& out, uint8_t byte);
// One UTF-16 unit into at most size bytes of the code page. False when the
// conversion fails (a buffer too small included). Without a converter, units
// 0x20..0x7E give one byte of the same value and every other unit fails.
bool codepage_encode_char(UConverter* converter, char* out, int32_t size, char16_t unit);

// The to-Unicode callback that marks a byte without a mapping (and then
// substitutes as the converter would).
void on_unmappable(const void* context, UConverterToUnicodeArgs* args, const char* code_units, int32_t length,
                   UConverterCallbackReason reason, UErrorCode* status);
// Installs on_unmappable on the converter for good; nothing for null.
void codepage_watch_unmappable(UConverter* converter);
