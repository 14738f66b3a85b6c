/*
 * Swaps the last word of each sector with an entry of the array that the record's own header
 * locates. Applying saves the words and stamps a new number over them; verifying checks the stamps
 * and puts the words back. Both work in place in the caller's buffer.
 */
#include "resizer/ntfs/update_sequence.h"

#include "resizer/ntfs/ntfs_layout.h"

namespace resizer {

namespace {

struct SequenceHeader {
    uint8_t magic[4];
    le16 offset;
    le16 count;
};
static_assert(sizeof(SequenceHeader) == 8);

constexpr uint32_t kTail = ntfs::kSectorBytes - 2;

}  // namespace

bool VerifyUpdateSequence(uint8_t* buffer, uint32_t lowest_offset, uint32_t sectors) {
    const auto* header = RecordAt<SequenceHeader>(buffer, 0);
    const uint32_t offset = header->offset;
    if (header->count != sectors + 1) return false;
    // The array, count entries of 2 bytes, must end before the first tail.
    if (offset < lowest_offset || static_cast<int64_t>(offset) > 0x1FC - 2 * static_cast<int64_t>(sectors))
        return false;
    const auto* array = RecordAt<le16>(buffer, offset);
    const uint16_t number = array[0];
    if (number == 0) return false;
    for (uint32_t i = 0; i < sectors; ++i) {
        le16* tail = RecordAt<le16>(buffer, i * ntfs::kSectorBytes + kTail);
        if (*tail != number) return false;
        *tail = array[i + 1];
    }
    return true;
}

void ApplyUpdateSequence(uint8_t* buffer) {
    const auto* header = RecordAt<SequenceHeader>(buffer, 0);
    auto* array = RecordAt<le16>(buffer, header->offset);
    uint16_t number = static_cast<uint16_t>(array[0] + 1);
    // 0 is skipped because VerifyUpdateSequence refuses it as a number.
    if (number == 0) number = 1;
    array[0] = number;
    // Written as i + 1 so that a count of 0 gives no passes, where count - 1 would turn into a
    // huge unsigned bound.
    for (uint32_t i = 0; i + 1 < header->count; ++i) {
        le16* tail = RecordAt<le16>(buffer, i * ntfs::kSectorBytes + kTail);
        // Saved before the stamp goes in, or the true word would be lost.
        array[i + 1] = *tail;
        *tail = number;
    }
}

}  // namespace resizer
