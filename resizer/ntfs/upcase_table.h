#pragma once
#include <cstdint>

namespace resizer {

// Bytes of the NTFS upper-case table: 65536 UTF-16 values.
constexpr uint32_t kUpcaseTableBytes = 131072;

// Fills out (kUpcaseTableBytes, little-endian) with the upper-case form of
// every character, as a new volume's $UpCase holds it.
void BuildUpcaseTable(uint8_t* out);

}  // namespace resizer
