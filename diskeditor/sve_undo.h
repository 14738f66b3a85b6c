#pragma once
// Undo records of a cached sector: the old value of one change and where
// the cursor stood when it was made. A record belongs to the undo list of
// one sector and restores into that sector's changed copy.
#include <cstdint>
#include <memory>

#include "diskeditor/sve_list.h"

class sve_sector;

class sve_undo : public list_element {
public:
    sve_undo(uint32_t offset, uint32_t cursor_offset, bool text_pane, bool low_nibble)
        : offset(offset), cursorOffset(cursor_offset), textPane(text_pane), lowNibble(low_nibble) {}
    // Writes the old value back into the sector's changed copy.
    virtual void restore(sve_sector& sector) = 0;

    uint32_t offset;
    uint32_t cursorOffset;
    bool textPane;
    bool lowNibble;
};

// A change of 1, 2, 4 or 8 bytes, the old value kept as the number stored
// little-endian at the offset.
template <typename Value>
class sve_undo_value : public sve_undo {
public:
    sve_undo_value(uint32_t offset, uint32_t cursor_offset, bool text_pane, bool low_nibble, Value old)
        : sve_undo(offset, cursor_offset, text_pane, low_nibble), old(old) {}
    void restore(sve_sector& sector) override;

    Value old;
};

using sve_undo_byte = sve_undo_value<uint8_t>;
using sve_undo_word = sve_undo_value<uint16_t>;
using sve_undo_dword = sve_undo_value<uint32_t>;
using sve_undo_qword = sve_undo_value<uint64_t>;

// A pasted run: a private copy of the bytes it replaced.
class sve_undo_paste : public sve_undo {
public:
    sve_undo_paste(uint32_t offset, uint32_t cursor_offset, bool text_pane, bool low_nibble, const uint8_t* old,
                   uint32_t length);
    void restore(sve_sector& sector) override;

    std::unique_ptr<uint8_t[]> old;
    uint32_t length;
};

extern template class sve_undo_value<uint8_t>;
extern template class sve_undo_value<uint16_t>;
extern template class sve_undo_value<uint32_t>;
extern template class sve_undo_value<uint64_t>;
