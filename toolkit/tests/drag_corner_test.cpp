// The drag corner: its grip, classic and skinned, and the drag that shows
// an inverted outline on the screen and resizes the top window on release.
#include "toolkit/FXComposite.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace drag_corner_test {

using tktest::headless_app;

namespace {

// The top byte is opaque alpha and red sits in the lowest byte, so 0xFF0000FF is red and
// 0xFF00FF00, used further down, is green.
constexpr FXColor RED = 0xFF0000FF, WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

// Compares the three colour channels and ignores the top byte. A channel may be off by up to 8,
// since the 8 and 16 bit screens can't hold every colour exactly: 0xF8 passes for 0xFF, 0xF6 does
// not.
bool near(uint32_t got, FXColor want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}

// The application is declared before the shell and so outlives it: the destructor body deletes the
// shell while h still exists.
struct bench {
    headless_app h;
    FXShell* shell;
    bench(const std::string& layout, uint32_t w, uint32_t hh, FXint sx, FXint sy, FXint sw, FXint sh)
        : h({layout, w, hh}) {
        shell = new FXShell(&h.app(), 0, sx, sy, sw, sh);
        tktest::bring_up(*shell);
        // Lets pending work finish, so that a test starts from a settled screen.
        h.run_until_idle();
    }
    ~bench() { delete shell; }
    // Makes a 17 x 17 corner at a fixed place in its parent; the explicit layout hint keeps the
    // parent's layout from moving it. It is not realised here: the caller settles it or creates
    // its parent afterwards.
    FXDragCorner* corner(FXComposite* p, FXint x, FXint y) {
        auto* c = new FXDragCorner(p);
        c->setLayoutHints(LAYOUT_EXPLICIT);
        c->position(x, y, 17, 17);
        return c;
    }
    // Reads a pixel by widget coordinates, translated to the root window's because the screen is
    // read in those. The point must lie on the screen, as a negative result would wrap in the
    // unsigned conversion.
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
    // Copies the screen row by row, so pixel (x, y) is at index y * w + x; outline_pixels relies
    // on that order.
    std::vector<uint32_t> screen(uint32_t w, uint32_t hh) {
        std::vector<uint32_t> px;
        for (uint32_t y = 0; y < hh; ++y)
            for (uint32_t x = 0; x < w; ++x) px.push_back(grtest::screen_pixel(h.screen(), x, y));
        return px;
    }
};

TEST(DragCornerPaint, ClassicRidgesOnTheEightBitScreen) {
    bench b("8", 320, 240, 0, 0, 320, 240);
    FXDragCorner* c = b.corner(b.shell, 100, 100);
    EXPECT_EQ(c->getDefaultWidth(), 17);
    EXPECT_EQ(c->getDefaultHeight(), 17);
    EXPECT_EQ(c->getDefaultCursor(), b.h.app().getDefaultCursor(10)) << "the diagonal arrow";
    EXPECT_EQ(c->getDragCursor(), b.h.app().getDefaultCursor(10));
    EXPECT_EQ(c->getHiliteColor(), b.h.app().getHiliteColor());
    EXPECT_EQ(c->getShadowColor(), b.h.app().getShadowColor());
    c->setBackColor(RED);
    c->setHiliteColor(WHITE);
    c->setShadowColor(BLACK);
    tktest::settle(b.h, *b.shell, *c);
    // Points on one ridge share the same x + y: (15, 16) and (16, 15) both give 31, (0, 16) and
    // (16, 0) both give 16. Along the bottom row each colour recurs every 6 pixels, with the
    // shadow 3 to the right of a highlight.
    const std::pair<FXint, FXint> shadows[] = {{15, 16}, {9, 16}, {3, 16}, {16, 15}};
    const std::pair<FXint, FXint> hilites[] = {{12, 16}, {6, 16}, {0, 16}, {16, 0}};
    for (auto [x, y] : shadows) EXPECT_TRUE(near(b.at(c, x, y), BLACK)) << x << "," << y;
    for (auto [x, y] : hilites) EXPECT_TRUE(near(b.at(c, x, y), WHITE)) << x << "," << y;
    EXPECT_TRUE(near(b.at(c, 0, 0), RED));
    EXPECT_TRUE(near(b.at(c, 13, 16), RED)) << "between two ridges";
}

TEST(DragCornerPaint, XPGripFromTheSkinWithTheRestInTheBackColour) {
    bench b("16", 320, 240, 0, 0, 320, 240);
    ASSERT_NE(dynamic_cast<FXThemeXP*>(b.h.app().getTheme()), nullptr);
    FXDragCorner* own = b.corner(b.shell, 100, 100);
    own->setBackColor(RED);
    tktest::settle(b.h, *b.shell, *own);
    auto* box = new FXComposite(b.shell, LAYOUT_EXPLICIT, 150, 100, 60, 40);
    // Set before the corner is added, so that the corner becomes windowless. Its red back colour
    // must then never show, and the box's green appears wherever the skin paints nothing.
    box->addFlags(FLAG_WINDOWLESS_CHILDREN);
    box->setBackColor(0xFF00FF00);
    FXDragCorner* inside = b.corner(box, 10, 10);
    inside->setBackColor(RED);
    tktest::settle(b.h, *b.shell, *box);
    ASSERT_TRUE(inside->isWindowless());

    // Takes a sample point and its expected colour from the skin manifest; the pointer stays null,
    // and the test stops, if the manifest has none for frame 0.
    const skin_frame_probe* probe = nullptr;
    for (const skin_frame_probe& p : skin_probes)
        if (p.skin == SKIN_DRAG_CORNER && p.frame == 0) probe = &p;
    ASSERT_NE(probe, nullptr);
    for (FXDragCorner* c : {own, inside}) EXPECT_TRUE(near(b.at(c, probe->x, probe->y), probe->colour));
    for (FXint y = 0; y < 17; ++y) {
        EXPECT_TRUE(near(b.at(own, 16, y), RED)) << "column 16 in the back colour, row " << y;
        EXPECT_TRUE(near(b.at(inside, 16, y), 0xFF00FF00)) << "the parent shows, row " << y;
    }
    // The skin's transparent top-left: the back colour, or the parent.
    EXPECT_TRUE(near(b.at(own, 0, 0), RED));
    EXPECT_TRUE(near(b.at(inside, 0, 0), 0xFF00FF00));
}

TEST(DragCornerStream, SaveAndLoadKeepTheTwoColours) {
    bench b("32", 320, 240, 0, 0, 320, 240);
    FXDragCorner* c = b.corner(b.shell, 10, 10);
    c->setHiliteColor(0xFF123456);
    c->setShadowColor(0xFF654321);
    auto* loaded = dynamic_cast<FXDragCorner*>(tktest::stream_round_trip(b.h.app(), c));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getHiliteColor(), 0xFF123456u);
    EXPECT_EQ(loaded->getShadowColor(), 0xFF654321u);
    EXPECT_EQ(loaded->getDragCursor(), loaded->getDefaultCursor());
    // The loaded shell's arrow is a cursor of its own beside the corner's.
    FXCursor* arrow = loaded->getParent()->getDefaultCursor();
    ASSERT_NE(arrow, loaded->getDefaultCursor());
    tktest::delete_loaded(loaded);
    delete arrow;
}

// A 300 x 200 top window at (100, 100) of an 800 x 600 screen, in its
// frame on the desktop, with the corner at its bottom right.
struct Dialog : FXDialogBox {
    explicit Dialog(FXApp* a) : FXDialogBox(a, u"Dialog", DECOR_ALL, 100, 100, 300, 200, 0, 0, 0, 0, 0, 0) {}
};

struct drag_bench : bench {
    Dialog* top;
    FXDragCorner* c;
    drag_bench() : bench("32", 800, 600, 0, 0, 10, 10) {
        // Hides the small base shell, leaving the dialog as the window under test.
        shell->hide();
        top = new Dialog(&h.app());
        // 283 = 300 - 17 and 183 = 200 - 17 put the corner flush with the dialog's bottom right.
        // It is added before create() so that it is realised together with the dialog.
        c = corner(top, 283, 183);
        top->create();
        top->show(PLACEMENT_DEFAULT);
        h.run_until_idle();
        // The outline checks and the pointer positions in the tests assume this origin.
        EXPECT_EQ(top->getX(), 100);
        EXPECT_EQ(top->getY(), 100);
    }
    // Runs before the base destructor, so the dialog goes while the application is still alive.
    ~drag_bench() { delete top; }
    // Differences from an earlier screen: each an exact inversion, on the
    // border of (100, 100, w, h); answers how many.
    int outline_pixels(const std::vector<uint32_t>& before, FXint w, FXint hh) {
        const std::vector<uint32_t> now = screen(800, 600);
        int n = 0;
        for (FXint y = 0; y < 600; ++y)
            for (FXint x = 0; x < 800; ++x) {
                const size_t i = size_t(y) * 800 + size_t(x);
                if (now[i] == before[i]) continue;
                ++n;
                // Inverting a channel flips all its bits, so old XOR new is 0xFFFFFF whatever
                // colour was there before.
                EXPECT_EQ((now[i] ^ before[i]) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
                const bool onBorder = ((x == 100 || x == 100 + w - 1) && y >= 100 && y < 100 + hh) ||
                                      ((y == 100 || y == 100 + hh - 1) && x >= 100 && x < 100 + w);
                EXPECT_TRUE(onBorder) << x << "," << y << " is off the " << w << "x" << hh << " outline";
                // Stops at the first stray pixel; a wrong outline would otherwise report a failure
                // for each of its pixels.
                if (!onBorder) return n;
            }
        return n;
    }
};

TEST(DragCornerDrag, TheOutlineStopsAt50By20AndTheReleaseResizesToIt) {
    drag_bench b;
    const std::vector<uint32_t> before = b.screen(800, 600);
    // The press at (391, 291) is 9 pixels short of the dialog's right and bottom edges at 400 and
    // 300. The drag keeps that distance, so a pointer at x gives the width x + 9 - 100.
    b.h.press(1, 100 + 291, 100 + 191);
    EXPECT_TRUE(b.c->getFlags() & FLAG_PRESSED);
    EXPECT_TRUE(b.c->grabbed());
    EXPECT_GT(b.outline_pixels(before, 300, 200), 100) << "the starting outline";

    // Unclamped, this would give 0 + 9 - 100 = -91 both ways, hence the minimum of 50 x 20.
    b.h.motion(0, 0);
    EXPECT_GT(b.outline_pixels(before, 50, 20), 20) << "clamped to the smallest shell";
    const std::vector<uint32_t> smallest = b.screen(800, 600);

    // Each outline is erased exactly by the next motion.
    b.h.motion(100 + 200, 100 + 120);
    // The pointer at (300, 220) gives 300 + 9 - 100 = 209 by 220 + 9 - 100 = 129.
    EXPECT_GT(b.outline_pixels(before, 209, 129), 100);
    // Also below the minimum, so the outline is 50 x 20 again and the screen must equal the
    // earlier copy exactly; leftovers of the 209 x 129 outline would differ.
    b.h.motion(10, 20);
    EXPECT_EQ(b.screen(800, 600), smallest);

    b.h.release(1, 0, 0);
    EXPECT_FALSE(b.c->getFlags() & FLAG_PRESSED);
    EXPECT_FALSE(b.c->grabbed());
    EXPECT_EQ(b.top->getWidth(), 50);
    EXPECT_EQ(b.top->getHeight(), 20);
    b.h.run_until_idle();

    // Nothing of an outline is left: a full repaint changes nothing.
    const std::vector<uint32_t> after = b.screen(800, 600);
    b.h.root()->update(0, 0, 800, 600);
    b.h.run_until_idle();
    EXPECT_EQ(b.screen(800, 600), after);

    // A release or motion without a drag does nothing.
    FXEvent ev;
    // An answer of 0 means the corner did not take the event.
    EXPECT_EQ(b.c->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev), 0);
    EXPECT_EQ(b.c->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev), 0);
}

TEST(DragCornerDrag, ACornerOnAMaximisedTopWindowOrAPopupDoesNothing) {
    drag_bench b;
    auto* pane = new FXPopup(b.top);
    FXDragCorner* onPopup = b.corner(pane, 0, 0);
    pane->create();
    b.top->getFrame()->maximize(FALSE);
    b.h.run_until_idle();
    ASSERT_TRUE(b.top->isMaximized());
    // Measured after maximising, so that the final checks show the ignored drags left this size
    // alone.
    const FXint w = b.top->getWidth(), hh = b.top->getHeight();
    const std::vector<uint32_t> before = b.screen(800, 600);
    for (FXDragCorner* c : {b.c, onPopup}) {
        FXEvent ev;
        ev.root_x = 10;
        ev.root_y = 10;
        // The press is still answered with 1 although no drag starts; the motion and release that
        // follow are answered with 0, as without a press. Events go straight to the handler
        // because the popup is never shown.
        EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 1);
        EXPECT_FALSE(c->getFlags() & FLAG_PRESSED);
        EXPECT_FALSE(c->grabbed());
        EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev), 0);
        EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev), 0);
        EXPECT_EQ(b.screen(800, 600), before);
    }
    EXPECT_EQ(b.top->getWidth(), w);
    EXPECT_EQ(b.top->getHeight(), hh);
    // Deleted here, before the bench's destructor deletes the dialog that the popup was made with.
    delete pane;
}

}  // namespace

}  // namespace drag_corner_test
