#pragma once
// Windowless drawn elements. A terminal is a rectangle inside a container;
// a container holds terminals, the first of them topmost; a container
// window is a scroll area holding one root container whose content it
// scrolls. Terminals lay themselves out, paint into the window's device
// context, answer hit tests and damage their area of the window.
#include "toolkit/FXObject.h"
#include "toolkit/FXRectangle.h"

#include <climits>

class FXDCWindow;
class FXQContainer;
class FXQContainerWindow;

// A point or rectangle in content or viewport coordinates, wide enough
// for the rotated frames of directional navigation.
struct FXQPoint {
    FXint x = 0;
    FXint y = 0;
};

struct FXQRect {
    FXint x = 0;
    FXint y = 0;
    FXint w = 0;
    FXint h = 0;
};

// The best target found so far while moving the keyboard cursor: the
// source's rotated extent on both axes, the limits on the first axis, and
// the best distance and first-axis start.
struct FXQNavigation {
    FXint a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    FXint lower = INT_MIN;
    FXint upper = INT_MAX;
    FXint bestDistance = INT_MAX;
    FXint bestStart = INT_MAX;
};

// Directions of navigation.
enum : FXint { NAV_LEFT = 0, NAV_RIGHT = 1, NAV_UP = 2, NAV_DOWN = 3 };

class FXQTerminal : public FXObject {
    FXDECLARE(FXQTerminal)
public:
    enum : FXuint { TERMINAL_NEEDLAYOUT = 0x02, TERMINAL_CREATED = 0x20 };

    FXQContainer* parent = nullptr;
    FXshort x = 0;
    FXshort y = 0;
    FXshort width = 0;
    FXshort height = 0;
    FXuint flags = TERMINAL_NEEDLAYOUT;

    explicit FXQTerminal(FXQContainer* p);
    explicit FXQTerminal(FXQContainerWindow* w);
    ~FXQTerminal() override;
    FXQTerminal(const FXQTerminal&) = delete;
    FXQTerminal& operator=(const FXQTerminal&) = delete;

    virtual FXQTerminal* hitTest(FXint px, FXint py);
    virtual void create();
    virtual void destroy();
    virtual FXint getDefaultWidth();
    virtual FXint getDefaultHeight(FXint w);
    virtual void position(FXint px, FXint py, FXint w, FXint h);
    virtual void recalc();
    virtual FXbool isItem() const;
    virtual void toWindow(FXQPoint& p) const;
    virtual void getDirectionalRect(FXQRect& r, FXint direction) const;
    virtual FXbool isCloserInDirection(FXQNavigation& nav, FXint direction, FXint pass) const;
    virtual FXbool isLess(const FXQTerminal* other) const { return this < other; }
    virtual FXbool isGreater(const FXQTerminal* other) const { return this > other; }
    virtual void layout();
    virtual void paint(FXDCWindow& dc, const FXQRect& clip);

    // (px, py) in the parent's coordinates lies on this terminal.
    FXbool contains(FXint px, FXint py) const;
    // Damages the rectangle (own coordinates) of the window holding the tree.
    void update(const FXQRect& r) const;
    void update() const { update(FXQRect{0, 0, width, height}); }

    // Geometry is kept in 16 bits: a value beyond the range stops at it.
    static FXshort clamp16(FXint v) {
        return static_cast<FXshort>(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
    }

protected:
    FXQTerminal() = default;
};
