/*
 * Places the shown children of a frame in one column and works out the size that column needs.
 * layout() runs over the child list twice: the first pass stores each child's width and wanted
 * height in the child and totals the stretchable ones, the second divides the leftover height and
 * positions everything. Both passes must classify a child the same way, because the second divides
 * by the totals of the first. The two default-size methods follow the same hint rules without
 * moving any child.
 */
#include "toolkit/fox/FXVerticalFrame.h"

#include <algorithm>

FXIMPLEMENT(FXVerticalFrame, FXPacker, NULL, 0)

FXVerticalFrame::FXVerticalFrame(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                                 FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

void FXVerticalFrame::layout() {
    const FXint left = border + padleft;
    const FXint right = width - border - padright;
    const FXint room = right - left;
    FXint top = border + padtop;
    FXint bottom = height - border - padbottom;
    const FXint avail = bottom - top;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(room) : 0;

    // First pass: each child's width across and height along; the
    // stretchable ones (filling or centred) share what the others leave.
    FXint remaining = avail, numc = 0, numsc = 0, sumsc = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w;
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (options & PACK_UNIFORM_WIDTH)
            w = mw;
        else if (hints & LAYOUT_FILL_X)
            w = room;
        else
            w = std::min(c->getDefaultWidth(), room);
        // layoutPos serves as scratch space here: it holds the width, not a position, until the
        // second pass reads it back.
        c->layoutPos = FXshort(w);
        // LAYOUT_FIX_Y also covers the bits of LAYOUT_CENTER_Y, so it is compared whole. A child
        // with a fixed y takes no part in the stacking: it uses up no height or spacing, and its
        // layoutSize is not set.
        if ((hints & LAYOUT_FIX_Y) == LAYOUT_FIX_Y) continue;
        FXint h;
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (options & PACK_UNIFORM_HEIGHT)
            h = mh;
        else
            h = std::min(c->getDefaultHeight(w), avail);
        c->layoutSize = FXshort(h);
        const FXbool centred = (hints & LAYOUT_FIX_Y) == LAYOUT_CENTER_Y;
        if (centred || ((hints & LAYOUT_FILL_Y) && !(hints & LAYOUT_FIX_HEIGHT))) {
            ++numsc;
            sumsc += h;
        } else {
            remaining -= h;
        }
        ++numc;
    }
    if (numc > 1) remaining -= vspacing * (numc - 1);

    // Second pass: shares in list order, remainders carried forward.
    FXint e = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        const FXint w = c->layoutPos;
        FXint x;
        switch (hints & LAYOUT_FIX_X) {
            case LAYOUT_FIX_X:
                x = c->getX();
                break;
            case LAYOUT_CENTER_X:
                x = left + (room - w) / 2;
                break;
            case LAYOUT_RIGHT:
                x = right - w;
                break;
            default:
                x = left;
                break;
        }
        if ((hints & LAYOUT_FIX_Y) == LAYOUT_FIX_Y) {
            const FXint h = (hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight(w);
            c->position(x, c->getY(), w, h);
            continue;
        }
        FXint h = c->layoutSize;
        FXint extra = 0, offset = 0;
        const FXbool fill = (hints & LAYOUT_FILL_Y) && !(hints & LAYOUT_FIX_HEIGHT);
        const FXbool centred = (hints & LAYOUT_FIX_Y) == LAYOUT_CENTER_Y;
        if (fill || centred) {
            FXint share, divisor;
            // With no wanted height to weigh by, the shares are equal: 10 pixels among three
            // children give 3, 3 and 4, the carried remainder reaching 3 at the last.
            if (sumsc < 1) {
                share = remaining / numsc;
                e += remaining % numsc;
                divisor = numsc;
            } else {
                // Shares are proportional to the wanted heights, and the product is taken in
                // FXlong so that it cannot overflow. With 71 pixels left for heights 10 and 20,
                // the first gets 710 / 30 = 23, carrying 20; the second gets 1420 / 30 = 47, its
                // remainder 10 lifts the carry to 30, and the extra pixel makes 48, so all 71 are
                // used.
                const FXlong t = FXlong(remaining) * h;
                share = FXint(t / sumsc);
                e += FXint(t % sumsc);
                divisor = sumsc;
            }
            if (e >= divisor) {
                e -= divisor;
                share += 1;
            }
            if (fill && !centred) {
                h = share;
            } else {
                // A centred child keeps its height, even if it also asks to fill. A share of 31
                // for a height of 20 leaves 11, with 5 above and 6 below.
                extra = share - h;
                offset = extra / 2;
            }
        }
        FXint y;
        if (!(hints & LAYOUT_BOTTOM)) {
            y = top + offset;
            top += h + vspacing + extra;
        } else {
            // Bottom children stack upwards, so the first in the list ends up lowest.
            y = bottom - h - offset;
            bottom -= h + vspacing + extra;
        }
        c->position(x, y, w, h);
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXVerticalFrame::getDefaultWidth() {
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    FXint wmax = 0;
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
        // A child at a fixed x needs its offset as well: x 30 and width 50 ask for 80.
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X) w += c->getX();
        wmax = std::max(wmax, w);
    }
    return wmax + padleft + padright + (border << 1);
}

FXint FXVerticalFrame::getDefaultHeight(FXint width) {
    const FXint inner = width - padleft - padright - (border << 1);
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(inner) : 0;
    FXint hcum = 0, hmax = 0, numc = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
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
        } else {
            hcum += h;
            ++numc;
        }
    }
    if (numc > 1) hcum += (numc - 1) * vspacing;
    // Fixed children may overlap the stack, so the larger reach counts, not the sum: a stack of 54
    // and a fixed child at y 40 with height 25 give 65 before padding and border.
    return std::max(hcum, hmax) + padtop + padbottom + (border << 1);
}
