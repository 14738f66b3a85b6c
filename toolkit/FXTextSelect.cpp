// The editor's caret and selection, word boundaries from ICU, the mouse,
// and the exchange of text through the selection, the clipboard and drag
// and drop.
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXText.h"
#include "toolkit/fxmessages.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/uchriter.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The one type offered and answered for both the selection and the clipboard in this code; drag
// and drop uses textType instead.
constexpr FXDragType stringType = 1;
// The application's drag pointers.
constexpr FXint kDropRefusedCursor = 12;
constexpr FXint kDropCopyCursor = 13;
constexpr FXint kDropMoveCursor = 14;

// What a held button is doing, kept in mode. CHARS, WORDS and LINES must stay consecutive: mode -
// MOUSE_CHARS becomes the select argument of extendSelection (0, 1 or 2), and onAutoScroll tests
// the three as a range.
enum : FXint {
    MOUSE_NONE = 0,
    MOUSE_CHARS = 1,
    MOUSE_WORDS = 2,
    MOUSE_LINES = 3,
    MOUSE_SCROLL = 4,
    MOUSE_DRAG = 5,
    MOUSE_PASTE = 6,
    MOUSE_TRYDRAG = 7,
};

// The number itself travels in the message pointer, so a receiver must cast it back and never
// dereference it.
void* as_data(FXint v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }

// U_GET_GC_MASK sets the single bit of the character's general category, so one AND tests every
// kind of letter and number. Spaces, punctuation and the underscore fail, which is why leftWord
// and rightWord step over them.
bool isLetterOrNumber(FXwchar ch) {
    const uint32_t mask = U_GET_GC_MASK(ch);
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

// The application's word iterator over the whole text; null without one.
static icu::BreakIterator* wordIterator(FXApp* app, FXwchar* buffer, FXint length) {
    icu::BreakIterator* it = app->getWordBreakIterator();
    if (!it) return NULL;
    // adoptText takes ownership of the new character iterator, so nothing is deleted here. That
    // iterator reads buffer in place without copying it: the caller must have closed the gap with
    // squeezegap first, and must take its answer before the text is edited.
    it->adoptText(new icu::UCharCharacterIterator(buffer, length));
    return it;
}

// Both ends count: with a selection from 3 to 7, positions 3 and 7 are selected too.
FXbool FXText::isPosSelected(FXint pos) const { return hasSelection() && selstartpos <= pos && pos <= selendpos; }

void FXText::setAnchorPos(FXint pos) { anchorpos = validPos(pos); }

// Moves the caret and keeps cursorrow right by counting only the rows between the old and new row
// starts. With the caret at 25 in column 5, the old row starts at 20; moving to 7 in a row
// starting at 0 subtracts countRows(0, 20).
void FXText::setCursorPos(FXint pos, FXbool notify) {
    pos = validPos(pos);
    if (pos == cursorpos) return;
    // Must run while cursorpos, cursorcol and cursorrow still describe the old place; the second
    // drawCursor call needs the new one.
    drawCursor(0);
    const FXint old = cursorpos - cursorcol;
    const FXint s = rowStart(pos);
    cursorpos = pos;
    cursorcol = pos - s;
    if (s < old)
        cursorrow -= countRows(s, old);
    else
        cursorrow += countRows(old, s);
    drawCursor(FLAG_KEY);
    // Every actual move forgets the remembered column, so setCursorRow has to put it back after
    // calling here.
    prefcol = -1;
    if (notify && target) target->handle(this, FXSEL(SEL_CHANGED, message), as_data(cursorpos));
}

// Moves by rows while aiming for a constant column. From column 10 into a row of 4 characters the
// caret stops at the row's end, but prefcol stays 10, so a longer row after that gets column 10
// again.
void FXText::setCursorRow(FXint row, FXbool notify) {
    if (row == cursorrow) return;
    if (row < 0) row = 0;
    if (row >= nrows) row = nrows - 1;
    const FXint col = prefcol >= 0 ? prefcol : cursorcol;
    const FXint p = row > cursorrow ? nextRow(cursorpos, row - cursorrow) : prevRow(cursorpos, cursorrow - row);
    const FXint e = rowEnd(p);
    setCursorPos(p + col < e ? p + col : e, notify);
    prefcol = col;
}

// Stays within the current row: a negative column gives the row's start, and one past the end
// gives rowEnd.
void FXText::setCursorColumn(FXint col, FXbool notify) {
    if (col == cursorcol) return;
    const FXint s = cursorpos - cursorcol;
    const FXint e = rowEnd(cursorpos);
    FXint p = s + col;
    if (p < s) p = s;
    if (p > e) p = e;
    setCursorPos(p, notify);
}

// Selects from anchorpos to pos, by characters (0), words (1) or rows (2), and tells whether the
// range changed. The anchor itself never moves here, so a drag can cross it: anchor 9 and pos 4
// give lo 4 and hi 9, which are then widened outwards to whole words or rows.
FXbool FXText::extendSelection(FXint pos, FXuint select, FXbool notify) {
    if (options & TEXT_NOSELECT) return FALSE;
    pos = validPos(pos);
    const FXint lo = anchorpos < pos ? anchorpos : pos, hi = anchorpos < pos ? pos : anchorpos;
    FXint s = lo, e = hi;
    if (select == 1) {
        s = wordStart(lo);
        e = wordEnd(hi);
    } else if (select == 2) {
        s = rowStart(lo);
        e = nextRow(hi, 1);
    }
    FXbool changed = FALSE;
    if (s == e) {
        if (notify && target) {
            // The message carries the old start and length, so it goes out before the fields
            // change. The array lives on the stack and is valid only during the call.
            FXint what[2] = {selstartpos, selendpos - selstartpos};
            target->handle(this, FXSEL(SEL_DESELECTED, message), what);
        }
        releaseSelection();
    }
    // Each end repaints just the stretch it moved over: going from 5..10 to 5..14 touches only
    // 10..14. For a jump from 5..10 to 20..25 the two calls cover 5..20 and 10..25, so both old
    // and new text are repainted. The new end may lie on either side of the old one.
    if (s != selstartpos) {
        updateRange(s, selstartpos);
        selstartpos = s;
        changed = TRUE;
    }
    if (e != selendpos) {
        updateRange(selendpos, e);
        selendpos = e;
        changed = TRUE;
    }
    if (s != e) {
        // Ownership is acquired once; later extensions of a held selection only change the range,
        // since onSelectionRequest reads the text when asked.
        if (!hasSelection()) acquireSelection(&stringType, 1);
        if (notify && target) {
            FXint what[2] = {selstartpos, selendpos - selstartpos};
            target->handle(this, FXSEL(SEL_SELECTED, message), what);
        }
    }
    return changed;
}

FXbool FXText::killSelection(FXbool notify) {
    if (!hasSelection()) return FALSE;
    if (notify && target) {
        FXint what[2] = {selstartpos, selendpos - selstartpos};
        target->handle(this, FXSEL(SEL_DESELECTED, message), what);
    }
    releaseSelection();
    // Needs the old ends, so it comes before they collapse onto the anchor.
    updateRange(selstartpos, selendpos);
    selstartpos = selendpos = anchorpos;
    return TRUE;
}

// The caret ends up behind the last character. Its move is silent whatever notify says; notify
// governs only the selection message.
FXbool FXText::selectAll(FXbool notify) {
    setAnchorPos(0);
    setCursorPos(length, FALSE);
    extendSelection(cursorpos, 0, notify);
    return TRUE;
}

FXbool FXText::setSelection(FXint pos, FXint n, FXbool notify) {
    // The anchor goes to pos and the caret to pos + n, each passed through validPos. A negative n
    // puts the caret before the anchor, and extendSelection sorts the two.
    setAnchorPos(pos);
    setCursorPos(pos + n, FALSE);
    extendSelection(cursorpos, 0, notify);
    return TRUE;
}

FXWString FXText::selectedText() const {
    FXWString text;
    extractText(text, selstartpos, selendpos - selstartpos);
    return text;
}

// Words.

FXint FXText::wordStart(FXint pos) {
    if (pos < 1) return 0;
    // Makes the text one contiguous run from buffer[0] to length, as wordIterator requires.
    squeezegap();
    icu::BreakIterator* it = wordIterator(getApp(), buffer, length);
    if (!it) return pos;
    // preceding looks strictly before its argument, so adding 1 lets a pos that is already a
    // boundary answer itself. In "foo bar", with boundaries 0, 3, 4 and 7, both 4 and 5 give 4.
    const int32_t b = it->preceding(pos + 1);
    return b == icu::BreakIterator::DONE ? length : b;
}

FXint FXText::wordEnd(FXint pos) {
    if (pos >= length) return length;
    squeezegap();
    icu::BreakIterator* it = wordIterator(getApp(), buffer, length);
    // Without an iterator each character is a word of its own: wordStart answers pos and this
    // answers pos + 1.
    if (!it) return pos + 1;
    // following looks strictly after pos: in "foo bar", 4 gives 7, and 3, the space, gives 4.
    const int32_t b = it->following(pos);
    return b == icu::BreakIterator::DONE ? length : b;
}

FXint FXText::leftWord(FXint pos) {
    if (pos > length) return length - 1;
    if (pos <= 0) return 0;
    squeezegap();
    icu::BreakIterator* it = wordIterator(getApp(), buffer, length);
    if (!it) return pos;
    int32_t b = it->preceding(pos);
    // Walks back over boundaries until the character before one is a letter or number, so it stops
    // at the end of an earlier word. In "foo bar" from 7, boundary 4 follows a space and is passed
    // over; 3 follows an "o" and is returned.
    while (b > 0) {
        if (isLetterOrNumber(getChar(b - 1))) return b;
        b = it->previous();
    }
    // DONE is negative, so running out of boundaries means the start of the text.
    return b < 0 ? 0 : b;
}

FXint FXText::rightWord(FXint pos) {
    if (pos < 0) return 0;
    if (pos >= length) return length;
    squeezegap();
    icu::BreakIterator* it = wordIterator(getApp(), buffer, length);
    if (!it) return pos;
    int32_t b = it->following(pos);
    // Stops at the first boundary that has a letter or number after it, the start of the next
    // word: in "foo bar" from 0, boundary 3 is a space and is skipped, and 4 is returned. With no
    // further word the answer is length.
    while (b != icu::BreakIterator::DONE && b < length) {
        if (isLetterOrNumber(getChar(b))) return b;
        b = it->next();
    }
    return length;
}

// The mouse.

FXint FXText::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    // A target that answers nonzero takes over the press: the grab is held, but caret, selection
    // and mode stay untouched.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    flags &= ~FLAG_UPDATE;
    if (ev->click_count <= 1) {
        const FXint p = getPosAt(ev->win_x, ev->win_y);
        setCursorPos(p, TRUE);
        makePositionVisible(p);
        // With Shift the anchor stays and the selection grows from it to p. Otherwise the
        // selection is dropped first, since killSelection collapses it onto the old anchor, and
        // only then does the anchor move to p.
        if (ev->state & SHIFTMASK) {
            extendSelection(p, 0, TRUE);
        } else {
            killSelection(TRUE);
            setAnchorPos(p);
            flashMatching();
        }
        mode = MOUSE_CHARS;
    } else if (ev->click_count == 2) {
        // Uses the caret position left by the first click rather than the coordinates of this
        // event. The same goes for the row selection below.
        setAnchorPos(cursorpos);
        extendSelection(cursorpos, 1, TRUE);
        mode = MOUSE_WORDS;
    } else {
        setAnchorPos(cursorpos);
        extendSelection(cursorpos, 2, TRUE);
        mode = MOUSE_LINES;
    }
    return 1;
}

FXint FXText::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags |= FLAG_UPDATE;
    // The left button's work was done during press and motion, so the release only ends the mode
    // and the scrolling before the target hears of it.
    mode = MOUSE_NONE;
    stopAutoScroll();
    if (target) target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr);
    return 1;
}

FXint FXText::onMiddleBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONPRESS, message), ptr)) return 1;
    const FXint p = getPosAt(ev->win_x, ev->win_y);
    setCursorPos(p, TRUE);
    makePositionVisible(p);
    // A press on selected text may become a drag, which onMotion decides; elsewhere in editable
    // text it becomes a paste at the release. Moving the caret above does not alter the selection.
    if (isPosSelected(p)) {
        mode = MOUSE_TRYDRAG;
        flags &= ~FLAG_UPDATE;
    } else if (isEditable()) {
        mode = MOUSE_PASTE;
        flags &= ~FLAG_UPDATE;
    } else {
        getApp()->beep();
    }
    return 1;
}

FXint FXText::onMiddleBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags |= FLAG_UPDATE;
    stopAutoScroll();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONRELEASE, message), ptr)) return 1;
    // A press on the selection that never turned into a drag is still MOUSE_TRYDRAG here and
    // matches neither branch.
    if (mode == MOUSE_DRAG) {
        handle(this, FXSEL(SEL_ENDDRAG, 0), ptr);
    } else if (mode == MOUSE_PASTE) {
        FXWString text;
        if (getDNDData(FROM_SELECTION, stringType, text))
            handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), const_cast<FXwchar*>(text.getTerminatedBuffer()));
    }
    mode = MOUSE_NONE;
    return 1;
}

FXint FXText::onRightBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_RIGHTBUTTONPRESS, message), ptr)) return 1;
    mode = MOUSE_SCROLL;
    // Remembers the pointer's offset from the content position, so onMotion can subtract it again.
    // A press at 120 with pos_x at -30 stores 150; moving to 130 then gives position -20, ten
    // pixels along with the pointer.
    grabx = ev->win_x - pos_x;
    graby = ev->win_y - FXint(pos_y);
    flags &= ~FLAG_UPDATE;
    return 1;
}

FXint FXText::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags |= FLAG_UPDATE;
    mode = MOUSE_NONE;
    if (target) target->handle(this, FXSEL(SEL_RIGHTBUTTONRELEASE, message), ptr);
    return 1;
}

// The grab can end without a button release, so the state set by a press is undone here as well.
FXint FXText::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onUngrabbed(sender, sel, ptr);
    flags |= FLAG_UPDATE;
    mode = MOUSE_NONE;
    stopAutoScroll();
    return 1;
}

// Beyond the drag delta from the press in x or in y.
static FXbool pastDragDelta(FXApp* app, const FXEvent* ev) {
    return std::abs(ev->win_x - ev->click_x) > app->getDragDelta() ||
           std::abs(ev->win_y - ev->click_y) > app->getDragDelta();
}

FXint FXText::onMotion(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    switch (mode) {
    case MOUSE_CHARS:
    case MOUSE_WORDS:
    case MOUSE_LINES:
        // While auto-scrolling is on, onAutoScroll extends the selection instead. The drag delta
        // keeps a slight shake of the hand from changing what a click, double click or triple
        // click has selected.
        if (!startAutoScroll(ev->win_x, ev->win_y, FALSE) && pastDragDelta(getApp(), ev)) {
            const FXint p = getPosAt(ev->win_x, ev->win_y);
            extendSelection(p, FXuint(mode - MOUSE_CHARS), TRUE);
            setCursorPos(p, TRUE);
        }
        return 1;
    case MOUSE_SCROLL: setPosition(ev->win_x - grabx, ev->win_y - graby); return 1;
    case MOUSE_DRAG: handle(this, FXSEL(SEL_DRAGGED, 0), ptr); return 1;
    case MOUSE_PASTE:
        if (!startAutoScroll(ev->win_x, ev->win_y, FALSE) && pastDragDelta(getApp(), ev))
            setCursorPos(getPosAt(ev->win_x, ev->win_y), TRUE);
        return 1;
    case MOUSE_TRYDRAG:
        if (ev->moved) {
            // Cleared before asking, so that a refused drag is not proposed again with every
            // further motion.
            mode = MOUSE_NONE;
            if (handle(this, FXSEL(SEL_BEGINDRAG, 0), ptr)) mode = MOUSE_DRAG;
        }
        return 1;
    default: return 0;
    }
}

FXint FXText::onAutoScroll(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onAutoScroll(sender, sel, ptr);
    // Only the selecting modes follow the scroll; in the others the view moves but the caret and
    // selection stay.
    if (mode < MOUSE_CHARS || mode > MOUSE_LINES) return 0;
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    // Reads the pointer afresh, because the text moves under it even when it stands still. The
    // distance test below is the same as in pastDragDelta, but from this live position.
    getCursorPosition(x, y, buttons);
    if (ev && std::abs(x - ev->click_x) <= getApp()->getDragDelta() &&
        std::abs(y - ev->click_y) <= getApp()->getDragDelta())
        return 1;
    const FXint p = getPosAt(x, y);
    extendSelection(p, FXuint(mode - MOUSE_CHARS), TRUE);
    setCursorPos(p, TRUE);
    return 1;
}

// Dragging text out.

FXint FXText::onBeginDrag(FXObject* sender, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    beginDrag(&textType, 1);
    // Shown until onDragged learns whether the place under the pointer accepts.
    setDragCursor(getApp()->getDefaultCursor(kDropRefusedCursor));
    return 1;
}

FXint FXText::onDragged(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    if (forward(sel, ptr)) return 1;
    // Read-only text can only be copied. Editable text moves when dropped on this same widget and
    // is copied elsewhere; Control forces a copy and Shift a move, and Shift wins when both are
    // held because it is tested last.
    FXDragAction action = DRAG_COPY;
    if (isEditable()) {
        if (isDropTarget()) action = DRAG_MOVE;
        if (ev->state & CONTROLMASK) action = DRAG_COPY;
        if (ev->state & SHIFTMASK) action = DRAG_MOVE;
    }
    handleDrag(ev->root_x, ev->root_y, action);
    FXint cursor = kDropRefusedCursor;
    // Asked after handleDrag, so the pointer shows the answer to the action just proposed.
    if (didAccept()) cursor = action == DRAG_MOVE ? kDropMoveCursor : kDropCopyCursor;
    setDragCursor(getApp()->getDefaultCursor(cursor));
    return 1;
}

FXint FXText::onEndDrag(FXObject* sender, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    endDrag(didAccept() != DRAG_REJECT);
    setDragCursor(getApp()->getDefaultCursor(DEF_TEXT_CURSOR));
    return 1;
}

FXint FXText::onDNDRequest(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    if (forward(sel, ptr)) return 1;
    if (ev->target == textType) {
        setDNDData(FROM_DRAGNDROP, textType, selectedText());
        return 1;
    }
    // The second half of a move: the receiver asks for deleteType once it has the text, as
    // onDNDDrop does. The request itself is the order to delete, so no data is returned.
    if (ev->target == deleteType) {
        if (isEditable()) handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
        return 1;
    }
    return 0;
}

// Receiving a drop.

FXint FXText::onDNDEnter(FXObject* sender, FXSelector sel, void* ptr) {
    onForward(sender, sel, ptr);
    return 1;
}

FXint FXText::onDNDLeave(FXObject* sender, FXSelector sel, void* ptr) {
    stopAutoScroll();
    onForward(sender, sel, ptr);
    return 1;
}

FXint FXText::onDNDMotion(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    if (startAutoScroll(ev->win_x, ev->win_y, TRUE)) return 1;
    if (forward(sel, ptr)) return 1;
    if (!offeredDNDType(FROM_DRAGNDROP, textType)) return 0;
    const FXDragAction action = inquireDNDAction();
    if (isEditable() && (action == DRAG_COPY || action == DRAG_MOVE)) {
        const FXint p = getPosAt(ev->win_x, ev->win_y);
        setCursorPos(p, TRUE);
        makePositionVisible(p);
        // Positions on the selection, both ends included, are not accepted, which keeps dragged
        // text from being dropped onto itself.
        if (!isPosSelected(p)) acceptDrop(DRAG_ACCEPT);
    }
    return 1;
}

FXint FXText::onDNDDrop(FXObject* sender, FXSelector sel, void* ptr) {
    stopAutoScroll();
    if (forward(sel, ptr)) return 1;
    if (!isEditable()) return 0;
    FXWString text;
    if (getDNDData(FROM_DRAGNDROP, textType, text)) {
        // The text is fetched before the source is asked to delete it, as afterwards its selection
        // would be gone. The reply goes into ignored because only the request matters.
        if (inquireDNDAction() == DRAG_MOVE) {
            FXWString ignored;
            getDNDData(FROM_DRAGNDROP, deleteType, ignored);
        }
        handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), const_cast<FXwchar*>(text.getTerminatedBuffer()));
    }
    return 1;
}

// The selection and the clipboard.

FXint FXText::onSelectionGained(FXObject* sender, FXSelector sel, void* ptr) {
    onExchangeNotice(sender, sel, ptr);
    return 1;
}

FXint FXText::onSelectionLost(FXObject* sender, FXSelector sel, void* ptr) {
    // Read before the notice is passed on, which may change the answer. The range is then
    // repainted, as its look can depend on owning the selection.
    const FXbool had = hasSelection();
    onExchangeNotice(sender, sel, ptr);
    if (had || selstartpos != selendpos) updateRange(selstartpos, selendpos);
    return 1;
}

FXint FXText::onSelectionRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    if (static_cast<FXEvent*>(ptr)->target != stringType) return 0;
    // Built from the current range at each request, unlike the clipboard, which answers from the
    // copy in clipped.
    setDNDData(FROM_SELECTION, stringType, selectedText());
    return 1;
}

FXint FXText::onClipboardGained(FXObject* sender, FXSelector sel, void* ptr) {
    onExchangeNotice(sender, sel, ptr);
    return 1;
}

FXint FXText::onClipboardLost(FXObject* sender, FXSelector sel, void* ptr) {
    onExchangeNotice(sender, sel, ptr);
    // The copy serves only onClipboardRequest, so it is dropped once the clipboard belongs to
    // another.
    clipped.remove();
    return 1;
}

FXint FXText::onClipboardRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    if (static_cast<FXEvent*>(ptr)->target != stringType) return 0;
    setDNDData(FROM_CLIPBOARD, stringType, clipped);
    return 1;
}

FXint FXText::onCmdCutSel(FXObject*, FXSelector, void*) {
    if (!hasSelection()) return 1;
    if (!isEditable()) {
        getApp()->beep();
        return 1;
    }
    if (acquireClipboard(&stringType, 1)) {
        // Stored before the deletion, which takes the selected text away. If the clipboard cannot
        // be acquired, nothing is deleted.
        clipped = selectedText();
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
    }
    return 1;
}

FXint FXText::onCmdCopySel(FXObject*, FXSelector, void*) {
    if (!hasSelection()) return 1;
    // A copy is kept because the text may be edited or deselected while the clipboard is still
    // held.
    if (acquireClipboard(&stringType, 1)) clipped = selectedText();
    return 1;
}

FXint FXText::onCmdPasteSel(FXObject*, FXSelector, void*) {
    if (!isEditable()) {
        getApp()->beep();
        return 1;
    }
    // The selected text goes first, so the pasted text takes its place.
    if (hasSelection()) handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
    FXWString text;
    if (getDNDData(FROM_CLIPBOARD, stringType, text))
        handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), const_cast<FXwchar*>(text.getTerminatedBuffer()));
    return 1;
}
