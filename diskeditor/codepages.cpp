/*
 * Opens an ICU converter for each listed code page, finds pages by name or title, and converts
 * single characters both ways. An index means the same page in the names, the titles and the
 * converters, so failed converters keep their place as null. ICU's substitution hides a missing
 * mapping from the status code; on_unmappable therefore records it in byte_mapped, which
 * codepage_decode_byte sets before the conversion and reads after it.
 */
#include "diskeditor/codepages.h"

#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include "diskeditor/sve_messages.h"
#include "files/text/icu_setup.h"

namespace {

// Cleared by on_unmappable, set again by every single-byte decode: a mark
// per call, whatever the converter met in earlier conversions.
bool byte_mapped = true;

bool printable_ascii(char16_t c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

sve_codepages::sve_codepages()
    : names(sve_byte_text(msg_codepage_names)), titles(sve_text(msg_codepage_titles)) {
    // Must come before the first ucnv_open below.
    prepare_icu();
    converters.assign(size_t(names.count()), nullptr);
    for (int32_t i = 0; i < names.count(); ++i) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open(names.item(i), &status);
        if (U_FAILURE(status)) {
            if (c) ucnv_close(c);
            c = nullptr;
        }
        converters[size_t(i)] = c;
    }
}

sve_codepages::~sve_codepages() {
    for (UConverter* c : converters)
        if (c) ucnv_close(c);
}

UConverter* codepage_converter(const sve_codepages& pages, int32_t i) {
    return i >= 0 && size_t(i) < pages.converters.size() ? pages.converters[size_t(i)] : nullptr;
}

int32_t codepage_index_by_name(const sve_codepages& pages, const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; pages.names.item(i) && pages.titles.item(i); ++i) {
        const char* a = pages.names.item(i);
        const char* b = name;
        while (*a && *a == *b) ++a, ++b;
        // The loop stops at the first difference or at the end of the list's name, so equality
        // here means that both strings ended together: "abc" against "abcd" compares 0 with 'd'
        // and fails.
        if (*a == *b) return i;
    }
    return -1;
}

int32_t codepage_index_by_title(const sve_codepages& pages, const FXWString& title) {
    for (int32_t i = 0; pages.names.item(i) && pages.titles.item(i); ++i)
        if (title == icu::UnicodeString(pages.titles.item(i))) return i;
    return -1;
}

// Counts the single-byte converters before i without checking i itself. With maximum sizes 1, 2,
// null, 1, index 3 gives position 1.
int32_t codepage_combo_index(const sve_codepages& pages, int32_t i) {
    int32_t position = 0;
    for (int32_t j = 0; j < i; ++j) {
        UConverter* c = codepage_converter(pages, j);
        if (c && ucnv_getMaxCharSize(c) == 1) ++position;
    }
    return position;
}

char* ascii_copy(const FXWString& text) {
    const int32_t length = text.length();
    if (length <= 0) return nullptr;
    for (int32_t i = 0; i < length; ++i)
        if (text.charAt(i) > 0x7F) return nullptr;
    char* copy = new char[size_t(length) + 1];
    for (int32_t i = 0; i < length; ++i) copy[i] = char(text.charAt(i));
    copy[length] = 0;
    return copy;
}

bool codepage_decode_byte(UConverter* converter, char16_t& out, uint8_t byte) {
    if (!converter) {
        if (!printable_ascii(byte)) return false;
        out = byte;
        return true;
    }
    byte_mapped = true;
    UErrorCode status = U_ZERO_ERROR;
    UChar unit = 0;
    UChar* target = &unit;
    const char* source = reinterpret_cast<const char*>(&byte);
    // Drops any state left by an earlier call, so that the result depends on this byte alone.
    ucnv_resetToUnicode(converter);
    // There is room for one unit and the flush flag is set: a byte that gives two units overflows
    // and fails, and a lead byte cannot wait for its successor.
    ucnv_toUnicode(converter, &target, &unit + 1, &source, source + 1, nullptr, true, &status);
    if (U_FAILURE(status) || !byte_mapped || target == &unit) return false;
    out = unit;
    return true;
}

// No terminating 0 is written, and the number of bytes produced is not reported.
bool codepage_encode_char(UConverter* converter, char* out, int32_t size, char16_t unit) {
    if (!out || size <= 0) return false;
    if (!converter) {
        if (!printable_ascii(unit)) return false;
        out[0] = char(unit);
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    char* target = out;
    const UChar* source = &unit;
    ucnv_resetFromUnicode(converter);
    ucnv_fromUnicode(converter, &target, out + size, &source, source + 1, nullptr, true, &status);
    return U_SUCCESS(status);
}

void on_unmappable(const void* context, UConverterToUnicodeArgs* args, const char* code_units, int32_t length,
                   UConverterCallbackReason reason, UErrorCode* status) {
    // ICU also calls this for reset, close and clone, which say nothing about a byte and must
    // leave the mark alone.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) byte_mapped = false;
    UCNV_TO_U_CALLBACK_SUBSTITUTE(context, args, code_units, length, reason, status);
}

void codepage_watch_unmappable(UConverter* converter) {
    if (!converter) return;
    UErrorCode status = U_ZERO_ERROR;
    UConverterToUCallback old_action = nullptr;
    const void* old_context = nullptr;
    ucnv_setToUCallBack(converter, on_unmappable, nullptr, &old_action, &old_context, &status);
}
