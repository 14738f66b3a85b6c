#pragma once
#include <cstdint>

#include "base/le_field.h"

namespace resizer {

// The engine's short names for the little-endian fields of on-disk records.
using le16 = LittleEndian<uint16_t>;
using le32 = LittleEndian<uint32_t>;
using le64 = LittleEndian<uint64_t>;
using ::RecordAt;

}  // namespace resizer
