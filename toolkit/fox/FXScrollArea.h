#pragma once
// A viewport onto a content that a derived class draws, with a horizontal
// and a vertical scroll bar, the corner between them, the wheel passed to
// the vertical bar, and scrolling while the pointer is held near an edge.
#include "toolkit/FXComposite.h"

class FXScrollbar;
class FXScrollCorner;
struct FXTimer;

// Scroll styles.
enum : FXuint {
    SCROLLERS_NORMAL = 0,
    HSCROLLER_ALWAYS = 0x00008000,
    HSCROLLER_NEVER = 0x00010000,
    VSCROLLER_ALWAYS = 0x00020000,
    VSCROLLER_NEVER = 0x00040000,
    HSCROLLING_ON = 0,
    HSCROLLING_OFF = HSCROLLER_ALWAYS | HSCROLLER_NEVER,
    VSCROLLING_ON = 0,
    VSCROLLING_OFF = VSCROLLER_ALWAYS | VSCROLLER_NEVER,
    SCROLLERS_TRACK = 0,
    SCROLLERS_DONT_TRACK = 0x00080000,
};

class FXScrollArea : public FXComposite {
    FXDECLARE(FXScrollArea)
protected:
    FXScrollbar* horizontal;
    FXScrollbar* vertical;
    FXScrollCorner* corner;
    FXTimer* scrollTimer;
    FXint viewport_w;
    FXint viewport_h;
    FXint content_w;
    FXint content_h;
    FXint pos_x;
    FXint pos_y;

    FXScrollArea();
    // The flag of an auto-scroll that runs only while the pointer is inside.
    static constexpr FXuint FLAG_SCROLLINSIDE_ONLY = 0x80000;

public:
    enum : FXuint {
        ID_AUTOSCROLL = 13,
        ID_HSCROLLED = 15,
        ID_VSCROLLED = 16,
    };
    static constexpr FXuint SCROLLSTYLE_MASK = 0xF8000;

    FXScrollArea(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;
    virtual FXint getViewportHeight();
    virtual FXint getViewportWidth();
    virtual FXint getContentWidth();
    virtual FXint getContentHeight();
    virtual void moveContents(FXint x, FXint y);

    FXScrollbar* horizontalScrollbar() const { return horizontal; }
    FXScrollbar* verticalScrollbar() const { return vertical; }
    FXint getXPosition() const { return pos_x; }
    FXint getYPosition() const { return pos_y; }
    void setPosition(FXint x, FXint y);
    void getPosition(FXint& x, FXint& y) const {
        x = pos_x;
        y = pos_y;
    }
    FXbool startAutoScroll(FXint x, FXint y, FXbool onlywheninside = FALSE);
    void stopAutoScroll();
    void setScrollStyle(FXuint style);
    FXuint getScrollStyle() const { return options & SCROLLSTYLE_MASK; }
    FXbool isHorizontalScrollable() const { return (options & HSCROLLING_OFF) != HSCROLLING_OFF; }
    FXbool isVerticalScrollable() const { return (options & VSCROLLING_OFF) != VSCROLLING_OFF; }

    FXint onVMouseWheel(FXObject*, FXSelector, void*);
    FXint onHScrollerChanged(FXObject*, FXSelector, void*);
    FXint onVScrollerChanged(FXObject*, FXSelector, void*);
    FXint onHScrollerDragged(FXObject*, FXSelector, void*);
    FXint onVScrollerDragged(FXObject*, FXSelector, void*);
    FXint onAutoScroll(FXObject*, FXSelector, void*);

    ~FXScrollArea() override;
};
