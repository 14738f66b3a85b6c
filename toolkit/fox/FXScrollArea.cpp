#include "toolkit/fox/FXScrollArea.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fxmessages.h"

#include <cstdint>

namespace {

// Width of the band along each edge where a held pointer scrolls.
constexpr FXint kAutoScrollZone = 10;
// Speed-up of an inside-only auto-scroll by the pointer's depth in the band.
constexpr FXint kAcceleration[11] = {1, 1, 1, 2, 3, 4, 6, 7, 8, 16, 32};

FXint edgeStep(FXint p, FXint extent) {
    if (p < kAutoScrollZone) return kAutoScrollZone - p;
    if (p >= extent - kAutoScrollZone) return (extent - kAutoScrollZone) - p;
    return 0;
}

FXint accelerated(FXint d) {
    const FXint m = d < 0 ? -d : d;
    return d * kAcceleration[m > 10 ? 10 : m];
}

}  // namespace

FXDEFMAP(FXScrollArea) FXScrollAreaMap[] = {
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, FXScrollArea::onVMouseWheel),
    FXMAPFUNC(SEL_COMMAND, FXScrollArea::ID_HSCROLLED, FXScrollArea::onHScrollerChanged),
    FXMAPFUNC(SEL_COMMAND, FXScrollArea::ID_VSCROLLED, FXScrollArea::onVScrollerChanged),
    FXMAPFUNC(SEL_CHANGED, FXScrollArea::ID_HSCROLLED, FXScrollArea::onHScrollerDragged),
    FXMAPFUNC(SEL_CHANGED, FXScrollArea::ID_VSCROLLED, FXScrollArea::onVScrollerDragged),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollArea::ID_AUTOSCROLL, FXScrollArea::onAutoScroll),
};

FXIMPLEMENT(FXScrollArea, FXComposite, FXScrollAreaMap, ARRAYNUMBER(FXScrollAreaMap))

FXScrollArea::FXScrollArea()
    : horizontal(NULL),
      vertical(NULL),
      corner(NULL),
      scrollTimer(NULL),
      viewport_w(1),
      viewport_h(1),
      content_w(1),
      content_h(1),
      pos_x(0),
      pos_y(0) {
    flags |= FLAG_SHOWN;
}

FXScrollArea::FXScrollArea(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXComposite(p, opts, x, y, w, h),
      scrollTimer(NULL),
      viewport_w(1),
      viewport_h(1),
      content_w(1),
      content_h(1),
      pos_x(0),
      pos_y(0) {
    flags |= FLAG_SHOWN;
    horizontal = new FXScrollbar(this, this, ID_HSCROLLED, SCROLLBAR_HORIZONTAL);
    vertical = new FXScrollbar(this, this, ID_VSCROLLED, SCROLLBAR_VERTICAL);
    corner = new FXScrollCorner(this);
    backColor = getApp()->getBackColor();
}

FXScrollArea::~FXScrollArea() {
    if (scrollTimer) getApp()->removeTimeout(scrollTimer);
    scrollTimer = NULL;
}

FXint FXScrollArea::getViewportWidth() { return width; }
FXint FXScrollArea::getViewportHeight() { return height; }
FXint FXScrollArea::getContentWidth() { return 1; }
FXint FXScrollArea::getContentHeight() { return 1; }

FXint FXScrollArea::getDefaultWidth() {
    FXint w = 0;
    if ((options & HSCROLLING_OFF) == HSCROLLING_OFF) w = getContentWidth();
    if (!(options & VSCROLLER_NEVER)) w += vertical->getDefaultWidth();
    if (!(options & HSCROLLER_NEVER)) w += horizontal->getDefaultWidth();
    return w < 1 ? 1 : w;
}

FXint FXScrollArea::getDefaultHeight(FXint) {
    FXint h = 0;
    if ((options & VSCROLLING_OFF) == VSCROLLING_OFF) h = getContentHeight();
    if (!(options & HSCROLLER_NEVER)) h += horizontal->getDefaultHeight();
    if (!(options & VSCROLLER_NEVER)) h += vertical->getDefaultHeight();
    return h < 1 ? 1 : h;
}

void FXScrollArea::layout() {
    viewport_w = getViewportWidth();
    viewport_h = getViewportHeight();
    content_w = getContentWidth();
    content_h = getContentHeight();

    FXint sh = (options & HSCROLLER_NEVER) ? 0 : horizontal->getDefaultHeight();
    FXint sv = (options & VSCROLLER_NEVER) ? 0 : vertical->getDefaultWidth();
    if (!(options & (HSCROLLER_ALWAYS | VSCROLLER_ALWAYS)) && content_w <= viewport_w && content_h <= viewport_h)
        sh = sv = 0;
    if (!(options & HSCROLLER_ALWAYS) && content_w <= viewport_w - sv) sh = 0;
    if (!(options & VSCROLLER_ALWAYS) && content_h <= viewport_h - sh) sv = 0;
    // Again: the vertical bar may just have gone.
    if (!(options & HSCROLLER_ALWAYS) && content_w <= viewport_w - sv) sh = 0;
    viewport_w -= sv;
    viewport_h -= sh;
    if ((options & HSCROLLING_OFF) == HSCROLLING_OFF) content_w = viewport_w;
    if ((options & VSCROLLING_OFF) == VSCROLLING_OFF) content_h = viewport_h;
    if (content_w < viewport_w) content_w = viewport_w;
    if (content_h < viewport_h) content_h = viewport_h;

    horizontal->setRange(content_w);
    vertical->setRange(content_h);
    horizontal->setPage(viewport_w);
    vertical->setPage(viewport_h);
    horizontal->setPosition(-pos_x);
    vertical->setPosition(-pos_y);
    const FXint nx = -horizontal->getPosition(), ny = -vertical->getPosition();
    if (nx != pos_x || ny != pos_y) moveContents(nx, ny);
    pos_x = -horizontal->getPosition();
    pos_y = -vertical->getPosition();

    if (sh) {
        horizontal->position(0, height - sh, width - sv, sh);
        horizontal->show();
        horizontal->raise();
    } else {
        horizontal->hide();
    }
    if (sv) {
        vertical->position(width - sv, 0, sv, height - sh);
        vertical->show();
        vertical->raise();
    } else {
        vertical->hide();
    }
    if (sh && sv) {
        corner->position(width - sv, height - sh, sv, sh);
        corner->show();
        corner->raise();
    } else {
        corner->hide();
    }
    flags &= ~FLAG_DIRTY;
}

void FXScrollArea::moveContents(FXint x, FXint y) {
    const FXint dx = x - pos_x, dy = y - pos_y;
    pos_x = x;
    pos_y = y;
    if (dx || dy) scroll(0, 0, viewport_w, viewport_h, dx, dy);
}

void FXScrollArea::setPosition(FXint x, FXint y) {
    horizontal->setPosition(-x);
    vertical->setPosition(-y);
    const FXint nx = -horizontal->getPosition(), ny = -vertical->getPosition();
    if (nx != pos_x || ny != pos_y) moveContents(nx, ny);
}

FXbool FXScrollArea::startAutoScroll(FXint x, FXint y, FXbool onlywheninside) {
    flags &= ~FLAG_SCROLLINSIDE_ONLY;
    if (onlywheninside) flags |= FLAG_SCROLLINSIDE_ONLY;
    FXbool result = FALSE;
    if (horizontal->getPage() < horizontal->getRange()) {
        if (x < kAutoScrollZone && horizontal->getPosition() > 0)
            result = TRUE;
        else if (x >= viewport_w - kAutoScrollZone &&
                 horizontal->getPosition() < horizontal->getRange() - horizontal->getPage())
            result = TRUE;
    }
    if (vertical->getPage() < vertical->getRange()) {
        if (y < kAutoScrollZone && vertical->getPosition() > 0)
            result = TRUE;
        else if (y >= viewport_h - kAutoScrollZone && vertical->getPosition() < vertical->getRange() - vertical->getPage())
            result = TRUE;
    }
    if (onlywheninside && (x < 0 || y < 0 || x >= viewport_w || y >= viewport_h)) result = FALSE;
    if (result) {
        if (!scrollTimer) scrollTimer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTOSCROLL);
    } else if (scrollTimer) {
        getApp()->removeTimeout(scrollTimer);
        scrollTimer = NULL;
    }
    return result;
}

void FXScrollArea::stopAutoScroll() {
    if (scrollTimer) getApp()->removeTimeout(scrollTimer);
    scrollTimer = NULL;
    flags &= ~FLAG_SCROLLINSIDE_ONLY;
}

void FXScrollArea::setScrollStyle(FXuint style) {
    const FXuint opts = (options & ~SCROLLSTYLE_MASK) | (style & SCROLLSTYLE_MASK);
    if (options != opts) {
        options = opts;
        recalc();
    }
}

FXint FXScrollArea::onVMouseWheel(FXObject* sender, FXSelector sel, void* ptr) {
    vertical->handle(sender, sel, ptr);
    return 1;
}

FXint FXScrollArea::onHScrollerChanged(FXObject*, FXSelector, void* ptr) {
    const FXint nx = -FXint(reinterpret_cast<std::intptr_t>(ptr));
    if (nx != pos_x) moveContents(nx, pos_y);
    flags &= ~FLAG_TIP;
    return 1;
}

FXint FXScrollArea::onVScrollerChanged(FXObject*, FXSelector, void* ptr) {
    const FXint ny = -FXint(reinterpret_cast<std::intptr_t>(ptr));
    if (ny != pos_y) moveContents(pos_x, ny);
    flags &= ~FLAG_TIP;
    return 1;
}

FXint FXScrollArea::onHScrollerDragged(FXObject* sender, FXSelector sel, void* ptr) {
    if (!(options & SCROLLERS_DONT_TRACK)) return onHScrollerChanged(sender, sel, ptr);
    flags &= ~FLAG_TIP;
    return 1;
}

FXint FXScrollArea::onVScrollerDragged(FXObject* sender, FXSelector sel, void* ptr) {
    if (!(options & SCROLLERS_DONT_TRACK)) return onVScrollerChanged(sender, sel, ptr);
    flags &= ~FLAG_TIP;
    return 1;
}

FXint FXScrollArea::onAutoScroll(FXObject*, FXSelector sel, void*) {
    scrollTimer = NULL;
    FXint x, y;
    FXuint buttons;
    getCursorPosition(x, y, buttons);
    const FXbool inside = x >= 0 && y >= 0 && x < viewport_w && y < viewport_h;
    if ((flags & FLAG_SCROLLINSIDE_ONLY) && !inside) return 0;
    FXint dx = edgeStep(x, viewport_w), dy = edgeStep(y, viewport_h);
    if (!dx && !dy) {
        flags &= ~FLAG_TIP;
        return 0;
    }
    if (flags & FLAG_SCROLLINSIDE_ONLY) {
        dx = accelerated(dx);
        dy = accelerated(dy);
    }
    const FXint ox = pos_x, oy = pos_y;
    setPosition(pos_x + dx, pos_y + dy);
    if (pos_x != ox || pos_y != oy)
        scrollTimer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, FXSELID(sel));
    flags &= ~FLAG_TIP;
    return 0;
}
