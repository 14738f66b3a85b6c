/*
 * Turns raw label bytes into a fixed, zero-terminated text: the kind sets how many characters are
 * read, and each is mapped to a printable one.
 */
#include "bootexec/screens/label_text.h"

#include <cstring>

std::uint32_t label_characters(std::uint32_t kind) {
    switch (kind) {
    case 1:  // ReiserFS
    case 2:  // ext3
    case 3:  // ext2
        return 16;
    case 4:  // NTFS: 64 bytes
        return 32;
    case 5:  // FAT12, FAT16
    case 6:  // FAT32
        return 11;
    default: return 0;
    }
}

namespace {

char shown(std::uint32_t c) {
    if (c <= 0x20) return ' ';
    if (c >= 0x7F) return '?';
    return static_cast<char>(c);
}

}  // namespace

label_text label_text_of(const void* label, std::uint32_t kind) {
    // Zero-filled, so the text stays terminated: the longest label, 32 characters, leaves text[32]
    // untouched.
    label_text result{};
    if (!label) return result;
    std::uint32_t n = label_characters(kind);
    const auto* bytes = static_cast<const unsigned char*>(label);
    for (std::uint32_t i = 0; i < n; ++i) {
        // NTFS keeps little-endian 16-bit characters.
        std::uint32_t c = kind == 4 ? bytes[2 * i] | (bytes[2 * i + 1] << 8) : bytes[i];
        // The NTFS bytes 41 04 give 0x0441, shown as "?".
        result.text[i] = shown(c);
    }
    return result;
}
