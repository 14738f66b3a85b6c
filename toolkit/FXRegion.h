#pragma once
// An area: the owner of one band region of the graphics layer, which does
// every set operation. Copies never share their bands.
#include "toolkit/FXRectangle.h"

class GrRegion;

class FXRegion {
public:
    FXRegion();
    // One rectangle; an empty one gives an empty region.
    FXRegion(FXint x, FXint y, FXint w, FXint h);
    FXRegion(const FXRectangle& r);
    FXRegion(const FXRegion& r);
    FXRegion& operator=(const FXRegion& r);
    ~FXRegion();

    FXbool empty() const;
    FXbool contains(FXint x, FXint y) const;
    // True when both corner points (x, y) and (x + w, y + h) lie inside.
    FXbool contains(FXint x, FXint y, FXint w, FXint h) const;
    // All zero for an empty region.
    FXRectangle bounds() const;
    FXRegion& offset(FXint dx, FXint dy);

    FXRegion& operator+=(const FXRegion& r);  // union
    FXRegion& operator*=(const FXRegion& r);  // intersection
    FXRegion& operator-=(const FXRegion& r);  // difference
    FXRegion& operator^=(const FXRegion& r);  // symmetric difference

    friend FXRegion operator+(const FXRegion& a, const FXRegion& b);
    friend FXRegion operator*(const FXRegion& a, const FXRegion& b);
    friend FXRegion operator-(const FXRegion& a, const FXRegion& b);
    friend FXRegion operator^(const FXRegion& a, const FXRegion& b);
    // Same area, whatever the band layout.
    friend FXbool operator==(const FXRegion& a, const FXRegion& b);
    friend FXbool operator!=(const FXRegion& a, const FXRegion& b) { return !(a == b); }

    // The band region, for drawing contexts and windows.
    GrRegion* region() const { return rgn; }

private:
    GrRegion* rgn;
};
