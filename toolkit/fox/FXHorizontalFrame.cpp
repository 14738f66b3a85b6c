/*
 * Arranges the shown children in a row and works out the size that row needs. layoutAlong settles
 * the horizontal part and leaves its answer in each child's layoutPos and layoutSize; layout then
 * reads those, picks a height and a vertical place for each child, and positions it.
 * getDefaultHeight runs the same horizontal pass when it is offered a width, so both must pass it
 * the same margins and spacing to agree.
 */
#include "toolkit/fox/FXHorizontalFrame.h"

#include <algorithm>

FXIMPLEMENT(FXHorizontalFrame, FXPacker, NULL, 0)

FXHorizontalFrame::FXHorizontalFrame(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                     FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

void FXHorizontalFrame::layout() {
    const FXint top = border + padtop;
    const FXint bottom = height - border - padbottom;
    // The uniform height is measured against the inner width, which is the frame less its side
    // padding and both borders.
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(width - padleft - padright - (border << 1)) : 0;
    layoutAlong(width, border + padleft, border + padright, hspacing);
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        const FXint x = c->layoutPos;
        // Children at fixed places were not given a size along.
        const FXint w = (hints & LAYOUT_FIX_X) != LAYOUT_FIX_X ? c->layoutSize
                        : (hints & LAYOUT_FIX_WIDTH)           ? c->getWidth()
                                                               : c->getDefaultWidth();
        FXint h;
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (options & PACK_UNIFORM_HEIGHT)
            h = mh;
        else if (hints & LAYOUT_FILL_Y)
            h = bottom - top;
        else
            h = c->getDefaultHeight(w);
        FXint y;
        // LAYOUT_FIX_Y is a mask that also covers the centre and bottom choices, so one switch
        // tells the cases apart. With top 5, bottom 45 and h 20, centring gives y = 5 + 20 / 2 =
        // 15 and LAYOUT_BOTTOM gives 25.
        switch (hints & LAYOUT_FIX_Y) {
            case LAYOUT_FIX_Y:
                y = c->getY();
                break;
            case LAYOUT_CENTER_Y:
                y = top + (bottom - top - h) / 2;
                break;
            case LAYOUT_BOTTOM:
                y = bottom - h;
                break;
            default:
                y = top;
                break;
        }
        c->position(x, y, w, h);
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXHorizontalFrame::getDefaultWidth() {
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    FXint wcum = 0, wmax = 0, numc = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w;
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (options & PACK_UNIFORM_WIDTH)
            w = mw;
        else
            w = c->getDefaultWidth();
        // A child at a fixed x does not queue in the row; it only asks that the frame reach its
        // right edge.
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X) {
            wmax = std::max(wmax, c->getX() + w);
        } else {
            wcum += w;
            ++numc;
        }
    }
    // Gaps lie between children only: three children of 40 with hspacing 4 need 120 + 2 * 4 = 128.
    if (numc > 1) wcum += (numc - 1) * hspacing;
    return std::max(wcum, wmax) + padleft + padright + (border << 1);
}

FXint FXHorizontalFrame::getDefaultHeight(FXint width) {
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight() : 0;
    // Offered a width, each child is asked its height for the width the
    // layout would give it, so that wrapping children report the height
    // they will take.
    const FXbool offered = width > 0;
    // This fills layoutSize for the loop below; layout repeats the pass with its real width before
    // it places anything.
    if (offered) layoutAlong(width, border + padleft, border + padright, hspacing);
    FXint hmax = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint h;
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (options & PACK_UNIFORM_HEIGHT)
            h = mh;
        else if (!offered)
            h = c->getDefaultHeight();
        else
            h = c->getDefaultHeight((hints & LAYOUT_FIX_X) != LAYOUT_FIX_X ? c->layoutSize
                                    : (hints & LAYOUT_FIX_WIDTH)           ? c->getWidth()
                                                                           : c->getDefaultWidth());
        // A child at a fixed y needs room down to its bottom edge: y 10 and height 30 ask for 40.
        if ((hints & LAYOUT_FIX_Y) == LAYOUT_FIX_Y) h += c->getY();
        hmax = std::max(hmax, h);
    }
    return hmax + padtop + padbottom + (border << 1);
}
