/*
 * Moves numbers between the cursor's sector and one-line text fields. refresh reads the sector
 * bytes and formats them; typing sets the changed flag; losing the focus commits, which parses the
 * text against the field's limits and writes it through the current sector. The concrete fields at
 * the end supply the width, the store call and the number format, while the base class drives the
 * sequence.
 */
#include "diskeditor/sve_number.h"

#include <algorithm>

#include "diskeditor/field_values.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_view_host.h"
#include "diskeditor/sve_sector.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"

namespace {

// Glyph widths of the normal font, measured once for the process.
FXint widest_digit = -1;
FXint zero_width = -1;

// The first caller's font decides both widths for the whole process; later calls return at once
// because widest_digit is no longer negative.
void measure_digits(FXApp* app) {
    if (widest_digit >= 0) return;
    FXFont* font = app->getNormalFont();
    const char16_t glyphs[] = u"0123456789ABCDEFHX";
    widest_digit = 0;
    for (const char16_t* g = glyphs; *g; ++g) widest_digit = std::max(widest_digit, font->getTextWidth(g, 1));
    zero_width = font->getTextWidth(u"0", 1);
}

FXint columns_width(FXComposite* parent, FXint columns) {
    measure_digits(parent->getApp());
    // The 4 added pixels are the field's left and right padding of 2 each. With a widest glyph of
    // 8 pixels, 3 columns give 28.
    return columns * widest_digit + 4;
}

FXint date_width(FXComposite* parent) {
    measure_digits(parent->getApp());
    return 10 * zero_width + 4;
}

}  // namespace

FXDEFMAP(sve_number) sve_number_map[] = {
    FXMAPFUNC(SEL_FOCUSOUT, 0, sve_number::onFocusOut),
    FXMAPFUNC(SEL_CHANGED, sve_number::ID_FIELD, sve_number::onChanged),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, sve_number::onSelectionGained),
};

FXIMPLEMENT_ABSTRACT(sve_number, FXTextField, sve_number_map, ARRAYNUMBER(sve_number_map))

sve_number::sve_number(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns)
    : FXTextField(parent, columns, nullptr, ID_FIELD, options | TEXTFIELD_LIMITED | LAYOUT_FIX_WIDTH, 0, 0,
                  columns_width(parent, columns), 0, 2, 2, 2, 2),
      sve_form(view, offset) {
    // The field is its own target, so its change notices arrive under ID_FIELD at onChanged in the
    // map above.
    setTarget(this);
}

sve_number::sve_number(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options)
    : FXTextField(parent, 10, nullptr, ID_FIELD, options | LAYOUT_FIX_WIDTH, 0, 0, date_width(parent), 0, 2, 2, 2,
                  2),
      sve_form(view, offset) {
    setTarget(this);
}

bool sve_number::readable() { return view->isSectorReadable(); }

void sve_number::refresh() {
    setText(readable() ? formatValue(readValue()) : FXWString(u"?"));
    // Cleared after the text is set, so what was just shown, including the question mark of an
    // unreadable sector, does not count as typed and the next commit leaves the sector alone.
    changed = false;
    sve_form::refresh();
}

void sve_number::commit() {
    if (changed) {
        uint64_t value = 0;
        FXWString text = getText();
        // A byte field accepts up to 255, so typing 300 fails here and the refresh below brings
        // back the sector's value.
        if (field_parse(text.getTerminatedBuffer(), minValue(), maxValue(), value))
            writeValue(value);
        else
            refresh();
    }
    changed = false;
    committed();
}

void sve_number::committed() {
    update();
    sve_form::refresh();
}

void sve_number::applyColors() {
    // Depends on readability at the moment of the call, so it has to run again when the cursor
    // moves to a sector of the other kind.
    setTextColor(readable() ? getApp()->getForeColor() : form_unreadable_color);
}

void sve_number::highlight() {
    sve_form::highlight();
    setTextColor(readable() ? form_selected_text_color : form_unreadable_color);
}

void sve_number::setFocus() {
    FXTextField::setFocus();
    focused(offset());
}

FXint sve_number::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    // Stores the typed text before the base class handles the loss of focus.
    commit();
    FXTextField::onFocusOut(sender, sel, ptr);
    return 1;
}

FXint sve_number::onChanged(FXObject*, FXSelector, void*) {
    changed = true;
    return 1;
}

FXint sve_number::onSelectionGained(FXObject*, FXSelector, void*) {
    sve_control::clearAllSelections(view->switcher->editor());
    return 1;
}

FXWString form_number_text(const std::string& text) {
    return FXWString(icu::UnicodeString::fromUTF8(text));
}

namespace {

// Answers 0 when there is no sector data. refresh tests readability first, so an unreadable sector
// shows a question mark instead of this 0.
uint64_t read_le(sve_form& field, uint32_t bytes) {
    const uint8_t* at = field.sectorData();
    return at ? le_value(at, bytes) : 0;
}

}  // namespace

FXWString fx_byte_field::formatValue(uint64_t value) { return form_number_text(field_decimal(value)); }
uint64_t fx_byte_field::readValue() { return read_le(*this, 1); }
void fx_byte_field::writeValue(uint64_t value) {
    // Without a current sector the value is dropped. The narrowing loses nothing for a committed
    // value, since maxValue has already limited it to 0xFF; the word and dword fields work the
    // same way.
    if (sve_sector* s = view->currentSector()) s->setByte(*view->cursor, start, uint8_t(value));
}

FXWString fx_word_field::formatValue(uint64_t value) { return form_number_text(field_decimal(value)); }
uint64_t fx_word_field::readValue() { return read_le(*this, 2); }
void fx_word_field::writeValue(uint64_t value) {
    if (sve_sector* s = view->currentSector()) s->setWord(*view->cursor, start, uint16_t(value));
}

FXWString fx_dword_field::formatValue(uint64_t value) { return form_number_text(field_decimal(value)); }
uint64_t fx_dword_field::readValue() { return read_le(*this, 4); }
void fx_dword_field::writeValue(uint64_t value) {
    if (sve_sector* s = view->currentSector()) s->setDword(*view->cursor, start, uint32_t(value));
}

FXWString fx_qword_field::formatValue(uint64_t value) { return form_number_text(field_decimal(value)); }
uint64_t fx_qword_field::readValue() { return read_le(*this, 8); }
void fx_qword_field::writeValue(uint64_t value) {
    // Needs no cast: maxValue is 0 here, which turns the range check off and leaves the full 64
    // bits usable.
    if (sve_sector* s = view->currentSector()) s->setQword(*view->cursor, start, value);
}

// The hexadecimal fields replace just the formatting; reading, writing and limits come from the
// decimal field of the same width.
FXWString fx_hex_byte_field::formatValue(uint64_t value) { return form_number_text(field_hex(value)); }
FXWString fx_hex_word_field::formatValue(uint64_t value) { return form_number_text(field_hex(value)); }
FXWString fx_hex_dword_field::formatValue(uint64_t value) { return form_number_text(field_hex(value)); }
