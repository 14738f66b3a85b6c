#pragma once
// The theme: asked by every widget before it draws, measures or decides to
// repaint on hover. Every operation answers FALSE ("not handled", the widget
// goes on with its classic look) except the scroll-bar width. A theme is
// owned by the application and is not a toolkit object: no metaclass, no
// messages.
#include "toolkit/fxdefs.h"

class FXApp;
class FXDCWindow;
class FXRegion;
class FXWindow;
class FXHeader;
class FXMDIChild;
class FXMDIDeleteButton;
class FXMDIWindowButton;
class FXRootMDIClient;
class FXDragCorner;
class FXProgressBar;
class FXTextField;
class FXMenuButton;
class FXSlider;
class FXMenuTitle;
class FXToolbarGrip;
struct FXRectangle;

class FXTheme {
public:
    FXTheme() = default;
    FXTheme(const FXTheme&) = delete;
    FXTheme& operator=(const FXTheme&) = delete;
    virtual ~FXTheme();

    virtual void createImages();
    virtual void destroyImages();
    // index: 0 base, 1 border, 2 hilite, 3 shadow, 4 fore, 5 back,
    // 6 selected fore, 7 selected back, 8 packer border. A TRUE answer may
    // leave color unwritten.
    virtual FXbool getColor(FXColor& color, FXint index);
    virtual FXbool drawHeader(FXDCWindow& dc, FXHeader* header);
    virtual FXbool getMDITitleHeight(FXMDIChild* child, FXint& height);
    virtual FXbool getMDIBorderWidth(FXMDIChild* child, FXint& width);
    virtual FXbool getMDIShape(FXMDIChild* child, FXRegion& shape);
    virtual FXbool drawMDIChild(FXDCWindow& dc, FXMDIChild* child);
    virtual FXbool layoutMDIChild(FXMDIChild* child);
    virtual FXbool getMDIButtonWidth(FXMDIDeleteButton* button, FXint& width);
    virtual FXbool getMDIButtonHeight(FXMDIDeleteButton* button, FXint& height);
    // kind: 0 close, 1 maximize, 2 minimize, 3 restore.
    virtual FXbool drawMDIButton(FXDCWindow& dc, FXWindow* button, FXint kind);
    virtual FXbool drawMDIWindowButton(FXDCWindow& dc, FXMDIWindowButton* button);
    // kind: 0 the round box of a radio button, 1 the square box of a check.
    virtual FXbool getCheckSize(FXint& size, FXint kind);
    virtual FXbool drawCheck(FXDCWindow& dc, FXWindow* button, FXint kind, FXuchar checkState);
    // The one answer the base gives: 15 pixels.
    virtual FXbool getScrollbarWidth(FXint& width);
    // Any scroll bar, 32- or 64-bit: its size, options and back colour.
    virtual FXbool drawScrollbar(FXDCWindow& dc, FXWindow* bar, FXuchar pressedPart, FXint thumbSize,
                                 FXint thumbPos);
    virtual FXbool drawDesktop(FXDCWindow& dc, FXRootMDIClient* desktop);
    virtual FXbool drawDragCorner(FXDCWindow& dc, FXDragCorner* corner);
    virtual FXbool drawProgressBar(FXDCWindow& dc, FXProgressBar* bar);
    virtual FXbool updateProgress(FXProgressBar* bar, FXuint value, FXuint oldValue);
    virtual FXbool drawTextFieldFrame(FXDCWindow& dc, const FXRectangle& rect, FXTextField* field);
    virtual FXbool drawMenuButton(FXDCWindow& dc, FXMenuButton* button);
    // A combo box or a spinner.
    virtual FXbool drawComboFrame(FXDCWindow& dc, FXWindow* box);
    virtual FXbool drawSlider(FXDCWindow& dc, const FXRectangle& rect, FXSlider* slider);
    virtual FXbool drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual FXbool hotTracking(FXint kind);
    virtual FXbool drawMenuTitle(FXDCWindow& dc, FXMenuTitle* title, const FXRectangle& rect);
    // The whole grip of a tool bar, hot while under the pointer or dragged.
    virtual FXbool drawToolbarGrip(FXDCWindow& dc, FXToolbarGrip* grip);
};

// When set, makes the theme of screens deeper than 8 bits in place of
// FXThemeXP: a seam for tests that need a theme of their own.
using FXThemeMaker = FXTheme* (*)(FXApp* app);
extern FXThemeMaker fxThemeXPMaker;
