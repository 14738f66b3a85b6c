#pragma once
// The slider: a head that moves along a slot over an integer range, by
// dragging, by jumping to a middle press, by auto-repeating presses beside
// the head and by the arrow keys, optionally with tick marks. It tells its
// target SEL_CHANGED whenever the value moves and SEL_COMMAND once when a
// mouse interaction that moved it ends. On a horizontal slider the low end
// is at the left, on a vertical one the high end is at the top.
#include "toolkit/FXFrame.h"

struct FXTimer;

// Slider options.
enum : FXuint {
    SLIDER_HORIZONTAL = 0,
    SLIDER_VERTICAL = 0x00008000,
    // The head points up (left on a vertical slider).
    SLIDER_ARROW_UP = 0x00010000,
    // The head points down (right on a vertical slider).
    SLIDER_ARROW_DOWN = 0x00020000,
    // The head runs inside a wide stippled bar instead of beside a slot.
    SLIDER_INSIDE_BAR = 0x00040000,
    // Tick marks above the slot (left of it on a vertical slider).
    SLIDER_TICKS_TOP = 0x00080000,
    // Tick marks below the slot (right of it on a vertical slider).
    SLIDER_TICKS_BOTTOM = 0x00100000,
    SLIDER_NORMAL = SLIDER_HORIZONTAL,
};

class FXSlider : public FXFrame {
    FXDECLARE(FXSlider)
protected:
    FXint range[2];
    FXint pos;
    FXint incr;
    // Spacing of the tick marks in values; 0: the increment.
    FXint delta;
    // The head's leading edge in pixels.
    FXint headpos;
    FXint headsize;
    FXint slotsize;
    FXColor slotColor;
    FXTimer* timer;
    // During a drag, the pointer's offset from the head's leading edge.
    FXint dragpoint;
    FXWString help;
    FXWString tip;

    FXSlider();

public:
    // The window flag that marks a value change since the last release.
    static constexpr FXuint FLAG_SLIDERCHANGED = FLAG_CARET;
    // The options that make the slider's style.
    static constexpr FXuint SLIDER_MASK = 0x001F8000;

    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETREALVALUE = 19,
        ID_SETINTRANGE = 21,
        ID_SETREALRANGE = 22,
        ID_GETINTVALUE = 23,
        ID_GETREALVALUE = 24,
        ID_GETINTRANGE = 26,
        ID_GETREALRANGE = 27,
        ID_AUTOINC = 56,
        ID_AUTODEC = 57,
    };

    FXSlider(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = SLIDER_NORMAL,
             FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 0, FXint pr = 0, FXint pt = 0,
             FXint pb = 0);

    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;

    // Clamps to the range, places the head and repaints what it crossed.
    void setValue(FXint value);
    FXint getValue() const { return pos; }
    // A high end below the low end is fatal.
    void setRange(FXint lo, FXint hi);
    void getRange(FXint& lo, FXint& hi) const {
        lo = range[0];
        hi = range[1];
    }
    // Replaces the style options; a change resets the head size.
    void setSliderStyle(FXuint style);
    FXuint getSliderStyle() const { return options & SLIDER_MASK; }
    FXint getHeadPosition() const { return headpos; }
    void setHeadSize(FXint hs);
    FXint getHeadSize() const { return headsize; }
    void setSlotSize(FXint bs);
    FXint getSlotSize() const { return slotsize; }
    void setIncrement(FXint inc);
    FXint getIncrement() const { return incr; }
    void setSlotColor(FXColor clr);
    FXColor getSlotColor() const { return slotColor; }
    // Below 0 stores 0.
    void setTickDelta(FXint dist);
    FXint getTickDelta() const { return delta; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    void setTipText(const FXWString& text) { tip = text; }
    const FXWString& getTipText() const { return tip; }

    // The head's outline in the slider's shape, over a fill of the back
    // colour.
    void drawSliderHead(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    // A 1 x 4 black mark at the head's leading edge for every tick value,
    // at height y; the other arguments are not used.
    void drawHorzTicks(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onAutoInc(FXObject*, FXSelector, void*);
    FXint onAutoDec(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetRealValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetRealValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdGetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdSetRealRange(FXObject*, FXSelector, void*);
    FXint onCmdGetRealRange(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXSlider() override;

private:
    FXbool vertical() const { return (options & SLIDER_VERTICAL) != 0; }
    // The head's leading edge at the low end of its run, and the run's
    // length.
    FXint lowPixel() const;
    FXint travel() const;
    // The head's leading edge for a value, in 64 bits; headPos is the
    // 32-bit form the tick marks use.
    FXint placeHead(FXint value) const;
    FXint headPos(FXint value) const;
    // The value nearest to a head position, clamped to the range.
    FXint valueAt(FXint head) const;
    // The pointer's coordinate along the slider.
    FXint along(const void* ptr) const;
    void moveHead(FXint h);
    void repaintStrip(FXint a, FXint b);
    void repaintHead();
    void dropTimer();
    // Sets a new value from the mouse or the keys: SEL_CHANGED and the
    // changed mark when it differs; answers whether it did.
    FXbool change(FXlong value);
    FXint release(FXuint type, void* ptr);
};
