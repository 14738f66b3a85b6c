/*
 * Sizes, places and paints a container's children and frame, and moves the focus among those
 * children. The default size methods and layout() read the same hints, border, padding and
 * spacing, so a change to how one of them treats a hint has to be matched in the others. Setters
 * that alter the geometry call recalc() and then update(), while colour setters call only
 * update(). Painting fills the background and then picks a frame style from the option bits, with
 * a border painter built from the four stored colours. The arrow key handlers share one search by
 * coordinate.
 */
#include "toolkit/FXPacker.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxborder.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"


// Each entry covers identifier 0 alone. A focus message with another identifier goes to whatever
// the inherited maps hold for it, or else to onDefault.
FXDEFMAP(FXPacker) FXPackerMap[] = {
    FXMAPFUNC(SEL_FOCUS_UP, 0, FXPacker::onFocusUp),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, FXPacker::onFocusDown),
    FXMAPFUNC(SEL_FOCUS_LEFT, 0, FXPacker::onFocusLeft),
    FXMAPFUNC(SEL_FOCUS_RIGHT, 0, FXPacker::onFocusRight),
};

// Takes just the address of FXComposite's record, so it does not matter which of the two records
// is initialised first.
FXIMPLEMENT(FXPacker, FXComposite, FXPackerMap, ARRAYNUMBER(FXPackerMap))

FXint fxFrameBorder(FXuint options) {
    // The thick bit is tested first because combined styles carry it along with the others:
    // FRAME_NORMAL is sunken plus thick and must give 2, not 1. FRAME_LINE, sunken plus raised
    // without thick, gives 1.
    if (options & FRAME_THICK) return 2;
    if (options & (FRAME_SUNKEN | FRAME_RAISED)) return 1;
    return 0;
}

// Used by the factory that FXIMPLEMENT defines. The application's colours are not fetched here, so
// they stay 0 until load() or the setters fill them.
FXPacker::FXPacker()
    : baseColor(0),
      hiliteColor(0),
      shadowColor(0),
      borderColor(0),
      padtop(0),
      padbottom(0),
      padleft(0),
      padright(0),
      hspacing(0),
      vspacing(0),
      border(0) {
    flags |= FLAG_SHOWN;
}

// The padding arguments come in the order left, right, top, bottom, while the fields are declared
// top, bottom, left, right. The border is derived from the frame bits in opts and is not passed
// in.
FXPacker::FXPacker(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                   FXint pb, FXint hs, FXint vs)
    : FXComposite(p, opts, x, y, w, h),
      padtop(pt),
      padbottom(pb),
      padleft(pl),
      padright(pr),
      hspacing(hs),
      vspacing(vs),
      border(fxFrameBorder(opts)) {
    flags |= FLAG_SHOWN;
    initColors();
}

void FXPacker::initColors() {
    baseColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    // The theme may give packers a border colour of their own; otherwise
    // borders are drawn in the shadow colour.
    FXColor themed = shadowColor;
    FXTheme* theme = getApp()->getTheme();
    // The themed value counts only if getColor answers true. Without a theme, or on a false
    // answer, the shadow colour is used.
    borderColor = (theme && theme->getColor(themed, 8)) ? themed : shadowColor;
}

// The four edges bound the room still free. Each shown child is sized first and placed second, and
// a child packed against a side moves that edge inwards for those after it, so list order decides
// the result.
void FXPacker::layout() {
    FXint left = border + padleft;
    FXint right = width - border - padright;
    FXint top = border + padtop;
    FXint bottom = height - border - padbottom;
    // The uniform sizes are worked out once, before any strip is taken, so that every child is
    // measured against the same full room.
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(right - left) : 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        // Starting from the present position lets a child with LAYOUT_FIX_X or LAYOUT_FIX_Y keep
        // that coordinate, since the branches below then skip it.
        FXint x = c->getX(), y = c->getY(), w, h;
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (options & PACK_UNIFORM_WIDTH)
            w = mw;
        else if (hints & LAYOUT_FILL_X)
            w = right - left;
        else
            w = c->getDefaultWidth();
        // The height comes after the width because getDefaultHeight(w) may depend on the width
        // just chosen.
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (options & PACK_UNIFORM_HEIGHT)
            h = mh;
        else if (hints & LAYOUT_FILL_Y)
            h = bottom - top;
        else
            h = c->getDefaultHeight(w);
        // LAYOUT_FIX_X and LAYOUT_FIX_Y serve as masks here as well as values, so they must be
        // compared for equality; a plain bit test would also match the right, bottom or centre
        // hints.
        const FXuint xhint = hints & LAYOUT_FIX_X, yhint = hints & LAYOUT_FIX_Y;
        if (hints & LAYOUT_SIDE_LEFT) {
            // Against the left or the right side: a strip of the width.
            if (yhint != LAYOUT_FIX_Y) {
                if (yhint == LAYOUT_CENTER_Y)
                    y = top + (bottom - top - h) / 2;
                else if (yhint == LAYOUT_BOTTOM)
                    y = bottom - h;
                else
                    y = top;
            }
            if (xhint != LAYOUT_FIX_X) {
                // A centred child leaves both edges alone, so later children are placed as if it
                // took no room.
                if (xhint == LAYOUT_CENTER_X) {
                    x = left + (right - left - w) / 2;
                } else if (hints & LAYOUT_SIDE_BOTTOM) {
                    // With edges 4 and 196 and a spacing of 4, a left child 50 wide sits at 4 and
                    // moves left to 58; a right child 30 wide then sits at 166 and moves right to
                    // 162.
                    x = right - w;
                    right -= w + hspacing;
                } else {
                    x = left;
                    left += w + hspacing;
                }
            }
        } else {
            // Against the top or the bottom: a strip of the height.
            if (xhint != LAYOUT_FIX_X) {
                if (xhint == LAYOUT_CENTER_X)
                    x = left + (right - left - w) / 2;
                else if (xhint == LAYOUT_RIGHT)
                    x = right - w;
                else
                    x = left;
            }
            if (yhint != LAYOUT_FIX_Y) {
                if (yhint == LAYOUT_CENTER_Y) {
                    y = top + (bottom - top - h) / 2;
                } else if (hints & LAYOUT_SIDE_BOTTOM) {
                    y = bottom - h;
                    bottom -= h + vspacing;
                } else {
                    y = top;
                    top += h + vspacing;
                }
            }
        }
        c->position(x, y, w, h);
    }
    dropBackBuffer();
    flags &= ~FLAG_DIRTY;
}

// Walks from the last child to the first, undoing the packing from the inside out: a side child
// adds its width to what lies within, a top or bottom child only widens it if larger. With a
// spacing of 4, a left child of 50, a top child of 30 and a last left child of 20 go 20, then 30,
// then 84.
FXint FXPacker::getDefaultWidth() {
    FXint wmax = 0, wcum = 0;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    for (FXWindow* c = last; c; c = c->getPrev()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w;
        // A fixed or uniform width is tested before LAYOUT_NOWIDTHCOUNT, so that hint only zeroes
        // children that would otherwise report their default width.
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (options & PACK_UNIFORM_WIDTH)
            w = mw;
        else if (hints & LAYOUT_NOWIDTHCOUNT)
            w = 0;
        else
            w = c->getDefaultWidth();
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X) {
            // A child at a fixed x stands outside the packing, so just its right end counts, as a
            // lower bound on the total.
            wmax = std::max(wmax, c->getX() + w);
        } else if (hints & LAYOUT_SIDE_LEFT) {
            wcum += w;
            if (c->getNext()) wcum += hspacing;
        } else {
            wcum = std::max(wcum, w);
        }
    }
    return std::max(wmax, wcum) + padleft + padright + (border << 1);
}

// The counterpart of getDefaultWidth with the roles swapped: top and bottom children add up, side
// children take the maximum. With a spacing of 4, a top child of 20 followed by left children of
// 100 and 80 gives 80, then 100, then 124.
FXint FXPacker::getDefaultHeight(FXint width) {
    FXint hmax = 0, hcum = 0;
    const FXint inner = width - padleft - padright - (border << 1);
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(inner) : 0;
    for (FXWindow* c = last; c; c = c->getPrev()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint h;
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (options & PACK_UNIFORM_HEIGHT)
            h = mh;
        else
            h = c->getDefaultHeight(inner);
        if ((hints & LAYOUT_FIX_Y) == LAYOUT_FIX_Y) {
            hmax = std::max(hmax, c->getY() + h);
        } else if (!(hints & LAYOUT_SIDE_LEFT)) {
            hcum += h;
            if (c->getNext()) hcum += vspacing;
        } else {
            hcum = std::max(hcum, h);
        }
    }
    return std::max(hmax, hcum) + padtop + padbottom + (border << 1);
}

FXint FXPacker::paint(FXDCWindow& dc, FXRectangle& rect) {
    // A windowless packer does not fill its background. The frame is drawn after the fill, which
    // would otherwise cover it.
    if (!(flags & FLAG_WINDOWLESS)) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    }
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Built anew for each draw from the current fields, so a changed colour shows at the next repaint.
FXBorderPainter FXPacker::borderPainter(FXDC& dc) const {
    return FXBorderPainter(dc, {baseColor, hiliteColor, shadowColor, borderColor});
}

void FXPacker::drawBorderRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).line(x, y, w, h);
}

void FXPacker::drawSunkenRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).sunken(x, y, w, h);
}

void FXPacker::drawRaisedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).raised(x, y, w, h);
}

void FXPacker::drawGrooveRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).groove(x, y, w, h, TRUE);
}

void FXPacker::drawRidgeRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).ridge(x, y, w, h);
}

void FXPacker::drawDoubleSunkenRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).doubleSunken(x, y, w, h);
}

void FXPacker::drawDoubleRaisedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).doubleRaised(x, y, w, h);
}

void FXPacker::drawFrame(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    // The styles are combinations of three bits, so the masked value is matched whole. FRAME_NONE
    // reaches the default and draws nothing.
    switch (options & FRAME_MASK) {
        case FRAME_LINE:
            drawBorderRectangle(dc, x, y, w, h);
            break;
        case FRAME_SUNKEN:
            drawSunkenRectangle(dc, x, y, w, h);
            break;
        case FRAME_RAISED:
            drawRaisedRectangle(dc, x, y, w, h);
            break;
        case FRAME_GROOVE:
            drawGrooveRectangle(dc, x, y, w, h);
            break;
        case FRAME_RIDGE:
            drawRidgeRectangle(dc, x, y, w, h);
            break;
        case FRAME_NORMAL:
            drawDoubleSunkenRectangle(dc, x, y, w, h);
            break;
        case FRAME_DOUBLE_RAISED:
            drawDoubleRaisedRectangle(dc, x, y, w, h);
            break;
        default:
            break;
    }
}

void FXPacker::drawChamferedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h, FXint cut) {
    dc.setForeground(borderColor);
    // The last column and row inside the rectangle: x 10 with w 5 gives r 14.
    const FXint r = x + w - 1, b = y + h - 1;
    dc.drawLine(x + cut, y, r - cut, y);
    dc.drawLine(r - cut, y, r, y + cut);
    dc.drawLine(r, y + cut, r, y + h - cut);
    dc.drawLine(r, b - cut, r - cut, b);
    dc.drawLine(x + cut, b, r - cut, b);
    dc.drawLine(x, b - cut, x + cut, b);
    dc.drawLine(x, y + cut, x, b - cut);
    dc.drawLine(x, y + cut, x + cut, y);
}

void FXPacker::setFrameStyle(FXuint style) {
    options = (options & ~FRAME_MASK) | (style & FRAME_MASK);
    // The border has to follow the style bits, because layout() and both default sizes read the
    // stored width and not the options.
    border = fxFrameBorder(options);
    recalc();
    update();
}

void FXPacker::setPackingHints(FXuint hints) {
    const FXuint opts = (options & ~PACK_MASK) | (hints & PACK_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

void FXPacker::setBaseColor(FXColor clr) {
    baseColor = clr;
    update();
}

void FXPacker::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}

void FXPacker::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}

void FXPacker::setBorderColor(FXColor clr) {
    borderColor = clr;
    update();
}

// Takes the field by reference so that all padding and spacing setters share one rule: an
// unchanged value causes neither a new layout nor a repaint.
void FXPacker::setPad(FXint& field, FXint value) {
    if (field == value) return;
    field = value;
    recalc();
    update();
}

void FXPacker::setPadTop(FXint pt) { setPad(padtop, pt); }
void FXPacker::setPadBottom(FXint pb) { setPad(padbottom, pb); }
void FXPacker::setPadLeft(FXint pl) { setPad(padleft, pl); }
void FXPacker::setPadRight(FXint pr) { setPad(padright, pr); }
void FXPacker::setHSpacing(FXint hs) { setPad(hspacing, hs); }
void FXPacker::setVSpacing(FXint vs) { setPad(vspacing, vs); }

// Looks for the shown child with the closest coordinate strictly beyond the current one and offers
// it the focus; on a refusal it searches on from there. With children at x 0, 50 and 100 and the
// focus at 0, forward tries 50, then 100, then answers 0, which means not handled.
FXint FXPacker::focusByPosition(FXSelector sel, void* ptr, FXbool vertical, FXbool forward) {
    auto coordinate = [vertical](const FXWindow* w) { return vertical ? w->getY() : w->getX(); };
    if (!focus) return focusAlong(forward ? first : last, forward, sel, ptr);
    FXint c = coordinate(focus);
    for (;;) {
        FXWindow* pick = NULL;
        FXint best = forward ? 10000000 : -10000000;
        for (FXWindow* w = first; w; w = w->getNext()) {
            if (!w->shown()) continue;
            const FXint v = coordinate(w);
            // Both comparisons are strict, so among children at an equal coordinate the first in
            // the list is picked.
            if (forward ? (v > c && v < best) : (v < c && v > best)) {
                best = v;
                pick = w;
            }
        }
        if (!pick) return 0;
        if (offerFocus(pick, sel, ptr)) return 1;
        // Moving the reference to the refused coordinate makes each round go strictly further,
        // which is what ends the loop.
        c = best;
    }
}

FXint FXPacker::onFocusUp(FXObject*, FXSelector sel, void* ptr) { return focusByPosition(sel, ptr, TRUE, FALSE); }
FXint FXPacker::onFocusDown(FXObject*, FXSelector sel, void* ptr) { return focusByPosition(sel, ptr, TRUE, TRUE); }
FXint FXPacker::onFocusLeft(FXObject*, FXSelector sel, void* ptr) { return focusByPosition(sel, ptr, FALSE, FALSE); }
FXint FXPacker::onFocusRight(FXObject*, FXSelector sel, void* ptr) { return focusByPosition(sel, ptr, FALSE, TRUE); }

// The base part goes first, and load() must read the same fields in the same order. The border is
// stored as a value of its own and is not derived again from the options on loading.
void FXPacker::save(FXStream& store) const {
    FXComposite::save(store);
    store << baseColor << hiliteColor << shadowColor << borderColor;
    store << padtop << padbottom << padleft << padright << hspacing << vspacing << border;
}

void FXPacker::load(FXStream& store) {
    FXComposite::load(store);
    store >> baseColor >> hiliteColor >> shadowColor >> borderColor;
    store >> padtop >> padbottom >> padleft >> padright >> hspacing >> vspacing >> border;
}

FXPacker::~FXPacker() {}
