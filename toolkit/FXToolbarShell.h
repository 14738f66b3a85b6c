#pragma once
// The small-titled top window a tool bar floats in. It holds one child,
// draws a frame of its own style around it, and follows the child's
// visibility: hidden while the child is hidden, shown again with it. The
// frame of its owner stays active while a menu of the owner is up.
#include "toolkit/FXPacker.h"
#include "toolkit/FXTopWindow.h"

class FXDC;

class FXToolbarShell : public FXTopWindow {
    FXDECLARE(FXToolbarShell)
protected:
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXint border;

    FXToolbarShell();
    void drawFrame(FXDC& dc, FXint x, FXint y, FXint w, FXint h);

public:
    FXToolbarShell(FXWindow* owner, const FXWString& title, FXuint opts = FRAME_RAISED | FRAME_THICK, FXint x = 0,
                   FXint y = 0, FXint w = 0, FXint h = 0, FXint hs = 4, FXint vs = 4);

    void create() override;
    FXbool doesOverrideRedirect() const override;
    FXbool doesSaveUnder() const override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setFrameStyle(FXuint style);
    FXuint getFrameStyle() const { return options & FRAME_MASK; }
    FXint getBorderWidth() const { return border; }
    void setBaseColor(FXColor clr);
    FXColor getBaseColor() const { return baseColor; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    void setBorderColor(FXColor clr);
    FXColor getBorderColor() const { return borderColor; }

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
