/*
 * Declares a menu entry whose fixed size, drawing and activation handler replace those of a plain
 * window.
 */
#pragma once
// A two-pixel etched line between the entries of a menu pane; it cannot be
// activated.
#include "toolkit/FXWindow.h"

class FXComposite;

class FXMenuSeparator : public FXWindow {
    FXDECLARE(FXMenuSeparator)
protected:
    // Colour of the lower row, while shadowColor is the upper one. Both are stored by save, so a
    // new field there needs its counterpart in load.
    FXColor hiliteColor;
    FXColor shadowColor;

    FXMenuSeparator();

public:
    explicit FXMenuSeparator(FXComposite* p, FXuint opts = 0);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }

    FXint onActivate(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
