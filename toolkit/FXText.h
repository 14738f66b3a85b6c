#pragma once
// The multi-line text editor: UTF-16 text in a gap buffer, shown in rows
// (whole lines, or with word wrapping pieces of lines cut at the line-break
// opportunities ICU finds) inside a scroll area. Positions are indexes of
// UTF-16 units; a surrogate pair is two positions.
#include "toolkit/FXWString.h"
#include "toolkit/fox/FXScrollArea.h"

class FXFont;
struct FXTimer;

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

    // The caret: state 0 hides it, FLAG_KEY shows it.
    void showCursor(FXuint state);

    // Drag types of the exchange, registered by the first create.
    static FXuint deleteType;
    static FXuint textType;

public:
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

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXText() override;

private:
    FXint rowsBetween(FXint start, FXint end, FXint& wmax);
    FXint spaceWidth() const;
    FXint fontHeight() const;
    static FXbool isRowSpace(FXwchar ch);
};
