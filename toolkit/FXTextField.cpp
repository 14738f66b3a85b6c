// The text field as a class: its message map, construction, the stream
// form, the public operations on text, caret and selection, and the
// measures of the text area. Editing lives in FXTextFieldEdit.cpp,
// painting and the caret in FXTextFieldPaint.cpp, input in
// FXTextFieldInput.cpp.
#include "toolkit/FXTextField.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <algorithm>

// Keeps one line of UTF-16 text with a caret and a selection, and maps text positions to window
// pixels and back. Messages reach the handlers through the table below; the public setters work on
// the same state directly. The selection is the span between anchor and cursor, but it counts only
// while the field owns the application's selection. The scroll offset shift is zero or negative
// for left-aligned text and zero or positive for right-aligned text. When the text changes,
// positions are clamped first, then layout bounds shift, then makePositionVisible scrolls to the
// caret. Measuring needs a non-null font.
FXDEFMAP(FXTextField) FXTextFieldMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXTextField::onMotion),
    FXMAPFUNC(SEL_TIMEOUT, FXTextField::ID_BLINK, FXTextField::onBlink),
    FXMAPFUNC(SEL_TIMEOUT, FXTextField::ID_AUTOSCROLL, FXTextField::onAutoScroll),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXTextField::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXTextField::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXTextField::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXTextField::onMiddleBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXTextField::onUngrabbed),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXTextField::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXTextField::onKeyRelease),
    FXMAPFUNC(SEL_VERIFY, 0, FXTextField::onVerify),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, FXTextField::onSelectionLost),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, FXTextField::onSelectionGained),
    FXMAPFUNC(SEL_SELECTION_REQUEST, 0, FXTextField::onSelectionRequest),
    FXMAPFUNC(SEL_CLIPBOARD_LOST, 0, FXTextField::onClipboardLost),
    FXMAPFUNC(SEL_CLIPBOARD_GAINED, 0, FXTextField::onClipboardGained),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, FXTextField::onClipboardRequest),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXTextField::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXTextField::onFocusOut),
    FXMAPFUNC(SEL_FOCUS_SELF, 0, FXTextField::onFocusSelf),
    FXMAPFUNC(SEL_UPDATE, FXTextField::ID_QUERY_TIP, FXTextField::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXTextField::onQueryHelp),
    FXMAPFUNC(SEL_UPDATE, FXTextField::ID_TOGGLE_EDITABLE, FXTextField::onUpdToggleEditable),
    FXMAPFUNC(SEL_UPDATE, FXTextField::ID_TOGGLE_OVERSTRIKE, FXTextField::onUpdToggleOverstrike),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXTextField::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_SETINTVALUE, FXTextField::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_SETREALVALUE, FXTextField::onCmdSetRealValue),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXTextField::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_GETINTVALUE, FXTextField::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_GETREALVALUE, FXTextField::onCmdGetRealValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_GETSTRINGVALUE, FXTextField::onCmdGetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_CURSOR_HOME, FXTextField::onCmdCursorHome),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_CURSOR_END, FXTextField::onCmdCursorEnd),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_CURSOR_RIGHT, FXTextField::onCmdCursorRight),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_CURSOR_LEFT, FXTextField::onCmdCursorLeft),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_MARK, FXTextField::onCmdMark),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_EXTEND, FXTextField::onCmdExtend),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_SELECT_ALL, FXTextField::onCmdSelectAll),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DESELECT_ALL, FXTextField::onCmdDeselectAll),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_CUT_SEL, FXTextField::onCmdCutSel),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_COPY_SEL, FXTextField::onCmdCopySel),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_PASTE_SEL, FXTextField::onCmdPasteSel),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE_SEL, FXTextField::onCmdDeleteSel),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, FXTextField::onCmdOverstString),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, FXTextField::onCmdInsertString),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_BACKSPACE, FXTextField::onCmdBackspace),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE, FXTextField::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_TOGGLE_EDITABLE, FXTextField::onCmdToggleEditable),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_TOGGLE_OVERSTRIKE, FXTextField::onCmdToggleOverstrike),
};

// The entry count is taken from the table itself, so a new handler needs only its line in the map.
FXIMPLEMENT(FXTextField, FXFrame, FXTextFieldMap, ARRAYNUMBER(FXTextFieldMap))

// Made by the factory before a load, which brings the font and colours.
FXTextField::FXTextField()
    : font(NULL),
      textColor(0),
      selbackColor(0),
      seltextColor(0),
      cursor(0),
      anchor(0),
      blinker(NULL),
      columns(0),
      shift(0),
      scroller(NULL) {
    flags |= FLAG_ENABLED | FLAG_INITIAL;
}

// A text field never has the two-pixel frame: the thick bit is dropped, so
// a sunken field gets a one-pixel border.
FXTextField::FXTextField(FXComposite* p, FXint ncols, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                         FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts & ~FRAME_THICK, x, y, w, h, pl, pr, pt, pb),
      font(getApp()->getNormalFont()),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      seltextColor(getApp()->getSelforeColor()),
      cursor(0),
      anchor(0),
      blinker(NULL),
      columns(std::max(ncols, 0)),
      shift(0),
      scroller(NULL) {
    flags |= FLAG_ENABLED | FLAG_INITIAL;
    // These members belong to base classes, so they cannot stand in the initializer list.
    target = tgt;
    message = sel;
    backColor = getApp()->getBackColor();
    // With either style set, the field keeps the pointer shapes its base class gave it.
    if (!(options & (TEXTFIELD_NOFOCUS | TEXTFIELD_NOSELECT))) {
        defaultCursor = getApp()->getDefaultCursor(DEF_TEXT_CURSOR);
        dragCursor = defaultCursor;
    }
}

FXTextField::~FXTextField() {
    // Pending timers name this object as their receiver, so both must go before it does.
    if (blinker) getApp()->removeTimeout(blinker);
    blinker = NULL;
    stopAutoScroll();
    // A password must not outlive the field in freed memory.
    if (options & TEXTFIELD_PASSWD) {
        wipe(contents);
        wipe(clipped);
    }
    font = NULL;
}

void FXTextField::create() {
    FXFrame::create();
    // A field made by the factory has no font until load has run, so load must come before create.
    font->create();
}

// The order of the items here is the stream format, and load must read them in the same order.
// Caret, anchor and shift are not stored.
void FXTextField::save(FXStream& store) const {
    FXFrame::save(store);
    store << contents;
    store.saveObject(font);
    store << textColor << selbackColor << seltextColor << columns;
    store << help << tip;
}

void FXTextField::load(FXStream& store) {
    FXFrame::load(store);
    store >> contents;
    fxLoadObjectAs(store, font);
    // The measures use font without a check, so a stream that held none falls back to the
    // application's normal font.
    if (!font) font = getApp()->getNormalFont();
    store >> textColor >> selbackColor >> seltextColor >> columns;
    // A negative count would make the default width shrink below the padding and border; the
    // constructor and setNumColumns keep the same lower bound.
    if (columns < 0) columns = 0;
    store >> help >> tip;
}

// Measures.

FXint FXTextField::areaLeft() const { return border + padleft; }

FXint FXTextField::areaRight() const { return width - border - padright; }

// Gives the y of the top of the text line. With both vertical bits set, or neither, the text is
// centred.
FXint FXTextField::textTop() const {
    const FXint fh = font->getFontHeight();
    switch (options & (JUSTIFY_TOP | JUSTIFY_BOTTOM)) {
    case JUSTIFY_TOP: return border + padtop;
    case JUSTIFY_BOTTOM: return height - padbottom - border - fh;
    // Half the spare height goes above the text. With height 24, border 1, both paddings 2 and a
    // font height of 14, the spare is 4, so the text starts at 1 + 2 + 2 = 5.
    default: return border + padtop + (height - padbottom - padtop - (border << 1) - fh) / 2;
    }
}

FXint FXTextField::bulletWidth() const { return font->getTextWidth(&passwordChar, 1); }

FXint FXTextField::shownWidth(FXint from, FXint to) const {
    // An empty or reversed range must stop here, since a negative length cast to unsigned would
    // become a huge count.
    if (to <= from) return 0;
    // All bullets are equally wide, so the real text is never measured: 4 units with an 8-pixel
    // bullet take 32 pixels.
    if (options & TEXTFIELD_PASSWD) return bulletWidth() * (to - from);
    return font->getTextWidth(contents.getBuffer() + from, FXuint(to - from));
}

// Brings a position into 0 to the length, both included: with 5 units, -3 gives 0 and 9 gives 5.
// The end position is valid because the caret may stand after the last unit.
FXint FXTextField::clampPos(FXint pos) const { return std::clamp(pos, 0, FXint(contents.length())); }

FXbool FXTextField::fieldExists() const { return xid != NULL || (flags & FLAG_WINDOWLESS) != 0; }

void FXTextField::updateInterior() { update(border, border, width - (border << 1), height - (border << 1)); }

// Makes room for the given number of the wider of W and M. Ten columns at 12 pixels, with paddings
// of 2 and a border of 1, give 4 + 2 + 120 = 126.
FXint FXTextField::getDefaultWidth() {
    const FXwchar W = u'W', M = u'M';
    const FXint widest = std::max(font->getTextWidth(&W, 1), font->getTextWidth(&M, 1));
    return padleft + padright + (border << 1) + columns * widest;
}

FXint FXTextField::getDefaultHeight(FXint) { return padtop + padbottom + (border << 1) + font->getFontHeight(); }

// Keeps shift inside its bounds for the current text and width: the text
// never leaves room at its far end while it is wider than the area.
void FXTextField::layout() {
    // FLAG_DIRTY stays set on this path, as nothing was laid out.
    if (!fieldExists()) return;
    const FXint ww = areaRight() - areaLeft();
    const FXint tw = textWidth();
    if (ww < 1) {
        shift = 0;
    } else if (!rightAligned()) {
        if (shift > 0) shift = 0;
        // Closes a gap at the right end. With an area of 100, a text of 150 and shift -80, only 70
        // pixels would be filled, so shift becomes -50.
        if (tw > ww && tw + shift < ww) shift = ww - tw;
        if (tw <= ww) shift = 0;
    } else {
        if (shift < 0) shift = 0;
        // The mirror case: with an area of 100, a text of 150 and shift 80, the gap is at the
        // left, and shift becomes 50.
        if (tw > ww && tw < ww + shift) shift = tw - ww;
        if (tw <= ww) shift = 0;
    }
    update();
    flags &= ~FLAG_DIRTY;
}

// Right-aligned text is measured back from the right edge by what follows pos, left-aligned text
// forward from the left edge by what precedes it. index undoes this mapping, so the two must
// change together.
FXint FXTextField::coord(FXint pos) const {
    if (rightAligned()) return areaRight() + shift - shownWidth(pos, contents.length());
    return areaLeft() + shift + shownWidth(0, pos);
}

// A point on a glyph's left half gives the position before it, on its
// middle or right half the position after it.
FXint FXTextField::index(FXint x) const {
    const FXint len = contents.length();
    // A bullet the font gives no width still takes one pixel, so that the
    // division stays defined and the answer within the text.
    const FXint bw = std::max(bulletWidth(), 1);
    const FXbool passwd = (options & TEXTFIELD_PASSWD) != 0;
    if (!rightAligned()) {
        const FXint r = x - shift - areaLeft();
        if (r < 0) return 0;
        // Adding half a bullet rounds to the nearest boundary: with a width of 10, r = 14 gives 1
        // and r = 15 gives 2. The minimum holds clicks beyond the text at its end.
        if (passwd) return std::min((r + bw / 2) / bw, len);
        FXint a = 0;
        for (FXint i = 0; i < len; ++i) {
            const FXint c = shownWidth(i, i + 1);
            // Here a is the left edge of unit i, so the test asks whether the point lies before
            // that unit's middle.
            if (r < a + c / 2) return i;
            a += c;
        }
        return len;
    }
    const FXint r = x - (areaRight() + shift);
    if (r >= 1) return len;
    // r is zero or negative here, and division truncates toward zero. With a width of 10, r = -4
    // gives len and r = -5 gives len - 1.
    if (passwd) return std::max(len + (r - bw / 2) / bw, 0);
    FXint a = 0;
    for (FXint i = len; i >= 1; --i) {
        const FXint c = shownWidth(i - 1, i);
        // The walk runs from the end to the left, with a as the right edge of unit i - 1, counted
        // down from zero.
        if (a - c / 2 < r) return i;
        a -= c;
    }
    return 0;
}

FXbool FXTextField::isPosVisible(FXint pos) const {
    if (pos < 0 || pos > contents.length()) return FALSE;
    const FXint x = coord(pos);
    // Both edges count as visible, since makePositionVisible may put the caret exactly on either
    // one.
    return areaLeft() <= x && x <= areaRight();
}

void FXTextField::makePositionVisible(FXint pos) {
    if (!fieldExists()) return;
    pos = clampPos(pos);
    const FXint ww = areaRight() - areaLeft();
    const FXint old = shift;
    // An area without room shows nothing to scroll to.
    if (ww < 1) {
        shift = 0;
    } else if (!rightAligned()) {
        const FXint xx = shownWidth(0, pos);
        // Scrolls no further than needed, so the caret lands on the edge it had passed. With an
        // area of 100, shift 0 and 130 pixels before pos, shift becomes -30.
        if (shift + xx < 0)
            shift = -xx;
        else if (shift + xx >= ww)
            shift = ww - xx;
    } else {
        const FXint xx = shownWidth(pos, contents.length());
        // shift - xx is the caret's distance from the right edge, negative inside the area. With
        // an area of 100, shift 0 and 130 pixels after pos, shift becomes 30 and the caret stands
        // on the left edge.
        if (shift - xx > 0)
            shift = xx;
        else if (shift - xx < -ww)
            shift = xx - ww;
    }
    if (shift != old) updateInterior();
}

// Text, caret and selection.

void FXTextField::setText(const FXWString& text) {
    if (contents == text) return;
    contents = text;
    // clampPos reads the length of contents, so the new text must already be in place.
    anchor = clampPos(anchor);
    cursor = clampPos(cursor);
    // Clamping can collapse a selection: units 4 to 6 of a longer text both become 2 when the new
    // text has two units.
    if (anchor == cursor && hasSelection()) releaseSelection();
    if (fieldExists()) layout();
    makePositionVisible(cursor);
    updateInterior();
}

void FXTextField::setCursorPos(FXint pos) {
    pos = clampPos(pos);
    if (pos == cursor) return;
    // drawCursor takes no position, so the old caret is erased while cursor still holds its place.
    drawCursor(0);
    cursor = pos;
    if (isEditable() && hasFocus()) drawCursor(FLAG_CARET_SHOWN);
}

void FXTextField::setAnchorPos(FXint pos) { anchor = clampPos(pos); }

// On an empty field both ends are 0, so this gives up the selection instead of taking one.
FXbool FXTextField::selectAll() {
    setAnchorPos(0);
    setCursorPos(contents.length());
    extendSelection(cursor);
    return TRUE;
}

// The two ends are clamped separately: in a text of 5 units, pos 3 with len 10 selects 3 to 5. A
// negative len puts the caret before the anchor.
FXbool FXTextField::setSelection(FXint pos, FXint len) {
    setAnchorPos(pos);
    setCursorPos(pos + len);
    extendSelection(cursor);
    return TRUE;
}

// An empty selection is no selection: it is given up, and so is the
// selection of any other window of the application.
FXbool FXTextField::extendSelection(FXint pos) {
    // pos only decides whether the selection is empty. It does not move the caret, so callers set
    // cursor first.
    pos = clampPos(pos);
    if (pos == anchor) {
        releaseSelection();
        if (FXWindow* owner = getApp()->getSelectionWindow()) owner->releaseSelection();
    } else if (!hasSelection()) {
        acquireSelection(&stringType, 1);
    }
    updateInterior();
    return TRUE;
}

FXbool FXTextField::killSelection() {
    if (!hasSelection()) return FALSE;
    releaseSelection();
    updateInterior();
    return TRUE;
}

// Positions are boundaries between units, so both ends count: a selection from 2 to 5 includes
// position 5, though the unit starting there is outside it.
FXbool FXTextField::isPosSelected(FXint pos) const {
    return hasSelection() && std::min(anchor, cursor) <= pos && pos <= std::max(anchor, cursor);
}

// Appearance and style.

void FXTextField::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    font = fnt;
    recalc();
    update();
}

void FXTextField::setNumColumns(FXint cols) {
    cols = std::max(cols, 0);
    if (cols == columns) return;
    columns = cols;
    // The old scroll offset belonged to the old width; layout then starts from zero.
    shift = 0;
    layout();
    recalc();
    update();
}

void FXTextField::setTextColor(FXColor clr) {
    textColor = clr;
    update();
}

void FXTextField::setSelBackColor(FXColor clr) {
    selbackColor = clr;
    update();
}

void FXTextField::setSelTextColor(FXColor clr) {
    seltextColor = clr;
    update();
}

void FXTextField::setEditable(FXbool edit) {
    if (edit)
        options &= ~TEXTFIELD_READONLY;
    else
        options |= TEXTFIELD_READONLY;
    // The shape follows TEXTFIELD_NOSELECT and not edit, so a read-only field whose text can be
    // selected keeps the text cursor.
    FXCursor* shape = getApp()->getDefaultCursor((options & TEXTFIELD_NOSELECT) ? DEF_ARROW_CURSOR : DEF_TEXT_CURSOR);
    setDefaultCursor(shape);
    setDragCursor(shape);
}

void FXTextField::setTextStyle(FXuint style) {
    // Style bits missing from style are cleared, so a caller must pass the whole set.
    // TEXTFIELD_NOFOCUS and TEXTFIELD_NOSELECT lie outside the mask and keep their values.
    const FXuint opts = (options & ~TEXTFIELD_STYLE_MASK) | (style & TEXTFIELD_STYLE_MASK);
    if (opts == options) return;
    options = opts;
    // Switching to or from bullets changes the widths, so the old offset no longer fits the text.
    shift = 0;
    recalc();
    update();
}

void FXTextField::setJustify(FXuint mode) {
    const FXuint opts = (options & ~JUSTIFY_MASK) | (mode & JUSTIFY_MASK);
    if (opts == options) return;
    options = opts;
    // The sign of shift depends on the alignment, so an offset from the old mode must not carry
    // over.
    shift = 0;
    recalc();
    update();
}

// Focus and enabling.

FXbool FXTextField::canFocus() const { return (options & TEXTFIELD_NOFOCUS) == 0; }

void FXTextField::setFocus() {
    FXFrame::setFocus();
    flags &= ~FLAG_UPDATE;
}

// Leaving an edited field commits it, unless only Enter may.
void FXTextField::killFocus() {
    FXFrame::killFocus();
    flags |= FLAG_UPDATE;
    if (!(flags & FLAG_EDITED)) return;
    // Cleared before the target is called, so that losing focus again inside its handler does not
    // commit the same edit twice.
    flags &= ~FLAG_EDITED;
    if (!(options & TEXTFIELD_ENTER_ONLY) && target)
        target->handle(this, FXSEL(SEL_COMMAND, message), const_cast<FXwchar*>(contents.text()));
}

void FXTextField::enable() {
    // A repeated call changes nothing and causes no repaint; disable does the same.
    if (flags & FLAG_ENABLED) return;
    FXFrame::enable();
    update();
}

void FXTextField::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXFrame::disable();
    update();
}
