#pragma once
// The theme of screens deeper than 8 bits: XP colours, 16-pixel check
// boxes, hot tracking, and skins drawn from one process-wide table of 34
// PNG images shared by every XP theme. The table is made by the first XP
// theme constructed and freed with the last one; its images hold
// graphics-layer resources between createImages and destroyImages.
#include "toolkit/FXTheme.h"

class FXImage;

// The skins by their place in the table.
enum : FXint {
    SKIN_MDI_BORDER = 0,
    SKIN_MDI_TITLE = 1,
    SKIN_MDI_TITLE_MAXIMIZED = 2,
    SKIN_MDI_CLOSE = 3,
    SKIN_MDI_MAXIMIZE = 4,
    SKIN_MDI_MINIMIZE = 5,
    SKIN_MDI_RESTORE = 6,
    SKIN_RADIO = 7,
    SKIN_CHECK = 8,
    SKIN_ARROWS = 9,
    SKIN_SCROLL_BUTTON = 10,
    SKIN_VSCROLL_TRACK = 11,
    SKIN_HSCROLL_TRACK = 12,
    SKIN_VSCROLL_THUMB = 13,
    SKIN_HSCROLL_THUMB = 14,
    SKIN_VTHUMB_GRIP = 15,
    SKIN_HTHUMB_GRIP = 16,
    SKIN_LOGO = 17,
    SKIN_PROGRESS_BLOCK = 18,
    SKIN_PROGRESS_FRAME = 19,
    SKIN_HEADER_ITEM = 20,
    SKIN_HEADER_FILLER = 21,
    SKIN_MDI_SMALL_TITLE = 22,
    SKIN_MDI_SMALL_CLOSE = 23,
    SKIN_MDI_SMALL_MAXIMIZE = 24,
    SKIN_MDI_SMALL_MINIMIZE = 25,
    SKIN_DRAG_CORNER = 26,
    SKIN_MENU_BUTTON = 27,
    SKIN_SLIDER_CHANNEL = 29,
    SKIN_SLIDER_HEAD_UP = 32,
    SKIN_SLIDER_HEAD = 33,
    SKIN_COUNT = 34,
};

class FXThemeXP : public FXTheme {
protected:
    FXApp* app;

    // The shared table and the number of live XP themes.
    static FXImage** skins;
    static FXint skinUsers;

public:
    explicit FXThemeXP(FXApp* a);
    ~FXThemeXP() override;

    FXApp* getApp() const { return app; }
    // A skin of the table; NULL while no XP theme lives.
    static FXImage* getSkin(FXint index) { return skins ? skins[index] : nullptr; }

    void createImages() override;
    void destroyImages() override;
    FXbool getColor(FXColor& color, FXint index) override;
    FXbool getCheckSize(FXint& size, FXint kind) override;
    FXbool drawCheck(FXDCWindow& dc, FXWindow* button, FXint kind, FXuchar checkState) override;
    // The caller's preset width stands: XP scroll bars are as thick as
    // classic ones.
    FXbool getScrollbarWidth(FXint& width) override;
    FXbool drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) override;
    FXbool hotTracking(FXint kind) override;
    FXbool drawScrollbar(FXDCWindow& dc, FXWindow* bar, FXuchar pressedPart, FXint thumbSize, FXint thumbPos) override;
    FXbool drawComboFrame(FXDCWindow& dc, FXWindow* box) override;
    FXbool drawSlider(FXDCWindow& dc, const FXRectangle& rect, FXSlider* slider) override;
    FXbool drawHeader(FXDCWindow& dc, FXHeader* header) override;
    FXbool drawMenuButton(FXDCWindow& dc, FXMenuButton* button) override;
    FXbool drawProgressBar(FXDCWindow& dc, FXProgressBar* bar) override;
    FXbool updateProgress(FXProgressBar* bar, FXuint value, FXuint oldValue) override;
    FXbool drawDragCorner(FXDCWindow& dc, FXDragCorner* corner) override;
    FXbool getMDITitleHeight(FXMDIChild* child, FXint& height) override;
    FXbool getMDIBorderWidth(FXMDIChild* child, FXint& width) override;
    FXbool getMDIShape(FXMDIChild* child, FXRegion& shape) override;
    FXbool drawMDIChild(FXDCWindow& dc, FXMDIChild* child) override;
    FXbool layoutMDIChild(FXMDIChild* child) override;
    FXbool getMDIButtonWidth(FXMDIDeleteButton* button, FXint& width) override;
    FXbool getMDIButtonHeight(FXMDIDeleteButton* button, FXint& height) override;
    FXbool drawMDIButton(FXDCWindow& dc, FXWindow* button, FXint kind) override;
    FXbool drawMDIWindowButton(FXDCWindow& dc, FXMDIWindowButton* button) override;
    FXbool drawDesktop(FXDCWindow& dc, FXRootMDIClient* desktop) override;
    FXbool drawTextFieldFrame(FXDCWindow& dc, const FXRectangle& rect, FXTextField* field) override;
    FXbool drawMenuTitle(FXDCWindow& dc, FXMenuTitle* title, const FXRectangle& rect) override;
    FXbool drawToolbarGrip(FXDCWindow& dc, FXToolbarGrip* grip) override;

    // For tests: the table (NULL when freed) and its user count.
    static FXImage* const* skinTable() { return skins; }
    static FXint skinUserCount() { return skinUsers; }
};
