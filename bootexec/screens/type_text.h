#pragma once
// A partition type as the parameter lines show it: "0xC (FAT32 LBA)", or
// "0x15" alone for a type without a name.

#include <cstdint>

struct type_text {
    char text[96];
};

type_text type_text_of(std::uint8_t type);
