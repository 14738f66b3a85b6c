/*
 * Picks a decoder by the record's file system kind and writes the label as UTF-16 into the
 * caller's string. NTFS units are copied directly, while FAT bytes go through an ICU converter,
 * the step that can fail.
 */
#include "files/mounter/volume_label.h"

#include "base/little_endian.h"

#include <cstdio>
#include <unicode/ucnv.h>

namespace {

constexpr std::size_t ntfs_label_units = 32;
constexpr std::size_t fat_label_bytes = 11;

void ntfs_label(const uint8_t* field, std::u16string& text) {
    std::size_t length = 0;
    // The length ends after the last non-zero unit, so 'A', 0, 'B', 0 gives 3 and reads "A B";
    // blanks at the end stay.
    for (std::size_t i = 0; i < ntfs_label_units; ++i)
        if (le16(field + 2 * i) != 0) length = i + 1;
    text.clear();
    for (std::size_t i = 0; i < length; ++i) {
        char16_t u = char16_t(le16(field + 2 * i));
        text.push_back(u ? u : u' ');
    }
}

bool fat_label(const uint8_t* field, uint32_t code_page, std::u16string& text) {
    char name[32];
    if (code_page)
        std::snprintf(name, sizeof name, "cp%u", code_page);
    else
        std::snprintf(name, sizeof name, "ascii");
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) return false;
    UChar decoded[2 * fat_label_bytes + 1] = {};
    int32_t n = ucnv_toUChars(converter, decoded, int32_t(std::size(decoded)),
                              reinterpret_cast<const char*>(field), int32_t(fat_label_bytes), &status);
    ucnv_close(converter);
    if (U_FAILURE(status) || n < 0) return false;
    // Zeros become blanks before the length is taken, so zero padding is cut like blank padding:
    // "DATA" and seven zeros give length 4.
    std::size_t count = std::min<std::size_t>(std::size_t(n), fat_label_bytes);
    std::size_t length = 0;
    text.clear();
    for (std::size_t i = 0; i < count; ++i) {
        char16_t u = decoded[i] ? char16_t(decoded[i]) : u' ';
        text.push_back(u);
        if (u != u' ') length = i + 1;
    }
    text.resize(length);
    return true;
}

}  // namespace

// On an unknown kind or a failed conversion the text keeps its former content.
bool volume_label_text(const drive_record& record, uint32_t code_page, std::u16string& text) {
    switch (record.fs_kind) {
    case 4: ntfs_label(record.label, text); return true;
    case 5:
    case 6: return fat_label(record.label, code_page, text);
    default: return false;
    }
}
