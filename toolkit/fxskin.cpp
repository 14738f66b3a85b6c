#include "toolkit/fxskin.h"

#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"

#include <algorithm>
#include <memory>

namespace {

// The corner size along one axis: half the smallest of source, image and
// target.
FXint corner(FXint source, FXint image, FXint target) { return std::min({source / 2, image / 2, target / 2}); }

// The image to read source pixels from: the skin itself, or for a skin with
// an alpha plane an opaque copy laid over the background colour, so that
// edges and centre, which are drawn as solid lines, match the corners.
struct sampling {
    FXImage* image;
    std::unique_ptr<FXImage> flattened;

    sampling(FXImage* skin, FXColor background) : image(skin) {
        if (!(skin->getOptions() & IMAGE_ALPHA)) return;
        flattened = std::make_unique<FXImage>(skin->getApp(), nullptr, 0, skin->getWidth(), skin->getHeight());
        flattened->create();
        FXDCWindow dc(flattened.get());
        // Filled first, so that a skin that blends with what lies beneath
        // is laid over the background colour too.
        dc.setForeground(background);
        dc.fillRectangle(0, 0, skin->getWidth(), skin->getHeight());
        dc.setBackground(background);
        dc.drawImage(skin, 0, 0);
        image = flattened.get();
    }
};

}  // namespace

void fxdrawskin(FXDCWindow& dc, const FXRectangle& target, FXImage* image, const FXRectangle& source, FXuint mask) {
    if (!mask) return;
    const FXint cw = corner(source.w, image->getWidth(), target.w);
    const FXint ch = corner(source.h, image->getHeight(), target.h);
    if (cw <= 1 || ch <= 1) return;
    const FXint x0 = target.x, x1 = target.x + target.w, y0 = target.y, y1 = target.y + target.h;
    const FXint xL = x0 + cw, xR = x1 - cw, yT = y0 + ch, yB = y1 - ch;
    const FXint sxL = source.x + cw, sxR = source.x + source.w - cw;
    const FXint syT = source.y + ch, syB = source.y + source.h - ch;

    sampling sample(image, dc.getBackground());
    FXDCWindow sdc(sample.image);
    const FXColor saved = dc.getForeground();
    auto copy = [&](FXint x, FXint y, FXint sx, FXint sy) { dc.drawImage(FXRectangle(x, y, cw, ch), sample.image, sx, sy); };

    // Each edge repeats one line of the source: the left edge the row just
    // inside the top corner, the right edge the first row of the bottom
    // corner, the top edge the column just inside the left corner, the
    // bottom edge the first column of the right corner.
    if (mask & SKIN_LEFT) {
        for (FXint x = xL, sx = sxL; x >= x0; --x, --sx) {
            dc.setForeground(sdc.getPixel(sx, syT));
            dc.drawLine(x, yT, x, yB);
        }
        if (mask & SKIN_TOP) copy(x0, y0, source.x, source.y);
    }
    if (mask & SKIN_RIGHT) {
        for (FXint x = xR, sx = sxR; x < x1; ++x, ++sx) {
            dc.setForeground(sdc.getPixel(sx, syB));
            dc.drawLine(x, yT, x, yB);
        }
        if (mask & SKIN_BOTTOM) copy(xR, yB, sxR, syB);
    }
    if (mask & SKIN_TOP) {
        for (FXint y = yT, sy = syT; y >= y0; --y, --sy) {
            dc.setForeground(sdc.getPixel(sxL, sy));
            dc.drawLine(xL, y, xR, y);
        }
        if (mask & SKIN_RIGHT) copy(xR, y0, sxR, source.y);
    }
    if (mask & SKIN_BOTTOM) {
        for (FXint y = yB, sy = syB; y < y1; ++y, ++sy) {
            dc.setForeground(sdc.getPixel(sxR, sy));
            dc.drawLine(xL, y, xR, y);
        }
        if (mask & SKIN_LEFT) copy(x0, yB, source.x, syB);
    }
    if (mask & SKIN_CENTER) {
        dc.setForeground(sdc.getPixel(sxL, syT));
        dc.fillRectangle(xL, yT, xR - xL, yB - yT);
    }
    sdc.end();
    dc.setForeground(saved);
}

void fxdrawskinblend(FXDCWindow& dc, const FXRectangle& target, FXImage* image, const FXRectangle& source) {
    const FXint cw = corner(source.w, image->getWidth(), target.w);
    const FXint ch = corner(source.h, image->getHeight(), target.h);
    if (cw <= 0 || ch <= 0) return;
    const FXint x0 = target.x, x1 = target.x + target.w, y0 = target.y, y1 = target.y + target.h;
    const FXint xL = x0 + cw, xR = x1 - cw, yT = y0 + ch, yB = y1 - ch;
    const FXint sxR = source.x + source.w - cw, syB = source.y + source.h - ch;

    const FXColor saved = dc.getForeground();
    FXRectangle clip;
    dc.getClipRectangle(clip);
    dc.clearClipRectangle();

    FXBlendOptions opts{};
    opts.blendWithDestination = (image->getOptions() & IMAGE_OPAQUE) ? 0 : 1;
    auto blend = [&](FXint x, FXint y, FXint w, FXint h, FXint sx, FXint sy) {
        dc.drawImageRectBlend(FXRectangle(x, y, w, h), image, sx, sy, opts);
    };

    // The edges repeat the corners' blended pixels, read back from the
    // target; the two corners they read from are drawn one pixel larger
    // toward the inside so that the pixel read is the skin's.
    blend(x0, y0, cw + 1, ch + 1, source.x, source.y);
    for (FXint x = xL; x >= x0; --x) {
        dc.setForeground(dc.getPixel(x, yT));
        dc.drawLine(x, yT + 1, x, yB);
    }
    for (FXint y = yT; y >= y0; --y) {
        dc.setForeground(dc.getPixel(xL, y));
        dc.drawLine(xL + 1, y, xR, y);
    }
    dc.setForeground(saved);

    blend(xR, y0, cw, ch, sxR, source.y);
    blend(xR - 1, yB - 1, cw + 1, ch + 1, sxR - 1, syB - 1);
    for (FXint x = xR; x < x1; ++x) {
        dc.setForeground(dc.getPixel(x, yB - 1));
        dc.drawLine(x, yT, x, yB - 1);
    }
    for (FXint y = yB; y < y1; ++y) {
        dc.setForeground(dc.getPixel(xR - 1, y));
        dc.drawLine(xL, y, xR - 1, y);
    }
    dc.setForeground(saved);

    blend(x0, yB, cw, ch, source.x, syB);
    dc.setForeground(dc.getPixel(xL, yT));
    dc.fillRectangle(xL, yT, xR - xL, yB - yT);

    dc.setForeground(saved);
    dc.setClipRectangle(clip);
}
