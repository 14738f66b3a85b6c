#pragma once
// A 1-bit picture: rows of (width + 7) / 8 bytes, pixel x in bit x & 7 of
// byte x >> 3; once created a 1-bit bitmap of the graphics layer. Device
// contexts take it as a stipple and draw it in two colours.
#include "toolkit/FXDrawable.h"

class GrBitmap;

class FXBitmap : public FXDrawable {
    FXDECLARE(FXBitmap)
protected:
    const FXuchar* data;  // the caller's bits, read at create

    FXBitmap();

public:
    FXBitmap(FXApp* a, const void* pix = NULL, FXint w = 1, FXint h = 1);
    GrBitmap* grBitmap() const { return static_cast<GrBitmap*>(xid); }
    void create() override;
    void detach() override;
    void destroy() override;
    // A bitmap is not drawn on.
    GrContext* getContext() override { return NULL; }
    void releaseContext(GrContext*) override {}
    ~FXBitmap() override;
};
