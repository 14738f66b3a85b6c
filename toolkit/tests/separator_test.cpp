// Separators: groove, ridge and line across or down, their sizes, the
// wizard's padded line, and a windowless separator over its parent.
#include "toolkit/FXComposite.h"
#include "toolkit/FXSeparator.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

using tktest::headless_app;

namespace {

// The top byte is alpha. Pixels read from the screen carry none, so expected colours are masked
// with 0xFFFFFF first, which makes this one 0x0000FF.
constexpr FXColor RED = 0xFF0000FF;

// The shell covers the whole 320 by 240 screen in RED, so a pixel that a separator fails to paint
// shows RED instead of the base colour. The destructor body runs before h is destroyed, so the app
// outlives the shell.
struct bench {
    headless_app h{{"32", 320, 240}};
    FXShell* shell;
    bench() {
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        shell->setBackColor(RED);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~bench() { delete shell; }
    // Takes a point in w's own coordinates and reads the screen there: (50, 0) in a separator
    // placed at 10,10 is read at (60, 10). The point must lie on the screen, as a negative
    // coordinate would become a huge unsigned one.
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
    FXColor shown(FXColor c) { return c & 0x00FFFFFF; }
};

TEST(Separator, LinesSizesAndColoursByStyle) {
    bench b;
    FXApp& app = b.h.app();
    const FXColor hilite = app.getHiliteColor() & 0xFFFFFF, shadow = app.getShadowColor() & 0xFFFFFF;
    const FXColor base = app.getBaseColor() & 0xFFFFFF;
    struct row {
        const char* what;
        FXuint style;
        FXint thickness;
        FXColor first, second;  // the second line's colour, base when none
    };
    const row rows[] = {
        {"groove", SEPARATOR_GROOVE, 2, shadow, hilite},
        {"ridge", SEPARATOR_RIDGE, 2, hilite, shadow},
        {"line, in the shadow colour", SEPARATOR_LINE, 1, shadow, base},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* across = new FXHorizontalSeparator(b.shell, r.style | LAYOUT_EXPLICIT, 10, 10, 100, r.thickness + 1, 0,
                                                 0, 0, 0);
        auto* down = new FXVerticalSeparator(b.shell, r.style | LAYOUT_EXPLICIT, 150, 10, r.thickness + 1, 100, 0, 0,
                                             0, 0);
        EXPECT_EQ(across->getDefaultHeight(), r.thickness);
        EXPECT_EQ(across->getDefaultWidth(), 0);
        EXPECT_EQ(down->getDefaultWidth(), r.thickness);
        EXPECT_EQ(down->getDefaultHeight(), 0);
        tktest::settle(b.h, *b.shell, *across);
        tktest::settle(b.h, *b.shell, *down);
        // One spare pixel: the lines sit at the top (left), the rest shows
        // the back colour.
        for (FXint i : {0, 50, 99}) {
            // i is x for across and y for down. 0, 50 and 99 are the ends and the middle of 100
            // pixels, so a line cut short fails.
            EXPECT_EQ(b.at(across, i, 0), r.first) << i;
            EXPECT_EQ(b.at(across, i, 1), r.second) << i;
            EXPECT_EQ(b.at(down, 0, i), r.first) << i;
            EXPECT_EQ(b.at(down, 1, i), r.second) << i;
        }
        EXPECT_EQ(b.at(across, 50, r.thickness), base);
        delete across;
        delete down;
    }

    // With a border and pads the sizes grow; no style draws only the frame.
    auto* framed = new FXHorizontalSeparator(b.shell, SEPARATOR_GROOVE | FRAME_LINE, 0, 0, 0, 0, 1, 2, 3, 4);
    // Top pad 3, bottom pad 4, groove 2 and one frame pixel on each side make 11. The width is 5,
    // from pads 1 and 2 and the frame, since a separator asks for nothing along its length.
    EXPECT_EQ(framed->getDefaultHeight(), 3 + 4 + 2 + 2);
    EXPECT_EQ(framed->getDefaultWidth(), 1 + 2 + 2);
    delete framed;
    auto* none = new FXHorizontalSeparator(b.shell, LAYOUT_EXPLICIT, 10, 10, 100, 4, 0, 0, 0, 0);
    EXPECT_EQ(none->getDefaultHeight(), 1);
    tktest::settle(b.h, *b.shell, *none);
    for (FXint y = 0; y < 4; ++y) EXPECT_EQ(b.at(none, 50, y), base);
    delete none;
}

TEST(Separator, TheWizardsPaddedLineEndsAtItsCoordinate) {
    bench b;
    const FXColor base = b.h.app().getBaseColor() & 0xFFFFFF;
    // The wizard's pads: left 1, right 1.
    auto* groove = new FXHorizontalSeparator(b.shell, 0x8401 | LAYOUT_EXPLICIT, 10, 10, 100, 2, 1, 1, 0, 0);
    tktest::settle(b.h, *b.shell, *groove);
    // The line's last pixel is 100 - 1 - 1 = 98, which leaves 99 for the right pad. Only its ends
    // matter here, so its colour just has to differ from the base.
    EXPECT_EQ(b.at(groove, 0, 0), base);
    EXPECT_NE(b.at(groove, 1, 0), base);
    EXPECT_NE(b.at(groove, 98, 0), base);
    EXPECT_EQ(b.at(groove, 99, 0), base);
    // A left pad of 3 ends the line at 100 - 1 - 3 = 96: short on the
    // right, as it has always been drawn.
    auto* shifted = new FXHorizontalSeparator(b.shell, SEPARATOR_LINE | LAYOUT_EXPLICIT, 10, 30, 100, 1, 3, 1, 0, 0);
    tktest::settle(b.h, *b.shell, *shifted);
    EXPECT_EQ(b.at(shifted, 2, 0), base);
    EXPECT_NE(b.at(shifted, 3, 0), base);
    EXPECT_NE(b.at(shifted, 96, 0), base);
    EXPECT_EQ(b.at(shifted, 97, 0), base);
}

TEST(Separator, AWindowlessSeparatorLeavesItsBackgroundToTheParent) {
    bench b;
    auto* box = new FXComposite(b.shell, LAYOUT_EXPLICIT, 10, 10, 200, 100);
    box->addFlags(FLAG_WINDOWLESS_CHILDREN);
    box->setBackColor(RED);
    auto* across = new FXHorizontalSeparator(box, SEPARATOR_GROOVE | LAYOUT_EXPLICIT, 10, 10, 100, 6, 0, 0, 0, 0);
    auto* down = new FXVerticalSeparator(box, SEPARATOR_RIDGE | LAYOUT_EXPLICIT, 150, 10, 6, 60, 0, 0, 0, 0);
    tktest::settle(b.h, *b.shell, *box);
    ASSERT_TRUE(across->isWindowless());
    const FXColor shadow = b.h.app().getShadowColor() & 0xFFFFFF;
    // Two lines in 6 pixels start at (6 - 2) / 2 = 2. Rows 0 and 5 lie outside the groove and show
    // the box's RED, where a separator with its own window shows the base colour.
    EXPECT_EQ(b.at(across, 50, 0), RED & 0xFFFFFF);
    EXPECT_EQ(b.at(across, 50, 2), shadow) << "the groove in the middle";
    EXPECT_EQ(b.at(across, 50, 5), RED & 0xFFFFFF);
    EXPECT_EQ(b.at(down, 0, 30), RED & 0xFFFFFF);
    // The ridge takes columns 2 and 3 with the highlight first, so its shadow is at 3.
    EXPECT_EQ(b.at(down, 3, 30), shadow);
}

}  // namespace
