#pragma once
// The 17 x 17 grip at the bottom-right of a window with which the user
// resizes the window's top window: a press starts an outline on the
// screen, the pointer moves it, the release resizes the top window to it.
// The theme may draw the grip.
#include "toolkit/FXWindow.h"

class FXComposite;
class FXDCWindow;
class FXTopWindow;

class FXDragCorner : public FXWindow {
    FXDECLARE(FXDragCorner)
protected:
    FXColor hiliteColor;
    FXColor shadowColor;
    // The drag: the outline's size now, the top window's size less the
    // press position, and the smallest pointer position allowed, both in
    // the top window's coordinates.
    FXint oldWidth;
    FXint oldHeight;
    FXint xOffset;
    FXint yOffset;
    FXint minX;
    FXint minY;

    FXDragCorner();

public:
    explicit FXDragCorner(FXComposite* p);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }

    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXDragCorner() override;

private:
    // The top window the corner may resize now: none when its shell is no
    // top window or is maximised.
    FXTopWindow* resizableTopWindow() const;
    // The pointer of an event in the top window's coordinates, kept at
    // least at (minX, minY).
    void pointerInTopWindow(const void* ptr, FXint& x, FXint& y) const;
    // Draws or (drawn again) erases the outline of the given size.
    void drawOutline(FXint w, FXint h);
};
