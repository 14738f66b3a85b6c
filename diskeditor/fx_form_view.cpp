/*
 * Turns the bytes of the cursor's sector into a scrolling form and keeps fields, cursor, selection
 * and scroll position in step. Work on the whole set of fields goes through walk_fields, which
 * uses the virtual firstField, nextField and endFields, so a derived form that stores its fields
 * elsewhere replaces those three. A mouse selection is held as two heights, anchorY and currentY,
 * in content coordinates, and is turned into fields, and from there into bytes, anew on each
 * request. The first layout after construction or resetView loads the fields and places the focus.
 */
#include "diskeditor/fx_form_view.h"

#include <algorithm>

#include "diskeditor/form_choice_fields.h"
#include "diskeditor/form_text_fields.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/place_text.h"
#include "diskeditor/sve_number.h"
#include "diskeditor/sve_switcher.h"
#include "diskmodel/disks/disk.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxkeysyms.h"

namespace {

// Label options: icon before text, and right-justified or filling the width.
constexpr FXuint label_plain = 0x100000;
constexpr FXuint label_caption = 0x100004;
constexpr FXuint label_fill = 0x100400;
// The title: left and top justified, icon before text, filling the width.
constexpr FXuint title_options = 0x128400;
// One step of the automatic scrolling of a mouse selection.
constexpr FXint scroll_step = 20;
// With 20 pixels a step this scrolls at most 500 pixels a second.
constexpr FXint scroll_pace_ms = 40;
// The partition-table view scrolls to its end when no field covers the
// cursor.
constexpr int32_t partition_table_view = 1;

}  // namespace

FXDEFMAP(fx_form_view) fx_form_view_map[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, fx_form_view::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, fx_form_view::onKeyRelease),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, fx_form_view::ID_LABEL, fx_form_view::onPressLabel),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, fx_form_view::onLeftBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, fx_form_view::onMotion),
    FXMAPFUNC(SEL_CHORE, fx_form_view::ID_REPEAT_CHORE, fx_form_view::onChore),
    FXMAPFUNC(SEL_TIMEOUT, fx_form_view::ID_SCROLL_UP, fx_form_view::onScrollUp),
    FXMAPFUNC(SEL_TIMEOUT, fx_form_view::ID_SCROLL_DOWN, fx_form_view::onScrollDown),
    FXMAPFUNC(SEL_FOCUSOUT, 0, fx_form_view::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, fx_form_view::onUngrabbed),
    FXMAPFUNC(SEL_FOCUS_UP, 0, fx_form_view::onFocusUpDown),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, fx_form_view::onFocusUpDown),
};

FXIMPLEMENT_ABSTRACT(fx_form_view, FXScrollWindow, fx_form_view_map, ARRAYNUMBER(fx_form_view_map))

fx_form_view::fx_form_view(FXComposite* parent, sve_view_host* switcher)
    : FXScrollWindow(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), sve_control(switcher) {
    // Beside and below a narrower or shorter form the view shows the
    // form's own colour.
    setBackColor(getApp()->getBaseColor());
    // With the view as its target, a press on the free space between the fields starts a selection
    // just as one on a label does.
    content = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    content->setTarget(this);
    content->setSelector(ID_LABEL);
    content->enable();
    title = makeLabel(content, FXWString(), title_options, 2);
    verticalScrollbar()->setLine(3 * editor().line_height);
    horizontalScrollbar()->setLine(editor().char_width);
}

fx_form_view::~fx_form_view() {
    // The repeat's messages are addressed to this view, so it is stopped before anything is taken
    // down.
    stopRepeat();
    // The fields are windows of the content frame: they go before it.
    fields.clear();
}

FXLabel* fx_form_view::makeLabel(FXComposite* parent, const FXWString& text, FXuint options, FXint margin) {
    auto* label = new FXLabel(parent, text, nullptr, options, 0, 0, 0, 0, margin, margin, margin, margin);
    label->setTarget(this);
    label->setSelector(ID_LABEL);
    // A disabled window passes no press on.
    label->enable();
    return label;
}

FXLabel* fx_form_view::addLabel(FXComposite* parent, const FXWString& text) {
    return makeLabel(parent, text, label_plain, 2);
}
FXLabel* fx_form_view::addCaption(FXComposite* parent, const FXWString& text) {
    return makeLabel(parent, text, label_caption, 2);
}
FXLabel* fx_form_view::addFillLabel(FXComposite* parent, const FXWString& text) {
    return makeLabel(parent, text, label_fill, 2);
}
FXLabel* fx_form_view::addFillLabelTight(FXComposite* parent, const FXWString& text) {
    return makeLabel(parent, text, label_fill, 0);
}

// The order of the appends is the order of the walk, and so decides which field counts as first or
// last in a selection. The link is the address of a variable, so the linked field may be created
// after this one.
template <typename Field>
Field* fx_form_view::addField(Field* field, sve_form** link) {
    field->link = link;
    fields.append(field);
    return field;
}

// The caption is created before the field because the parent lays out its children in order of
// creation; the other methods that add a caption label do the same.
fx_byte_field* fx_form_view::addByteField(FXComposite* parent, uint32_t offset, const FXWString& caption) {
    addCaption(parent, caption);
    return addField(new fx_byte_field(this, offset, parent, FRAME_SUNKEN, 4));
}

fx_hex_byte_field* fx_form_view::addHexByteField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                                 sve_form** link) {
    addCaption(parent, caption);
    return addField(new fx_hex_byte_field(this, offset, parent, FRAME_SUNKEN, 4), link);
}

fx_word_field* fx_form_view::addWordField(FXComposite* parent, uint32_t offset, const FXWString& caption) {
    addCaption(parent, caption);
    return addField(new fx_word_field(this, offset, parent, FRAME_SUNKEN, 6));
}

fx_hex_word_field* fx_form_view::addHexWordField(FXComposite* parent, uint32_t offset, const FXWString& caption) {
    addCaption(parent, caption);
    return addField(new fx_hex_word_field(this, offset, parent, FRAME_SUNKEN, 6));
}

fx_dword_field* fx_form_view::addDwordField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                            sve_form** link) {
    addCaption(parent, caption);
    return addField(new fx_dword_field(this, offset, parent, FRAME_SUNKEN, 10), link);
}

fx_hex_dword_field* fx_form_view::addHexDwordField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                                   sve_form** link) {
    addCaption(parent, caption);
    return addField(new fx_hex_dword_field(this, offset, parent, FRAME_SUNKEN, 10), link);
}

fx_qword_field* fx_form_view::addQwordField(FXComposite* parent, uint32_t offset, const FXWString& caption) {
    addCaption(parent, caption);
    return addField(new fx_qword_field(this, offset, parent, FRAME_SUNKEN, 20));
}

fx_logic* fx_form_view::addLogicField(FXComposite* parent, uint32_t offset, uint8_t mask, const FXWString& caption,
                                      sve_form** link) {
    return addField(new fx_logic(this, offset, mask, parent, caption, label_plain), link);
}

// The length comes before the offset here, while fx_text takes the offset first. Both are
// uint32_t, so swapped arguments would compile.
fx_text* fx_form_view::addTextField(FXComposite* parent, uint32_t length, uint32_t offset,
                                    const FXWString& caption) {
    addCaption(parent, caption);
    return addField(new fx_text(this, offset, parent, length, FRAME_SUNKEN));
}

// The iterator allocated here belongs to the walk until endFields deletes it. A derived view that
// puts its own iterator type into holder has to override all three methods together.
sve_form* fx_form_view::firstField(sve_list_iterator*& holder) {
    holder = new sve_list_iterator(fields);
    return static_cast<sve_form*>(holder->current());
}

sve_form* fx_form_view::nextField(sve_list_iterator*& holder) {
    holder->advance();
    return static_cast<sve_form*>(holder->current());
}

void fx_form_view::endFields(sve_list_iterator*& holder) {
    delete holder;
    holder = nullptr;
}

namespace {

// Runs step on every field of the view's walk until it answers false.
template <typename Step>
void walk_fields(fx_form_view& view, Step step) {
    sve_list_iterator* holder = nullptr;
    for (sve_form* f = view.firstField(holder); f; f = view.nextField(holder))
        if (!step(f)) break;
    view.endFields(holder);
}

// A field of size 0 covers nothing. A field at offset 28 with size 4 covers 28 to 31. The sum is
// taken in 64 bits because in 32 bits an end beyond 0xFFFFFFFF would wrap round to a small number.
bool covers(sve_form* f, uint32_t offset) {
    const uint32_t size = f->size();
    return size != 0 && offset >= f->offset() && uint64_t(offset) < uint64_t(f->offset()) + size;
}

}  // namespace

// With follow_focus off, taking the focus does not pull the cursor to the field, so a cursor in
// the middle of a field stays there. Afterwards the flag is true whatever it was before.
void fx_form_view::placeFocus(sve_form* field) {
    editor().follow_focus = false;
    field->focusWidget()->setFocus();
    ensureCursorVisible(field);
    editor().follow_focus = true;
}

void fx_form_view::focusFirstField() {
    sve_form* found = nullptr;
    walk_fields(*this, [&](sve_form* f) {
        found = f;
        return false;
    });
    if (found) placeFocus(found);
}

// Where several fields cover the cursor's byte, the first in walk order gets the focus.
bool fx_form_view::focusCursorField() {
    sve_form* found = nullptr;
    walk_fields(*this, [&](sve_form* f) {
        if (covers(f, cursor->offset)) found = f;
        return found == nullptr;
    });
    if (found) placeFocus(found);
    return found != nullptr;
}

void fx_form_view::nextSector() {
    if (cursor->sector >= last) return;
    // The old place is remembered before the sector changes. The offset is left alone, so the
    // cursor keeps its byte position within the next sector.
    cursor->remember();
    ++cursor->sector;
    cursorMoved(nullptr);
}

void fx_form_view::previousSector() {
    if (cursor->sector <= first) return;
    cursor->remember();
    --cursor->sector;
    cursorMoved(nullptr);
}

// The base lays out first because scrolling a field into sight needs its final position and size.
// The rest runs once, until resetView clears positioned; the flag is set before the focus moves,
// so a layout caused by that move returns early. inCursorUpdate is held for the whole placement.
// When no field covers the cursor, the first field gets the focus instead and the sector status is
// shown.
void fx_form_view::layout() {
    FXScrollWindow::layout();
    if (positioned) return;
    refresh();
    inCursorUpdate = true;
    positioned = true;
    if (!focusCursorField()) {
        if (switcher->currentViewIndex() == partition_table_view) setPosition(getXPosition(), -1000000);
        focusFirstField();
        switcher->showSectorStatus();
    }
    inCursorUpdate = false;
}

// shownSector is recorded so that ensureCursorVisible can tell when the form lags behind the
// cursor. The selection is drawn again last, over the reloaded fields.
void fx_form_view::refresh() {
    shownSector = cursor->sector;
    title->setText(FXWString(position_text(*cursor)));
    walk_fields(*this, [](sve_form* f) {
        f->refresh();
        return true;
    });
    showSelection();
}

// The flag goes on before the first field is painted and off after the last, so both ends are
// highlighted, also when they are the same field. With no selection both are null, no field
// matches, and every highlight is removed.
void fx_form_view::showSelection() {
    sve_form* first_field = nullptr;
    sve_form* last_field = nullptr;
    selectedFields(first_field, last_field);
    bool inside = false;
    walk_fields(*this, [&](sve_form* f) {
        if (f == first_field) inside = true;
        if (inside)
            f->highlight();
        else
            f->unhighlight();
        if (f == last_field) inside = false;
        return true;
    });
}

// Only the offset is compared, not the sector. The walk does not stop at the first match, since
// several fields may show the same byte.
void fx_form_view::refreshAt(const sve_position& place) {
    walk_fields(*this, [&](sve_form* f) {
        if (covers(f, place.offset)) f->refresh();
        return true;
    });
}

int32_t fx_form_view::scrollbarWidth() {
    return verticalScrollbar()->shown() ? verticalScrollbar()->getDefaultWidth() : 0;
}

// A band that was drawn but meets no visible field also counts as empty.
bool fx_form_view::isSelectionEmpty() {
    sve_form* first_field = nullptr;
    sve_form* last_field = nullptr;
    selectedFields(first_field, last_field);
    return !first_field || !last_field;
}

FXint fx_form_view::viewportHeight() {
    return getViewportHeight() - (horizontalScrollbar()->shown() ? horizontalScrollbar()->getHeight() : 0);
}

// Without a field, this reloads the form if needed and looks for the field at the cursor;
// placeFocus then calls back with that field, so the recursion ends after one step.
void fx_form_view::ensureCursorVisible(sve_form* field) {
    if (!field) {
        // A move onto a sector that could not be read changes no sector
        // of the cache, but the form shows the cursor's sector.
        if (cursor->sector != shownSector) refresh();
        focusCursorField();
        return;
    }
    // Scroll positions are zero or negative; sx and sy are the same distances as positive numbers.
    // The x and y summed below are relative to the view and already include the scrolling.
    const FXint sx = -getXPosition();
    const FXint sy = -FXint(getYPosition());
    const FXint vw = getViewportWidth() - (verticalScrollbar()->shown() ? verticalScrollbar()->getWidth() : 0);
    const FXint vh = viewportHeight();
    if (vw <= 0 || vh <= 0) return;
    FXWindow* w = field->focusWidget();
    FXint x = 0, y = 0;
    for (FXWindow* p = w; p && p != this; p = p->getParent()) {
        x += p->getX();
        y += p->getY();
    }
    // Brings the trailing edge into sight, then the leading edge, which wins.
    auto fit = [](FXint scroll, FXint at, FXint extent, FXint room) {
        // With scroll 100 and room 200, a field at 190 of height 20 ends at 210 and gives 110; a
        // field at -15 gives 85. One that already fits leaves the scroll unchanged.
        FXint moved = scroll;
        if (at + extent > room) moved = scroll + at + extent - room;
        if (at < 0) moved = scroll + at;
        return moved;
    };
    const FXint nx = fit(sx, x, w->getWidth(), vw);
    const FXint ny = fit(sy, y, w->getHeight(), vh);
    setPosition(-nx, -ny);
}

void fx_form_view::releaseGrab() {
    if (grabbed()) ungrab();
}

void fx_form_view::applyEdits() {
    walk_fields(*this, [](sve_form* f) {
        f->commit();
        return true;
    });
}

// The fields are worked out from the two heights at each call, so no field pointer is kept that a
// rebuilt row could leave dangling.
void fx_form_view::selectedFields(sve_form*& first_field, sve_form*& last_field) {
    first_field = nullptr;
    last_field = nullptr;
    if (hasSelection()) fieldsInBand(first_field, last_field, anchorY, currentY);
}

// Adding up the parents gives the place in the view; taking off the negative scroll position gives
// the place in the content. At position -100, a window 30 below the view's top is at 130, and
// stays at 130 however far the form scrolls.
FXint fx_form_view::contentY(FXWindow* w) {
    FXint y = 0;
    for (FXWindow* p = w; p && p != this; p = p->getParent()) y += p->getY();
    return y - FXint(getYPosition());
}

// The two heights may come in either order, as a drag can go up or down. Hidden fields are passed
// over.
void fx_form_view::fieldsInBand(sve_form*& first_field, sve_form*& last_field, FXint y1, FXint y2) {
    first_field = nullptr;
    last_field = nullptr;
    const FXint lo = std::min(y1, y2);
    const FXint hi = std::max(y1, y2);
    walk_fields(*this, [&](sve_form* f) {
        FXWindow* w = f->widget();
        if (!w->shown()) return true;
        const FXint y = contentY(w);
        const FXint h = w->getHeight();
        // Either end of the band lies in the field, or the field lies wholly within the band.
        // Edges count: a field from 40 to 60 meets a band from 60 to 90.
        const bool meets = (lo >= y && lo <= y + h) || (hi >= y && hi <= y + h) || (y >= lo && y + h <= hi);
        if (meets) {
            if (!first_field) first_field = f;
            last_field = f;
        }
        return true;
    });
}

void fx_form_view::fieldRange(sve_range& place, sve_form* first_field, sve_form* last_field) {
    const uint32_t size = cursor->disk ? cursor->disk->sector_size : disk->sector_size;
    place.sector = cursor->sector;
    place.prevSector = cursor->sector;
    // These are the starting values for the maximum and minimum below. Fields at 11 with size 1
    // and at 28 with size 4 give 11 as first and 31 as last byte, including bytes between them
    // that belong to no field. Without a first field the starting values remain: in a 512-byte
    // sector 0 as offset and 511 as prevOffset.
    place.offset = 0;
    place.prevOffset = size - 1;
    if (!first_field) return;
    bool inside = false;
    walk_fields(*this, [&](sve_form* f) {
        if (f == first_field) inside = true;
        if (inside && f->size() != 0) {
            place.prevOffset = std::min(place.prevOffset, f->offset());
            place.offset = std::max(place.offset, f->offset() + f->size() - 1);
        }
        // Tested after the field was counted, so the last field's bytes are part of the range.
        return !(inside && f == last_field);
    });
}

void fx_form_view::getSelection(sve_range& run) {
    sve_form* first_field = nullptr;
    sve_form* last_field = nullptr;
    selectedFields(first_field, last_field);
    fieldRange(run, first_field, last_field);
}

// Reports the lowest byte of the row the cursor is in rather than the cursor's own byte. The row
// is found as the fields meeting a band of 10 pixels from the top of the cursor's field: with
// fields at 8, 12 and 16 side by side, a cursor at 13 is reported as 8. If no field covers the
// cursor, its own place is returned.
void fx_form_view::getCursor(sve_position& place) {
    sve_form* found = nullptr;
    FXint y = 0;
    walk_fields(*this, [&](sve_form* f) {
        if (!covers(f, cursor->offset)) return true;
        found = f;
        y = contentY(f->widget());
        return false;
    });
    place = *cursor;
    if (!found) return;
    sve_form* first_field = nullptr;
    sve_form* last_field = nullptr;
    fieldsInBand(first_field, last_field, y, y + 10);
    if (!first_field || !last_field) return;
    sve_range scratch(place.disk);
    fieldRange(scratch, first_field, last_field);
    place.offset = scratch.prevOffset;
}

UConverter* fx_form_view::converter() {
    auto* host = dynamic_cast<sve_switcher*>(switcher);
    return host ? host->converter : nullptr;
}

// Keys with Ctrl or Alt go to the base class. The page keys are consumed even at the first or last
// sector, so they never scroll the form.
FXint fx_form_view::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!(event->state & (CONTROLMASK | ALTMASK))) {
        switch (event->code) {
            case KEY_Return:
                // Follows the entry at the cursor.
                if (auto* host = dynamic_cast<FXObject*>(switcher))
                    host->handle(this, FXSEL(SEL_COMMAND, sve_switcher::ID_FOLLOW_AT_CURSOR), nullptr);
                return 1;
            case KEY_Prior: previousSector(); return 1;
            case KEY_Next: nextSector(); return 1;
            default: break;
        }
    }
    return FXScrollWindow::onKeyPress(sender, sel, ptr);
}

// Releases of these keys are consumed, so the base class does not act on them.
FXint fx_form_view::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!(event->state & (CONTROLMASK | ALTMASK))) {
        switch (event->code) {
            case KEY_Up:
            case KEY_Down:
            case KEY_Return:
            case KEY_Prior:
            case KEY_Next: return 1;
            default: break;
        }
    }
    return FXScrollWindow::onKeyRelease(sender, sel, ptr);
}

// The event's height is relative to the pressed window, so the parents' offsets are added before
// it becomes a content height. The focus is taken before the grab and the dragging flag, because
// onFocusOut drops both. A press alone only clears the old selection; a new one begins with the
// first motion.
FXint fx_form_view::onPressLabel(FXObject* sender, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    FXint y = event->win_y;
    if (auto* w = dynamic_cast<FXWindow*>(sender))
        for (FXWindow* p = w; p && p != this; p = p->getParent()) y += p->getY();
    anchorY = y - FXint(getYPosition());
    currentY = anchorY;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    grab();
    dragging = true;
    clearSelection();
    return 0;
}

FXint fx_form_view::onMotion(FXObject*, FXSelector, void* ptr) {
    if (!isSectorReadable()) {
        clearSelection();
        return 0;
    }
    if (!dragging) return 0;
    const FXint y = static_cast<FXEvent*>(ptr)->win_y;
    // Above or below the visible part the form keeps scrolling even while the mouse rests; back
    // inside, the repeat stops.
    if (y < 0)
        startRepeat(scroll_pace_ms, this, ID_SCROLL_UP);
    else if (y >= viewportHeight())
        startRepeat(scroll_pace_ms, this, ID_SCROLL_DOWN);
    else
        stopRepeat();
    currentY = y - FXint(getYPosition());
    if (!hasSelection()) startExtending();
    showSelection();
    return 0;
}

FXint fx_form_view::onLeftBtnRelease(FXObject*, FXSelector, void*) {
    releaseGrab();
    stopRepeat();
    dragging = false;
    return 0;
}

// Makes up for a step that scrollStep put off: the timer had fired while the chore was still
// pending, so no timer is left and its message is delivered now.
FXint fx_form_view::onChore(FXObject*, FXSelector, void*) {
    chore = nullptr;
    if (!timer) handle(this, timerMessage, nullptr);
    return 0;
}

// A positive dy moves further down the content: position -100 with dy 20 becomes -120. currentY
// moves by the same amount, which keeps the end of the band under a resting mouse. Each step
// starts the next timer itself; while a chore is pending it does nothing and leaves the step to
// onChore.
void fx_form_view::scrollStep(FXint dy, FXSelector id) {
    timer = nullptr;
    if (chore) return;
    setPosition(getXPosition(), getYPosition() - dy);
    currentY += dy;
    showSelection();
    startRepeat(scroll_pace_ms, this, id);
}

FXint fx_form_view::onScrollUp(FXObject*, FXSelector, void*) {
    scrollStep(-scroll_step, ID_SCROLL_UP);
    return 0;
}

FXint fx_form_view::onScrollDown(FXObject*, FXSelector, void*) {
    scrollStep(scroll_step, ID_SCROLL_DOWN);
    return 0;
}

FXint fx_form_view::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    dragging = false;
    releaseGrab();
    stopRepeat();
    return FXScrollWindow::onFocusOut(sender, sel, ptr);
}

// The grab is already gone here, so only the drag and the repeat have to end.
FXint fx_form_view::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    dragging = false;
    stopRepeat();
    return FXScrollWindow::onUngrabbed(sender, sel, ptr);
}

// Reports the message as handled, so the base class does not move the focus up or down.
FXint fx_form_view::onFocusUpDown(FXObject*, FXSelector, void*) { return 1; }
