#pragma once
#include <cstdint>

namespace resizer::fat {

// Why a FAT volume cannot carry the label (its first 11 bytes, the rest
// already known to be zero), or null when it can. The label becomes a
// directory entry's name, so it takes what a short name takes.
const char* LabelFault(const std::uint8_t* label);

}  // namespace resizer::fat
