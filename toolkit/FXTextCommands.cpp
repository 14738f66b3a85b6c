// The editor's commands and keys: keys become commands sent to the editor
// itself; the commands move the caret, edit, select, switch options and
// answer the update queries of menus and buttons.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXText.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <cstdint>

namespace {

// Keys beyond the toolkit's common list. Delete is the system's own code
// for the key.
constexpr FXint KEY_BackSpace = 0xFF08;
constexpr FXint KEY_Delete = 0xFF1C;
constexpr FXint KEY_KP_Delete = 0xFF9F;
constexpr FXint KEY_Insert = 0xFF63;
constexpr FXint KEY_KP_Insert = 0xFF9E;
constexpr FXint KEY_KP_Tab = 0xFF89;
constexpr FXint KEY_KP_Prior = 0xFF9A;
constexpr FXint KEY_KP_Next = 0xFF9B;
// With KEY_Control_R below, one end of an inclusive range of modifier codes. onKeyPress and
// onKeyRelease test for the whole range, 0xFFE1 to 0xFFE4, so both ends must stay in numeric
// order.
constexpr FXint KEY_Shift_L = 0xFFE1;
constexpr FXint KEY_Control_R = 0xFFE4;

// Compared with mode when a modifier key goes down or up; at this value the key event is passed on
// as a drag.
constexpr FXint MOUSE_DRAG = 5;

// Values travel inside the message pointer itself. The step through intptr_t gives the integer the
// pointer's width before the cast, and from_data narrows it again, so negative values and colours
// with the top bit set come back unchanged.
void* as_data(FXint v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }
FXint from_data(void* p) { return FXint(reinterpret_cast<std::intptr_t>(p)); }

}  // namespace

// Helpers.

void FXText::moveTo(FXint pos) {
    // The view follows cursorpos, read back after the call, and not the pos that was asked for.
    // Flashing comes last because it works from the caret's new place.
    setCursorPos(pos, TRUE);
    makePositionVisible(cursorpos);
    flashMatching();
}

// The end of every editing command: the target hears the caret, the caret
// shows, and the edit is marked.
void FXText::finishEdit() {
    // replace() has already shifted cursorpos along with the text, so this passes the position the
    // caret has now; the call is made for its notification. Callers must therefore change the text
    // first and call finishEdit after.
    setCursorPos(cursorpos, TRUE);
    makePositionVisible(cursorpos);
    markEdit();
}

// Column of pos counted from the start of its line, not of its wrapped row, with tabs expanded. A
// tab goes to the next multiple of tabcolumns: with 8, a tab at column 3 leads to 8 and one at
// column 8 leads to 16. tabcolumns must not be zero, as it divides here.
FXint FXText::lineColumn(FXint pos) const {
    FXint col = 0;
    for (FXint p = lineStart(pos); p < pos; ++p) col = getChar(p) == u'\t' ? col + tabcolumns - col % tabcolumns : col + 1;
    return col;
}

// Prepares a key's edit and returns whether the key should still send its own command. A selection
// at the caret is deleted first: Delete and Backspace pass TRUE and stop there, so one key press
// does not also eat a neighbouring character, while Return and Tab pass FALSE and go on to insert.
// A selection elsewhere is dropped without touching its text.
FXbool FXText::editAtCaret(FXbool stopWhenDeleted) {
    if (!isEditable()) {
        getApp()->beep();
        return FALSE;
    }
    if (isPosSelected(cursorpos)) {
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
        return !stopWhenDeleted;
    }
    handle(this, FXSEL(SEL_COMMAND, ID_DESELECT_ALL), NULL);
    return TRUE;
}

// Keys.

FXint FXText::onKeyPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    // Typing cancels the tip, even in a disabled editor, because onQueryTip answers only while
    // this flag is set.
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    // The target sees the key before the editor does; a nonzero answer consumes it and no command
    // is sent.
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    const FXbool shift = (ev->state & SHIFTMASK) != 0, control = (ev->state & CONTROLMASK) != 0;
    // Commands go through handle() and not straight to the methods, so a key takes the same route
    // as a menu item that sends the same ID.
    auto send = [&](FXuint id, void* data = NULL) { handle(this, FXSEL(SEL_COMMAND, id), data); };
    // The order matters. Without Shift the old selection goes first, then the caret moves, then
    // ID_MARK sets the anchor at the new caret. With Shift the anchor stays where it was and
    // ID_EXTEND stretches the selection from it to the new caret.
    auto move = [&](FXuint id) {
        if (!shift) send(ID_DESELECT_ALL);
        send(id);
        send(shift ? ID_EXTEND : ID_MARK);
        return 1;
    };
    switch (ev->code) {
    case KEY_Home:
    case KEY_KP_Home: return move(control ? ID_CURSOR_TOP : ID_CURSOR_HOME);
    case KEY_End:
    case KEY_KP_End: return move(control ? ID_CURSOR_BOTTOM : ID_CURSOR_END);
    case KEY_Left:
    case KEY_KP_Left: return move(control ? ID_CURSOR_WORD_LEFT : ID_CURSOR_LEFT);
    case KEY_Right:
    case KEY_KP_Right: return move(control ? ID_CURSOR_WORD_RIGHT : ID_CURSOR_RIGHT);
    case KEY_Up:
    case KEY_KP_Up:
        // With Control the view scrolls by a row while the caret and the selection stay as they
        // are, so this does not go through move().
        if (control) {
            send(ID_SCROLL_UP);
            return 1;
        }
        return move(ID_CURSOR_UP);
    case KEY_Down:
    case KEY_KP_Down:
        if (control) {
            send(ID_SCROLL_DOWN);
            return 1;
        }
        return move(ID_CURSOR_DOWN);
    case KEY_Prior:
    case KEY_KP_Prior: return move(ID_CURSOR_PAGEUP);
    case KEY_Next:
    case KEY_KP_Next: return move(ID_CURSOR_PAGEDOWN);
    case KEY_Insert:
    case KEY_KP_Insert:
        // Control is tested before Shift, so with both held the key copies. Copying works in a
        // read-only editor as well; pasting beeps there.
        if (control)
            send(ID_COPY_SEL);
        else if (shift)
            isEditable() ? send(ID_PASTE_SEL) : getApp()->beep();
        else
            send(ID_TOGGLE_OVERSTRIKE);
        return 1;
    case KEY_Delete:
    case KEY_KP_Delete:
        // Reached only when no selection was deleted. Control wins over Shift: a word, else the
        // rest of the row, else one unit.
        if (editAtCaret(TRUE)) send(control ? ID_DELETE_WORD : shift ? ID_DELETE_EOL : ID_DELETE);
        return 1;
    case KEY_BackSpace:
        if (editAtCaret(TRUE)) send(control ? ID_BACKSPACE_WORD : shift ? ID_BACKSPACE_BOL : ID_BACKSPACE);
        return 1;
    case KEY_Return:
    case KEY_KP_Enter:
        if (editAtCaret(FALSE)) send(ID_INSERT_NEWLINE);
        return 1;
    case KEY_Tab:
    case KEY_KP_Tab:
        if (editAtCaret(FALSE)) {
            if (control) {
                // Control-Tab inserts a real tab even when TEXT_NO_TABS is set, since it skips
                // onCmdInsertTab. The receiver builds a string from a bare pointer, so the closing
                // zero is required.
                const FXwchar tab[2] = {u'\t', 0};
                send(ID_INSERT_STRING, const_cast<FXwchar*>(tab));
            } else {
                send(ID_INSERT_TAB);
            }
        }
        return 1;
    case u'a':
        // Without Control the letter is ordinary text: break leads to the insertion code after the
        // switch. The other letter shortcuts do the same.
        if (!control) break;
        send(ID_SELECT_ALL);
        return 1;
    case u'c':
        if (!control) break;
        send(ID_COPY_SEL);
        return 1;
    case u'v':
        if (!control) break;
        isEditable() ? send(ID_PASTE_SEL) : getApp()->beep();
        return 1;
    case u'x':
        if (!control) break;
        isEditable() ? send(ID_CUT_SEL) : getApp()->beep();
        return 1;
    default:
        // Pressing or releasing a modifier during a drag changes no mouse position, so the event
        // is replayed as a drag and the drag code can see the new state. Returning 1 keeps
        // modifiers away from the text code and its beep.
        if (ev->code >= KEY_Shift_L && ev->code <= KEY_Control_R) {
            if (mode == MOUSE_DRAG) handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
            return 1;
        }
        break;
    }
    // These three tests come before the read-only check, so a key the editor has no use for
    // returns 0 as unhandled and does not beep.
    if (ev->state & (CONTROLMASK | ALTMASK)) return 0;
    if (ev->code & 0xF000) return 0;
    if (!ev->text.isEmpty() && ev->text.charAt(0) < 0x20) return 0;
    if (!isEditable()) {
        getApp()->beep();
        return 1;
    }
    if (!ev->text.isEmpty()) {
        // Typed text replaces a selection at the caret; a selection elsewhere is only dropped.
        send(isPosSelected(cursorpos) ? ID_DELETE_SEL : ID_DESELECT_ALL);
        // The local copy owns the buffer that is handed over. The command handler makes its own
        // string from it, so the copy has to last just until send returns.
        FXWString text(ev->text);
        send((options & TEXT_OVERSTRIKE) ? ID_OVERST_STRING : ID_INSERT_STRING,
             const_cast<FXwchar*>(text.getTerminatedBuffer()));
    }
    return 1;
}

FXint FXText::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    // Releases matter only for modifiers, which may alter a drag in progress; other keys are
    // reported as unhandled.
    if (ev->code >= KEY_Shift_L && ev->code <= KEY_Control_R) {
        if (mode == MOUSE_DRAG) handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
        return 1;
    }
    return 0;
}

// Queries and values.

FXint FXText::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onUpdate(sender, sel, ptr);
    return 1;
}

FXint FXText::onQueryHelp(FXObject* sender, FXSelector, void*) {
    // Returning 0 leaves the query unanswered, both when there is no help text and when the flag
    // is off.
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

FXint FXText::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (tip.isEmpty() || !(flags & FLAG_TIP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXText::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdSetStringValue: NULL pointer.\n", getClassName());
    // setText also puts the caret, the selection and the scroll position back to the start, and
    // drops the text held so far.
    setText(*static_cast<FXWString*>(ptr));
    return 1;
}

FXint FXText::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    if (!ptr) fxerror("%s::onCmdGetStringValue: NULL pointer.\n", getClassName());
    *static_cast<FXWString*>(ptr) = getText();
    return 1;
}

// Movement.

FXint FXText::onCmdCursorTop(FXObject*, FXSelector, void*) {
    moveTo(0);
    return 1;
}

FXint FXText::onCmdCursorBottom(FXObject*, FXSelector, void*) {
    moveTo(length);
    return 1;
}

FXint FXText::onCmdCursorHome(FXObject*, FXSelector, void*) {
    // Home and End work on rows as displayed, so in a wrapped line they stop at the row's edge.
    // onCmdCursorParHome and onCmdCursorParEnd go to the ends of the whole line.
    moveTo(rowStart(cursorpos));
    return 1;
}

FXint FXText::onCmdCursorEnd(FXObject*, FXSelector, void*) {
    moveTo(rowEnd(cursorpos));
    return 1;
}

FXint FXText::onCmdCursorRight(FXObject*, FXSelector, void*) {
    if (cursorpos < length) moveTo(cursorpos + 1);
    return 1;
}

FXint FXText::onCmdCursorLeft(FXObject*, FXSelector, void*) {
    if (cursorpos > 0) moveTo(cursorpos - 1);
    return 1;
}

FXint FXText::onCmdCursorUp(FXObject*, FXSelector, void*) {
    // prefcol keeps the column wanted across a run of vertical moves; a negative value means none
    // is held and the caret's own column is used. Columns here are units from the row start, so a
    // tab counts as one. With column 20, a row from 100 to 105 puts the caret at 105, and a
    // following row from 106 to 150 puts it at 126.
    const FXint col = prefcol >= 0 ? prefcol : cursorcol;
    const FXint p = prevRow(cursorpos, 1);
    const FXint e = rowEnd(p);
    moveTo(p + col < e ? p + col : e);
    // Stored after the move, so that a move to a short row does not replace the wanted column with
    // the shorter one.
    prefcol = col;
    return 1;
}

FXint FXText::onCmdCursorDown(FXObject*, FXSelector, void*) {
    const FXint col = prefcol >= 0 ? prefcol : cursorcol;
    const FXint p = nextRow(cursorpos, 1);
    const FXint e = rowEnd(p);
    moveTo(p + col < e ? p + col : e);
    prefcol = col;
    return 1;
}

FXint FXText::onCmdCursorWordLeft(FXObject*, FXSelector, void*) {
    moveTo(leftWord(cursorpos));
    return 1;
}

FXint FXText::onCmdCursorWordRight(FXObject*, FXSelector, void*) {
    moveTo(rightWord(cursorpos));
    return 1;
}

FXint FXText::onCmdCursorPageDown(FXObject*, FXSelector, void*) {
    const FXint col = prefcol >= 0 ? prefcol : cursorcol;
    // Whole rows that fit the view: a height of 205 with rows of 16 gives 12. The caret and the
    // top row both move by this count, so the caret keeps roughly its place in the window.
    const FXint n = viewport_h / fontHeight();
    const FXint p = nextRow(cursorpos, n);
    setTopLine(nextRow(toppos, n));
    const FXint e = rowEnd(p);
    setCursorPos(p + col < e ? p + col : e, TRUE);
    makePositionVisible(cursorpos);
    prefcol = col;
    return 1;
}

FXint FXText::onCmdCursorPageUp(FXObject*, FXSelector, void*) {
    // Mirrors onCmdCursorPageDown, with the same remembered column and the same row count for
    // caret and view.
    const FXint col = prefcol >= 0 ? prefcol : cursorcol;
    const FXint n = viewport_h / fontHeight();
    const FXint p = prevRow(cursorpos, n);
    setTopLine(prevRow(toppos, n));
    const FXint e = rowEnd(p);
    setCursorPos(p + col < e ? p + col : e, TRUE);
    makePositionVisible(cursorpos);
    prefcol = col;
    return 1;
}

FXint FXText::onCmdCursorScreenTop(FXObject*, FXSelector, void*) {
    // The argument is a text position, not a row number. The view moves to the caret; the caret
    // itself stays.
    setTopLine(cursorpos);
    return 1;
}

FXint FXText::onCmdCursorScreenBottom(FXObject*, FXSelector, void*) {
    setBottomLine(cursorpos);
    return 1;
}

FXint FXText::onCmdCursorScreenCenter(FXObject*, FXSelector, void*) {
    setCenterLine(cursorpos);
    return 1;
}

FXint FXText::onCmdCursorParHome(FXObject*, FXSelector, void*) {
    // lineStart looks for line feeds and ignores wrapping, so this can go up several rows.
    setCursorPos(lineStart(cursorpos), TRUE);
    makePositionVisible(cursorpos);
    return 1;
}

FXint FXText::onCmdCursorParEnd(FXObject*, FXSelector, void*) {
    setCursorPos(lineEnd(cursorpos), TRUE);
    makePositionVisible(cursorpos);
    return 1;
}

FXint FXText::onCmdScrollUp(FXObject*, FXSelector, void*) {
    setTopLine(prevRow(toppos, 1));
    return 1;
}

FXint FXText::onCmdScrollDown(FXObject*, FXSelector, void*) {
    setTopLine(nextRow(toppos, 1));
    return 1;
}

FXint FXText::onCmdMark(FXObject*, FXSelector, void*) {
    setAnchorPos(cursorpos);
    return 1;
}

FXint FXText::onCmdExtend(FXObject*, FXSelector, void*) {
    // The second argument sets the unit of extension: 0 here for plain positions, while
    // onCmdSelectWord passes 1 and onCmdSelectLine 2.
    extendSelection(cursorpos, 0, TRUE);
    return 1;
}

// Editing.

FXint FXText::onCmdOverstString(FXObject*, FXSelector, void* ptr) {
    // Overwrites by columns, not by units, so that text further along the line keeps its place
    // where it can. goal is the column where the new text ends; old units are taken until they
    // reach it. The line feed is never taken, so at the end of a line the text is simply inserted.
    if (!isEditable()) return 1;
    const FXWString text(ptr ? static_cast<const FXwchar*>(ptr) : u"");
    auto advance = [this](FXint col, FXwchar ch) { return ch == u'\t' ? col + tabcolumns - col % tabcolumns : col + 1; };
    const FXint start = lineColumn(cursorpos);
    FXint goal = start;
    for (FXint i = 0; i < text.length(); ++i) goal = advance(goal, text.charAt(i));
    FXint col = start, p = cursorpos;
    while (p < length && col < goal) {
        const FXwchar ch = getChar(p);
        if (ch == u'\n') break;
        const FXint next = advance(col, ch);
        // A tab reaching past goal still fills the space up to its stop. With tab stops of 8,
        // typing "ab" at column 3 over "x" and a tab gives goal 5: "x" is replaced, the tab would
        // lead to 8 and stays, and what follows it remains at column 8.
        if (next > goal && ch == u'\t') break;  // the tab is kept
        col = next;
        ++p;
    }
    replaceText(cursorpos, p - cursorpos, text, TRUE);
    finishEdit();
    flashMatching();
    return 1;
}

FXint FXText::onCmdInsertString(FXObject*, FXSelector, void* ptr) {
    if (!isEditable()) return 1;
    const FXWString text(ptr ? static_cast<const FXwchar*>(ptr) : u"");
    // replace() moves a caret standing at the insertion point past the new text: from 10, three
    // units take it to 13. No explicit move is needed.
    insertText(cursorpos, text, TRUE);
    finishEdit();
    flashMatching();
    return 1;
}

FXint FXText::onCmdInsertNewline(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    FXWString text(u"\n");
    if (options & TEXT_AUTOINDENT) {
        // Copies the leading blanks of the line, not of the wrapped row, and stops at the caret.
        // After two tabs and a word the new line gets two tabs; with the caret between the tabs it
        // gets one.
        for (FXint p = lineStart(cursorpos); p < cursorpos && u_isWhitespace(getChar(p)) && getChar(p) != u'\n'; ++p)
            text.append(getChar(p));
    }
    insertText(cursorpos, text, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdInsertTab(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    FXWString text(u"\t");
    if (options & TEXT_NO_TABS) {
        text.remove();
        // Spaces up to the next tab stop, at least one: with stops of 8, column 5 gives 3 and
        // column 8 gives a full 8.
        for (FXint n = tabcolumns - lineColumn(cursorpos) % tabcolumns; n > 0; --n) text.append(u' ');
    }
    insertText(cursorpos, text, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdDeleteSel(FXObject*, FXSelector, void*) {
    if (!hasSelection() || selstartpos >= selendpos) return 1;
    // The removal pulls both selection ends, and a caret inside the range, to the old start.
    // killSelection then clears what has become an empty selection.
    removeText(selstartpos, selendpos - selstartpos, TRUE);
    killSelection(TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdBackspace(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    if (cursorpos == 0) {
        getApp()->beep();
        return 1;
    }
    removeText(cursorpos - 1, 1, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdBackspaceWord(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    // leftWord sets the start and the caret the end, so the range lies wholly before the caret.
    const FXint p = leftWord(cursorpos);
    removeText(p, cursorpos - p, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdBackspaceBol(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    // Only back to the start of the displayed row. With the caret already there the range is
    // empty, yet replaceText still notifies the target.
    const FXint p = rowStart(cursorpos);
    removeText(p, cursorpos - p, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdDelete(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    if (cursorpos >= length) {
        getApp()->beep();
        return 1;
    }
    removeText(cursorpos, 1, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdDeleteWord(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    const FXint e = rightWord(cursorpos);
    removeText(cursorpos, e - cursorpos, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdDeleteEol(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    // Stops at the end of the displayed row, so a wrapped line keeps its later rows.
    const FXint e = rowEnd(cursorpos);
    removeText(cursorpos, e - cursorpos, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdDeleteLine(FXObject*, FXSelector, void*) {
    if (!isEditable()) return 1;
    // From this row's start to the next row's: in a wrapped line one row goes, not the whole line.
    const FXint s = rowStart(cursorpos), e = nextRow(cursorpos, 1);
    removeText(s, e - s, TRUE);
    finishEdit();
    return 1;
}

FXint FXText::onCmdShiftText(FXObject*, FXSelector sel, void*) {
    if (!isEditable()) return 1;
    FXint amount = 0;
    // The amount is in columns. shiftText stops at column 0, so a line indented by 5 and shifted
    // left by a tab of 8 ends up unindented.
    switch (FXSELID(sel)) {
    case ID_SHIFT_LEFT: amount = -1; break;
    case ID_SHIFT_RIGHT: amount = 1; break;
    case ID_SHIFT_TABLEFT: amount = -tabcolumns; break;
    case ID_SHIFT_TABRIGHT: amount = tabcolumns; break;
    default: break;
    }
    FXint s, e;
    // Widens the selection to whole lines. An end just after a line feed stays, so the line below
    // is not pulled in. In "ab", "cd", each with a line feed, a selection from 1 to 3 shifts the
    // first line; from 1 to 4 it grows to 6 and shifts both.
    if (hasSelection() && selstartpos < selendpos) {
        s = lineStart(selstartpos);
        e = selendpos;
        if (e > 0 && getChar(e - 1) != u'\n') e = nextLine(e, 1);
    } else {
        s = lineStart(cursorpos);
        e = lineEnd(cursorpos);
        // Takes the line feed too, if there is one. shiftText drops blanks that run up to the end
        // of its range, and with the line feed included a blank line still keeps its break.
        if (e < length) ++e;
    }
    // n is the length of the rewritten text, which may differ from e - s. Selecting s to s + n
    // covers the same lines again, so the command can be repeated.
    const FXint n = shiftText(s, e, amount, TRUE);
    setAnchorPos(s);
    extendSelection(s + n, 0, TRUE);
    setCursorPos(s, TRUE);
    markEdit();
    return 1;
}

FXint FXText::onCmdChangeCase(FXObject*, FXSelector sel, void*) {
    if (!isEditable() || !hasSelection()) return 1;
    FXWString text = selectedText();
    if (FXSELID(sel) == ID_UPPER_CASE)
        text.toUpper(icu::Locale::getDefault());
    else
        text.toLower(icu::Locale::getDefault());
    // Saved because replaceText moves selstartpos to the end of the new text. The selection is
    // restored with the new length, as a change of case can alter it: a German sharp s may become
    // "SS".
    const FXint start = selstartpos;
    replaceText(selstartpos, selendpos - selstartpos, text, TRUE);
    setCursorPos(cursorpos, TRUE);
    makePositionVisible(cursorpos);
    setSelection(start, text.length(), TRUE);
    markEdit();
    return 1;
}

// Selection commands.

FXint FXText::onCmdSelectChar(FXObject*, FXSelector, void*) {
    setAnchorPos(cursorpos);
    extendSelection(cursorpos + 1, 0, TRUE);
    return 1;
}

FXint FXText::onCmdSelectWord(FXObject*, FXSelector, void*) {
    setAnchorPos(cursorpos);
    // The selection starts as a bare anchor at the caret and is then extended by words;
    // onCmdSelectLine does the same by lines.
    extendSelection(cursorpos, 1, TRUE);
    return 1;
}

FXint FXText::onCmdSelectLine(FXObject*, FXSelector, void*) {
    setAnchorPos(cursorpos);
    extendSelection(cursorpos, 2, TRUE);
    return 1;
}

FXint FXText::onCmdSelectAll(FXObject*, FXSelector, void*) {
    // The anchor goes to 0 and the selection to the end, with no call that moves the caret.
    setAnchorPos(0);
    extendSelection(length, 0, TRUE);
    return 1;
}

FXint FXText::onCmdDeselectAll(FXObject*, FXSelector, void*) {
    killSelection(TRUE);
    return 1;
}

// Options and values. The toggles only flip their bit.

static void answer(FXObject* sender, FXObject* self, FXuint id, void* data = NULL) {
    // The editor names itself as the sender of the reply, so the widget that asked gets its new
    // state as an ordinary command.
    sender->handle(self, FXSEL(SEL_COMMAND, id), data);
}

FXint FXText::onCmdToggleEditable(FXObject*, FXSelector, void*) {
    options ^= TEXT_READONLY;
    return 1;
}

FXint FXText::onUpdToggleEditable(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SHOW);
    answer(sender, this, ID_ENABLE);
    // The option bit means read-only, while the check mark means editable, so the two are
    // opposites.
    answer(sender, this, isEditable() ? ID_CHECK : ID_UNCHECK);
    return 1;
}

FXint FXText::onCmdToggleOverstrike(FXObject*, FXSelector, void*) {
    options ^= TEXT_OVERSTRIKE;
    return 1;
}

FXint FXText::onUpdToggleOverstrike(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SHOW);
    answer(sender, this, ID_ENABLE);
    answer(sender, this, (options & TEXT_OVERSTRIKE) ? ID_CHECK : ID_UNCHECK);
    return 1;
}

FXint FXText::onCmdToggleTabs(FXObject*, FXSelector, void*) {
    options ^= TEXT_NO_TABS;
    return 1;
}

FXint FXText::onUpdToggleTabs(FXObject* sender, FXSelector, void*) {
    // Inverted as well: the mark shows that tabs are used, the bit that they are not.
    answer(sender, this, (options & TEXT_NO_TABS) ? ID_UNCHECK : ID_CHECK);
    return 1;
}

FXint FXText::onCmdToggleAutoIndent(FXObject*, FXSelector, void*) {
    options ^= TEXT_AUTOINDENT;
    return 1;
}

FXint FXText::onUpdToggleAutoIndent(FXObject* sender, FXSelector, void*) {
    answer(sender, this, (options & TEXT_AUTOINDENT) ? ID_CHECK : ID_UNCHECK);
    return 1;
}

// The sender's integer value; the value given when it does not answer.
FXint FXText::askInt(FXObject* sender, FXint value) {
    sender->handle(this, FXSEL(SEL_COMMAND, ID_GETINTVALUE), &value);
    return value;
}

FXint FXText::onCmdCursorRow(FXObject* sender, FXSelector, void*) {
    // Rows are counted from 0 inside and from 1 outside: row 4 is offered as 5, and an answer of 5
    // comes back as 4. A sender that does not answer leaves the caret's row unchanged.
    const FXint value = askInt(sender, cursorrow + 1);
    setCursorRow(value - 1, TRUE);
    makePositionVisible(cursorpos);
    return 1;
}

FXint FXText::onUpdCursorRow(FXObject* sender, FXSelector, void*) {
    FXint value = cursorrow + 1;
    answer(sender, this, ID_SETINTVALUE, &value);
    return 1;
}

FXint FXText::onCmdCursorColumn(FXObject* sender, FXSelector, void*) {
    // Unlike rows, columns are exchanged as they are, counted from 0.
    const FXint value = askInt(sender, cursorcol);
    setCursorColumn(value, TRUE);
    makePositionVisible(cursorpos);
    return 1;
}

FXint FXText::onUpdCursorColumn(FXObject* sender, FXSelector, void*) {
    // ID_SETINTVALUE carries the address of a local, so the receiver has to read it during the
    // call. The colour replies below carry the value in the pointer itself.
    FXint value = cursorcol;
    answer(sender, this, ID_SETINTVALUE, &value);
    return 1;
}

// A sender that does not answer leaves the columns as they are.
FXint FXText::onCmdWrapColumns(FXObject* sender, FXSelector, void*) {
    setWrapColumns(askInt(sender, wrapcolumns));
    return 1;
}

FXint FXText::onUpdWrapColumns(FXObject* sender, FXSelector, void*) {
    FXint value = wrapcolumns;
    answer(sender, this, ID_SETINTVALUE, &value);
    return 1;
}

FXint FXText::onCmdTabColumns(FXObject* sender, FXSelector, void*) {
    setTabColumns(askInt(sender, tabcolumns));
    return 1;
}

FXint FXText::onUpdTabColumns(FXObject* sender, FXSelector, void*) {
    FXint value = tabcolumns;
    answer(sender, this, ID_SETINTVALUE, &value);
    return 1;
}

FXint FXText::onCmdTextForeColor(FXObject*, FXSelector, void* ptr) {
    // ptr is the colour itself and must not be dereferenced; the other colour commands read it the
    // same way.
    setTextColor(FXColor(from_data(ptr)));
    return 1;
}

FXint FXText::onUpdTextForeColor(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SETVALUE, as_data(FXint(textColor)));
    return 1;
}

FXint FXText::onCmdTextBackColor(FXObject*, FXSelector, void* ptr) {
    setBackColor(FXColor(from_data(ptr)));
    return 1;
}

FXint FXText::onUpdTextBackColor(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SETVALUE, as_data(FXint(backColor)));
    return 1;
}

FXint FXText::onCmdTextSelForeColor(FXObject*, FXSelector, void* ptr) {
    setSelTextColor(FXColor(from_data(ptr)));
    return 1;
}

FXint FXText::onUpdTextSelForeColor(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SETVALUE, as_data(FXint(seltextColor)));
    return 1;
}

FXint FXText::onCmdTextSelBackColor(FXObject*, FXSelector, void* ptr) {
    setSelBackColor(FXColor(from_data(ptr)));
    return 1;
}

FXint FXText::onUpdTextSelBackColor(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SETVALUE, as_data(FXint(selbackColor)));
    return 1;
}

FXint FXText::onCmdTextCursorColor(FXObject*, FXSelector, void* ptr) {
    setCursorColor(FXColor(from_data(ptr)));
    return 1;
}

FXint FXText::onUpdTextCursorColor(FXObject* sender, FXSelector, void*) {
    answer(sender, this, ID_SETVALUE, as_data(FXint(cursorColor)));
    return 1;
}

FXint FXText::onUpdHaveSelection(FXObject* sender, FXSelector, void* ptr) {
    // Keeps widgets whose command needs a selection disabled while there is none.
    answer(sender, this, hasSelection() ? ID_ENABLE : ID_DISABLE, ptr);
    return 1;
}

FXint FXText::onUpdAlways(FXObject* sender, FXSelector, void* ptr) {
    // For commands that do not depend on the editor's state: the sender is enabled and shown
    // without any test.
    answer(sender, this, ID_ENABLE, ptr);
    answer(sender, this, ID_SHOW, ptr);
    return 1;
}
