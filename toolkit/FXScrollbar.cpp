#include "toolkit/FXScrollbar.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <cstdint>

namespace {

// The arrow size when no theme says otherwise; also the bar's thickness.
constexpr FXint kBarWidth = 15;
// The smallest thumb.
constexpr FXint kMinThumb = 8;
// Period of the wheel's glide.
constexpr FXuint kWheelTick = 5;
// Modifiers that turn a thumb drag into a fine drag.
constexpr FXuint kFineMask = SHIFTMASK | CONTROLMASK | ALTMASK;
constexpr FXuint kButtonMask = LEFTBUTTONMASK | MIDDLEBUTTONMASK | RIGHTBUTTONMASK;

}  // namespace

FXDEFMAP(FXScrollbar) FXScrollbarMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXScrollbar::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXScrollbar::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXScrollbar::onMotion),
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, FXScrollbar::onMouseWheel),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXScrollbar::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXScrollbar::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXScrollbar::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXScrollbar::onMiddleBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXScrollbar::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXScrollbar::onRightBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXScrollbar::onUngrabbed),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_TIMEWHEEL, FXScrollbar::onTimeWheel),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTOINC_PIX, FXScrollbar::onAutoIncPix),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTOINC_LINE, FXScrollbar::onAutoIncLine),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTOINC_PAGE, FXScrollbar::onAutoIncPage),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTODEC_PIX, FXScrollbar::onAutoDecPix),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTODEC_LINE, FXScrollbar::onAutoDecLine),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbar::ID_AUTODEC_PAGE, FXScrollbar::onAutoDecPage),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXScrollbar::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbar::ID_SETINTVALUE, FXScrollbar::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbar::ID_GETINTVALUE, FXScrollbar::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbar::ID_SETINTRANGE, FXScrollbar::onCmdSetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXScrollbar::ID_GETINTRANGE, FXScrollbar::onCmdGetIntRange),
};

FXIMPLEMENT(FXScrollbar, FXWindow, FXScrollbarMap, ARRAYNUMBER(FXScrollbarMap))

FXScrollbar::FXScrollbar()
    : range(0),
      page(0),
      line(0),
      pos(0),
      thumbsize(kMinThumb),
      thumbpos(kBarWidth),
      hiliteColor(0),
      shadowColor(0),
      borderColor(0),
      timer(NULL),
      dragpoint(0),
      wheelStep(0),
      mode(SCROLL_NONE) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
}

FXScrollbar::FXScrollbar(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                         FXint h)
    : FXWindow(p, opts, x, y, w, h),
      range(100),
      page(1),
      line(1),
      pos(0),
      thumbsize(kMinThumb),
      thumbpos(kBarWidth),
      timer(NULL),
      dragpoint(0),
      wheelStep(0),
      mode(SCROLL_NONE) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    backColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    borderColor = getApp()->getBorderColor();
    target = tgt;
    message = sel;
}

FXScrollbar::~FXScrollbar() {
    dropTimer();
    timer = reinterpret_cast<FXTimer*>(-1L);
}

void FXScrollbar::dropTimer() {
    if (timer) {
        getApp()->removeTimeout(timer);
        timer = NULL;
    }
}

void FXScrollbar::armTimer(FXuint ms, FXuint id) {
    timer = getApp()->addTimeout(FXint(ms), this, id);
}

FXint FXScrollbar::getDefaultWidth() {
    FXint t = kBarWidth;
    if (FXTheme* theme = getApp()->getTheme()) theme->getScrollbarWidth(t);
    return vertical() ? t : 2 * t + kMinThumb;
}

FXint FXScrollbar::getDefaultHeight(FXint) {
    FXint t = kBarWidth;
    if (FXTheme* theme = getApp()->getTheme()) theme->getScrollbarWidth(t);
    return vertical() ? 2 * t + kMinThumb : t;
}

void FXScrollbar::layout() {
    setPosition(pos);
    flags &= ~FLAG_DIRTY;
}

FXint FXScrollbar::along(const FXEvent* ev) const { return vertical() ? ev->win_y : ev->win_x; }

void FXScrollbar::repaintStrip(FXint from, FXint to) {
    if (to <= from) return;
    if (vertical())
        update(0, from, width, to - from);
    else
        update(from, 0, to - from, height);
}

void FXScrollbar::setRange(FXint r) {
    if (r < 1) r = 1;
    if (range != r) {
        range = r;
        setPage(page);
        // The page may stay as it was while the end moved under the position.
        setPosition(pos);
    }
}

void FXScrollbar::setPage(FXint p) {
    if (p < 1) p = 1;
    if (p > range) p = range;
    if (page != p) {
        page = p;
        setPosition(pos);
    }
}

void FXScrollbar::setLine(FXint l) { line = std::max(l, 1); }

void FXScrollbar::setPosition(FXint p) {
    const FXint a = arrowSize();
    const FXint travel = length() - 2 * a;
    const FXint oldStart = thumbpos, oldEnd = thumbpos + thumbsize;
    pos = std::clamp(p, 0, std::max(range - page, 0));
    thumbsize = std::max(FXint(FXlong(travel) * page / range), kMinThumb);
    if (page < range)
        thumbpos = a + FXint(double(travel - thumbsize) * double(pos) / double(range - page));
    else
        thumbpos = a;
    const FXint newStart = thumbpos, newEnd = thumbpos + thumbsize;
    if (newStart != oldStart || newEnd != oldEnd) repaintStrip(std::min(oldStart, newStart), std::max(oldEnd, newEnd));
}

void FXScrollbar::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}

void FXScrollbar::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}

void FXScrollbar::setBorderColor(FXColor clr) {
    borderColor = clr;
    update();
}

void FXScrollbar::setScrollbarStyle(FXuint style) {
    const FXuint opts = (options & ~SCROLLBAR_HORIZONTAL) | (style & SCROLLBAR_HORIZONTAL);
    if (options != opts) {
        options = opts;
        recalc();
        update();
    }
}

static inline FXint clampPosition(FXint p, FXint range, FXint page) {
    return std::clamp(p, 0, std::max(range - page, 0));
}

FXint FXScrollbar::press(FXuint button, const FXEvent* ev) {
    if (!isEnabled()) return 0;
    grab();
    dropTimer();
    const FXuint type = button == 1 ? SEL_LEFTBUTTONPRESS : button == 2 ? SEL_MIDDLEBUTTONPRESS : SEL_RIGHTBUTTONPRESS;
    if (target && target->handle(this, FXSEL(type, message), const_cast<FXEvent*>(ev))) return 1;
    flags &= ~FLAG_UPDATE;
    const FXint a = arrowSize(), l = length(), q = along(ev);
    if (button == 2) {
        // Jump: the thumb is centred on the pointer and dragged from there.
        mode = SCROLL_DRAG;
        flags |= FLAG_PRESSED;
        dragpoint = thumbsize / 2;
        const FXint t = std::max(a, std::min(q - thumbsize / 2, l - a - thumbsize));
        if (t != thumbpos) {
            repaintStrip(std::min(t, thumbpos), std::max(t, thumbpos) + thumbsize);
            thumbpos = t;
        }
        const FXint travel = l - 2 * a - thumbsize;
        FXint v = travel < 1 ? 0 : FXint(FXlong(range - page) * (thumbpos - a) / travel);
        v = clampPosition(v, range, page);
        if (v != pos) {
            pos = v;
            if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
            flags |= FLAG_SCROLLCHANGED;
        }
        return 1;
    }
    const FXbool left = button == 1;
    FXint step = 0;
    FXuint id = 0;
    if (q < a) {
        mode = SCROLL_DEC_ARROW;
        step = left ? -line : -1;
        id = left ? ID_AUTODEC_LINE : ID_AUTODEC_PIX;
    } else if (q >= l - a) {
        mode = SCROLL_INC_ARROW;
        step = left ? line : 1;
        id = left ? ID_AUTOINC_LINE : ID_AUTOINC_PIX;
    } else if (q < thumbpos) {
        mode = SCROLL_DEC_PAGE;
        step = left ? -page : -line;
        id = left ? ID_AUTODEC_PAGE : ID_AUTODEC_LINE;
    } else if (q < thumbpos + thumbsize) {
        mode = (!left || (vertical() && (ev->state & kFineMask))) ? SCROLL_FINE_DRAG : SCROLL_DRAG;
        flags |= FLAG_PRESSED;
        if (left) dragpoint = q - thumbpos;
    } else {
        mode = SCROLL_INC_PAGE;
        step = left ? page : line;
        id = left ? ID_AUTOINC_PAGE : ID_AUTOINC_LINE;
    }
    if (id) armTimer(getApp()->getScrollDelay(), id);
    update();
    const FXint p = clampPosition(pos + step, range, page);
    if (p != pos) {
        setPosition(p);
        if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
        flags |= FLAG_SCROLLCHANGED;
    }
    return 1;
}

FXint FXScrollbar::release(FXuint type, const FXEvent* ev) {
    if (!isEnabled()) return 0;
    const FXbool changed = (flags & FLAG_SCROLLCHANGED) != 0;
    ungrab();
    dragpoint = 0;
    mode = SCROLL_NONE;
    flags &= ~(FLAG_PRESSED | FLAG_SCROLLCHANGED);
    flags |= FLAG_UPDATE;
    setPosition(pos);
    update();
    dropTimer();
    if (target && target->handle(this, FXSEL(type, message), const_cast<FXEvent*>(ev))) return 1;
    if (changed && target) target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(std::intptr_t(pos)));
    return 1;
}

FXint FXScrollbar::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    return press(1, static_cast<FXEvent*>(ptr));
}
FXint FXScrollbar::onMiddleBtnPress(FXObject*, FXSelector, void* ptr) {
    return press(2, static_cast<FXEvent*>(ptr));
}
FXint FXScrollbar::onRightBtnPress(FXObject*, FXSelector, void* ptr) {
    return press(3, static_cast<FXEvent*>(ptr));
}
FXint FXScrollbar::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_LEFTBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}
FXint FXScrollbar::onMiddleBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_MIDDLEBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}
FXint FXScrollbar::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_RIGHTBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}

FXint FXScrollbar::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onUngrabbed(sender, sel, ptr);
    dropTimer();
    dragpoint = 0;
    mode = SCROLL_NONE;
    flags &= ~(FLAG_PRESSED | FLAG_SCROLLCHANGED);
    flags |= FLAG_UPDATE;
    return 1;
}

FXint FXScrollbar::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    if (ev->state & kFineMask) mode = SCROLL_FINE_DRAG;
    const FXint a = arrowSize(), l = length();
    const FXint travel = l - 2 * a - thumbsize;
    double v;
    if (mode & SCROLL_FINE_DRAG) {
        const FXint d = vertical() ? ev->win_y - ev->last_y : ev->win_x - ev->last_x;
        v = pos + d;
        const FXint t = page >= range ? a : a + FXint(FXlong(pos) * travel / (range - page));
        if (t != thumbpos) {
            repaintStrip(std::min(t, thumbpos), std::max(t, thumbpos) + thumbsize);
            thumbpos = t;
        }
    } else {
        const FXint t = std::max(a, std::min(along(ev) - dragpoint, l - a - thumbsize));
        if (t != thumbpos) {
            repaintStrip(std::min(t, thumbpos), std::max(t, thumbpos) + thumbsize);
            thumbpos = t;
        }
        v = travel < 1 ? 0.0 : (double(thumbpos - a) * double(range - page) + double(travel / 2)) / double(travel);
    }
    v = std::clamp(v, 0.0, double(std::max(range - page, 0)));
    if (v == double(pos)) return 0;
    pos = FXint(v);
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
    flags |= FLAG_SCROLLCHANGED;
    return 1;
}

FXint FXScrollbar::onMouseWheel(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    dropTimer();
    if (ev->state & kButtonMask) return 0;
    FXint jump;
    if (ev->state & ALTMASK)
        jump = line;
    else if (ev->state & CONTROLMASK)
        jump = page;
    else
        jump = std::min(line * getApp()->getWheelLines(), page);
    if (dragpoint == 0) dragpoint = pos;
    dragpoint -= ev->code * jump / 120;
    dragpoint = clampPosition(dragpoint, range, page);
    if (dragpoint != pos) {
        wheelStep = dragpoint - pos;
        if (wheelStep > 16 || wheelStep < -16) wheelStep /= 16;
        armTimer(kWheelTick, ID_TIMEWHEEL);
    }
    return 1;
}

FXint FXScrollbar::onTimeWheel(FXObject*, FXSelector, void*) {
    timer = NULL;
    const FXint next = pos + wheelStep;
    const FXbool shortOf = wheelStep > 0 ? next < dragpoint : next > dragpoint;
    if (shortOf) {
        setPosition(next);
        if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
        armTimer(kWheelTick, ID_TIMEWHEEL);
    } else {
        setPosition(dragpoint);
        if (target) target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(std::intptr_t(pos)));
        dragpoint = 0;
    }
    return 1;
}

// One tick of the auto-repeat: the timer is re-armed at the scroll speed
// while the end is not reached.
FXint FXScrollbar::autoStep(FXint step, FXuint id) {
    timer = NULL;
    FXint p = pos + step;
    if (step > 0) {
        if (p < range - page)
            armTimer(getApp()->getScrollSpeed(), id);
        else
            p = range - page;
    } else {
        if (p >= 1)
            armTimer(getApp()->getScrollSpeed(), id);
        else
            p = 0;
    }
    if (p == pos) return 0;
    setPosition(p);
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
    flags |= FLAG_SCROLLCHANGED;
    return 1;
}

FXint FXScrollbar::onAutoIncPix(FXObject*, FXSelector, void*) { return autoStep(1, ID_AUTOINC_PIX); }
FXint FXScrollbar::onAutoIncLine(FXObject*, FXSelector, void*) { return autoStep(line, ID_AUTOINC_LINE); }
FXint FXScrollbar::onAutoIncPage(FXObject*, FXSelector, void*) { return autoStep(page, ID_AUTOINC_PAGE); }
FXint FXScrollbar::onAutoDecPix(FXObject*, FXSelector, void*) { return autoStep(-1, ID_AUTODEC_PIX); }
FXint FXScrollbar::onAutoDecLine(FXObject*, FXSelector, void*) { return autoStep(-line, ID_AUTODEC_LINE); }
FXint FXScrollbar::onAutoDecPage(FXObject*, FXSelector, void*) { return autoStep(-page, ID_AUTODEC_PAGE); }

FXint FXScrollbar::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onEnter(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (isEnabled() && theme && theme->hotTracking(0)) update();
    return 1;
}

FXint FXScrollbar::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onLeave(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (isEnabled() && theme && theme->hotTracking(0)) update();
    return 1;
}

FXint FXScrollbar::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setPosition(FXint(reinterpret_cast<std::intptr_t>(ptr)));
    return 1;
}

FXint FXScrollbar::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setPosition(*static_cast<FXint*>(ptr));
    return 1;
}

FXint FXScrollbar::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = pos;
    return 1;
}

FXint FXScrollbar::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    setRange(static_cast<FXint*>(ptr)[1]);
    return 1;
}

FXint FXScrollbar::onCmdGetIntRange(FXObject*, FXSelector, void* ptr) {
    static_cast<FXint*>(ptr)[0] = 0;
    static_cast<FXint*>(ptr)[1] = range;
    return 1;
}

void FXScrollbar::drawButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down) {
    dc.setForeground(backColor);
    dc.fillRectangle(x + 2, y + 2, w - 4, h - 4);
    if (!down) {
        dc.setForeground(backColor);
        dc.fillRectangle(x, y, w - 1, 1);
        dc.fillRectangle(x, y, 1, h - 1);
        dc.setForeground(hiliteColor);
        dc.fillRectangle(x + 1, y + 1, w - 2, 1);
        dc.fillRectangle(x + 1, y + 1, 1, h - 2);
        dc.setForeground(shadowColor);
        dc.fillRectangle(x + 1, y + h - 2, w - 2, 1);
        dc.fillRectangle(x + w - 2, y + 1, 1, h - 2);
        dc.setForeground(borderColor);
        dc.fillRectangle(x, y + h - 1, w, 1);
        dc.fillRectangle(x + w - 1, y, 1, h);
    } else {
        dc.setForeground(borderColor);
        dc.fillRectangle(x, y, w - 2, 1);
        dc.fillRectangle(x, y, 1, h - 2);
        dc.setForeground(shadowColor);
        dc.fillRectangle(x + 1, y + 1, w - 3, 1);
        dc.fillRectangle(x + 1, y + 1, 1, h - 3);
        dc.setForeground(hiliteColor);
        dc.fillRectangle(x, y + h - 1, w - 1, 1);
        dc.fillRectangle(x + w - 1, y + 1, 1, h - 1);
        dc.setForeground(backColor);
        dc.fillRectangle(x + 1, y + h - 2, w - 1, 1);
        dc.fillRectangle(x + w - 2, y + 2, 1, h - 2);
    }
}

static void fillTriangle(FXDCWindow& dc, FXint x0, FXint y0, FXint x1, FXint y1, FXint x2, FXint y2) {
    const FXPoint points[3] = {{FXshort(x0), FXshort(y0)}, {FXshort(x1), FXshort(y1)}, {FXshort(x2), FXshort(y2)}};
    dc.fillPolygon(points, 3);
}

void FXScrollbar::drawUpArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down) {
    const FXint s = (w - 7) | 1, h2 = s >> 1;
    FXint ax = x + ((w - s) >> 1), ay = y + ((h - h2) >> 1);
    if (down) ++ax, ++ay;
    dc.setForeground(borderColor);
    fillTriangle(dc, ax + h2, ay - 1, ax, ay + h2, ax + s, ay + h2);
}

void FXScrollbar::drawDownArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down) {
    const FXint s = (w - 7) | 1, h2 = s >> 1;
    FXint ax = x + ((w - s) >> 1), ay = y + ((h - h2) >> 1);
    if (down) ++ax, ++ay;
    dc.setForeground(borderColor);
    fillTriangle(dc, ax + 1, ay, ax + s - 1, ay, ax + h2, ay + h2);
}

void FXScrollbar::drawLeftArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down) {
    const FXint s = (h - 7) | 1, h2 = s >> 1;
    FXint ax = x + ((w - h2) >> 1), ay = y + ((h - s) >> 1);
    if (down) ++ax, ++ay;
    dc.setForeground(borderColor);
    fillTriangle(dc, ax + h2, ay, ax + h2, ay + s - 1, ax, ay + h2);
}

void FXScrollbar::drawRightArrow(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXbool down) {
    const FXint s = (h - 7) | 1, h2 = s >> 1;
    FXint ax = x + ((w - h2) >> 1), ay = y + ((h - s) >> 1);
    if (down) ++ax, ++ay;
    dc.setForeground(borderColor);
    fillTriangle(dc, ax, ay, ax, ay + s - 1, ax + h2, ay + h2);
}

FXint FXScrollbar::paint(FXDCWindow& dc, FXRectangle&) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawScrollbar(dc, this, mode, thumbsize, thumbpos)) return 1;
    const FXbool vert = vertical();
    const FXint a = arrowSize(), l = length(), t = vert ? width : height;
    // A strip along the bar from s to e over its full thickness.
    auto strip = [&](FXint s, FXint e) {
        if (e <= s) return;
        if (vert)
            dc.fillRectangle(0, s, t, e - s);
        else
            dc.fillRectangle(s, 0, e - s, t);
    };
    auto trough = [&](FXint s, FXint e, FXbool pressed) {
        dc.setForeground(pressed ? backColor : hiliteColor);
        dc.setBackground(pressed ? shadowColor : backColor);
        strip(s, e);
    };
    if (thumbsize < l - 2 * a) {
        if (vert)
            drawButton(dc, 0, thumbpos, t, thumbsize, FALSE);
        else
            drawButton(dc, thumbpos, 0, thumbsize, t, FALSE);
        dc.setStipple(STIPPLE_GRAY);
        dc.setFillStyle(FILL_OPAQUESTIPPLED);
        trough(a, thumbpos, (mode & SCROLL_DEC_PAGE) != 0);
        trough(thumbpos + thumbsize, l - a, (mode & SCROLL_INC_PAGE) != 0);
    } else {
        dc.setStipple(STIPPLE_GRAY);
        dc.setFillStyle(FILL_OPAQUESTIPPLED);
        trough(a, l - a, FALSE);
    }
    dc.setFillStyle(FILL_SOLID);
    const FXbool incDown = (mode & SCROLL_INC_ARROW) != 0, decDown = (mode & SCROLL_DEC_ARROW) != 0;
    if (vert) {
        drawButton(dc, 0, l - a, a, a, incDown);
        drawDownArrow(dc, 0, l - a, a, a, incDown);
        drawButton(dc, 0, 0, a, a, decDown);
        drawUpArrow(dc, 0, 0, a, a, decDown);
    } else {
        drawButton(dc, l - a, 0, a, a, incDown);
        drawRightArrow(dc, l - a, 0, a, a, incDown);
        drawButton(dc, 0, 0, a, a, decDown);
        drawLeftArrow(dc, 0, 0, a, a, decDown);
    }
    return 1;
}

void FXScrollbar::save(FXStream& store) const {
    FXWindow::save(store);
    store << hiliteColor << shadowColor << borderColor << range << page << line << pos;
}

void FXScrollbar::load(FXStream& store) {
    FXWindow::load(store);
    store >> hiliteColor >> shadowColor >> borderColor >> range >> page >> line >> pos;
}

FXIMPLEMENT(FXScrollCorner, FXWindow, NULL, 0)

FXScrollCorner::FXScrollCorner() { flags |= FLAG_SHOWN | FLAG_ENABLED; }

FXScrollCorner::FXScrollCorner(FXComposite* p) : FXWindow(p, 0, 0, 0, 0, 0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    backColor = getApp()->getBaseColor();
}

FXScrollCorner::~FXScrollCorner() {}

FXint FXScrollCorner::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    return 1;
}

void FXScrollCorner::enable() {}
void FXScrollCorner::disable() {}
