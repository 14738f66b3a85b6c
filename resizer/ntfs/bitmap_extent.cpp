/*
 * Looks up one extent of a bitmap attribute and turns a missing, resident, flagged or too short
 * one into CorruptBitmap, so callers need no null check.
 */
#include "resizer/ntfs/bitmap_extent.h"

#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

using namespace ntfs;

const AttributeHeader* BitmapExtent(AttributeEnumerator& attributes, uint32_t type, uint32_t vcn,
                                    uint32_t bits) {
    const AttributeHeader* extent = attributes.Find(type, vcn);
    if (extent == nullptr || !extent->non_resident || extent->flags != 0) throw CorruptBitmap();
    const NonResidentAttribute* data = AsNonResident(extent);
    // 100 bits need (100 + 7) / 8 = 13 bytes; later extents skip this size test.
    if (vcn == 0 && (data->data_size >> 32) == 0 && data->data_size < (uint64_t{bits} + 7) / 8)
        throw CorruptBitmap();
    return extent;
}

}  // namespace resizer
