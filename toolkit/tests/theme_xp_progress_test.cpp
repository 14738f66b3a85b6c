// The XP progress bar on a 16-bit screen: a skinned frame with whole
// blocks, the band of blocks a change repaints, bars too narrow or without
// a total, windowless bars, and the bars the theme leaves to their classic
// look, which must still show every new value.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using tktest::headless_app;

namespace {

bool near(uint32_t got, FXColor want) {
    // A 16-bit screen keeps 5 or 6 bits of each channel, so a colour read back can differ a little
    // from the skin's; up to 8 per channel is accepted. The top byte is not compared.
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}

// Gives the colour of a known point in frame 0 of a skin, and through x and y its offset from the
// frame's corner. If there is no such probe the test is marked failed and x and y keep the
// caller's values.
FXColor probe_colour(int skin, FXint& x, FXint& y) {
    for (const skin_frame_probe& p : skin_probes)
        if (p.skin == skin && p.frame == 0) {
            x = p.x;
            y = p.y;
            return p.colour;
        }
    ADD_FAILURE() << "no probe for skin " << skin;
    return 0;
}

struct xp_bench {
    // Declared before the shell, so the application exists when the shell is made and is still
    // there when the destructor deletes it.
    headless_app h{{"16", 320, 240}};
    FXShell* shell;
    xp_bench() {
        // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_NE(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr);
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~xp_bench() { delete shell; }
    FXProgressBar* bar(FXuint opts, FXint x, FXint y, FXint w, FXint hgt) {
        auto* b = new FXProgressBar(shell, nullptr, 0, opts | LAYOUT_EXPLICIT, x, y, w, hgt, 0, 0, 0, 0);
        tktest::settle(h, *shell, *b);
        return b;
    }
    // A point of a window in root coordinates.
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
    // Collects the pixels row by row, so two looks can be compared only between windows of the
    // same size.
    std::vector<uint32_t> look(FXWindow* w) {
        std::vector<uint32_t> px;
        for (FXint y = 0; y < w->getHeight(); ++y)
            for (FXint x = 0; x < w->getWidth(); ++x) px.push_back(at(w, x, y));
        return px;
    }
    GrRect damage(FXWindow* w) {
        GrWindow* gw = w->grWindow();
        GrRegion out;
        // What waits to be painted is the whole screen less its valid region, cut to the window.
        // The result is the bounding box, which may span gaps, and it must be read before the
        // application runs idle and paints.
        out.setRect(GrRect{0, 0, 320, 240});
        out.subtract(gr_valid_region());
        out.intersectRect(GrRect{gw->x1, gw->y1, gw->x2, gw->y2});
        GrRect r{0, 0, 0, 0};
        out.bounds(r);
        // Moves the box to the window's own coordinates. An empty one stays all zero, so that
        // nothing() recognises it.
        if (r.x2 > r.x1) r = GrRect{r.x1 - gw->x1, r.y1 - gw->y1, r.x2 - gw->x1, r.y2 - gw->y1};
        return r;
    }
};

bool nothing(const GrRect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

TEST(ThemeXPProgress, WholeBlocksInsideTheSkinnedFrame) {
    xp_bench b;
    // The numbers below rest on these sizes: a frame 4 wide on each side leaves 100 of the 108,
    // room for exactly ten blocks.
    ASSERT_EQ(FXThemeXP::getSkin(SKIN_PROGRESS_FRAME)->getWidth() / 2, 4);
    ASSERT_EQ(FXThemeXP::getSkin(SKIN_PROGRESS_BLOCK)->getWidth(), 10);
    FXProgressBar* empty = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 10, 108, 20);
    FXProgressBar* bar = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 40, 108, 20);
    bar->setProgress(35);
    b.h.run_until_idle();
    FXint bx = 0, by = 0, fx = 0, fy = 0;
    const FXColor block = probe_colour(SKIN_PROGRESS_BLOCK, bx, by);
    const FXColor frame = probe_colour(SKIN_PROGRESS_FRAME, fx, fy);
    EXPECT_TRUE(near(b.at(bar, fx, fy), frame)) << "the frame's corner";
    // Ten blocks of 10 from x 4: at 35 of 100 three are drawn.
    for (FXint i = 0; i < 3; ++i) EXPECT_TRUE(near(b.at(bar, 4 + 10 * i + bx, 4 + by), block)) << "block " << i;
    // A fourth block would start at 4 + 3 * 10 = 34.
    EXPECT_FALSE(near(b.at(bar, 34 + bx, 4 + by), block)) << "no fourth block";
    EXPECT_EQ(b.at(bar, 35, 10), b.at(empty, 35, 10)) << "the frame shows after the blocks";
    EXPECT_NE(b.at(bar, 6, 10), b.at(empty, 6, 10));
}

TEST(ThemeXPProgress, AChangeRepaintsOnlyTheBlocksThatDifferAndAlwaysStoresTheValue) {
    xp_bench b;
    FXProgressBar* bar = b.bar(0, 10, 10, 108, 20);
    bar->setProgress(35);
    b.h.run_until_idle();
    // Both 35 and 38 give three whole blocks, so there is nothing to paint, yet the new value must
    // be stored.
    bar->setProgress(38);
    EXPECT_EQ(bar->getProgress(), 38u) << "the value never lags the setter";
    EXPECT_TRUE(nothing(b.damage(bar))) << "still three blocks";
    bar->setProgress(41);
    // 41 adds the fourth block, from 34 to 44, and only its band between the upper and lower frame
    // edges is repainted, 4 to 16 of the 20.
    const GrRect d = b.damage(bar);
    EXPECT_EQ(d.x1, 34);
    EXPECT_EQ(d.y1, 4);
    EXPECT_EQ(d.x2, 44);
    EXPECT_EQ(d.y2, 16);
    b.h.run_until_idle();
    bar->increment(30);  // 41 to 71: blocks 5 to 7
    EXPECT_EQ(bar->getProgress(), 71u);
    const GrRect up = b.damage(bar);
    EXPECT_EQ(up.x1, 44);
    EXPECT_EQ(up.x2, 74);
    b.h.run_until_idle();
    bar->setProgress(0);
    // Going from seven blocks to none repaints the band they covered, 4 to 4 + 7 * 10 = 74.
    const GrRect down = b.damage(bar);
    EXPECT_EQ(down.x1, 4);
    EXPECT_EQ(down.x2, 74);
}

TEST(ThemeXPProgress, NarrowBarsAndBarsWithoutATotalShowTheFrameOnly) {
    xp_bench b;
    // 17 wide: 9 inside, not room for one block.
    FXProgressBar* narrowEmpty = b.bar(0, 10, 10, 17, 20);
    FXProgressBar* narrow = b.bar(0, 40, 10, 17, 20);
    narrow->setProgress(100);
    FXProgressBar* emptyBar = b.bar(0, 10, 40, 108, 20);
    FXProgressBar* noTotal = b.bar(0, 10, 70, 108, 20);
    noTotal->setProgress(60);
    // The blocks for 60 are painted first, so the comparison further down also shows that setting
    // the total to 0 removes them.
    b.h.run_until_idle();
    noTotal->setTotal(0);
    b.h.run_until_idle();
    EXPECT_EQ(noTotal->getProgress(), 0u);
    EXPECT_EQ(b.look(narrow), b.look(narrowEmpty));
    EXPECT_EQ(b.look(noTotal), b.look(emptyBar));
    FXTheme* theme = b.h.app().getTheme();
    // Calls the theme directly, because the bar's own value went to 0 along with its total. The
    // theme reports the change as handled and stores the 5, but has nothing to repaint.
    EXPECT_TRUE(theme->updateProgress(noTotal, 5, 0));
    EXPECT_EQ(noTotal->getProgress(), 5u);
    EXPECT_TRUE(nothing(b.damage(noTotal)));
    b.h.run_until_idle();
    EXPECT_EQ(b.look(noTotal), b.look(emptyBar)) << "a total of 0 shows no blocks, whatever the value";
}

TEST(ThemeXPProgress, AWindowlessBarShowsItsParentThroughTheFrameCorners) {
    xp_bench b;
    constexpr FXColor RED = 0xFF0000FF;
    auto* box = new FXComposite(b.shell, LAYOUT_EXPLICIT, 150, 10, 140, 40);
    box->addFlags(FLAG_WINDOWLESS_CHILDREN);
    box->setBackColor(RED);
    auto* inside = new FXProgressBar(box, nullptr, 0, LAYOUT_EXPLICIT, 10, 10, 108, 20, 0, 0, 0, 0);
    tktest::settle(b.h, *b.shell, *box);
    FXProgressBar* own = b.bar(0, 10, 10, 108, 20);
    for (FXProgressBar* p : {inside, own}) p->setProgress(50);
    b.h.run_until_idle();
    // The comparison means something only if one bar draws through its parent and the other has a
    // window of its own.
    ASSERT_TRUE(inside->isWindowless());
    ASSERT_FALSE(own->isWindowless());
    EXPECT_TRUE(near(b.at(inside, 0, 0), RED)) << "the transparent corner blends onto the parent";
    EXPECT_TRUE(near(b.at(own, 0, 0), b.h.app().getBaseColor())) << "onto the base colour";
    // The point (20, 10) lies in the second block, 14 to 24, which both bars show at 50.
    EXPECT_EQ(b.at(inside, 20, 10), b.at(own, 20, 10)) << "the same blocks";
}

// Vertical bars and bars with the percentage are drawn classically under
// XP; the theme used to repaint only a band of blocks for them, so a new
// value did not show.
TEST(ThemeXPProgress, ClassicallyDrawnBarsShowEveryNewValue) {
    xp_bench b;
    struct row {
        const char* what;
        FXuint opts;
        FXint w, h;
    };
    const row rows[] = {
        {"vertical", PROGRESSBAR_VERTICAL | FRAME_SUNKEN | FRAME_THICK, 20, 100},
        {"with the percentage", PROGRESSBAR_PERCENTAGE | FRAME_SUNKEN | FRAME_THICK, 108, 20},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXProgressBar* bar = b.bar(r.opts, 10, 10, r.w, r.h);
        FXProgressBar* fresh = b.bar(r.opts, 150, 10, r.w, r.h);
        b.h.run_until_idle();
        // At 3 no whole block would be drawn, so a repaint counted in blocks would come out empty.
        // A classic bar must repaint everything inside its border of 2.
        bar->setProgress(3);  // less than a block
        EXPECT_EQ(bar->getProgress(), 3u);
        const GrRect d = b.damage(bar);
        EXPECT_EQ(d.x1, 2);
        EXPECT_EQ(d.y1, 2);
        EXPECT_EQ(d.x2, r.w - 2);
        EXPECT_EQ(d.y2, r.h - 2);
        bar->increment(60);
        b.h.run_until_idle();
        // The same value drawn from scratch looks the same.
        fresh->setProgress(63);
        b.h.run_until_idle();
        EXPECT_EQ(b.look(bar), b.look(fresh));
        // One check serves both shapes: the first point is near the bottom, where a vertical bar
        // starts to fill, and the second near the left edge, where a horizontal one does.
        EXPECT_TRUE(near(b.at(bar, r.w / 2, r.h - 4), bar->getBarColor()) ||
                    near(b.at(bar, 4, r.h / 2), bar->getBarColor()))
            << "the classic fill";
        // The next round puts its bars in the same places, so these must go first.
        delete bar;
        delete fresh;
    }
}

}  // namespace
