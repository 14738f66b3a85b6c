#pragma once
// A small editor of a byte string: rows of 16 bytes shown as hexadecimal
// digit pairs, with a cursor on one digit. The bytes and their count belong
// to the owner; the field inserts, overwrites and deletes in them, puts a
// larger buffer in the owner's place when it grows, and tells its shell
// window (SEL_CHANGED with the field's identifier) after every change.
#include <cstdint>
#include <memory>

#include "toolkit/fox/FXScrollArea.h"

class FXFont;

class sve_hex_field : public FXScrollArea {
    FXDECLARE(sve_hex_field)
protected:
    // A field with no owner shows an empty buffer of its own.
    sve_hex_field() {}

public:
    static constexpr uint32_t row_bytes = 16;

    // A fixed size of rows × 16 bytes, 47 character cells wide; the cursor
    // on the high digit of byte 0.
    sve_hex_field(FXComposite* parent, FXSelector id, std::unique_ptr<uint8_t[]>* data, uint32_t* length,
                  FXFont* font, FXint char_width, FXint rows);
    ~sve_hex_field() override;

    FXbool canFocus() const override { return TRUE; }
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    uint32_t capacity() const { return uint32_t(rows) * row_bytes; }
    // The byte index of the cursor (the count of bytes is the append
    // position) and whether it stands on the low digit.
    uint32_t cursorIndex() const { return cursor; }
    bool onLowDigit() const { return lowNibble; }
    void setCursor(uint32_t index, bool low) {
        cursor = index;
        lowNibble = low;
    }

    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);

private:
    void notify();
    void left();
    void right();
    void deleteAtCursor();
    void typeDigit(uint8_t value);

    FXint rows = 0;
    FXFont* font = nullptr;
    FXint cw = 1;
    FXint lh = 1;
    std::unique_ptr<uint8_t[]> spare;
    uint32_t spareLength = 0;
    std::unique_ptr<uint8_t[]>* data = &spare;
    uint32_t* length = &spareLength;
    uint32_t cursor = 0;
    bool lowNibble = false;
};
