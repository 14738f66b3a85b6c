#pragma once
// The four buttons in the title bar of an MDI child: close, maximize,
// minimize and restore. Each is a push button with a text from the
// program's message file, no icon and pads 3, 3, 2, 2; its default size is
// the pads, the border and an 8 x 8 glyph. The plain look draws the classic
// glyph, one pixel further right and down while pressed and in the shadow
// colour while disabled; the XP look is the theme's alone. Only the close
// button asks the theme for its size.
#include "toolkit/FXButton.h"

class FXMDIChild;

// The kinds the theme's title-button hook is asked with.
enum : FXint {
    MDI_BUTTON_CLOSE = 0,
    MDI_BUTTON_MAXIMIZE = 1,
    MDI_BUTTON_MINIMIZE = 2,
    MDI_BUTTON_RESTORE = 3,
};

// The shared part of the four: size, plain paint around a glyph, themed
// paint through the theme's hook. It registers no metaclass: each button's
// metaclass has the push button's as its base.
class FXMDITitleButton : public FXButton {
protected:
    FXMDITitleButton() {}
    FXMDITitleButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                     FXint y, FXint w, FXint h);
    // The kind handed to the theme.
    virtual FXint kind() const = 0;
    // Draws the glyph with its origin at (x0, y0) in the current colour.
    virtual void drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) = 0;

public:
    // Pads, twice the border and 8.
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;
    // The MDI child the button sits in, none elsewhere.
    FXMDIChild* getMDIChild() const;
};

class FXMDIDeleteButton : public FXMDITitleButton {
    FXDECLARE(FXMDIDeleteButton)
protected:
    FXMDIDeleteButton() {}
    FXint kind() const override { return MDI_BUTTON_CLOSE; }
    void drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) override;

public:
    FXMDIDeleteButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_RAISED,
                      FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    // The theme's size when it answers, else the computed one.
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
};

class FXMDIMaximizeButton : public FXMDITitleButton {
    FXDECLARE(FXMDIMaximizeButton)
protected:
    FXMDIMaximizeButton() {}
    FXint kind() const override { return MDI_BUTTON_MAXIMIZE; }
    void drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) override;

public:
    FXMDIMaximizeButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_RAISED,
                        FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
};

class FXMDIMinimizeButton : public FXMDITitleButton {
    FXDECLARE(FXMDIMinimizeButton)
protected:
    FXMDIMinimizeButton() {}
    FXint kind() const override { return MDI_BUTTON_MINIMIZE; }
    void drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) override;

public:
    FXMDIMinimizeButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_RAISED,
                        FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
};

class FXMDIRestoreButton : public FXMDITitleButton {
    FXDECLARE(FXMDIRestoreButton)
protected:
    FXMDIRestoreButton() {}
    FXint kind() const override { return MDI_BUTTON_RESTORE; }
    void drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) override;

public:
    FXMDIRestoreButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_RAISED,
                       FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
};
