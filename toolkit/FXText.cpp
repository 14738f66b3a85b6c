// The editor as a class: construction, the stream form, creation and the
// drag types, focus, enabling and the text style.
#include "toolkit/FXText.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <cstring>

namespace {

// Every ASCII punctuation character but the underscore.
const char kDelimiters[] = "~.,/\\`'!@#$%^&*()-=+{}|[]\":;<>?";

// Builds a 256-bit set in eight 32-bit words: the upper bits of the character code pick the word
// and the low five pick the bit. For '.', code 46, that is word 46 >> 5 = 1 and bit 46 & 31 = 14.
// The underscore, code 95, stays unset and so does not count as a delimiter.
void setDelimiters(FXuint (&bits)[8]) {
    std::memset(bits, 0, sizeof(bits));
    for (const char* p = kDelimiters; *p; ++p) {
        const FXuchar c = static_cast<FXuchar>(*p);
        bits[c >> 5] |= 1u << (c & 31);
    }
}

// Units of free room left after the text in a new or re-set buffer.
constexpr FXint kGapSize = 80;
// The row table gets one entry more than this, because it also holds the end of the last row.
constexpr FXint kInitialVisibleRows = 20;

}  // namespace

// The enumerators are numbered by counting up from ID_CURSOR_TOP = 56, so an id inserted in the
// middle shifts all those after it. These checks stop the build when that moves the pinned values,
// which the ranges in the message map below also depend on.
static_assert(FXText::ID_SELECT_BLOCK4 == 93 && FXText::ID_DESELECT_ALL == 94);
static_assert(FXText::ID_UPPER_CASE == 120 && FXText::ID_LEFT_BLOCK4 == 132 && FXText::ID_RIGHT_BLOCK4 == 136);

// FXMAPFUNCS entries send a whole run of ids to one handler, which has to tell them apart by the
// selector it receives. The ids between the two named ends must therefore stay adjacent and in
// order: ID_CLEAN_INDENT to ID_SHIFT_TABRIGHT, for instance, covers 115 to 119, and an unrelated
// id placed among them would reach onCmdShiftText.
FXDEFMAP(FXText) FXTextMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXText::onUpdate),
    FXMAPFUNC(SEL_MOTION, 0, FXText::onMotion),
    FXMAPFUNC(SEL_DRAGGED, 0, FXText::onDragged),
    FXMAPFUNC(SEL_BEGINDRAG, 0, FXText::onBeginDrag),
    FXMAPFUNC(SEL_ENDDRAG, 0, FXText::onEndDrag),
    FXMAPFUNC(SEL_TIMEOUT, FXText::ID_BLINK, FXText::onBlink),
    FXMAPFUNC(SEL_TIMEOUT, FXText::ID_AUTOSCROLL, FXText::onAutoScroll),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXText::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXText::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXText::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXText::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXText::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXText::onMiddleBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXText::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXText::onRightBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXText::onUngrabbed),
    FXMAPFUNC(SEL_DND_ENTER, 0, FXText::onDNDEnter),
    FXMAPFUNC(SEL_DND_LEAVE, 0, FXText::onDNDLeave),
    FXMAPFUNC(SEL_DND_DROP, 0, FXText::onDNDDrop),
    FXMAPFUNC(SEL_DND_MOTION, 0, FXText::onDNDMotion),
    FXMAPFUNC(SEL_DND_REQUEST, 0, FXText::onDNDRequest),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, FXText::onSelectionLost),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, FXText::onSelectionGained),
    FXMAPFUNC(SEL_SELECTION_REQUEST, 0, FXText::onSelectionRequest),
    FXMAPFUNC(SEL_CLIPBOARD_LOST, 0, FXText::onClipboardLost),
    FXMAPFUNC(SEL_CLIPBOARD_GAINED, 0, FXText::onClipboardGained),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, FXText::onClipboardRequest),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXText::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXText::onKeyRelease),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXText::onQueryHelp),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_QUERY_TIP, FXText::onQueryTip),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXText::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_GETSTRINGVALUE, FXText::onCmdGetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_TOP, FXText::onCmdCursorTop),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_BOTTOM, FXText::onCmdCursorBottom),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_HOME, FXText::onCmdCursorHome),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_END, FXText::onCmdCursorEnd),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_RIGHT, FXText::onCmdCursorRight),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_LEFT, FXText::onCmdCursorLeft),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_UP, FXText::onCmdCursorUp),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_DOWN, FXText::onCmdCursorDown),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_WORD_LEFT, FXText::onCmdCursorWordLeft),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_WORD_RIGHT, FXText::onCmdCursorWordRight),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_PAGEDOWN, FXText::onCmdCursorPageDown),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_PAGEUP, FXText::onCmdCursorPageUp),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_SCRNTOP, FXText::onCmdCursorScreenTop),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_SCRNBTM, FXText::onCmdCursorScreenBottom),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_SCRNCTR, FXText::onCmdCursorScreenCenter),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_PAR_HOME, FXText::onCmdCursorParHome),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_PAR_END, FXText::onCmdCursorParEnd),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SCROLL_UP, FXText::onCmdScrollUp),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SCROLL_DOWN, FXText::onCmdScrollDown),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_MARK, FXText::onCmdMark),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_EXTEND, FXText::onCmdExtend),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_OVERST_STRING, FXText::onCmdOverstString),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_INSERT_STRING, FXText::onCmdInsertString),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_INSERT_NEWLINE, FXText::onCmdInsertNewline),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_INSERT_TAB, FXText::onCmdInsertTab),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CUT_SEL, FXText::onCmdCutSel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_COPY_SEL, FXText::onCmdCopySel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_PASTE_SEL, FXText::onCmdPasteSel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DELETE_SEL, FXText::onCmdDeleteSel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SELECT_CHAR, FXText::onCmdSelectChar),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SELECT_WORD, FXText::onCmdSelectWord),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SELECT_LINE, FXText::onCmdSelectLine),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SELECT_ALL, FXText::onCmdSelectAll),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SELECT_MATCHING, FXText::onCmdSelectMatching),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_SELECT_BRACE, FXText::ID_SELECT_BLOCK4, FXText::onCmdSelectBlock),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DESELECT_ALL, FXText::onCmdDeselectAll),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_BACKSPACE, FXText::onCmdBackspace),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_BACKSPACE_WORD, FXText::onCmdBackspaceWord),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_BACKSPACE_BOL, FXText::onCmdBackspaceBol),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DELETE, FXText::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DELETE_WORD, FXText::onCmdDeleteWord),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DELETE_EOL, FXText::onCmdDeleteEol),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_DELETE_LINE, FXText::onCmdDeleteLine),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TOGGLE_EDITABLE, FXText::onCmdToggleEditable),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TOGGLE_EDITABLE, FXText::onUpdToggleEditable),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TOGGLE_OVERSTRIKE, FXText::onCmdToggleOverstrike),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TOGGLE_OVERSTRIKE, FXText::onUpdToggleOverstrike),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_ROW, FXText::onCmdCursorRow),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_CURSOR_ROW, FXText::onUpdCursorRow),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_CURSOR_COLUMN, FXText::onCmdCursorColumn),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_CURSOR_COLUMN, FXText::onUpdCursorColumn),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_WRAP_COLUMNS, FXText::onCmdWrapColumns),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_WRAP_COLUMNS, FXText::onUpdWrapColumns),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TAB_COLUMNS, FXText::onCmdTabColumns),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TAB_COLUMNS, FXText::onUpdTabColumns),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TEXT_FORECOLOR, FXText::onCmdTextForeColor),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TEXT_FORECOLOR, FXText::onUpdTextForeColor),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TEXT_BACKCOLOR, FXText::onCmdTextBackColor),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TEXT_BACKCOLOR, FXText::onUpdTextBackColor),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TEXT_SELFORECOLOR, FXText::onCmdTextSelForeColor),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TEXT_SELFORECOLOR, FXText::onUpdTextSelForeColor),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TEXT_SELBACKCOLOR, FXText::onCmdTextSelBackColor),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TEXT_SELBACKCOLOR, FXText::onUpdTextSelBackColor),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TEXT_CURSORCOLOR, FXText::onCmdTextCursorColor),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TEXT_CURSORCOLOR, FXText::onUpdTextCursorColor),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TOGGLE_TABS, FXText::onCmdToggleTabs),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TOGGLE_TABS, FXText::onUpdToggleTabs),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_TOGGLE_AUTOINDENT, FXText::onCmdToggleAutoIndent),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_TOGGLE_AUTOINDENT, FXText::onUpdToggleAutoIndent),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_CLEAN_INDENT, FXText::ID_SHIFT_TABRIGHT, FXText::onCmdShiftText),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_UPPER_CASE, FXText::ID_LOWER_CASE, FXText::onCmdChangeCase),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_CUT_SEL, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_COPY_SEL, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_DELETE_SEL, FXText::onUpdHaveSelection),
    FXMAPFUNCS(SEL_UPDATE, FXText::ID_UPPER_CASE, FXText::ID_LOWER_CASE, FXText::onUpdHaveSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_PASTE_SEL, FXText::onUpdAlways),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_GOTO_MATCHING, FXText::onCmdGotoMatching),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_GOTO_SELECTED, FXText::onCmdGotoSelected),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_GOTO_LINE, FXText::onCmdGotoLine),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_SEARCH_FORW_SEL, FXText::ID_SEARCH_BACK_SEL, FXText::onCmdSearchSel),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_SEARCH, FXText::onCmdSearch),
    FXMAPFUNC(SEL_COMMAND, FXText::ID_REPLACE, FXText::onCmdReplace),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_LEFT_BRACE, FXText::ID_LEFT_BLOCK4, FXText::onCmdBlockBeg),
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_RIGHT_BRACE, FXText::ID_RIGHT_BLOCK4, FXText::onCmdBlockEnd),
};

FXIMPLEMENT(FXText, FXScrollArea, FXTextMap, ARRAYNUMBER(FXTextMap))

FXuint FXText::deleteType = 0;
// Both drag types are shared by all editors. Zero means not registered: create() fills in a zero
// one and detach() sets them back to zero.
FXuint FXText::textType = 0;

// Made by the factory before a load, which brings the buffer, the row
// table, the margins, the font and the colours.
FXText::FXText() {
    // The default set holds only until load() overwrites it with the one in the stream.
    setDelimiters(delimiters);
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
}

// The editor starts with no text and a buffer that is all gap: length and gapstart are 0 and
// gapend is 80. The pixel widths for wrapping and tabs keep their defaults here, since create()
// works them out from the font.
FXText::FXText(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      nvisrows(kInitialVisibleRows),
      gapend(kGapSize),
      margintop(2),
      marginbottom(2),
      marginleft(3),
      marginright(3),
      font(getApp()->getNormalFont()),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      seltextColor(getApp()->getSelforeColor()),
      cursorColor(FXRGB(192, 0, 0)) {
    setDelimiters(delimiters);
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
    target = tgt;
    message = sel;
    // fxcalloc clears the memory, and that matters for the row table: its 21 entries are all 0,
    // which are valid row starts for an empty text, so getTopLine() and getBottomLine() can be
    // called at once.
    if (!fxcalloc(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * kGapSize) ||
        !fxcalloc(reinterpret_cast<void**>(&visrows), sizeof(FXint) * (kInitialVisibleRows + 1)))
        fxerror("%s::FXText: out of memory.\n", getClassName());
    // TEXT_PASSIVE only makes sense together with TEXT_READONLY. Without this, an editable text
    // could refuse the focus in canFocus().
    if (!(options & TEXT_READONLY)) options &= ~TEXT_PASSIVE;
    defaultCursor = getApp()->getDefaultCursor(DEF_TEXT_CURSOR);
    dragCursor = defaultCursor;
}

FXText::~FXText() {
    // The timer has to go first; otherwise it could still fire for an editor that no longer
    // exists.
    if (blinker) getApp()->removeTimeout(blinker);
    blinker = NULL;
    fxfree(reinterpret_cast<void**>(&buffer));
    fxfree(reinterpret_cast<void**>(&visrows));
    fxfree(reinterpret_cast<void**>(&patternOrders));
    // The font is shared with other users, so only the pointer is dropped.
    font = NULL;
}

// The font is created before the widths are computed, because they are measured with it. With a
// space 7 pixels wide, 8 tab columns give a tabwidth of 56, and 80 wrap columns a wrapwidth of
// 560. The latter is set only under TEXT_FIXEDWRAP, as otherwise the wrap width follows the
// window. The closing recalc() is needed since rows laid out with the old widths no longer fit.
void FXText::create() {
    FXScrollArea::create();
    font->create();
    // The zero test makes the first editor register the type and later ones reuse it.
    if (!deleteType) deleteType = getApp()->registerDragType(deleteTypeName);
    if (!textType) textType = getApp()->registerDragType(textTypeName);
    if (options & TEXT_FIXEDWRAP) wrapwidth = wrapcolumns * spaceWidth();
    tabwidth = tabcolumns * spaceWidth();
    recalc();
}

// Clearing the shared types makes the next create() register them again instead of using ids from
// before the detach.
void FXText::detach() {
    FXScrollArea::detach();
    font->detach();
    deleteType = 0;
    textType = 0;
}

// A passive text is refused the focus only while both scrollbars are hidden. As soon as one is
// shown the text no longer fits, and the user needs the focus to scroll it from the keyboard.
FXbool FXText::canFocus() const {
    if ((options & TEXT_PASSIVE) && !horizontal->shown() && !vertical->shown()) return FALSE;
    return TRUE;
}

void FXText::setFocus() {
    FXScrollArea::setFocus();
    setDefault(TRUE);
}

// As in setFocus(), the base class handles the focus change before the default state is set.
void FXText::killFocus() {
    FXScrollArea::killFocus();
    setDefault(2);
}

// The early return avoids a needless repaint. FLAG_WANTRETURN follows the enabled state: it is set
// here and in the constructors, and disable() clears it, so the two methods must be kept in step.
void FXText::enable() {
    if (flags & FLAG_ENABLED) return;
    FXScrollArea::enable();
    flags |= FLAG_WANTRETURN;
    update(0, 0, viewport_w, viewport_h);
}

void FXText::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXScrollArea::disable();
    flags &= ~FLAG_WANTRETURN;
    update(0, 0, viewport_w, viewport_h);
}

// FLAG_RECALC is set on top of the base class's own marks. Changes that affect the rows, such as
// new tab or wrap widths in create() or a new style, come through here.
void FXText::recalc() {
    FXScrollArea::recalc();
    flags |= FLAG_RECALC;
}

// Only bits inside TEXT_STYLE_MASK are replaced. TEXT_PASSIVE and TEXT_NOSELECT lie outside it, so
// passing 0 turns word wrapping off but leaves those two, and the options of the base classes, as
// they were.
void FXText::setTextStyle(FXuint style) {
    const FXuint opts = (options & ~TEXT_STYLE_MASK) | (style & TEXT_STYLE_MASK);
    if (options == opts) return;
    options = opts;
    recalc();
    update();
}

// Changes the one bit without a recalc() or repaint, unlike setTextStyle(), which does both for
// any style bit that differs.
void FXText::setEditable(FXbool edit) {
    if (edit)
        options &= ~TEXT_READONLY;
    else
        options |= TEXT_READONLY;
}

// The stream form: the window, the text, the row table, the columns and
// margins, the delimiters, the font, the colours, help and tip, the match
// time. A load puts the gap after the text.
void FXText::save(FXStream& store) const {
    FXScrollArea::save(store);
    // The total comes before the text because load() needs it to size the buffer.
    store << length;
    // The text is written as the piece before the gap and the piece after it, so the gap never
    // reaches the stream. With length 10, gapstart 4 and gapend 84, this writes units 0 to 3, and
    // the next line the 6 units from 84 on.
    store.save(reinterpret_cast<const FXushort*>(buffer), FXuint(gapstart));
    store.save(reinterpret_cast<const FXushort*>(buffer + gapend), FXuint(length - gapstart));
    store << nvisrows;
    // One entry more than the rows, for the end of the last one; load() reads the same count.
    store.save(visrows, FXuint(nvisrows + 1));
    store << wrapcolumns << tabcolumns << margintop << marginbottom << marginleft << marginright;
    store.save(delimiters, 8);
    store.saveObject(font);
    store << textColor << selbackColor << seltextColor << cursorColor;
    store << help << tip;
    store << matchtime;
}

// Reads the fields in exactly the order save() writes them, so any change must be made in both. A
// bad size is reported on the stream and replaced by a small valid one, which keeps the buffer and
// row table consistent with their counts even after an error.
void FXText::load(FXStream& store) {
    FXScrollArea::load(store);
    FXint n = 0;
    store >> n;
    // Sizes come from outside: a negative one, or one no buffer can hold,
    // is a damaged stream, and the editor stays empty.
    if (n < 0 || n > (1 << 28)) {
        store.setError(FXStreamFormat);
        n = 0;
    }
    // The limit of 1 << 28 units checked above also keeps n + kGapSize within an FXint.
    if (!fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * size_t(n + kGapSize))) {
        store.setError(FXStreamAlloc);
        n = 0;
        // Falls back to room for the gap alone, which matches n = 0 and the gapend of 80 set
        // below.
        fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * kGapSize);
    }
    // The two pieces save() wrote lie back to back in the stream, so one read of n units restores
    // the whole text.
    store.load(reinterpret_cast<FXushort*>(buffer), FXuint(n));
    // With n = 10 the gap runs from 10 to 90, and the buffer holds length + (gapend - gapstart) =
    // 90 units, just what was allocated.
    length = gapstart = n;
    gapend = n + kGapSize;
    FXint rows = 0;
    store >> rows;
    // At least one row is required, since getBottomLine() reads visrows[nvisrows - 1].
    if (rows < 1 || rows > (1 << 20)) {
        store.setError(FXStreamFormat);
        rows = 1;
    }
    nvisrows = rows;
    // The old table is freed and a cleared one allocated, rather than resized, so entries the
    // stream fails to deliver are 0 and not leftovers.
    fxfree(reinterpret_cast<void**>(&visrows));
    if (!fxcalloc(reinterpret_cast<void**>(&visrows), sizeof(FXint) * size_t(nvisrows + 1)))
        fxerror("%s::load: out of memory.\n", getClassName());
    store.load(visrows, FXuint(nvisrows + 1));
    // Only the column counts are stored. The pixel widths depend on the font and are derived from
    // them in create().
    store >> wrapcolumns >> tabcolumns >> margintop >> marginbottom >> marginleft >> marginright;
    store.load(delimiters, 8);
    fxLoadObjectAs(store, font);
    // An editor must have a font, as create() and detach() call it without a check; a stream that
    // yields none gets the application's normal font.
    if (!font) font = getApp()->getNormalFont();
    store >> textColor >> selbackColor >> seltextColor >> cursorColor;
    store >> help >> tip;
    // The caret, the selection and the modified mark are not part of the stream, so an editor
    // fresh from the factory keeps their initial zeros.
    store >> matchtime;
}
