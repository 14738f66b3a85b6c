/*
 * Places children in grid cells by their index in the child list and sizes the cells to fit them.
 * measure() does the shared work, using cellOf() to turn an index into a cell; layout() turns its
 * sizes into positions, and the default width and height add them up. num fixes one side of the
 * grid and the child count gives the other. Hidden children keep their cell but add nothing to its
 * size.
 */
#include "toolkit/fox/FXMatrix.h"

#include <algorithm>

#include "toolkit/fox/FXStream.h"

FXIMPLEMENT(FXMatrix, FXPacker, NULL, 0)

FXMatrix::FXMatrix(FXComposite* p, FXint n, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                   FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), num(std::max(n, 1)) {}

FXint FXMatrix::numChildrenInGrid() const { return numChildren(); }

FXint FXMatrix::getNumRows() const {
    if (!(options & MATRIX_BY_COLUMNS)) return num;
    // Rounds up, so 7 children in 3 columns need (7 + 2) / 3 = 3 rows. An empty matrix still has
    // one row.
    return std::max(1, (numChildrenInGrid() + num - 1) / num);
}

FXint FXMatrix::getNumColumns() const {
    if (options & MATRIX_BY_COLUMNS) return num;
    return std::max(1, (numChildrenInGrid() + num - 1) / num);
}

void FXMatrix::setNumRows(FXint nr) {
    nr = std::max(nr, 1);
    // When the matrix goes by columns the row count follows from the children, so the call changes
    // nothing.
    if (!(options & MATRIX_BY_COLUMNS) && nr != num) {
        num = nr;
        recalc();
    }
}

void FXMatrix::setNumColumns(FXint nc) {
    nc = std::max(nc, 1);
    if ((options & MATRIX_BY_COLUMNS) && nc != num) {
        num = nc;
        recalc();
    }
}

void FXMatrix::setMatrixStyle(FXuint ms) {
    // num keeps its value but changes meaning: 3 rows become 3 columns.
    const FXuint opts = (options & ~MATRIX_BY_COLUMNS) | (ms & MATRIX_BY_COLUMNS);
    if (opts == options) return;
    options = opts;
    recalc();
}

void FXMatrix::cellOf(FXint i, FXint& r, FXint& c) const {
    if (options & MATRIX_BY_COLUMNS) {
        // With num 3, child 5 is at row 1, column 2 here, and at row 2, column 1 when going by
        // rows.
        r = i / num;
        c = i % num;
    } else {
        r = i % num;
        c = i / num;
    }
}

void FXMatrix::measure(std::vector<FXint>& colw, std::vector<FXint>& rowh, FXint room) {
    colw.assign(size_t(getNumColumns()), 0);
    rowh.assign(size_t(getNumRows()), 0);
    FXint i = 0;
    // The index advances for hidden children too, matching the child count behind the vector
    // sizes, so cellOf() stays within them.
    for (FXWindow* ch = first; ch; ch = ch->getNext(), ++i) {
        if (!ch->shown()) continue;
        FXint r, c;
        cellOf(i, r, c);
        const FXuint hints = ch->getLayoutHints();
        const FXint w = (hints & LAYOUT_FIX_WIDTH) ? ch->getWidth() : ch->getDefaultWidth();
        colw[size_t(c)] = std::max(colw[size_t(c)], w);
    }
    // Must come between the two passes: the heights below are asked for at the final column width.
    // With no positive room the measured width stands.
    if (colw.size() == 1 && room > 0) colw[0] = room;
    i = 0;
    for (FXWindow* ch = first; ch; ch = ch->getNext(), ++i) {
        if (!ch->shown()) continue;
        FXint r, c;
        cellOf(i, r, c);
        const FXuint hints = ch->getLayoutHints();
        const FXint h = (hints & LAYOUT_FIX_HEIGHT) ? ch->getHeight() : ch->getDefaultHeight(colw[size_t(c)]);
        rowh[size_t(r)] = std::max(rowh[size_t(r)], h);
    }
}

void FXMatrix::layout() {
    std::vector<FXint> colw, rowh;
    measure(colw, rowh, width - padleft - padright - (border << 1));
    std::vector<FXint> colx(colw.size()), rowy(rowh.size());
    FXint pos = border + padleft;
    for (size_t c = 0; c < colw.size(); ++c) {
        colx[c] = pos;
        pos += colw[c] + hspacing;
    }
    pos = border + padtop;
    for (size_t r = 0; r < rowh.size(); ++r) {
        rowy[r] = pos;
        pos += rowh[r] + vspacing;
    }
    FXint i = 0;
    for (FXWindow* ch = first; ch; ch = ch->getNext(), ++i) {
        if (!ch->shown()) continue;
        FXint r, c;
        cellOf(i, r, c);
        const FXuint hints = ch->getLayoutHints();
        const FXint cw = colw[size_t(c)], rh = rowh[size_t(r)];
        FXint w, h;
        if (hints & LAYOUT_FIX_WIDTH)
            w = ch->getWidth();
        else if (hints & LAYOUT_FILL_X)
            w = cw;
        else
            w = ch->getDefaultWidth();
        if (hints & LAYOUT_FIX_HEIGHT)
            h = ch->getHeight();
        else if (hints & LAYOUT_FILL_Y)
            h = rh;
        else
            h = ch->getDefaultHeight(w);
        FXint x = colx[size_t(c)], y = rowy[size_t(r)];
        // LAYOUT_FIX_X acts as the mask for the horizontal placement bits. Whatever is neither
        // centered nor right keeps the column's left edge. In a column 100 wide, a centered child
        // of 60 moves right by 20.
        switch (hints & LAYOUT_FIX_X) {
            case LAYOUT_CENTER_X:
                x += (cw - w) / 2;
                break;
            case LAYOUT_RIGHT:
                x += cw - w;
                break;
            default:
                break;
        }
        switch (hints & LAYOUT_FIX_Y) {
            case LAYOUT_CENTER_Y:
                y += (rh - h) / 2;
                break;
            case LAYOUT_BOTTOM:
                y += rh - h;
                break;
            default:
                break;
        }
        ch->position(x, y, w, h);
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXMatrix::getDefaultWidth() {
    std::vector<FXint> colw, rowh;
    measure(colw, rowh);
    FXint w = 0;
    for (FXint v : colw) w += v;
    // Spacing goes only between columns: three columns have two gaps.
    if (colw.size() > 1) w += FXint(colw.size() - 1) * hspacing;
    return w + padleft + padright + (border << 1);
}

FXint FXMatrix::getDefaultHeight(FXint w) {
    std::vector<FXint> colw, rowh;
    // A width of 0 means none is given, so a single column keeps its measured width.
    measure(colw, rowh, w > 0 ? w - padleft - padright - (border << 1) : 0);
    FXint h = 0;
    for (FXint v : rowh) h += v;
    if (rowh.size() > 1) h += FXint(rowh.size() - 1) * vspacing;
    return h + padtop + padbottom + (border << 1);
}

void FXMatrix::save(FXStream& store) const {
    FXPacker::save(store);
    store << num;
}

void FXMatrix::load(FXStream& store) {
    FXPacker::load(store);
    store >> num;
    // The stream may hold 0 or less, and cellOf() divides by num.
    num = std::max(num, 1);
}
