/*
 * Shows sector bytes as editable text and stores what was typed when the field loses the focus.
 * Typing sets changed, onFocusOut calls the virtual commit, and commit pastes the bytes into the
 * current sector at the view's cursor, then clears the flag. The subclasses reuse this cycle and
 * replace only the reading and the storing, for blank-padded short names and for long names
 * scattered over three runs.
 */
#include "diskeditor/form_text_fields.h"

#include "diskeditor/field_values.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_view_host.h"
#include "diskeditor/sve_sector.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"

namespace {

// Where the 13 characters of a long-name entry lie: (first byte, bytes).
constexpr uint32_t lfn_runs[3][2] = {{1, 10}, {14, 12}, {28, 4}};

}  // namespace

FXDEFMAP(fx_text) fx_text_map[] = {
    FXMAPFUNC(SEL_FOCUSOUT, 0, fx_text::onFocusOut),
    FXMAPFUNC(SEL_CHANGED, fx_text::ID_FIELD, fx_text::onChanged),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, fx_text::onSelectionGained),
};

FXIMPLEMENT(fx_text, FXTextField, fx_text_map, ARRAYNUMBER(fx_text_map))

fx_text::fx_text(fx_form_view* view, uint32_t offset, FXComposite* parent, uint32_t length, FXuint options)
    : FXTextField(parent, FXint(length), nullptr, ID_FIELD, options | TEXTFIELD_LIMITED | LAYOUT_FIX_HEIGHT, 0, 0, 0,
                  20, 2, 2, 2, 2),
      sve_form(view, offset),
      length(length) {
    // As its own target the field gets back the SEL_CHANGED it sends, which leads to onChanged,
    // where changed is set. Without this, typed text would never be stored.
    setTarget(this);
}

bool fx_text::readable() { return view->isSectorReadable(); }

void fx_text::refresh() {
    const uint8_t* bytes = readable() ? sectorData() : nullptr;
    setText(bytes ? FXWString(codepage_text(bytes, length, view->converter())) : FXWString(u"?"));
    // Cleared after setText, so text that came from the sector does not count as typed.
    changed = false;
}

void fx_text::commit() {
    if (changed) {
        const std::string bytes = codepage_bytes(getText(), length, 0, view->converter());
        // With no current sector the paste is skipped, yet changed is still cleared below, so the
        // typed text is not tried again later.
        if (sve_sector* s = view->currentSector())
            s->paste(reinterpret_cast<const uint8_t*>(bytes.data()), length, *view->cursor, start);
    }
    changed = false;
    committed();
}

void fx_text::committed() {
    update();
    // The base version is called by name, which bypasses the override that rereads the bytes into
    // the field.
    sve_form::refresh();
}

void fx_text::applyColors() {
    setTextColor(readable() ? getApp()->getForeColor() : form_unreadable_color);
}

void fx_text::highlight() {
    sve_form::highlight();
    // Set after the base highlight so that this text colour stands; an unreadable sector keeps its
    // own colour even when selected.
    setTextColor(readable() ? form_selected_text_color : form_unreadable_color);
}

void fx_text::setFocus() {
    FXTextField::setFocus();
    focused(focusOffset());
}

FXint fx_text::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    // The text is stored before the base class handles the loss of focus. The call is virtual, so
    // short and long names use their own commit.
    commit();
    FXTextField::onFocusOut(sender, sel, ptr);
    return 1;
}

FXint fx_text::onChanged(FXObject*, FXSelector, void*) {
    changed = true;
    return 1;
}

FXint fx_text::onSelectionGained(FXObject*, FXSelector, void*) {
    sve_control::clearAllSelections(view->switcher->editor());
    return 1;
}

fx_sfn::fx_sfn(fx_form_view* view, uint32_t offset, int32_t kind, FXComposite* parent, FXuint options)
    : fx_text(view, offset, parent, kind == 0 ? 8 : kind == 1 ? 3 : 11, options), kind(kind) {
    if (kind != 1) {
        setLayoutHints(getLayoutHints() | LAYOUT_FIX_WIDTH);
        // Kinds other than the extension get a fixed width of 13 letters W plus padding and
        // borders, so the 8 and 11 character fields come out equally wide.
        setWidth(13 * getFont()->getTextWidth(u"W", 1) + getPadLeft() + getPadRight() + 2 * getBorderWidth());
    }
}

void fx_sfn::refresh() {
    const uint8_t* entry = readable() ? sectorData() : nullptr;
    if (!entry) {
        setText(FXWString(u"?"));
    } else {
        // nameOffset() - start is 8 for the extension and 0 otherwise, as entry points to the
        // start of the directory entry.
        const uint8_t* name = entry + (nameOffset() - start);
        // Trailing zeros and blanks are cut first, then the text ends at the first zero left
        // inside. "AB", a zero, "CD" and three blanks give n = 5 and shown = 2, so "AB" appears; a
        // name of blanks only shows as empty text.
        uint32_t n = length;
        while (n > 0 && (name[n - 1] == 0 || name[n - 1] == 0x20)) --n;
        uint32_t shown = 0;
        while (shown < n && name[shown] != 0) ++shown;
        setText(FXWString(codepage_text(name, shown, view->converter())));
    }
    changed = false;
}

void fx_sfn::commit() {
    if (changed) {
        const std::string bytes = codepage_bytes(getText(), length, 0x20, view->converter());
        if (sve_sector* s = view->currentSector())
            s->paste(reinterpret_cast<const uint8_t*>(bytes.data()), length, *view->cursor, nameOffset());
    }
    changed = false;
    committed();
}

fx_lfn::fx_lfn(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options)
    : fx_text(view, offset, parent, 13, options) {}

void fx_lfn::refresh() {
    const uint8_t* entry = readable() ? sectorData() : nullptr;
    if (!entry) {
        setText(FXWString(u"?"));
    } else {
        icu::UnicodeString text;
        // Each character is two bytes, low byte first: 0x41 0x00 gives "A". The runs hold 10 + 12
        // + 4 = 26 bytes, 13 characters.
        for (const auto& run : lfn_runs)
            for (uint32_t i = 0; i < run[1]; i += 2)
                text.append(char16_t(entry[run[0] + i] | entry[run[0] + i + 1] << 8));
        // A shorter name ends in a zero, and cutting there also drops the 0xFFFF filler after it.
        // A full 13 characters have no zero and stay whole.
        const int32_t end = text.indexOf(char16_t(0));
        if (end >= 0) text.truncate(end);
        setText(FXWString(text));
    }
    changed = false;
}

void fx_lfn::commit() {
    if (changed) {
        // lfn_bytes must return at least 26 bytes, since the runs below read from positions 0, 10
        // and 22 whatever the length of the typed text.
        const std::string bytes = lfn_bytes(getText());
        if (sve_sector* s = view->currentSector()) {
            uint32_t from = 0;
            for (const auto& run : lfn_runs) {
                s->paste(reinterpret_cast<const uint8_t*>(bytes.data()) + from, run[1], *view->cursor, start + run[0]);
                from += run[1];
            }
        }
    }
    changed = false;
    committed();
}
