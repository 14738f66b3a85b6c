#pragma once
// The strip at the bottom of a window: a drag corner, a status line and
// whatever the application adds after them, packed left to right. Under
// the themed paint the bar draws a shared skin and its children paint onto
// it without filling their backgrounds.
#include "toolkit/fox/FXHorizontalFrame.h"

class FXDragCorner;
class FXImage;
class FXStatusline;

// Show the drag corner.
constexpr FXuint STATUSBAR_WITH_DRAGCORNER = 0x00020000;

class FXStatusbar : public FXHorizontalFrame {
    FXDECLARE(FXStatusbar)
protected:
    FXDragCorner* corner;
    FXStatusline* status;

    FXStatusbar();

public:
    FXStatusbar(FXComposite* p, FXuint opts = LAYOUT_LEFT | LAYOUT_FILL_X, FXint x = 0, FXint y = 0, FXint w = 0,
                FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2, FXint hs = 4, FXint vs = 0);

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;

    void setCornerStyle(FXbool withCorner);
    FXbool getCornerStyle() const { return (options & STATUSBAR_WITH_DRAGCORNER) != 0; }
    FXDragCorner* getDragCorner() const { return corner; }
    FXStatusline* getStatusline() const { return status; }

    // The shared skin, NULL while no bar has painted it.
    static FXImage* skinImage();

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXStatusbar() override;

private:
    // One created bar fewer; the last one takes the skin with it.
    void release();
    FXbool counted;
    FXbool cornerShows() const;
};
