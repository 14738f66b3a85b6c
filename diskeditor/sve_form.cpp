#include "diskeditor/sve_form.h"

#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_sector.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXWindow.h"

sve_form::sve_form(fx_form_view* view, uint32_t offset) : start(offset), view(view) {}

void sve_form::refresh() {
    if (link && *link) (*link)->refresh();
}

void sve_form::unhighlight() {
    widget()->setBackColor(widget()->getApp()->getBackColor());
    applyColors();
}

void sve_form::highlight() { widget()->setBackColor(form_highlight_color); }

const uint8_t* sve_form::sectorData() {
    sve_sector* s = view->currentSector();
    const uint8_t* bytes = s ? s->data() : nullptr;
    return bytes ? bytes + start : nullptr;
}

void sve_form::focused(uint32_t cursor_offset) {
    // The focus a new window hands its first field before the form was
    // ever laid out says nothing about where the user is.
    if (!view->positioned) return;
    if (view->editor().follow_focus) {
        sve_position place(*view->cursor);
        place.offset = cursor_offset;
        view->cursor->moveTo(place);
    }
    view->cursorMoved(this);
}
