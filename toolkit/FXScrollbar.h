#pragma once
// The scroll bar: two arrow buttons and a trough with a thumb over an
// integer range of which a page is visible; and the scroll corner, the plain
// square between a vertical and a horizontal bar.
#include "toolkit/FXComposite.h"

struct FXTimer;

// Scroll bar options.
enum : FXuint {
    SCROLLBAR_VERTICAL = 0,
    SCROLLBAR_HORIZONTAL = 0x00020000,
};

class FXScrollbar : public FXWindow {
    FXDECLARE(FXScrollbar)
protected:
    FXint range;
    FXint page;
    FXint line;
    FXint pos;
    FXint thumbsize;
    FXint thumbpos;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXTimer* timer;
    // The pointer's offset in the thumb during a drag; the target position
    // while the wheel glides (0: none).
    FXint dragpoint;
    FXint wheelStep;
    FXuchar mode;

    FXScrollbar();
    void drawButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down);
    void drawUpArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down);
    void drawDownArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down);
    void drawLeftArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down);
    void drawRightArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down);

public:
    // The part a press holds.
    enum : FXuchar {
        SCROLL_NONE = 0,
        SCROLL_INC_ARROW = 0x01,
        SCROLL_DEC_ARROW = 0x02,
        SCROLL_INC_PAGE = 0x04,
        SCROLL_DEC_PAGE = 0x08,
        SCROLL_DRAG = 0x10,
        SCROLL_FINE_DRAG = 0x20,
    };
    // The window flag that marks a position change during the current press.
    static constexpr FXuint FLAG_SCROLLCHANGED = 0x8000;

    enum : FXuint {
        ID_TIMEWHEEL = 56,
        ID_AUTOINC_LINE = 57,
        ID_AUTODEC_LINE = 58,
        ID_AUTOINC_PAGE = 59,
        ID_AUTODEC_PAGE = 60,
        ID_AUTOINC_PIX = 61,
        ID_AUTODEC_PIX = 62,
    };
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETINTRANGE = 21,
        ID_GETINTVALUE = 23,
        ID_GETINTRANGE = 26,
    };

    FXScrollbar(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = SCROLLBAR_VERTICAL,
                FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setRange(FXint r);
    FXint getRange() const { return range; }
    void setPage(FXint p);
    FXint getPage() const { return page; }
    void setLine(FXint l);
    FXint getLine() const { return line; }
    void setPosition(FXint p);
    FXint getPosition() const { return pos; }
    FXint getThumbSize() const { return thumbsize; }
    FXint getThumbPos() const { return thumbpos; }
    FXuchar getMode() const { return mode; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    void setBorderColor(FXColor clr);
    FXColor getBorderColor() const { return borderColor; }
    void setScrollbarStyle(FXuint style);
    FXuint getScrollbarStyle() const { return options & SCROLLBAR_HORIZONTAL; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onMouseWheel(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onTimeWheel(FXObject*, FXSelector, void*);
    FXint onAutoIncPix(FXObject*, FXSelector, void*);
    FXint onAutoIncLine(FXObject*, FXSelector, void*);
    FXint onAutoIncPage(FXObject*, FXSelector, void*);
    FXint onAutoDecPix(FXObject*, FXSelector, void*);
    FXint onAutoDecLine(FXObject*, FXSelector, void*);
    FXint onAutoDecPage(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdGetIntRange(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXScrollbar() override;

private:
    FXbool vertical() const { return (options & SCROLLBAR_HORIZONTAL) == 0; }
    FXint arrowSize() const { return vertical() ? width : height; }
    FXint length() const { return vertical() ? height : width; }
    FXint along(const FXEvent* ev) const;
    void repaintStrip(FXint from, FXint to);
    void dropTimer();
    void armTimer(FXuint ms, FXuint id);
    FXint press(FXuint button, const FXEvent* ev);
    FXint release(FXuint type, const FXEvent* ev);
    FXint autoStep(FXint step, FXuint id);
};

class FXScrollCorner : public FXWindow {
    FXDECLARE(FXScrollCorner)
protected:
    FXScrollCorner();

public:
    explicit FXScrollCorner(FXComposite* p);
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;
    ~FXScrollCorner() override;
};
