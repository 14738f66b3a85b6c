#include "graphics/contexts/arc_scan.h"

#include <climits>
#include <cstddef>
#include <cmath>

namespace {

bool isUpper(int32_t q) { return (q & 2) == 0; }
bool isLeft(int32_t q) { return ((q + 1) & 2) != 0; }

struct Point {
    int32_t x, y;
};

// The corner of a quadrant's rectangle nearest the box centre.
Point centreCorner(int32_t q, const GrRect& r) {
    return Point{isLeft(q) ? r.x2 - 1 : r.x1, isUpper(q) ? r.y2 - 1 : r.y1};
}

GrArcEdge edge(Point top, Point bottom) { return GrArcEdge{top.x, top.y, bottom.x, bottom.y}; }

// The triangle between C, the start point P and P's projection onto the
// axis where the quadrant's range ends.
GrArcWedge startWedge(int32_t q, Point c, Point p) {
    switch (q & 3) {
    case 0: return {edge({c.x, p.y}, c), edge(p, c)};
    case 1: return {edge(p, {p.x, c.y}), edge(p, c)};
    case 2: return {edge(c, p), edge(c, {c.x, p.y})};
    default: return {edge(c, p), edge({p.x, c.y}, p)};
    }
}

// The same for the end point E and the axis where the range begins.
GrArcWedge endWedge(int32_t q, Point c, Point e) {
    switch (q & 3) {
    case 0: return {edge(e, c), edge(e, {e.x, c.y})};
    case 1: return {edge(e, c), edge({c.x, e.y}, c)};
    case 2: return {edge({e.x, c.y}, e), edge(c, e)};
    default: return {edge(c, {c.x, e.y}), edge(c, e)};
    }
}

}  // namespace

GrRect GrArcScan::quadrantRect(int32_t quadrant, int32_t x, int32_t y, int32_t a, int32_t b) {
    GrRect r;
    if (isLeft(quadrant)) {
        r.x1 = x;
        r.x2 = x + (a + 1) / 2;
    } else {
        r.x1 = x + a / 2;
        r.x2 = x + a;
    }
    if (isUpper(quadrant)) {
        r.y1 = y;
        r.y2 = y + (b + 1) / 2;
    } else {
        r.y1 = y + b / 2;
        r.y2 = y + b;
    }
    return r;
}

void GrArcScan::endPoint(int32_t t, int32_t x, int32_t y, int32_t a, int32_t b, int32_t& px, int32_t& py) {
    double theta = double(t) * 0.000272707695624114;
    px = x + int32_t(std::trunc((1.0 + double(a - 1) * (1.0 + std::cos(theta))) * 0.5));
    py = y + int32_t(std::trunc((1.0 + double(b - 1) * (1.0 - std::sin(theta))) * 0.5));
}

GrArcScan::GrArcScan(int32_t x, int32_t y, int32_t a, int32_t b, int32_t start, int32_t extent,
                     uint8_t* rowBase, int32_t stride, const GrRegion& clip) {
    if (a < 1 || b < 1 || a > max_side || b > max_side || int64_t(x) + a > INT32_MAX ||
        int64_t(y) + b > INT32_MAX)
        return;

    // Angles: a negative extent runs back from the start; the start is
    // brought into one turn; a whole turn or more is the whole ellipse.
    int64_t s = start, e;
    if (extent > -full_turn && extent < full_turn) {
        if (extent < 0) {
            s += extent;
            extent = -extent;
        }
        s %= full_turn;
        if (s < 0) s += full_turn;
        e = s + extent;
    } else {
        s = 0;
        e = full_turn;
    }
    int32_t qs = int32_t(s / quarter_turn), qe = int32_t(e / quarter_turn);

    GrRect r;
    GrRect q;
    int32_t count = 0;
    bool sameQuadrant = false;
    if (s % quarter_turn != 0) {
        r = quadrantRect(qs, x, y, a, b);
        q = r;
        Point p;
        endPoint(int32_t(s), x, y, a, b, p.x, p.y);
        if (isUpper(qs))
            r.x2 = p.x + 1;
        else
            r.x1 = p.x;
        if (isLeft(qs))
            r.y1 = p.y;
        else
            r.y2 = p.y + 1;
        wedges[0] = startWedge(qs, centreCorner(qs, q), p);
        if (qe == qs) {
            sameQuadrant = true;
            count = 2;
        } else {
            count = 1;
            mask.uniteRect(r);
            ++qs;
        }
    }
    if (!sameQuadrant)
        for (int32_t k = qs; k < qe; ++k) mask.uniteRect(quadrantRect(k, x, y, a, b));
    if (e % quarter_turn != 0) {
        // The corner comes from the quadrant's own rectangle, also when r
        // carries the start's cut already.
        q = quadrantRect(qe, x, y, a, b);
        if (!sameQuadrant) r = q;
        Point p;
        endPoint(int32_t(e), x, y, a, b, p.x, p.y);
        if (isUpper(qe))
            r.x1 = p.x;
        else
            r.x2 = p.x + 1;
        if (isLeft(qe))
            r.y2 = p.y + 1;
        else
            r.y1 = p.y;
        GrArcWedge w = endWedge(qe, centreCorner(qe, q), p);
        if (count == 0) {
            wedges[0] = w;
            count = 1;
        } else if (count == 1) {
            wedges[1] = w;
            count = 2;
        } else {
            // Both ends in one quadrant: one wedge between the two rays.
            if (isUpper(qe))
                wedges[0].left = w.left;
            else
                wedges[0].right = w.right;
            count = 1;
        }
        mask.uniteRect(r);
    }
    wedgeCount = count;
    mask.intersect(clip);

    // The walk starts on the middle row or rows at the box's outer columns.
    int64_t a2 = int64_t(a) * a, b2 = int64_t(b) * b;
    left = x;
    right = x + a - 1;
    if (b & 1) {
        upper = lower = y + (b - 1) / 2;
    } else {
        upper = y + b / 2 - 1;
        lower = y + b / 2;
    }
    rowStride = stride;
    boxTop = y;
    upperRow = rowBase + std::ptrdiff_t(upper) * stride;
    lowerRow = rowBase + std::ptrdiff_t(lower) * stride;
    rowIncrement = 2 * a2;
    columnDecrement = 2 * b2;
    columnTerm = int64_t(a) * b2;
    if (b & 1) {
        rowTerm = a2;
        decision = (((2 * int64_t(a) - 1) * b2) >> 2) - a2;
    } else {
        rowTerm = 2 * a2;
        decision = (((2 * int64_t(a) - 1) * b2 - a2) >> 2) - 2 * a2;
    }
}

void GrArcScan::rowsOutward() {
    --upper;
    ++lower;
    upperRow -= rowStride;
    lowerRow += rowStride;
    rowTerm += rowIncrement;
    decision -= rowTerm;
}

bool GrArcScan::step() {
    if (right - left < 2) return false;
    if (decision < 0) {
        ++left;
        --right;
        columnTerm -= columnDecrement;
        decision += columnTerm;
        if (decision < 0) return true;
    }
    rowsOutward();
    return true;
}

bool GrArcScan::rowStep() {
    while (decision < 0) {
        if (right - left < 2) return false;
        ++left;
        --right;
        columnTerm -= columnDecrement;
        decision += columnTerm;
    }
    rowsOutward();
    return true;
}
