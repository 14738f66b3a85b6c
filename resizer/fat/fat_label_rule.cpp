#include "resizer/fat/fat_label_rule.h"

#include <algorithm>
#include <cstring>

namespace resizer::fat {

namespace {
constexpr int kLabelBytes = 11;
// The bytes no short name may hold.
constexpr char kForbidden[] = "\"*+,./:;<=>?[\\]|";
}  // namespace

const char* LabelFault(const std::uint8_t* label) {
    // Zeros and blanks alone: the volume is left without a label.
    const std::uint8_t* end = label + kLabelBytes;
    if (std::all_of(label, end, [](std::uint8_t c) { return c == 0 || c == ' '; })) return nullptr;
    if (label[0] == ' ') return "a FAT label cannot begin with a blank";
    for (const std::uint8_t* at = label; at < end && *at; ++at) {
        const std::uint8_t c = *at;
        // The OEM code page's upper half reads differently on every
        // machine, and checkers take its bytes for control bytes.
        if (c < 0x20 || c >= 0x80) return "a FAT label takes no control bytes and no bytes above 0x7F";
        if (c >= 'a' && c <= 'z') return "a FAT label takes no lower-case letters";
        if (std::memchr(kForbidden, c, sizeof kForbidden - 1))
            return "a FAT label takes none of the characters \" * + , . / : ; < = > ? [ \\ ] |";
    }
    return nullptr;
}

}  // namespace resizer::fat
