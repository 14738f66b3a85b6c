#pragma once
// The one-line text entry: UTF-16 text with a caret and a selection,
// scrolled sideways to keep the caret in view. It can be read-only, show
// every unit as a bullet (password), or accept only an integer, a real
// number or a bounded count of units. Every accepted edit reaches the
// target as SEL_CHANGED, every commit (Enter, or leaving the field after an
// edit) as SEL_COMMAND; the target may veto a tentative text with
// SEL_VERIFY. Cut, copy and paste go through the application's clipboard,
// the selection through its primary selection. Positions are indexes of
// UTF-16 units, 0 to the length.
#include "toolkit/FXFrame.h"
#include "toolkit/FXLabel.h"

class FXFont;
struct FXTimer;

// Text field styles, in the options word.
constexpr FXuint TEXTFIELD_PASSWD = 0x00800000;
constexpr FXuint TEXTFIELD_INTEGER = 0x01000000;
constexpr FXuint TEXTFIELD_REAL = 0x02000000;
constexpr FXuint TEXTFIELD_READONLY = 0x04000000;
constexpr FXuint TEXTFIELD_ENTER_ONLY = 0x08000000;
constexpr FXuint TEXTFIELD_LIMITED = 0x10000000;
constexpr FXuint TEXTFIELD_OVERSTRIKE = 0x20000000;
constexpr FXuint TEXTFIELD_NOFOCUS = 0x40000000;
constexpr FXuint TEXTFIELD_NOSELECT = 0x80000000;
// The bits setTextStyle replaces: password through overstrike.
constexpr FXuint TEXTFIELD_STYLE_MASK = 0x3F800000;
constexpr FXuint TEXTFIELD_NORMAL = FRAME_SUNKEN | FRAME_THICK;

class FXTextField : public FXFrame {
    FXDECLARE(FXTextField)
public:
    enum : FXuint {
        // Window identifiers the field answers or sends itself.
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_AUTOSCROLL = 13,
        ID_BLINK = 14,
        ID_SETINTVALUE = 18,
        ID_SETREALVALUE = 19,
        ID_GETINTVALUE = 23,
        ID_GETREALVALUE = 24,
        ID_GETSTRINGVALUE = 25,
        ID_QUERY_TIP = 28,
        // The field's own.
        ID_CURSOR_HOME = 56,
        ID_CURSOR_END,
        ID_CURSOR_RIGHT,
        ID_CURSOR_LEFT,
        ID_MARK,
        ID_EXTEND,
        ID_SELECT_ALL,
        ID_DESELECT_ALL,
        ID_CUT_SEL,
        ID_COPY_SEL,
        ID_PASTE_SEL,
        ID_DELETE_SEL,
        ID_OVERST_STRING,
        ID_INSERT_STRING,
        ID_BACKSPACE,
        ID_DELETE,
        ID_TOGGLE_EDITABLE,
        ID_TOGGLE_OVERSTRIKE,
        ID_LAST,
    };
    // Window flags of the field: the caret is on the screen; the text was
    // edited since the last SEL_COMMAND.
    static constexpr FXuint FLAG_CARET_SHOWN = 0x00004000;
    static constexpr FXuint FLAG_EDITED = 0x00008000;

protected:
    FXWString contents;
    FXFont* font;  // shared; never destroyed here
    FXColor textColor;
    FXColor selbackColor;
    FXColor seltextColor;
    FXint cursor;
    FXint anchor;
    FXTimer* blinker;
    FXint columns;
    FXint shift;
    FXWString clipped;
    FXWString help;
    FXWString tip;
    // The one pending auto-scroll of a drag outside the text area.
    FXTimer* scroller;

    // What password mode shows for every unit; the exchange's UTF-16 type.
    static constexpr FXwchar passwordChar = 0x25CF;
    static constexpr FXDragType stringType = 1;

    FXTextField();

    // Created (or windowless): only then does the field lay out and scroll.
    FXbool fieldExists() const;

    // Measures of the text area (see coord and index).
    FXint areaLeft() const;
    FXint areaRight() const;
    FXint textTop() const;
    FXint bulletWidth() const;
    // Width of the units [from, to) as shown: bullets in password mode.
    FXint shownWidth(FXint from, FXint to) const;
    FXint textWidth() const { return shownWidth(0, contents.length()); }
    FXbool rightAligned() const { return (options & JUSTIFY_RIGHT) != 0; }
    FXint clampPos(FXint pos) const;

    void drawTextRange(FXDCWindow& dc, FXint from, FXint to);
    void drawTextFragment(FXDCWindow& dc, FXint x0, FXint from, FXint to);
    void drawCaretLines(FXDCWindow& dc);
    // The interior, without the frame.
    void updateInterior();

    // Checks a text the field may come to hold; TRUE when accepted.
    FXbool acceptable(const FXWString& text);
    // The text after the selection is replaced by s (inserted, or
    // overstruck at the selection's start).
    FXWString replacedSelection(const FXWString& s, FXbool overstrike) const;
    // Typed or pasted text: replaces a selection only when the whole
    // result passes the checks, else beeps and changes nothing.
    void replaceSelectionWith(const FXWString& s, FXbool overstrike);
    // Takes t with the caret n units further on, when t passes the checks.
    void takeTyped(const FXWString& t, FXint n);
    void notifyEdit();
    void stopAutoScroll();
    FXWString exchangeForm(const FXWString& text) const;
    // Overwrites the units in memory, then empties the string.
    static void wipe(FXWString& s);

public:
    FXTextField(FXComposite* p, FXint ncols, FXObject* tgt = NULL, FXSelector sel = 0,
                FXuint opts = TEXTFIELD_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    void setFocus() override;
    void killFocus() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;

    // Contents; none of these tells the target.
    void setText(const FXWString& text);
    FXWString getText() const { return contents; }
    void setCursorPos(FXint pos);
    FXint getCursorPos() const { return cursor; }
    void setAnchorPos(FXint pos);
    FXint getAnchorPos() const { return anchor; }
    FXbool selectAll();
    FXbool setSelection(FXint pos, FXint len);
    FXbool extendSelection(FXint pos);
    FXbool killSelection();
    FXbool isPosSelected(FXint pos) const;

    // Geometry in window pixels: the x of the boundary before the unit at
    // pos, the position nearest to x, and whether pos shows.
    FXint coord(FXint pos) const;
    FXint index(FXint x) const;
    FXbool isPosVisible(FXint pos) const;
    void makePositionVisible(FXint pos);
    FXint getShift() const { return shift; }
    // Draws or erases the caret so that FLAG_CARET_SHOWN matches state.
    void drawCursor(FXuint state);

    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setNumColumns(FXint cols);
    FXint getNumColumns() const { return columns; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setSelBackColor(FXColor clr);
    FXColor getSelBackColor() const { return selbackColor; }
    void setSelTextColor(FXColor clr);
    FXColor getSelTextColor() const { return seltextColor; }
    void setHelpText(const FXWString& text) { help = text; }
    FXWString getHelpText() const { return help; }
    void setTipText(const FXWString& text) { tip = text; }
    FXWString getTipText() const { return tip; }
    FXbool isEditable() const { return (options & TEXTFIELD_READONLY) == 0; }
    void setEditable(FXbool edit = TRUE);
    void setTextStyle(FXuint style);
    FXuint getTextStyle() const { return options & TEXTFIELD_STYLE_MASK; }
    void setJustify(FXuint mode);
    FXuint getJustify() const { return options & JUSTIFY_MASK; }
    // The text last cut or copied to the clipboard.
    const FXWString& getClipped() const { return clipped; }

    // Editing and values.
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetRealValue(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetRealValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdCursorHome(FXObject*, FXSelector, void*);
    FXint onCmdCursorEnd(FXObject*, FXSelector, void*);
    FXint onCmdCursorRight(FXObject*, FXSelector, void*);
    FXint onCmdCursorLeft(FXObject*, FXSelector, void*);
    FXint onCmdMark(FXObject*, FXSelector, void*);
    FXint onCmdExtend(FXObject*, FXSelector, void*);
    FXint onCmdSelectAll(FXObject*, FXSelector, void*);
    FXint onCmdDeselectAll(FXObject*, FXSelector, void*);
    FXint onCmdCutSel(FXObject*, FXSelector, void*);
    FXint onCmdCopySel(FXObject*, FXSelector, void*);
    FXint onCmdPasteSel(FXObject*, FXSelector, void*);
    FXint onCmdDeleteSel(FXObject*, FXSelector, void*);
    FXint onCmdOverstString(FXObject*, FXSelector, void*);
    FXint onCmdInsertString(FXObject*, FXSelector, void*);
    FXint onCmdBackspace(FXObject*, FXSelector, void*);
    FXint onCmdDelete(FXObject*, FXSelector, void*);
    FXint onCmdToggleEditable(FXObject*, FXSelector, void*);
    FXint onCmdToggleOverstrike(FXObject*, FXSelector, void*);
    FXint onUpdToggleEditable(FXObject*, FXSelector, void*);
    FXint onUpdToggleOverstrike(FXObject*, FXSelector, void*);
    FXint onVerify(FXObject*, FXSelector, void*);
    FXint onSelectionLost(FXObject*, FXSelector, void*);
    FXint onSelectionGained(FXObject*, FXSelector, void*);
    FXint onSelectionRequest(FXObject*, FXSelector, void*);
    FXint onClipboardLost(FXObject*, FXSelector, void*);
    FXint onClipboardGained(FXObject*, FXSelector, void*);
    FXint onClipboardRequest(FXObject*, FXSelector, void*);

    // Input, focus, timers and queries.
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onBlink(FXObject*, FXSelector, void*);
    FXint onAutoScroll(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onFocusSelf(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXTextField() override;
};
