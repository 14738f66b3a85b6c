/*
 * Edits a byte string owned by someone else as rows of hexadecimal digit pairs. Keys and clicks
 * move a cursor made of a byte index and a digit flag; typing and deleting change the owner's
 * bytes and count through stored pointers, then notify the shell. The cursor may stand one past
 * the last byte to append, but only on the high digit, and the movement code keeps to that rule.
 */
#include "diskeditor/sve_hex_field.h"

#include <cstring>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(sve_hex_field) sve_hex_fieldMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, sve_hex_field::onLeftBtnPress),
    FXMAPFUNC(SEL_FOCUSIN, 0, sve_hex_field::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, sve_hex_field::onFocusOut),
    FXMAPFUNC(SEL_KEYPRESS, 0, sve_hex_field::onKeyPress),
};

FXIMPLEMENT(sve_hex_field, FXScrollArea, sve_hex_fieldMap, ARRAYNUMBER(sve_hex_fieldMap))

namespace {

constexpr FXint key_backspace = 0xFF08;
constexpr FXint key_delete = 0xFF1C;
// Three cells a byte: two digits and a blank.
constexpr FXint byte_cells = 3;

// The value of a hexadecimal digit's key, -1 for any other key.
int digit_value(FXint code) {
    if (code >= '0' && code <= '9') return code - '0';
    if (code >= 'A' && code <= 'F') return code - 'A' + 10;
    if (code >= 'a' && code <= 'f') return code - 'a' + 10;
    return -1;
}

}  // namespace

// Stores the addresses of the owner's buffer pointer and count, not copies, so both must outlive
// the field. Character width and line height are forced to at least 1 because clicks are divided
// by them.
sve_hex_field::sve_hex_field(FXComposite* parent, FXSelector id, std::unique_ptr<uint8_t[]>* data_,
                             uint32_t* length_, FXFont* font_, FXint char_width, FXint rows_)
    : FXScrollArea(parent, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0,
                   (byte_cells * FXint(row_bytes) - 1) * char_width, rows_ * font_->getFontHeight()),
      rows(rows_), font(font_), cw(char_width > 0 ? char_width : 1), lh(font_->getFontHeight()), data(data_),
      length(length_) {
    if (lh <= 0) lh = 1;
    flags |= FLAG_ENABLED;
    setSelector(id);
}

sve_hex_field::~sve_hex_field() = default;

FXint sve_hex_field::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXColor back = getApp()->getBackColor();
    const FXColor fore = getApp()->getForeColor();
    dc.setForeground(back);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    if (!font) return 1;
    dc.setTextFont(font);
    const FXint ascent = font->getFontAscent();
    static const char16_t digits[] = u"0123456789ABCDEF";
    const uint8_t* bytes = data->get();
    for (uint32_t i = 0; i < *length && bytes; ++i) {
        const char16_t pair[2] = {digits[bytes[i] >> 4], digits[bytes[i] & 0xF]};
        dc.setBackground(back);
        dc.setForeground(fore);
        // Byte 17 lands in row 1 at cell 3, since 17 % 16 is 1 and each byte takes three cells.
        dc.drawImageText(FXint(i % row_bytes) * byte_cells * cw, FXint(i / row_bytes) * lh + ascent, pair, 2);
    }
    if (hasFocus()) {
        char16_t c = u' ';
        // At the append position there is no digit to show, so the cursor is drawn as an inverted
        // blank.
        if (cursor < *length && bytes) c = digits[lowNibble ? bytes[cursor] & 0xF : bytes[cursor] >> 4];
        const FXint x = (FXint(cursor % row_bytes) * byte_cells + (lowNibble ? 1 : 0)) * cw;
        dc.setBackground(fore);
        dc.setForeground(back);
        dc.drawImageText(x, FXint(cursor / row_bytes) * lh + ascent, &c, 1);
    }
    return 1;
}

void sve_hex_field::notify() {
    if (FXWindow* shell = getShell()) shell->handle(this, FXSEL(SEL_CHANGED, getSelector()), nullptr);
}

// Steps back one digit: from the high digit of byte 5 to the low digit of byte 4. The high digit
// of byte 0 is the end.
void sve_hex_field::left() {
    if (lowNibble) {
        lowNibble = false;
    } else if (cursor > 0) {
        --cursor;
        lowNibble = true;
    }
}

// Steps forward one digit. The append position has no low digit to enter, and in a full field the
// cursor stays on the last low digit.
void sve_hex_field::right() {
    if (!lowNibble) {
        if (cursor != *length) lowNibble = true;
    } else if (cursor + 1 < capacity()) {
        ++cursor;
        lowNibble = false;
    }
}

// Closes the gap in place and lowers the count; the buffer isn't reallocated. Removing the last
// byte leaves the cursor at the append position, hence the reset to the high digit.
void sve_hex_field::deleteAtCursor() {
    if (*length == 0 || cursor >= *length) return;
    uint8_t* bytes = data->get();
    std::memmove(bytes + cursor, bytes + cursor + 1, *length - cursor - 1);
    --*length;
    if (cursor == *length) lowNibble = false;
    notify();
}

// On a high digit with room left, a new zero byte is inserted first; on a low digit, or when the
// field is full, the digit overwrites. With 11 22 and the cursor on the high digit of 22, typing A
// gives 11 A0 22 and then B gives 11 AB 22.
void sve_hex_field::typeDigit(uint8_t value) {
    if (*length < capacity() && !lowNibble && cursor <= *length) {
        auto grown = std::make_unique<uint8_t[]>(*length + 1);
        if (*data) {
            std::memcpy(grown.get(), data->get(), cursor);
            std::memcpy(grown.get() + cursor + 1, data->get() + cursor, *length - cursor);
        }
        grown[cursor] = 0;
        *data = std::move(grown);
        ++*length;
    }
    if (cursor >= *length) return;
    uint8_t& b = (*data)[cursor];
    b = lowNibble ? uint8_t((b & 0xF0) | value) : uint8_t((b & 0x0F) | (value << 4));
    right();
    update();
    notify();
}

FXint sve_hex_field::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (ev->state & (CONTROLMASK | ALTMASK)) return 0;
    switch (ev->code) {
        case key_backspace:
            if (cursor == 0 && !lowNibble) break;
            // Backspace undoes typing digit by digit. After 11 AB, the first press steps onto B
            // and clears it, leaving A0; the second steps onto the high digit and removes the
            // whole byte.
            left();
            if (!lowNibble) {
                deleteAtCursor();
            } else {
                if (cursor < *length) (*data)[cursor] &= 0xF0;
                notify();
            }
            break;
        case key_delete: deleteAtCursor(); break;
        case KEY_Home: setCursor(0, false); break;
        case KEY_Left: left(); break;
        case KEY_Up:
            if (cursor < row_bytes)
                setCursor(0, false);
            else
                cursor -= row_bytes;
            break;
        case KEY_Right: right(); break;
        case KEY_Down:
            cursor += row_bytes;
            // Past the end the cursor falls back to the append position. A full field has none, so
            // the next line moves it to the last low digit: with 32 of 32 bytes, Down from byte 20
            // ends on byte 31.
            if (cursor > *length || (cursor == *length && lowNibble)) setCursor(*length, false);
            if (cursor >= capacity()) setCursor(capacity() - 1, true);
            break;
        case KEY_End:
            if (*length == capacity())
                setCursor(capacity() - 1, true);
            else
                setCursor(*length, false);
            break;
        default: {
            const int value = ev->code >= 0x20 && ev->code <= 0x7F ? digit_value(ev->code) : -1;
            if (value < 0) return 0;
            typeDigit(uint8_t(value));
            return 1;
        }
    }
    update();
    return 1;
}

FXint sve_hex_field::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (ev->win_x >= 0 && ev->win_y >= 0) {
        const FXint col = ev->win_x / cw;
        uint32_t index = uint32_t(ev->win_y / lh) * row_bytes + uint32_t(col / byte_cells);
        bool low = false;
        if (col % byte_cells == 1) {
            low = true;
        } else if (col % byte_cells == 2 && ev->win_x % cw >= cw / 2) {
            // The right half of the blank after a byte leads to the next one.
            ++index;
        }
        // A click beyond the append position leaves the cursor where it was, though the field
        // still takes the focus.
        if (index < *length || (index == *length && !low)) setCursor(index, low);
    }
    update();
    setFocus();
    return 0;
}

FXint sve_hex_field::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    update();
    // The owner may have shortened the bytes meanwhile.
    if (cursor > *length || (cursor == *length && lowNibble)) setCursor(*length, false);
    return FXWindow::onFocusIn(sender, sel, ptr);
}

FXint sve_hex_field::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    update();
    return FXWindow::onFocusOut(sender, sel, ptr);
}
