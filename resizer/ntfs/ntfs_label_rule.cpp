/*
 * Checks that the surrogates of a volume label pair up and answers with a fixed text, or null when
 * they do.
 */
#include "resizer/ntfs/ntfs_label_rule.h"

namespace resizer::ntfs {

namespace {
constexpr int kLabelUnits = 32;

bool IsHighSurrogate(std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

const char* LabelFault(const std::uint8_t* label) {
    auto unit = [&](int i) { return std::uint16_t(label[2 * i] | label[2 * i + 1] << 8); };
    // The bound is tested before the unit is read, so a label that fills all 32 units needs no
    // zero behind it.
    for (int i = 0; i < kLabelUnits && unit(i) != 0; ++i) {
        const std::uint16_t u = unit(i);
        // A name that is no UTF-16 text has no characters to show it by.
        if (IsLowSurrogate(u)) return "an NTFS label takes no UTF-16 low surrogate without its high one";
        if (IsHighSurrogate(u)) {
            // A high surrogate in unit 31 has no room for a partner; testing that first keeps unit
            // 32 from being read.
            if (i + 1 == kLabelUnits || !IsLowSurrogate(unit(i + 1)))
                return "an NTFS label takes no UTF-16 high surrogate without its low one";
            ++i;
        }
    }
    return nullptr;
}

}  // namespace resizer::ntfs
