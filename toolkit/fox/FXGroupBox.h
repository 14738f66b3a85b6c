#pragma once
// A packer with an optional title at its top, in the normal font, the
// frame's top edge running through the title line. Radio buttons among its
// children stay exclusive: one that is checked tells the box, which
// unchecks all the others.
#include "toolkit/FXPacker.h"

class FXFont;

constexpr FXuint GROUPBOX_TITLE_LEFT = 0;
constexpr FXuint GROUPBOX_TITLE_CENTER = 0x00020000;
constexpr FXuint GROUPBOX_TITLE_RIGHT = 0x00040000;
constexpr FXuint GROUPBOX_NORMAL = GROUPBOX_TITLE_LEFT;

class FXGroupBox : public FXPacker {
    FXDECLARE(FXGroupBox)
protected:
    FXWString label;
    FXFont* font;
    FXColor textColor;

    FXGroupBox();

public:
    FXGroupBox(FXComposite* p, const FXWString& text, FXuint opts = GROUPBOX_NORMAL, FXint x = 0, FXint y = 0,
               FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING,
               FXint pt = DEFAULT_SPACING, FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING,
               FXint vs = DEFAULT_SPACING);

    void create() override;
    void detach() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setText(const FXWString& text);
    const FXWString& getText() const { return label; }
    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setGroupBoxStyle(FXuint style);
    FXuint getGroupBoxStyle() const { return options & (GROUPBOX_TITLE_CENTER | GROUPBOX_TITLE_RIGHT); }
    // Where the title's text starts, and the height the title takes.
    FXint titleX() const;
    FXint titleHeight() const;

    FXint onUncheckOther(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
