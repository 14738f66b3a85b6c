#pragma once
// A viewport onto a content that a derived class draws, with a horizontal
// and a vertical scroll bar, the corner between them, the wheel passed to
// the vertical bar, and scrolling while the pointer is held near an edge.
// Widths and horizontal offsets are 32-bit; the content height and the
// vertical offset are as wide as the bars' positions. Offsets are 0 or
// negative, the bars' positions their negation.
#include "toolkit/FXComposite.h"
#include "toolkit/fxscrolling.h"

class FXScrollCorner;
struct FXTimer;

template <class Bar>
class FXScrollAreaBase : public FXComposite {
public:
    using Pos = typename Bar::Pos;

protected:
    Bar* horizontal = NULL;
    Bar* vertical = NULL;
    FXScrollCorner* corner = NULL;
    FXTimer* scrollTimer = NULL;
    FXint viewport_w = 1;
    FXint viewport_h = 1;
    FXint content_w = 1;
    Pos content_h = 1;
    FXint pos_x = 0;
    Pos pos_y = 0;

    FXScrollAreaBase();
    FXScrollAreaBase(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h);
    // The flag of an auto-scroll that runs only while the pointer is inside.
    static constexpr FXuint FLAG_SCROLLINSIDE_ONLY = 0x80000;

public:
    enum : FXuint {
        ID_AUTOSCROLL = 13,
        ID_HSCROLLED = 15,
        ID_VSCROLLED = 16,
    };
    static constexpr FXuint SCROLLSTYLE_MASK = FXSCROLLSTYLE_MASK;

    // The message map every area of these bars registers.
    static const FXMapEntry messageMap[6];

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;
    virtual FXint getViewportHeight();
    virtual FXint getViewportWidth();
    virtual FXint getContentWidth();
    virtual Pos getContentHeight();
    virtual void moveContents(FXint x, Pos y);

    Bar* horizontalScrollbar() const { return horizontal; }
    Bar* verticalScrollbar() const { return vertical; }
    FXint getXPosition() const { return pos_x; }
    Pos getYPosition() const { return pos_y; }
    void setPosition(FXint x, Pos y);
    void getPosition(FXint& x, Pos& y) const {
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

    ~FXScrollAreaBase() override;

private:
    // Moves the content to where the bars now stand, when that differs.
    void followBars();
};
