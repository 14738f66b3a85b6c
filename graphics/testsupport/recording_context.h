/*
 * Each override forwards its arguments unchanged to inner_, and the four Direct operations first
 * append a direct_call to calls. recording_screen is the scope object that puts such a wrapper
 * into gr_screen.screen_context, so code that draws through that pointer is recorded without
 * knowing it. The calls stay in the order they were made; they can be compared with == and printed
 * with describe.
 */
#pragma once
// A screen context that records each Direct operation and its rectangle,
// then passes every call on to the real one: what a cursor move did to the
// screen, read from the outside.
#include "graphics/contexts/gr_context.h"

#include <string>
#include <vector>

namespace grtest {

struct direct_call {
    // The values index the name table in describe, so a new kind needs its name there at the same
    // position.
    enum kind { get, put, put_masked, put_blended } op;
    GrRect rect;
    // Images, masks, offsets and blend parameters are not recorded, so two puts of different
    // pictures to the same rectangle compare equal.
    bool operator==(const direct_call& o) const {
        return op == o.op && rect.x1 == o.rect.x1 && rect.y1 == o.rect.y1 && rect.x2 == o.rect.x2 &&
               rect.y2 == o.rect.y2;
    }
};
std::string describe(const std::vector<direct_call>& calls);

class recording_context : public GrContext {
public:
    // The inner context is not owned and must outlive this one.
    explicit recording_context(GrContext& inner) : inner_(inner) {}
    // Nothing here empties the list; clear it just before the step whose calls are to be looked
    // at.
    std::vector<direct_call> calls;

    void setClipRegion(const GrRegion& r) override { inner_.setClipRegion(r); }
    void getClipRegion(GrRegion& out) const override { inner_.getClipRegion(out); }
    void resetClip() override { inner_.resetClip(); }
    void getClipBounds(GrRect& out) const override { inner_.getClipBounds(out); }
    void setOrigin(int32_t x, int32_t y) override { inner_.setOrigin(x, y); }
    void getOrigin(int32_t& x, int32_t& y) const override { inner_.getOrigin(x, y); }
    void setBackground(GrColor c) override { inner_.setBackground(c); }
    void setForeground(GrColor c) override { inner_.setForeground(c); }
    void setStipple(const uint8_t p[8], int32_t dx, int32_t dy, uint8_t t) override { inner_.setStipple(p, dx, dy, t); }
    void setFunction(int32_t f) override { inner_.setFunction(f); }
    int32_t getFunction() const override { return inner_.getFunction(); }
    GrColor readPixel(int32_t x, int32_t y) override { return inner_.readPixel(x, y); }
    void drawPoint(int32_t x, int32_t y) override { inner_.drawPoint(x, y); }
    void fillRegion(const GrRegion& r) override { inner_.fillRegion(r); }
    void blendRegion(const GrRegion& r, uint8_t a) override { inner_.blendRegion(r, a); }
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { inner_.drawLine(x1, y1, x2, y2); }
    void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t e) override {
        inner_.drawArc(x, y, w, h, s, e);
    }
    void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t e) override {
        inner_.fillArc(x, y, w, h, s, e);
    }
    void fillPolygon(const GrPoint16* p, uint32_t n) override { inner_.fillPolygon(p, n); }
    void drawText(int32_t x, int32_t b, const char* t, int32_t n, GrFont& f, uint8_t tr) override {
        inner_.drawText(x, b, t, n, f, tr);
    }
    void drawTextWide(int32_t x, int32_t b, const char16_t* t, int32_t n, GrFont& f, uint8_t tr) override {
        inner_.drawTextWide(x, b, t, n, f, tr);
    }
    void drawBitmap(int32_t x, int32_t y, const GrBitmap& b) override { inner_.drawBitmap(x, y, b); }
    void drawBitmapStippled(int32_t x, int32_t y, const GrBitmap& b) override { inner_.drawBitmapStippled(x, y, b); }
    void putImageMasked(const GrRect& t, const GrImage& i, const GrBitmap& m, int32_t ix, int32_t iy) override {
        inner_.putImageMasked(t, i, m, ix, iy);
    }
    // Only the Direct variants are recorded; this and getImage pass through without a trace.
    void putImage(const GrRect& t, const GrImage& i, int32_t ix, int32_t iy) override { inner_.putImage(t, i, ix, iy); }
    void putImageBlended(const GrRect& t, const GrImage* i, int32_t ix, int32_t iy, const GrBlendParams& p) override {
        inner_.putImageBlended(t, i, ix, iy, p);
    }
    void getImage(const GrRect& s, GrImage& i, int32_t ix, int32_t iy) override { inner_.getImage(s, i, ix, iy); }
    void putImageMaskedDirect(const GrRect& t, const GrImage& i, const GrBitmap& m, int32_t ix, int32_t iy) override {
        // Recorded before forwarding, with the rectangle as the caller gave it, whatever the inner
        // context then does with it.
        calls.push_back({direct_call::put_masked, t});
        inner_.putImageMaskedDirect(t, i, m, ix, iy);
    }
    void putImageDirect(const GrRect& t, const GrImage& i, int32_t ix, int32_t iy) override {
        calls.push_back({direct_call::put, t});
        inner_.putImageDirect(t, i, ix, iy);
    }
    void putImageBlendedDirect(const GrRect& t, const GrImage* i, int32_t ix, int32_t iy,
                               const GrBlendParams& p) override {
        calls.push_back({direct_call::put_blended, t});
        inner_.putImageBlendedDirect(t, i, ix, iy, p);
    }
    void getImageDirect(const GrRect& s, GrImage& i, int32_t ix, int32_t iy) override {
        // Here the rectangle is the source on the screen; in the three puts it is the target.
        calls.push_back({direct_call::get, s});
        inner_.getImageDirect(s, i, ix, iy);
    }

private:
    GrContext& inner_;
};

// Puts a recording context in place of the screen context for its
// lifetime.
struct recording_screen {
    // The screen must be open already, because the constructor dereferences
    // gr_screen.screen_context.
    recording_screen();
    ~recording_screen();
    recording_context* context;
    // The context found at construction, put back at destruction and not owned. Nested instances
    // must end in reverse order, or an outer recorder that is already deleted would be put back.
    GrContext* real;
};

}  // namespace grtest
