#pragma once
// A text, an icon or both inside a frame, with justification, icon
// placement, a hot key, a tip and a help text. The text breaks at line
// feeds and, where the label is narrower than its text, at the line breaks
// of the application's break iterator; a single-line style cuts it to the
// room instead, optionally ending in "...". Text and icon positions are
// worked out by the layout and only read by painting, which fills the
// background only where neither lies.
#include <vector>

#include "toolkit/FXFrame.h"

class FXFont;
class FXIcon;

// Justification and icon placement, in the options word.
constexpr FXuint JUSTIFY_NORMAL = 0;
constexpr FXuint JUSTIFY_CENTER_X = 0;
constexpr FXuint JUSTIFY_LEFT = 0x00008000;
constexpr FXuint JUSTIFY_RIGHT = 0x00010000;
constexpr FXuint JUSTIFY_HZ_APART = JUSTIFY_LEFT | JUSTIFY_RIGHT;
constexpr FXuint JUSTIFY_CENTER_Y = 0;
constexpr FXuint JUSTIFY_TOP = 0x00020000;
constexpr FXuint JUSTIFY_BOTTOM = 0x00040000;
constexpr FXuint JUSTIFY_VT_APART = JUSTIFY_TOP | JUSTIFY_BOTTOM;
constexpr FXuint JUSTIFY_MASK = 0x00078000;
constexpr FXuint ICON_UNDER_TEXT = 0;
constexpr FXuint ICON_AFTER_TEXT = 0x00080000;
constexpr FXuint ICON_BEFORE_TEXT = 0x00100000;
constexpr FXuint ICON_ABOVE_TEXT = 0x00200000;
constexpr FXuint ICON_BELOW_TEXT = 0x00400000;
constexpr FXuint ICON_MASK = 0x00780000;
constexpr FXuint LABEL_NORMAL = JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

// Text styles: either one makes the label single-line.
constexpr FXuint TEXTSTYLE_SINGLELINE = 0x1;
constexpr FXuint TEXTSTYLE_ELLIPSIS = 0x2;

// Message identifiers a label answers.
enum : FXuint {
    ID_GETSTRINGVALUE = 25,
    ID_QUERY_TIP = 28,
};

class FXLabel : public FXFrame {
    FXDECLARE(FXLabel)
protected:
    FXWString label;
    FXIcon* icon;
    FXFont* font;
    FXuint hotkey;
    FXint hotoff;
    FXColor textColor;
    FXWString tip;
    FXWString help;
    FXshort fixedTextWidth;
    FXshort fixedTextHeight;
    // Three integers a line: start, end (trailing spaces and line feeds
    // left out), pixel width.
    std::vector<FXint> lines;
    FXint nlines;
    FXint lineWidth;  // the room the line table was built for, 0: none
    FXint maxLineWidth;
    FXshort textX, textY, textW, textH;
    FXshort iconX, iconY, iconW, iconH;
    FXuint textStyle;
    FXuint labelState;  // 0x1: cut, "..." drawn after the text

    FXLabel();
    // Lays the text out into the line table for the room; the widest line.
    FXint wrapText(FXint w, const FXWString& text);

public:
    // text: the shown text with an optional '&' before the hot-key
    // character, then a tab and the tip, then a tab and the help text.
    FXLabel(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXuint opts = LABEL_NORMAL, FXint x = 0,
            FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
            FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void detach() override;
    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void layout() override;
    void recalc() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;

    // Room for text in a total width; -1: the current width.
    virtual FXint getTextSpace(FXint width);
    virtual FXint getIconAreaWidth();
    // The text block's size for a total width into r.w and r.h; rebuilds
    // the line table.
    virtual void measureText(FXint width, FXRectangle& r);
    virtual void setTextStyle(FXuint style);
    virtual FXint getMaxDefaultWidth();
    virtual FXint getMaxDefaultHeight();
    virtual FXint getIconWidth();
    virtual FXint getIconHeight();

    void setText(const FXWString& text);
    const FXWString& getText() const { return label; }
    void setIcon(FXIcon* ic);
    FXIcon* getIcon() const { return icon; }
    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setJustify(FXuint mode);
    FXuint getJustify() const { return options & JUSTIFY_MASK; }
    void setIconPosition(FXuint mode);
    FXuint getIconPosition() const { return options & ICON_MASK; }
    void setTipText(const FXWString& text) { tip = text; }
    const FXWString& getTipText() const { return tip; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    FXuint getTextStyle() const { return textStyle; }
    FXuint getLabelState() const { return labelState; }
    FXuint getHotKey() const { return hotkey; }
    FXint getHotOffset() const { return hotoff; }
    FXint getNumLines() const { return nlines; }
    // Line i of the table as start, end and width.
    void getLine(FXint i, FXint& start, FXint& end, FXint& w) const;
    FXRectangle getTextRectangle() const { return FXRectangle(textX, textY, textW, textH); }
    FXRectangle getIconRectangle() const { return FXRectangle(iconX, iconY, iconW, iconH); }

    // Measures of a text for a room, from the line table while the room is
    // the one it was built for; -1 answers the sizes fixed at construction.
    FXint getTextWidth(const FXWString& text, FXint width);
    FXint getTextHeight(const FXWString& text, FXint width);

    void justX(FXint& tx, FXint& ix, FXint tw, FXint iw);
    void justY(FXint& ty, FXint& iy, FXint th, FXint ih);
    // Draws the text block from the line table, which must be the one built
    // for text; the device context's colours and font are set.
    void drawLabel(FXDCWindow& dc, const FXRectangle& clip, const FXWString& text, FXint hotoff, FXint tx, FXint ty,
                   FXint tw, FXint th, FXbool transparent);

    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXLabel() override;
};

// Units of the first line of text[0..n) in a room of w pixels: the line
// ends at a line feed or before the first break segment that no longer
// fits; it always takes its first segment, and a room of 1 or less sets no
// limit.
FXint fxfitline(FXApp* app, const FXFont* font, const FXwchar* text, FXint n, FXint w);
