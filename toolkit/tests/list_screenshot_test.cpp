// What a person sees of a list and a tooltip on a 16-bit screen: rows with
// icons, two selected, the current one marked, scrolled, and a tip over a
// label. Chosen pixels are checked; the PNG is kept for a person to judge.
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXTooltip.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace list_screenshot_test {

using tktest::headless_app;

namespace {

std::vector<FXuchar> artwork(const std::string& name) {
    std::ifstream in(testsupport::beside_program(ARTWORK_DIR) + "/" + name + ".png", std::ios::binary);
    return std::vector<FXuchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 0x00BBGGRR colours compared channel by channel, allowing for the 16-bit
// screen's coarser steps.
bool near(uint32_t got, FXColor want, int tolerance = 8) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

FXlong fakeNow = 1000000;

TEST(ListScreenshot, RowsWithIconsSelectionCurrentRowScrollingAndATooltip) {
    tktest::use_shipped_font();
    fxLoopClock = [] { return fakeNow; };
    {
        headless_app h({"16", 320, 240});
        FXShell shell(&h.app(), 0, 0, 0, 320, 240);
        shell.setBackColor(FXRGB(212, 208, 200));
        auto* list = new FXList(&shell, 0, nullptr, 0, LIST_EXTENDEDSELECT | LAYOUT_EXPLICIT, 10, 10, 180, 150);
        std::vector<std::vector<FXuchar>> pictures;
        for (int i = 1; i <= 11; ++i) pictures.push_back(artwork("stock-" + std::to_string(i)));
        const char* names[] = {"disk",  "partition", "volume", "folder", "file",  "archive", "image",
                               "label", "sector",    "table",  "cluster", "inode", "journal", "bitmap",
                               "root",  "boot",      "swap",   "extent", "block", "record"};
        for (int i = 0; i < 20; ++i) {
            const auto& png = pictures[size_t(i) % pictures.size()];
            auto* icon = new FXPNGIcon(&h.app(), png.data(), FXuint(png.size()), 0, IMAGE_ALPHA, 1, 1);
            auto* item = new FXListItem(FXWString(names[i]), icon);
            item->setIconOwned();
            list->appendItem(item);
        }
        auto* label = new FXLabel(&shell, u"hover here", nullptr, LAYOUT_EXPLICIT, 200, 20, 110, 20);
        label->setTipText(u"a tip for the label");
        auto* tip = new FXTooltip(&h.app(), TOOLTIP_PERMANENT);
        tktest::bring_up(shell);
        tip->create();
        h.app().setTooltipPause(10);
        h.run_until_idle();

        const FXint rowH = list->getItemHeight(0);
        EXPECT_EQ(rowH, 23 + 4) << "the tallest icon sets every row";
        // Scrolled by five rows, the fourth and fifth rows on view selected,
        // the fifth current.
        list->setPosition(0, -5 * rowH);
        list->selectItem(8);
        list->selectItem(9);
        list->setCurrentItem(9);
        gr_mouse_set_position_for_tests(230, 28);
        h.motion(230, 28);
        h.run_until_idle();
        fakeNow += 10 * 1000;
        h.app().refresh();
        h.run_until_idle();
        ASSERT_TRUE(tip->shown());

        const FXint sbw = list->verticalScrollbar()->getWidth();
        EXPECT_TRUE(list->verticalScrollbar()->shown());
        const FXint rowRight = 10 + 180 - sbw - 4;  // right of any text
        auto rowTop = [&](FXint visible) { return 10 + visible * rowH; };
        const FXColor selback = h.app().getSelbackColor();
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), rowRight, rowTop(3) + rowH / 2), selback));
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), rowRight, rowTop(4) + rowH / 2), selback));
        const FXColor white = FXRGB(255, 255, 255);
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), rowRight, rowTop(2) + rowH / 2), white));
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), rowRight, rowTop(5) + rowH / 2), white));
        // The dotted focus line along the top of the current row only.
        int dots = 0;
        for (FXint x = 12; x < rowRight; ++x) dots += near(grtest::screen_pixel(h.screen(), x, rowTop(4) + 1), white);
        EXPECT_GT(dots, 20);
        EXPECT_LT(dots, rowRight - 12);
        for (FXint x = 12; x < rowRight; ++x)
            EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), x, rowTop(3) + 1), selback)) << x;
        // The selected rows' labels in the selection text colour.
        bool ink = false;
        for (FXint x = 14 + 11; x < 100; ++x)
            for (FXint y = rowTop(3) + 3; y < rowTop(3) + rowH - 3; ++y)
                ink |= near(grtest::screen_pixel(h.screen(), x, y), white);
        EXPECT_TRUE(ink);
        // The tooltip: below the pointer, framed, in the tip colour.
        const FXint tx = tip->getX(), ty = tip->getY();
        EXPECT_GT(ty, 28);
        EXPECT_LE(tx + tip->getWidth(), 320);
        EXPECT_EQ(grtest::screen_pixel(h.screen(), tx, ty), 0u);
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), tx + 2, ty + 2), h.app().getTipbackColor()));
        grtest::save_screenshot(h.screen());
        delete tip;
    }
    fxLoopClock = fxMonotonicMicroseconds;
}

}  // namespace

}  // namespace list_screenshot_test
