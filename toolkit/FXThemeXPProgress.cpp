// The XP progress bar: a skinned frame holding whole blocks, composed off
// screen for a bar with its own window; a value change repaints only the
// band of blocks that differ.
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"

#include <algorithm>
#include <cstdlib>

namespace {

FXRectangle box(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

FXRectangle whole(const FXImage* image) { return box(0, 0, image->getWidth(), image->getHeight()); }

void setOpaque(FXImage* image, FXbool opaque) {
    const FXuint opts = image->getOptions();
    image->setOptions(opaque ? (opts | IMAGE_OPAQUE) : (opts & ~FXuint(IMAGE_OPAQUE)));
}

// The blocks along the inside of the frame: how many fit and how many a
// value fills. A bar narrower than one block, or one without a total,
// shows none.
struct Blocks {
    FXint margin;
    FXint inner;
    FXint count;
    Blocks(const FXProgressBar* bar) {
        margin = FXThemeXP::getSkin(SKIN_PROGRESS_FRAME)->getWidth() / 2;
        inner = bar->getWidth() - 2 * margin;
        const FXint bw = FXThemeXP::getSkin(SKIN_PROGRESS_BLOCK)->getWidth();
        count = (bw <= inner && bar->getTotal() != 0) ? inner / bw : 0;
    }
    FXint filled(FXuint value, FXuint total) const {
        if (count == 0) return 0;
        return FXint(FXulong(value) * FXulong(count) / total);
    }
    // Where block i ends, from the inside's left edge.
    FXint edge(FXint i) const { return FXint(FXlong(i) * inner / count); }
};

// Bars the theme does not draw: they paint their own interior.
FXbool drawnClassically(const FXProgressBar* bar) {
    return (bar->getOptions() & (PROGRESSBAR_VERTICAL | PROGRESSBAR_PERCENTAGE)) != 0;
}

}  // namespace

FXbool FXThemeXP::drawProgressBar(FXDCWindow& dc, FXProgressBar* bar) {
    if (bar->getOptions() & PROGRESSBAR_VERTICAL) return FALSE;
    const FXint w = bar->getWidth(), h = bar->getHeight();
    if (w < 1 || h < 1) return TRUE;
    const FXbool windowless = bar->isWindowless();
    FXImage* frame = skins[SKIN_PROGRESS_FRAME];
    FXImage* block = skins[SKIN_PROGRESS_BLOCK];

    FXImage* image = NULL;
    FXDCWindow* idc = NULL;
    FXDCWindow* target = &dc;
    if (!windowless) {
        image = new FXImage(app, NULL, 0, w, h);
        image->create();
        idc = new FXDCWindow(image);
        target = idc;
    }
    target->setBackground(app->getBaseColor());
    setOpaque(frame, !windowless);
    fxdrawskinblend(*target, box(0, 0, w, h), frame, whole(frame));

    const Blocks blocks(bar);
    const FXint filled = blocks.filled(bar->getProgress(), bar->getTotal());
    for (FXint i = 1; i <= filled; ++i) {
        const FXint x0 = blocks.edge(i - 1), x1 = blocks.edge(i);
        fxdrawskin(*target, box(x0 + blocks.margin, blocks.margin, x1 - x0, h - 2 * blocks.margin), block,
                   whole(block), SKIN_ALL);
    }

    if (image) {
        FXRectangle clip;
        dc.getClipRectangle(clip);
        dc.drawImage(clip, image, clip.x, clip.y);
        delete idc;
        image->destroy();
        delete image;
    }
    return TRUE;
}

FXbool FXThemeXP::updateProgress(FXProgressBar* bar, FXuint value, FXuint oldValue) {
    bar->progress = value;
    // A vertical bar or one with its percentage is painted classically:
    // its fill and text move with every value.
    if (drawnClassically(bar)) {
        bar->updateInterior();
        return TRUE;
    }
    const Blocks blocks(bar);
    const FXint a = blocks.filled(oldValue, bar->getTotal()), b = blocks.filled(value, bar->getTotal());
    if (a != b) {
        const FXint xa = blocks.edge(a), xb = blocks.edge(b);
        bar->update(std::min(xa, xb) + blocks.margin, blocks.margin, std::abs(xb - xa),
                    bar->getHeight() - 2 * blocks.margin);
    }
    return TRUE;
}
