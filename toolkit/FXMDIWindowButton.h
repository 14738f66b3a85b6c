#pragma once
// The window-menu button at the left of an MDI child's title bar: a menu
// button without text or pads whose popup is the child's window menu. It
// shows the child's icon, or without one a small window glyph; both move
// one pixel right and down while the menu is posted.
#include "toolkit/FXMenuButton.h"

class FXMDIChild;

class FXMDIWindowButton : public FXMenuButton {
    FXDECLARE(FXMDIWindowButton)
protected:
    FXMDIWindowButton() {}

public:
    FXMDIWindowButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                      FXint y = 0, FXint w = 0, FXint h = 0);
    // The icon's size (16 x 14 without one), the pads and the border.
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    // The theme's look when it has one, else the plain paint.
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;
    // The MDI child the button sits in, none elsewhere.
    FXMDIChild* getMDIChild() const;
};
