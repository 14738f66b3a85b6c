/*
 * Puts the old bytes of a change back into a sector: a number is first split into bytes, a pasted
 * run comes from its private copy, and both end in writeChanged.
 */
#include "diskeditor/sve_undo.h"

#include <cstring>

#include "diskeditor/sve_sector.h"

template <typename Value>
void sve_undo_value<Value>::restore(sve_sector& sector) {
    uint8_t bytes[sizeof(Value)];
    // Lowest byte first, whatever the host's byte order: a 16-bit 0x1234 becomes 34 12.
    for (size_t i = 0; i < sizeof(Value); ++i) bytes[i] = uint8_t(uint64_t(old) >> (8 * i));
    sector.writeChanged(offset, bytes, sizeof bytes);
}

sve_undo_paste::sve_undo_paste(uint32_t offset, uint32_t cursor_offset, bool text_pane, bool low_nibble,
                               const uint8_t* bytes, uint32_t length)
    : sve_undo(offset, cursor_offset, text_pane, low_nibble), old(new uint8_t[length]), length(length) {
    std::memcpy(old.get(), bytes, length);
}

void sve_undo_paste::restore(sve_sector& sector) { sector.writeChanged(offset, old.get(), length); }

template class sve_undo_value<uint8_t>;
template class sve_undo_value<uint16_t>;
template class sve_undo_value<uint32_t>;
template class sve_undo_value<uint64_t>;
