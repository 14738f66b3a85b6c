/*
 * Moves the sides of rectangles and combines them by bounding box or intersection. The shorter
 * grow and shrink forms pass on to the four-sided ones, and the compound operators build on the
 * plain ones but treat empty rectangles specially.
 */
#include "toolkit/FXRectangle.h"

#include "toolkit/fox/FXStream.h"

#include <algorithm>

namespace {

// Sums and differences wrap in 16 bits, as the fields do.
FXshort wrap(int v) { return static_cast<FXshort>(v); }

}  // namespace

FXRectangle& FXRectangle::grow(FXshort b) { return grow(b, b, b, b); }

FXRectangle& FXRectangle::grow(FXshort hz, FXshort vt) { return grow(hz, hz, vt, vt); }

// The size takes up both sides because the origin moves too: (10, 10, 20, 20) grown by 1, 2, 3, 4
// becomes (9, 7, 23, 27).
FXRectangle& FXRectangle::grow(FXshort left, FXshort right, FXshort top, FXshort bottom) {
    x = wrap(x - left);
    y = wrap(y - top);
    w = wrap(w + left + right);
    h = wrap(h + top + bottom);
    return *this;
}

FXRectangle& FXRectangle::shrink(FXshort b) { return shrink(b, b, b, b); }

FXRectangle& FXRectangle::shrink(FXshort hz, FXshort vt) { return shrink(hz, hz, vt, vt); }

// Nothing is clamped: a width of 4 shrunk by 3 on each side becomes -2, which counts as empty.
FXRectangle& FXRectangle::shrink(FXshort left, FXshort right, FXshort top, FXshort bottom) {
    x = wrap(x + left);
    y = wrap(y + top);
    w = wrap(w - left - right);
    h = wrap(h - top - bottom);
    return *this;
}

FXRectangle& FXRectangle::operator+=(const FXRectangle& r) {
    // operator+ would count an empty rectangle's position: (100, 100, 10, 10) + (0, 0, 0, 0) gives
    // (0, 0, 110, 110).
    if (r.empty()) return *this;
    if (empty()) return *this = r;
    *this = *this + r;
    return *this;
}

FXRectangle& FXRectangle::operator*=(const FXRectangle& r) {
    *this = *this * r;
    if (empty()) *this = FXRectangle();
    return *this;
}

FXRectangle operator+(const FXRectangle& a, const FXRectangle& b) {
    int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
    int x2 = std::max(wrap(a.x + a.w), wrap(b.x + b.w));
    int y2 = std::max(wrap(a.y + a.h), wrap(b.y + b.h));
    return FXRectangle(wrap(x1), wrap(y1), wrap(x2 - x1), wrap(y2 - y1));
}

// Rectangles that do not meet give a negative size: (0, 0, 10, 10) * (20, 0, 5, 5) is (20, 0, -10,
// 5), which operator*= turns into zeros.
FXRectangle operator*(const FXRectangle& a, const FXRectangle& b) {
    int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    int x2 = std::min(wrap(a.x + a.w), wrap(b.x + b.w));
    int y2 = std::min(wrap(a.y + a.h), wrap(b.y + b.h));
    return FXRectangle(wrap(x1), wrap(y1), wrap(x2 - x1), wrap(y2 - y1));
}

FXStream& operator<<(FXStream& store, const FXRectangle& r) { return store << r.x << r.y << r.w << r.h; }

FXStream& operator>>(FXStream& store, FXRectangle& r) { return store >> r.x >> r.y >> r.w >> r.h; }
