#pragma once
#include <cstdint>

namespace resizer::ntfs {

// Why an NTFS volume cannot carry the label (32 UTF-16 units, little
// endian, ended by the first zero unit or the last), or null when it can.
const char* LabelFault(const std::uint8_t* label);

}  // namespace resizer::ntfs
