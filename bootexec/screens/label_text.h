#pragma once
// Volume labels as the boot screen shows them: as many characters as the
// file-system kind keeps (FAT 11 bytes, NTFS 32 16-bit characters, ext2,
// ext3 and ReiserFS 16 bytes, others none); control characters and blanks
// print as blanks, characters from 0x7F up as "?".

#include <cstdint>

struct label_text {
    char text[33];
};

// label points to the kind's label bytes, or is nullptr (an empty text).
label_text label_text_of(const void* label, std::uint32_t kind);
// Number of characters a kind's label holds; 0 for kinds without a label.
std::uint32_t label_characters(std::uint32_t kind);
