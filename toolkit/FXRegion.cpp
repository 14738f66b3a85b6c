/*
 * Wraps a heap-allocated GrRegion in a value type. Each constructor allocates its own, so rgn is
 * set for the object's whole life and the destructor frees exactly one. The compound operators
 * change the region in place, and the plain operators and the comparison are built on them.
 */
#include "toolkit/FXRegion.h"

#include "graphics/regions/gr_region.h"

FXRegion::FXRegion() : rgn(new GrRegion) {}

FXRegion::FXRegion(FXint x, FXint y, FXint w, FXint h) : rgn(new GrRegion) {
    // The layer takes edges, not sizes: (10, 20, 30, 40) becomes 10, 20, 40, 60.
    rgn->setRect(GrRect{x, y, x + w, y + h});
}

FXRegion::FXRegion(const FXRectangle& r) : FXRegion(r.x, r.y, r.w, r.h) {}

FXRegion::FXRegion(const FXRegion& r) : rgn(new GrRegion) { rgn->assign(*r.rgn); }

FXRegion& FXRegion::operator=(const FXRegion& r) {
    if (this != &r) rgn->assign(*r.rgn);
    return *this;
}

FXRegion::~FXRegion() { delete rgn; }

FXbool FXRegion::empty() const { return !rgn->notEmpty(); }

FXbool FXRegion::contains(FXint x, FXint y) const { return rgn->contains(x, y); }

FXbool FXRegion::contains(FXint x, FXint y, FXint w, FXint h) const {
    return rgn->contains(x, y) && rgn->contains(x + w, y + h);
}

FXRectangle FXRegion::bounds() const {
    GrRect b;
    rgn->bounds(b);
    // The results are cut to 16 bits, so larger coordinates do not survive.
    return FXRectangle(FXshort(b.x1), FXshort(b.y1), FXshort(b.x2 - b.x1), FXshort(b.y2 - b.y1));
}

FXRegion& FXRegion::offset(FXint dx, FXint dy) {
    rgn->offset(dx, dy);
    return *this;
}

FXRegion& FXRegion::operator+=(const FXRegion& r) {
    rgn->unite(*r.rgn);
    return *this;
}

FXRegion& FXRegion::operator*=(const FXRegion& r) {
    rgn->intersect(*r.rgn);
    return *this;
}

FXRegion& FXRegion::operator-=(const FXRegion& r) {
    rgn->subtract(*r.rgn);
    return *this;
}

FXRegion& FXRegion::operator^=(const FXRegion& r) {
    // r minus this must be worked out first, while this still has its old area; the next step
    // removes r from it.
    FXRegion other(r);
    other -= *this;
    *this -= r;
    return *this += other;
}

FXRegion operator+(const FXRegion& a, const FXRegion& b) { return FXRegion(a) += b; }
FXRegion operator*(const FXRegion& a, const FXRegion& b) { return FXRegion(a) *= b; }
FXRegion operator-(const FXRegion& a, const FXRegion& b) { return FXRegion(a) -= b; }
FXRegion operator^(const FXRegion& a, const FXRegion& b) { return FXRegion(a) ^= b; }

// Both differences are needed: if a lies wholly inside b, a - b is empty and only b - a shows that
// they differ.
FXbool operator==(const FXRegion& a, const FXRegion& b) {
    if (!(a - b).empty()) return FALSE;
    return (b - a).empty();
}
