#pragma once
// The strips of the frame styles, shared by frames and packers: each style
// is one-pixel-thick strips in the four border colours, drawn in order so
// that a later strip paints over an earlier one, which decides the corner
// pixels. Empty strips draw nothing.
#include "toolkit/fxdefs.h"

class FXDC;

struct FXBorderColors {
    FXColor base;
    FXColor hilite;
    FXColor shadow;
    FXColor border;
};

class FXBorderPainter {
public:
    FXBorderPainter(FXDC& dc, const FXBorderColors& colors) : dc(dc), c(colors) {}

    // The outline of the w x h box, its four sides meeting without overlap.
    void line(FXint x, FXint y, FXint w, FXint h);
    void raised(FXint x, FXint y, FXint w, FXint h);
    void sunken(FXint x, FXint y, FXint w, FXint h);
    void ridge(FXint x, FXint y, FXint w, FXint h);
    // pastEdge: the outer light strips run one pixel past the right and the
    // bottom edge, as a packer's groove always has; otherwise they stop at
    // the edge and the bottom-left and top-right corners keep the shadow.
    void groove(FXint x, FXint y, FXint w, FXint h, FXbool pastEdge);
    void doubleRaised(FXint x, FXint y, FXint w, FXint h);
    void doubleSunken(FXint x, FXint y, FXint w, FXint h);

private:
    void strip(FXColor clr, FXint x, FXint y, FXint w, FXint h);
    FXDC& dc;
    FXBorderColors c;
};
