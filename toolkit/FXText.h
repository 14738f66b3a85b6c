#pragma once
// The multi-line text editor: UTF-16 text in a gap buffer, shown in rows
// (whole lines, or with word wrapping pieces of lines cut at the line-break
// opportunities ICU finds) inside a scroll area. Positions are indexes of
// UTF-16 units; a surrogate pair is two positions.
#include "toolkit/FXWString.h"
#include "toolkit/fox/FXScrollArea.h"

class FXFont;
class FXDCWindow;
struct FXTimer;

// The sleep of the bracket flash, in microseconds: fxsleep unless a test
// replaces it.
extern void (*textFlashSleep)(FXuint usec);

// Text styles.
enum : FXuint {
    TEXT_READONLY = 0x00100000,     // not editable
    TEXT_WORDWRAP = 0x00200000,     // rows wrap at the wrap width
    TEXT_OVERSTRIKE = 0x00400000,   // typing overwrites
    TEXT_FIXEDWRAP = 0x00800000,    // wrap width from wrapcolumns, not the window
    TEXT_NO_TABS = 0x01000000,      // indentation is written with spaces
    TEXT_AUTOINDENT = 0x02000000,   // a new line copies the indentation
    TEXT_SHOWCONTROL = 0x04000000,  // tabs and control characters take room
    TEXT_PASSIVE = 0x08000000,      // read-only text that takes no focus while it fits
    TEXT_NOSELECT = 0x10000000,     // nothing can be selected
    TEXT_STYLE_MASK = 0x07F00000,
};

class FXText : public FXScrollArea {
    FXDECLARE(FXText)
    friend struct FXTextProbe;

protected:
    FXwchar* buffer = NULL;  // text before the gap, the gap, text after it
    FXint* visrows = NULL;   // starts of the visible rows, then the end of the last
    FXint length = 0;
    FXint nrows = 1;
    FXint nvisrows = 0;
    FXint gapstart = 0;
    FXint gapend = 0;
    FXint toppos = 0;
    FXint keeppos = 0;
    FXint toprow = 0;
    FXint selstartpos = 0;
    FXint selendpos = 0;
    FXint anchorpos = 0;
    FXint cursorpos = 0;
    FXint cursorrow = 0;
    FXint cursorcol = 0;
    FXint prefcol = -1;
    FXint margintop = 0;
    FXint marginbottom = 0;
    FXint marginleft = 0;
    FXint marginright = 0;
    FXint wrapwidth = 80;
    FXint wrapcolumns = 80;
    FXint tabwidth = 8;
    FXint tabcolumns = 8;
    FXFont* font = NULL;  // shared; never deleted here
    FXColor textColor = 0;
    FXColor selbackColor = 0;
    FXColor seltextColor = 0;
    FXColor cursorColor = 0;
    FXTimer* blinker = NULL;
    FXint textWidth = 0;
    FXint textHeight = 0;
    FXWString clipped;
    FXuint delimiters[8] = {};  // bit n: a delimiter character with low byte n
    FXint vrows = 0;
    FXint vcols = 0;
    FXWString help;
    FXWString tip;
    FXuint matchtime = 0;  // microseconds
    FXbool modified = FALSE;
    FXint mode = 0;
    FXint grabx = 0;
    FXint graby = 0;
    FXint patternCount = 0;
    FXint* patternOrders = NULL;
    FXint shiftTable[256] = {};
    // Work counters: units the gap moves carried, buffer growths, row
    // table entries computed.
    FXuint gapUnitsMoved = 0;
    FXuint gapGrowths = 0;
    FXuint rowEntriesComputed = 0;

    FXText();

    // The gap buffer.
    void movegap(FXint pos);
    void sizegap(FXint sz);
    void squeezegap();
    void setChar(FXint pos, FXwchar ch);

    // Widths, rows and wrapping.
    FXint charWidth(FXint pos, FXint indent) const;
    FXint lineWidth(FXint pos, FXint n) const;
    FXint wrap(FXint start);
    FXint countRows(FXint start, FXint end);
    FXint countCols(FXint start, FXint end) const;
    // Rows - 1 of [start, end) (0: one row), with the widest row and the
    // height of the rows after the first.
    FXint measureText(FXint start, FXint end, FXint& wmax, FXint& hmax);
    void calcVisRows(FXint first, FXint last);
    FXint posToLine(FXint pos, FXint from) const;
    void mutation(FXint pos, FXint ncins, FXint ncdel, FXint nrins, FXint nrdel);
    void recompute();
    FXint changeBeg(FXint pos);
    FXint changeEnd(FXint pos) const;

    // Brackets.
    FXint matchForward(FXint pos, FXint end, FXwchar l, FXwchar r, FXint level) const;
    FXint matchBackward(FXint pos, FXint beg, FXwchar l, FXwchar r, FXint level) const;
    FXint findMatching(FXint pos, FXint beg, FXint end, FXwchar ch, FXint level) const;

    // Painting and the caret (state FLAG_KEY: shown).
    void drawContents(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    FXuint style(FXint s, FXint n, FXint col) const;
    void drawTextRange(FXDCWindow& dc, FXint from, FXint to);
    void updateRange(FXint from, FXint to);
    void drawCursor(FXuint state);
    void paintCursor(FXuint state);
    void eraseCursorOverhang();
    void flashMatching();
    // The caret's x in the window.
    FXint cursorX() const;

    // Words: boundaries of ICU's word break iterator.
    FXint wordStart(FXint pos);
    FXint wordEnd(FXint pos);
    // The selected text.
    FXWString selectedText() const;

    // Searching: the pattern's collation elements and skip table.
    void buildSearchTables(void* collator, const FXWString& pattern);
    FXint collationHash(FXint element) const;
    void freeSearchTables();
    FXint strengthMask = -1;
    // One search at start; the match's end goes to matchEnd.
    FXint findForward(const FXWString& pattern, FXint start, FXint* matchEnd);
    // The search and replace loops' single steps.
    FXbool searchOnce(const FXWString& text, FXuint mode);
    FXbool replaceOnce(const FXWString& text, const FXWString& with, FXuint mode);
    void replaceAll(const FXWString& text, const FXWString& with, FXuint mode);
    FXint searchStart(FXuint mode) const;
    // Editing at the caret as the keys do it: FALSE when read-only (after
    // a beep) or when the selection was deleted and the key should stop.
    FXbool editAtCaret(FXbool stopWhenDeleted);
    void markEdit() {
        flags |= FLAG_CHANGED;
        modified = TRUE;
    }
    void moveTo(FXint pos);
    void finishEdit();
    // A caret column counted with tab stops from the start of its line.
    FXint lineColumn(FXint pos) const;
    FXint askInt(FXObject* sender, FXint value);

    // Drag types of the exchange, registered by the first create.
    static FXuint deleteType;
    static FXuint textType;

public:
    enum : FXuint {
        ID_BLINK = 14,
        ID_GETSTRINGVALUE = 25,
        ID_QUERY_TIP = 28,
        ID_CHECK = 10,
        ID_UNCHECK = 9,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
        ID_CURSOR_TOP = 56,
        ID_CURSOR_BOTTOM,
        ID_CURSOR_HOME,
        ID_CURSOR_END,
        ID_CURSOR_RIGHT,
        ID_CURSOR_LEFT,
        ID_CURSOR_UP,
        ID_CURSOR_DOWN,
        ID_CURSOR_WORD_LEFT,
        ID_CURSOR_WORD_RIGHT,
        ID_CURSOR_PAGEDOWN,
        ID_CURSOR_PAGEUP,
        ID_CURSOR_SCRNTOP,
        ID_CURSOR_SCRNBTM,
        ID_CURSOR_SCRNCTR,
        ID_CURSOR_PAR_HOME,
        ID_CURSOR_PAR_END,
        ID_SCROLL_UP,
        ID_SCROLL_DOWN,
        ID_MARK,
        ID_EXTEND,
        ID_OVERST_STRING,
        ID_INSERT_STRING,
        ID_INSERT_NEWLINE,
        ID_INSERT_TAB,
        ID_CUT_SEL,
        ID_COPY_SEL,
        ID_PASTE_SEL,
        ID_DELETE_SEL,
        ID_SELECT_CHAR,
        ID_SELECT_WORD,
        ID_SELECT_LINE,
        ID_SELECT_ALL,
        ID_SELECT_MATCHING,
        ID_SELECT_BRACE,
        ID_SELECT_BRACK,
        ID_SELECT_PAREN,
        ID_SELECT_BLOCK4,  // names no pair: beeps
        ID_DESELECT_ALL,
        ID_BACKSPACE,
        ID_BACKSPACE_WORD,
        ID_BACKSPACE_BOL,
        ID_DELETE,
        ID_DELETE_WORD,
        ID_DELETE_EOL,
        ID_DELETE_LINE,
        ID_TOGGLE_EDITABLE,
        ID_TOGGLE_OVERSTRIKE,
        ID_CURSOR_ROW,
        ID_CURSOR_COLUMN,
        ID_WRAP_COLUMNS,
        ID_TAB_COLUMNS,
        ID_TEXT_FORECOLOR,
        ID_TEXT_BACKCOLOR,
        ID_TEXT_SELFORECOLOR,
        ID_TEXT_SELBACKCOLOR,
        ID_TEXT_CURSORCOLOR,
        ID_TOGGLE_TABS,
        ID_TOGGLE_AUTOINDENT,
        ID_CLEAN_INDENT,
        ID_SHIFT_LEFT,
        ID_SHIFT_RIGHT,
        ID_SHIFT_TABLEFT,
        ID_SHIFT_TABRIGHT,
        ID_UPPER_CASE,
        ID_LOWER_CASE,
        ID_GOTO_MATCHING,
        ID_GOTO_SELECTED,
        ID_GOTO_LINE,
        ID_SEARCH_FORW_SEL,
        ID_SEARCH_BACK_SEL,
        ID_SEARCH,
        ID_REPLACE,
        ID_LEFT_BRACE,
        ID_LEFT_BRACK,
        ID_LEFT_PAREN,
        ID_LEFT_BLOCK4,  // names no pair: beeps
        ID_RIGHT_BRACE,
        ID_RIGHT_BRACK,
        ID_RIGHT_PAREN,
        ID_RIGHT_BLOCK4,  // names no pair: beeps
        ID_LAST,
    };

    FXText(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
           FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void detach() override;
    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    void setFocus() override;
    void killFocus() override;
    void enable() override;
    void disable() override;
    void recalc() override;
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    void moveContents(FXint x, FXint y) override;

    // Every change of the text passes through here: n units of text
    // replace the m units at pos; answers n.
    virtual FXint replace(FXint pos, FXint m, const FXWString& text);
    // True when the unit takes room and is drawn.
    virtual FXbool isCharDrawn(FXwchar ch) const;
    // Control characters in ICU's sense: they take no room unless shown.
    static FXbool isControlChar(FXwchar ch);

    // Text.
    FXint setText(const FXWString& text);
    FXWString getText() const;
    void extractText(FXWString& text, FXint pos, FXint n) const;
    // Checked and reported to the target as one replacement.
    FXint replaceText(FXint pos, FXint m, const FXWString& text, FXbool notify = FALSE);
    FXint insertText(FXint pos, const FXWString& text, FXbool notify = FALSE);
    FXint appendText(const FXWString& text, FXbool notify = FALSE);
    FXint removeText(FXint pos, FXint n, FXbool notify = FALSE);
    // Re-indents the lines of [start, end) by amount columns; answers the
    // length of the new text of the range.
    FXint shiftText(FXint start, FXint end, FXint amount, FXbool notify = FALSE);
    FXwchar getChar(FXint pos) const { return buffer[pos < gapstart ? pos : pos - gapstart + gapend]; }
    FXint validPos(FXint pos) const { return pos < 0 ? 0 : pos > length ? length : pos; }
    FXint getLength() const { return length; }
    FXbool isModified() const { return modified; }

    // Lines and rows.
    FXint lineStart(FXint pos) const;
    FXint lineEnd(FXint pos) const;
    FXint nextLine(FXint pos, FXint n = 1) const;
    FXint prevLine(FXint pos, FXint n = 1) const;
    FXint countLines(FXint start, FXint end) const;
    FXint rowStart(FXint pos);
    FXint rowEnd(FXint pos);
    FXint nextRow(FXint pos, FXint n = 1);
    FXint prevRow(FXint pos, FXint n = 1);

    // Options.
    void setTextStyle(FXuint style);
    FXuint getTextStyle() const { return options & TEXT_STYLE_MASK; }
    FXbool isEditable() const { return (options & TEXT_READONLY) == 0; }
    void setEditable(FXbool edit = TRUE);

    // Geometry.
    void setMarginTop(FXint pixels);
    void setMarginBottom(FXint pixels);
    void setMarginLeft(FXint pixels);
    void setMarginRight(FXint pixels);
    FXint getMarginTop() const { return margintop; }
    FXint getMarginBottom() const { return marginbottom; }
    FXint getMarginLeft() const { return marginleft; }
    FXint getMarginRight() const { return marginright; }
    void setWrapColumns(FXint cols);
    FXint getWrapColumns() const { return wrapcolumns; }
    void setTabColumns(FXint cols);
    FXint getTabColumns() const { return tabcolumns; }
    void setVisibleRows(FXint rows);
    FXint getVisibleRows() const { return vrows; }
    void setVisibleColumns(FXint cols);
    FXint getVisibleColumns() const { return vcols; }
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    FXint getPosAt(FXint x, FXint y);
    FXint getXOfPos(FXint pos);
    FXint getYOfPos(FXint pos);
    void makePositionVisible(FXint pos);
    FXbool isPosVisible(FXint pos);
    FXbool isPosInView(FXint pos) const;
    void setTopLine(FXint pos);
    void setBottomLine(FXint pos);
    void setCenterLine(FXint pos);
    FXint getTopLine() const { return visrows[0]; }
    FXint getBottomLine() const { return visrows[nvisrows - 1]; }

    FXint getCursorPos() const { return cursorpos; }
    FXint getAnchorPos() const { return anchorpos; }
    FXint getSelStartPos() const { return selstartpos; }
    FXint getSelEndPos() const { return selendpos; }
    FXint getCursorRow() const { return cursorrow; }
    FXint getCursorColumn() const { return cursorcol; }

    // Painting.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    virtual void drawBufferText(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXint pos, FXint n,
                                FXuint style);
    virtual void drawTextRow(FXDCWindow& dc, FXint line, FXint left, FXint right, FXint fm, FXint to);
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setSelBackColor(FXColor clr);
    FXColor getSelBackColor() const { return selbackColor; }
    void setSelTextColor(FXColor clr);
    FXColor getSelTextColor() const { return seltextColor; }
    void setCursorColor(FXColor clr);
    FXColor getCursorColor() const { return cursorColor; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    void setTipText(const FXWString& text) { tip = text; }
    const FXWString& getTipText() const { return tip; }

    // Caret and selection.
    virtual void setCursorPos(FXint pos, FXbool notify = FALSE);
    void setCursorRow(FXint row, FXbool notify = FALSE);
    void setCursorColumn(FXint col, FXbool notify = FALSE);
    void setAnchorPos(FXint pos);
    // Select modes: 0 characters, 1 words, 2 rows.
    virtual FXbool extendSelection(FXint pos, FXuint select = 0, FXbool notify = FALSE);
    virtual FXbool killSelection(FXbool notify = FALSE);
    FXbool selectAll(FXbool notify = FALSE);
    FXbool setSelection(FXint pos, FXint n, FXbool notify = FALSE);
    FXbool isPosSelected(FXint pos) const;
    FXint leftWord(FXint pos);
    FXint rightWord(FXint pos);

    // Searching by ICU collation elements: the start of the first match at
    // or after start (with SEARCH_BACKWARD the last one at or before it),
    // or -1; end receives the match's end, which may differ in length from
    // the pattern.
    FXint findText(const FXWString& pattern, FXint start, FXuint flags, FXint* end = NULL);

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onBlink(FXObject*, FXSelector, void*);
    FXint onAutoScroll(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onBeginDrag(FXObject*, FXSelector, void*);
    FXint onEndDrag(FXObject*, FXSelector, void*);
    FXint onDragged(FXObject*, FXSelector, void*);
    FXint onDNDEnter(FXObject*, FXSelector, void*);
    FXint onDNDLeave(FXObject*, FXSelector, void*);
    FXint onDNDMotion(FXObject*, FXSelector, void*);
    FXint onDNDDrop(FXObject*, FXSelector, void*);
    FXint onDNDRequest(FXObject*, FXSelector, void*);
    FXint onSelectionLost(FXObject*, FXSelector, void*);
    FXint onSelectionGained(FXObject*, FXSelector, void*);
    FXint onSelectionRequest(FXObject*, FXSelector, void*);
    FXint onClipboardLost(FXObject*, FXSelector, void*);
    FXint onClipboardGained(FXObject*, FXSelector, void*);
    FXint onClipboardRequest(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);

    FXint onCmdCursorTop(FXObject*, FXSelector, void*);
    FXint onCmdCursorBottom(FXObject*, FXSelector, void*);
    FXint onCmdCursorHome(FXObject*, FXSelector, void*);
    FXint onCmdCursorEnd(FXObject*, FXSelector, void*);
    FXint onCmdCursorRight(FXObject*, FXSelector, void*);
    FXint onCmdCursorLeft(FXObject*, FXSelector, void*);
    FXint onCmdCursorUp(FXObject*, FXSelector, void*);
    FXint onCmdCursorDown(FXObject*, FXSelector, void*);
    FXint onCmdCursorWordLeft(FXObject*, FXSelector, void*);
    FXint onCmdCursorWordRight(FXObject*, FXSelector, void*);
    FXint onCmdCursorPageDown(FXObject*, FXSelector, void*);
    FXint onCmdCursorPageUp(FXObject*, FXSelector, void*);
    FXint onCmdCursorScreenTop(FXObject*, FXSelector, void*);
    FXint onCmdCursorScreenBottom(FXObject*, FXSelector, void*);
    FXint onCmdCursorScreenCenter(FXObject*, FXSelector, void*);
    FXint onCmdCursorParHome(FXObject*, FXSelector, void*);
    FXint onCmdCursorParEnd(FXObject*, FXSelector, void*);
    FXint onCmdScrollUp(FXObject*, FXSelector, void*);
    FXint onCmdScrollDown(FXObject*, FXSelector, void*);
    FXint onCmdMark(FXObject*, FXSelector, void*);
    FXint onCmdExtend(FXObject*, FXSelector, void*);
    FXint onCmdOverstString(FXObject*, FXSelector, void*);
    FXint onCmdInsertString(FXObject*, FXSelector, void*);
    FXint onCmdInsertNewline(FXObject*, FXSelector, void*);
    FXint onCmdInsertTab(FXObject*, FXSelector, void*);
    FXint onCmdCutSel(FXObject*, FXSelector, void*);
    FXint onCmdCopySel(FXObject*, FXSelector, void*);
    FXint onCmdPasteSel(FXObject*, FXSelector, void*);
    FXint onCmdDeleteSel(FXObject*, FXSelector, void*);
    FXint onCmdChangeCase(FXObject*, FXSelector, void*);
    FXint onCmdSelectChar(FXObject*, FXSelector, void*);
    FXint onCmdSelectWord(FXObject*, FXSelector, void*);
    FXint onCmdSelectLine(FXObject*, FXSelector, void*);
    FXint onCmdSelectAll(FXObject*, FXSelector, void*);
    FXint onCmdDeselectAll(FXObject*, FXSelector, void*);
    FXint onCmdBackspace(FXObject*, FXSelector, void*);
    FXint onCmdBackspaceWord(FXObject*, FXSelector, void*);
    FXint onCmdBackspaceBol(FXObject*, FXSelector, void*);
    FXint onCmdDelete(FXObject*, FXSelector, void*);
    FXint onCmdDeleteWord(FXObject*, FXSelector, void*);
    FXint onCmdDeleteEol(FXObject*, FXSelector, void*);
    FXint onCmdDeleteLine(FXObject*, FXSelector, void*);
    FXint onCmdShiftText(FXObject*, FXSelector, void*);
    FXint onCmdToggleEditable(FXObject*, FXSelector, void*);
    FXint onUpdToggleEditable(FXObject*, FXSelector, void*);
    FXint onCmdToggleOverstrike(FXObject*, FXSelector, void*);
    FXint onUpdToggleOverstrike(FXObject*, FXSelector, void*);
    FXint onCmdToggleTabs(FXObject*, FXSelector, void*);
    FXint onUpdToggleTabs(FXObject*, FXSelector, void*);
    FXint onCmdToggleAutoIndent(FXObject*, FXSelector, void*);
    FXint onUpdToggleAutoIndent(FXObject*, FXSelector, void*);
    FXint onCmdCursorRow(FXObject*, FXSelector, void*);
    FXint onUpdCursorRow(FXObject*, FXSelector, void*);
    FXint onCmdCursorColumn(FXObject*, FXSelector, void*);
    FXint onUpdCursorColumn(FXObject*, FXSelector, void*);
    FXint onCmdWrapColumns(FXObject*, FXSelector, void*);
    FXint onUpdWrapColumns(FXObject*, FXSelector, void*);
    FXint onCmdTabColumns(FXObject*, FXSelector, void*);
    FXint onUpdTabColumns(FXObject*, FXSelector, void*);
    FXint onCmdTextForeColor(FXObject*, FXSelector, void*);
    FXint onUpdTextForeColor(FXObject*, FXSelector, void*);
    FXint onCmdTextBackColor(FXObject*, FXSelector, void*);
    FXint onUpdTextBackColor(FXObject*, FXSelector, void*);
    FXint onCmdTextSelForeColor(FXObject*, FXSelector, void*);
    FXint onUpdTextSelForeColor(FXObject*, FXSelector, void*);
    FXint onCmdTextSelBackColor(FXObject*, FXSelector, void*);
    FXint onUpdTextSelBackColor(FXObject*, FXSelector, void*);
    FXint onCmdTextCursorColor(FXObject*, FXSelector, void*);
    FXint onUpdTextCursorColor(FXObject*, FXSelector, void*);
    FXint onUpdHaveSelection(FXObject*, FXSelector, void*);
    FXint onUpdAlways(FXObject*, FXSelector, void*);

    FXint onCmdSearchSel(FXObject*, FXSelector, void*);
    FXint onCmdSearch(FXObject*, FXSelector, void*);
    FXint onCmdReplace(FXObject*, FXSelector, void*);
    FXint onCmdGotoLine(FXObject*, FXSelector, void*);
    FXint onCmdGotoSelected(FXObject*, FXSelector, void*);
    FXint onCmdGotoMatching(FXObject*, FXSelector, void*);
    FXint onCmdSelectMatching(FXObject*, FXSelector, void*);
    FXint onCmdSelectBlock(FXObject*, FXSelector, void*);
    FXint onCmdBlockBeg(FXObject*, FXSelector, void*);
    FXint onCmdBlockEnd(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXText() override;

private:
    FXint rowsBetween(FXint start, FXint end, FXint& wmax);
    FXint spaceWidth() const;
    FXint fontHeight() const;
    static FXbool isRowSpace(FXwchar ch);
};
