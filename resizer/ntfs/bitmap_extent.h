#pragma once
#include <cstdint>

#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/ntfs_layout.h"

namespace resizer {

// The extent of a bitmap attribute that starts at vcn. A bitmap lives in
// plain non-resident extents, and the first must hold every bit (when its
// size fits 32 bits); anything else is CorruptBitmap.
const ntfs::AttributeHeader* BitmapExtent(AttributeEnumerator& attributes, uint32_t type, uint32_t vcn,
                                          uint32_t bits);

}  // namespace resizer
