#pragma once
// A field of a structure form: a toolkit widget bound to a run of bytes of
// the sector under the cursor. The form asks each field where its bytes
// are, to show the sector's value, to store what the user typed, and to
// show itself selected or not. Values are read from and stored through the
// sector cache, so undo, save and the edit condition hold as in the hex
// view.
#include <cstdint>

#include "diskeditor/sve_list.h"
#include "toolkit/fxdefs.h"

class FXWindow;
class fx_form_view;

// The background of a selected field: opaque blue.
constexpr FXColor form_highlight_color = 0xFFFF0000;
// The text of a selected field: opaque white, readable on the blue.
constexpr FXColor form_selected_text_color = 0xFFFFFFFF;
// The text of a field over an unreadable sector: opaque red.
constexpr FXColor form_unreadable_color = 0xFF0000FF;

class sve_form : public list_element {
public:
    sve_form(fx_form_view* view, uint32_t offset);
    sve_form(const sve_form&) = delete;
    sve_form& operator=(const sve_form&) = delete;

    virtual FXWindow* widget() = 0;
    // The window that takes the focus for the field.
    virtual FXWindow* focusWidget() { return widget(); }
    // Shows the cursor sector's value; the base refreshes the linked field
    // only, and every override ends by doing the same.
    virtual void refresh();
    // Stores what the user typed since the last refresh.
    virtual void commit() = 0;
    virtual void unhighlight();
    virtual void applyColors() {}
    virtual void highlight();
    // The field's first byte in the sector, and how many bytes it covers;
    // fields of size 0 take no part in the cursor and the selection.
    virtual uint32_t offset() { return start; }
    virtual uint32_t size() = 0;

    // The byte at the field's offset in the cursor's sector (its changed copy
    // when there is one).
    const uint8_t* sectorData();
    // The field took the focus: the cursor moves to that byte when the forms
    // follow the focus, and the field is kept in sight.
    void focused(uint32_t cursor_offset);

    uint32_t start;
    // A variable that holds (or will hold) the field to refresh after this
    // one refreshed or committed.
    sve_form** link = nullptr;
    fx_form_view* view;
};
