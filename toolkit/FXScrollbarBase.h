#pragma once
// The body of a scroll bar: two arrow buttons and a trough with a thumb
// over a range of which a page is visible. It steps by line and page with
// repeat while a button is held, drags its thumb proportionally or one unit
// per pixel, jumps with the middle button, glides on the wheel, and tells
// its target SEL_CHANGED while the position moves and SEL_COMMAND when an
// interaction that moved it ends. The positions are 32-bit in the toolkit's
// bar and 64-bit in the long bar of the sector editor; the traits say how
// wide they are and how the position travels with a message.
#include "toolkit/FXComposite.h"
#include "toolkit/fxscrolling.h"

#include <cstdint>

struct FXTimer;
struct FXEvent;

// Scroll bar options.
enum : FXuint {
    SCROLLBAR_VERTICAL = 0,
    SCROLLBAR_HORIZONTAL = 0x00020000,
};

// 32-bit positions, carried in the message datum itself.
struct FXScrollPositions32 {
    using Pos = FXint;
    // setRange applies the position again, so that it never lies past the
    // new end.
    static constexpr FXbool rangeMovesPosition = TRUE;
    // Alt on the wheel moves by a line (else by one unit).
    static constexpr FXbool altWheelByLine = TRUE;
    // A drag between two units is reported although the position it
    // settles on is unchanged.
    static constexpr FXbool dragReportsFractions = TRUE;
    // The thumb's length from the trough times the page in 64 bits (else a
    // 32-bit product).
    static constexpr FXbool wideThumbProduct = TRUE;
    static void* datum(Pos& pos) { return reinterpret_cast<void*>(std::intptr_t(pos)); }
    static Pos fromDatum(void* ptr) { return Pos(reinterpret_cast<std::intptr_t>(ptr)); }
};

// 64-bit positions, passed by pointer.
struct FXScrollPositions64 {
    using Pos = FXlong;
    static constexpr FXbool rangeMovesPosition = FALSE;
    static constexpr FXbool altWheelByLine = FALSE;
    static constexpr FXbool dragReportsFractions = FALSE;
    static constexpr FXbool wideThumbProduct = FALSE;
    static void* datum(Pos& pos) { return &pos; }
    static Pos fromDatum(void* ptr) { return *static_cast<const Pos*>(ptr); }
};

template <class Traits>
class FXScrollbarBase : public FXWindow {
public:
    using Positions = Traits;
    using Pos = typename Traits::Pos;

protected:
    // Range, page and position come from load after the default
    // construction.
    Pos range = 0;
    FXint page = 0;
    FXint line = 0;
    Pos pos = 0;
    FXint thumbsize = FXSCROLL_MIN_THUMB;
    // The thumb's start along the bar; the first arrow ends at the
    // thickness.
    Pos thumbpos = FXSCROLL_BAR_WIDTH;
    FXColor hiliteColor = 0;
    FXColor shadowColor = 0;
    FXColor borderColor = 0;
    FXTimer* timer = NULL;
    // The pointer's offset in the thumb during a drag; the target position
    // while the wheel glides (0: none).
    Pos dragpoint = 0;
    FXint wheelStep = 0;
    FXuchar mode = 0;

    FXScrollbarBase();
    FXScrollbarBase(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h);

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
    // The value commands; their data hold positions of the bar's width.
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETINTRANGE = 21,
        ID_GETINTVALUE = 23,
        ID_GETINTRANGE = 26,
    };

    // The message map every bar of these positions registers.
    static const FXMapEntry messageMap[23];

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setRange(Pos r);
    Pos getRange() const { return range; }
    void setPage(FXint p);
    FXint getPage() const { return page; }
    void setLine(FXint l);
    FXint getLine() const { return line; }
    void setPosition(Pos p);
    Pos getPosition() const { return pos; }
    FXint getThumbSize() const { return thumbsize; }
    Pos getThumbPos() const { return thumbpos; }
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
    ~FXScrollbarBase() override;

private:
    FXbool vertical() const { return (options & SCROLLBAR_HORIZONTAL) == 0; }
    FXint arrowSize() const { return vertical() ? width : height; }
    FXint length() const { return vertical() ? height : width; }
    FXint along(const FXEvent* ev) const;
    void repaintStrip(Pos from, Pos to);
    void moveThumb(Pos t);
    void dropTimer();
    void armTimer(FXuint ms, FXuint id);
    void tell(FXuint type);
    FXint press(FXuint button, const FXEvent* ev);
    FXint jump(const FXEvent* ev);
    FXint release(FXuint type, const FXEvent* ev);
    FXint autoStep(FXint step, FXuint id);
};

extern template class FXScrollbarBase<FXScrollPositions32>;
extern template class FXScrollbarBase<FXScrollPositions64>;
