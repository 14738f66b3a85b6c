#pragma once
// The toolkit's small rectangle: four signed 16-bit fields. Arithmetic stays
// in 16 bits, so sums outside that range wrap. Empty when w < 1 or h < 1.
#include "toolkit/fxdefs.h"

class FXStream;

struct FXRectangle {
    FXshort x = 0;
    FXshort y = 0;
    FXshort w = 0;
    FXshort h = 0;

    FXRectangle() = default;
    FXRectangle(FXshort xx, FXshort yy, FXshort ww, FXshort hh) : x(xx), y(yy), w(ww), h(hh) {}

    FXbool empty() const { return w < 1 || h < 1; }

    // Sides moved outward (grow) or inward (shrink): by b on all four, by hz
    // left and right and vt top and bottom, or each by its own amount.
    FXRectangle& grow(FXshort b);
    FXRectangle& grow(FXshort hz, FXshort vt);
    FXRectangle& grow(FXshort left, FXshort right, FXshort top, FXshort bottom);
    FXRectangle& shrink(FXshort b);
    FXRectangle& shrink(FXshort hz, FXshort vt);
    FXRectangle& shrink(FXshort left, FXshort right, FXshort top, FXshort bottom);

    // Bounding rectangle; an empty r changes nothing and an empty self
    // becomes r.
    FXRectangle& operator+=(const FXRectangle& r);
    // Intersection; an empty result is all zero.
    FXRectangle& operator*=(const FXRectangle& r);
    FXRectangle& intersect(const FXRectangle& r) { return *this *= r; }

    friend bool operator==(const FXRectangle& a, const FXRectangle& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    friend bool operator!=(const FXRectangle& a, const FXRectangle& b) { return !(a == b); }
};

// Bounding rectangle of both, empty ones included.
FXRectangle operator+(const FXRectangle& a, const FXRectangle& b);
// Intersection; an empty result keeps its width or height, which may be
// negative.
FXRectangle operator*(const FXRectangle& a, const FXRectangle& b);

// x, y, w, h, 2 bytes each.
FXStream& operator<<(FXStream& store, const FXRectangle& r);
FXStream& operator>>(FXStream& store, FXRectangle& r);
