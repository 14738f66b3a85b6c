// For people: the four kinds of progress bar at 0, 33 and 100 %, a drag
// corner and separators, in the programs' own font, on the 16-bit (XP)
// and 8-bit (classic) screens.
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXSeparator.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws progress bars, separators and a drag corner in one window, saves a picture of it and
// compares a few pixels, so that a gross mistake fails without anybody looking. The parameter
// names the screen layout, and the test runs once for each value. Order matters: the widgets are
// made and the shell brought up, then the progress values are set and the event loop drained, and
// after that the pixels are read.
class ProgressScreenshot : public testing::TestWithParam<const char*> {};

TEST_P(ProgressScreenshot, BarsCornerAndSeparators) {
    tktest::use_shipped_font();
    // Held as a std::string so that the comparison with "16" looks at the characters and not at
    // the pointer.
    const std::string layout = GetParam();
    tktest::headless_app h({layout, 400, 300});
    EXPECT_EQ(dynamic_cast<FXThemeXP*>(h.app().getTheme()) != nullptr, layout == "16");
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 400, 300);
    const FXuint frame = FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT;
    const FXuint values[] = {0, 33, 100};
    FXProgressBar* bars[4][3];
    for (int i = 0; i < 3; ++i) {
        const FXint y = 10 + 30 * i;
        bars[0][i] = new FXProgressBar(shell, nullptr, 0, frame, 10, y, 150, 20);
        bars[1][i] = new FXProgressBar(shell, nullptr, 0, frame | PROGRESSBAR_PERCENTAGE, 170, y, 150, 20);
        bars[2][i] = new FXProgressBar(shell, nullptr, 0, frame | PROGRESSBAR_VERTICAL, 10 + 30 * i, 110, 20, 100);
        bars[3][i] = new FXProgressBar(shell, nullptr, 0, frame | PROGRESSBAR_DIAL | PROGRESSBAR_PERCENTAGE,
                                       110 + 70 * i, 110, 64, 64);
    }
    new FXHorizontalSeparator(shell, SEPARATOR_GROOVE | LAYOUT_EXPLICIT, 10, 230, 380, 2);
    new FXHorizontalSeparator(shell, SEPARATOR_RIDGE | LAYOUT_EXPLICIT, 10, 240, 380, 2);
    new FXHorizontalSeparator(shell, SEPARATOR_LINE | LAYOUT_EXPLICIT, 10, 250, 380, 1);
    new FXVerticalSeparator(shell, SEPARATOR_GROOVE | LAYOUT_EXPLICIT, 340, 10, 2, 200);
    new FXVerticalSeparator(shell, SEPARATOR_LINE | LAYOUT_EXPLICIT, 350, 10, 1, 200);
    auto* corner = new FXDragCorner(shell);
    corner->setLayoutHints(LAYOUT_EXPLICIT);
    corner->position(383, 283, 17, 17);
    tktest::bring_up(*shell);
    for (auto& kind : bars)
        for (int i = 0; i < 3; ++i) kind[i]->setProgress(values[i]);
    h.run_until_idle();
    grtest::save_screenshot(h.screen());

    // Chosen pixels: an empty bar is not a full one, 33 % fills a third.
    auto at = [&](FXWindow* w, FXint x, FXint y) {
        // getX() and getY() are relative to the parent; they serve as screen positions because the
        // bars are direct children of a shell at 0, 0.
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    };
    EXPECT_NE(at(bars[0][0], 10, 10), at(bars[0][2], 10, 10));
    // The empty and full bars are the reference, so no colour is fixed here and both themes can
    // pass. A third of 150 is about 50: x = 10 lies before that, x = 120 beyond it.
    EXPECT_EQ(at(bars[0][1], 10, 10), at(bars[0][2], 10, 10)) << "the start of a third is filled";
    EXPECT_EQ(at(bars[0][1], 120, 10), at(bars[0][0], 120, 10)) << "its end is not";
    // A third of 100, counted from the bottom, begins near y = 67, so 95 is filled and 5 is not.
    EXPECT_EQ(at(bars[2][1], 10, 95), at(bars[2][2], 10, 95)) << "vertical bars fill from the bottom";
    EXPECT_EQ(at(bars[2][1], 10, 5), at(bars[2][0], 10, 5));
    delete shell;
}

INSTANTIATE_TEST_SUITE_P(Depths, ProgressScreenshot, testing::Values("16", "8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("bpp") + info.param;
                         });

}  // namespace
