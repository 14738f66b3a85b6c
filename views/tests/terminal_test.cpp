// Windowless terminals in containers: layout on position, painting with
// clipping by the children above, hit tests, directional navigation, a
// window background that stays put while the content scrolls, and the
// base terminal's look on the screen.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXRegion.h"
#include "toolkit/testsupport/headless_app.h"
#include "views/FXQContainerWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records its layouts and paints: the clip rectangle it was given and the
// bounds of the device context's clip region, both in its own coordinates.
struct PaintLog {
    std::string name;
    FXQRect clip;
    FXRectangle region;
    FXRegion whole;
};

class Recording : public FXQTerminal {
public:
    Recording(FXQContainer* p, std::string n, std::vector<PaintLog>* log = nullptr)
        : FXQTerminal(p), name(std::move(n)), log(log) {}
    std::string name;
    std::vector<PaintLog>* log;
    int layouts = 0;
    void layout() override {
        ++layouts;
        flags &= ~TERMINAL_NEEDLAYOUT;
    }
    void paint(FXDCWindow& dc, const FXQRect& clip) override {
        FXRegion r;
        dc.getClipRegion(r);
        if (log) log->push_back({name, clip, r.bounds(), r});
    }
};

struct Top : FXQContainer {
    Top() : FXQContainer(static_cast<FXQContainer*>(nullptr)) {}
};

TEST(Terminal, PositionLaysOutOnlyWhenSizeChangesOrLayoutIsAsked) {
    Top top;
    auto* t = new Recording(&top, "t");
    t->position(1, 2, 30, 40);
    EXPECT_EQ(t->layouts, 1);
    t->position(1, 2, 30, 40);  // unchanged, layout flag clear
    EXPECT_EQ(t->layouts, 1);
    t->position(5, 6, 30, 40);  // moved only
    EXPECT_EQ(t->layouts, 1);
    EXPECT_EQ(t->x, 5);
    t->recalc();
    t->position(5, 6, 30, 40);  // unchanged, but layout was asked
    EXPECT_EQ(t->layouts, 2);
    t->position(5, 6, 31, 40);
    EXPECT_EQ(t->layouts, 3);
}

TEST(Terminal, GeometryBeyondSixteenBitsStopsAtTheLimit) {
    Top top;
    auto* group = new FXQContainer(&top);
    group->position(0, 40000, 100, 20);
    EXPECT_EQ(group->y, 32767);
    group->position(-40000, 0, 70000, 20);
    EXPECT_EQ(group->x, -32768);
    EXPECT_EQ(group->width, 32767);
}

TEST(Container, HitTestGivesTheDeepestTerminalAndTheFirstChildWins) {
    Top top;
    auto* group = new FXQContainer(&top);
    group->position(10, 10, 100, 100);
    auto* a = new Recording(group, "a");
    auto* b = new Recording(group, "b");
    a->position(0, 0, 50, 50);
    b->position(25, 25, 50, 50);  // overlaps a; a comes first
    EXPECT_EQ(top.hitTest(40, 40), a);
    EXPECT_EQ(top.hitTest(70, 70), b);
    EXPECT_EQ(top.hitTest(100, 20), group) << "no child there: the container itself";
    EXPECT_EQ(top.hitTest(200, 200), nullptr);
    EXPECT_FALSE(group->isItem());
    EXPECT_TRUE(a->isItem());
    delete a;  // unlinks itself
    EXPECT_EQ(group->getNumChildren(), 1);
    EXPECT_EQ(top.hitTest(40, 40), b);
}

// Directional navigation on a 3 x 3 grid of 40 x 20 items with 10 px gaps.
struct Grid : ::testing::Test {
    Top top;
    Recording* cell[3][3];
    void SetUp() override {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                cell[r][c] = new Recording(&top, std::to_string(r) + std::to_string(c));
                cell[r][c]->position(c * 50, r * 30, 40, 20);
            }
    }
    FXQTerminal* move(FXQTerminal* from, FXint direction) {
        FXQRect s{0, 0, from->width, from->height};
        from->getDirectionalRect(s, direction);
        FXQNavigation nav;
        nav.a0 = s.x;
        nav.a1 = s.x + s.w;
        nav.b0 = s.y;
        nav.b1 = s.y + s.h;
        FXQTerminal* best = nullptr;
        for (FXQTerminal* t : top.getChildren())
            if (t != from && t->isCloserInDirection(nav, direction, 0)) best = t;
        return best;
    }
};

TEST_F(Grid, FromTheCentreEachDirectionGivesTheMiddleNeighbour) {
    FXQTerminal* centre = cell[1][1];
    EXPECT_EQ(move(centre, NAV_LEFT), cell[1][0]);
    EXPECT_EQ(move(centre, NAV_RIGHT), cell[1][2]);
    EXPECT_EQ(move(centre, NAV_UP), cell[0][1]);
    EXPECT_EQ(move(centre, NAV_DOWN), cell[2][1]);
    EXPECT_EQ(move(cell[0][0], NAV_LEFT), nullptr);
    EXPECT_EQ(move(cell[0][0], NAV_UP), nullptr);
    EXPECT_EQ(move(cell[2][2], NAV_RIGHT), nullptr);
    EXPECT_EQ(move(cell[2][2], NAV_DOWN), nullptr);
}

TEST_F(Grid, PassZeroNeedsOverlapAcrossAndTiesGoToTheSmallerStart) {
    // Moved half a row down: it no longer overlaps row 0 across the
    // direction, so from (0,0) right stays on row 0 ... and no cell beyond.
    cell[0][1]->position(50, 200, 40, 20);
    cell[0][2]->position(100, 200, 40, 20);
    EXPECT_EQ(move(cell[0][0], NAV_RIGHT), nullptr);
    // Two candidates below the centre at the same distance: the left one.
    Top flat;
    auto* src = new Recording(&flat, "src");
    src->position(0, 0, 100, 20);
    auto* right = new Recording(&flat, "right");
    right->position(60, 40, 40, 20);
    auto* left = new Recording(&flat, "left");
    left->position(0, 40, 40, 20);
    FXQRect s{0, 0, 100, 20};
    src->getDirectionalRect(s, NAV_DOWN);
    FXQNavigation nav{s.x, s.x + s.w, s.y, s.y + s.h};
    EXPECT_TRUE(right->isCloserInDirection(nav, NAV_DOWN, 0));
    EXPECT_TRUE(left->isCloserInDirection(nav, NAV_DOWN, 0));
    EXPECT_EQ(nav.bestStart, 0);
    EXPECT_FALSE(right->isCloserInDirection(nav, NAV_DOWN, 0));
}

TEST_F(Grid, PassOneCollectsLimitsAndPassTwoAddsTheOffset) {
    // From the centre leftwards: the rotated first axis is y, the second -x.
    FXQRect s{0, 0, 40, 20};
    cell[1][1]->getDirectionalRect(s, NAV_UP);  // first axis x: 50..90, second y: 30..50
    FXQNavigation nav{s.x, s.x + s.w, s.y, s.y + s.h};
    EXPECT_FALSE(cell[1][0]->isCloserInDirection(nav, NAV_UP, 1));  // same row, to the left
    EXPECT_FALSE(cell[1][2]->isCloserInDirection(nav, NAV_UP, 1));  // same row, to the right
    EXPECT_EQ(nav.lower, 40);
    EXPECT_EQ(nav.upper, 100);
    // Row 0: the left cell (0..40) ends at the lower limit and does not qualify.
    EXPECT_FALSE(cell[0][0]->isCloserInDirection(nav, NAV_UP, 2));
    // The middle one: distance 30 - 20 = 10, plus |50 - 90| = 40.
    EXPECT_TRUE(cell[0][1]->isCloserInDirection(nav, NAV_UP, 2));
    EXPECT_EQ(nav.bestDistance, 50);
    EXPECT_FALSE(cell[0][2]->isCloserInDirection(nav, NAV_UP, 2)) << "starts at the upper limit";
}

struct Screen : tktest::shell_test {
    Screen() : shell_test(320, 240) {}
};

// A window whose background is horizontal stripes by viewport row.
class Striped : public FXQContainerWindow {
public:
    Striped(FXComposite* p) : FXQContainerWindow(p, 0) {}
    FXbool own = TRUE;
    FXbool hasOwnBackground() const override { return own; }
    void drawBackground(FXDCWindow& dc, const FXQRect& r) override {
        for (FXint row = r.y; row < r.y + r.h; ++row) {
            dc.setForeground((row / 10) % 2 ? FXRGB(0, 0, 200) : FXRGB(240, 240, 0));
            dc.fillRectangle(r.x, row, r.w, 1);
        }
    }
    Pos getContentHeight() override { return 1000; }
    FXint getContentWidth() override { return 100; }
};

TEST_F(Screen, TwoOverlappingChildrenPaintTopFirstAndTheOtherOutsideIt) {
    std::vector<PaintLog> log;
    auto* w = new FXQContainerWindow(&shell, 0);
    settle(*w);
    w->position(0, 0, 200, 150);
    auto* a = new Recording(w->getRootContainer(), "a", &log);
    auto* b = new Recording(w->getRootContainer(), "b", &log);
    a->position(10, 10, 50, 40);
    b->position(30, 20, 50, 40);
    w->update();
    h.run_until_idle();
    ASSERT_GE(log.size(), 2u);
    const PaintLog& first = log[log.size() - 2];
    const PaintLog& second = log.back();
    EXPECT_EQ(first.name, "a");
    EXPECT_EQ(first.clip.w, 50);
    EXPECT_EQ(first.clip.h, 40);
    EXPECT_EQ(second.name, "b");
    EXPECT_EQ(second.clip.w, 50) << "the clip rectangle is the child's whole visible part";
    // a is painted whole; b only where a does not lie (in b's coordinates,
    // a spans -20..30 across and -10..30 down).
    EXPECT_TRUE(first.whole == FXRegion(0, 0, 50, 40));
    FXRegion expect(0, 0, 50, 40);
    expect -= FXRegion(-20, -10, 50, 40);
    EXPECT_TRUE(second.whole == expect);
    EXPECT_FALSE(second.whole.contains(5, 5));
    EXPECT_TRUE(second.whole.contains(40, 5));
    EXPECT_TRUE(second.whole.contains(5, 35));
    EXPECT_EQ(w->findTerminal(40, 30), a);
    EXPECT_EQ(w->findTerminal(70, 50), b);

    // Unchanged values damage nothing; after a recalc they damage a's area.
    log.clear();
    a->position(10, 10, 50, 40);
    h.run_until_idle();
    EXPECT_TRUE(log.empty());
    a->recalc();
    a->position(10, 10, 50, 40);
    h.run_until_idle();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().name, "a");
    delete w;
}

TEST_F(Screen, AnOwnBackgroundStaysWhereItIsWhenTheContentScrolls) {
    auto* w = new Striped(&shell);
    settle(*w);
    w->position(0, 0, 120, 120);
    h.run_until_idle();
    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); };
    const uint32_t before5 = at(20, 5), before15 = at(20, 15);
    EXPECT_NE(before5, before15);
    w->setPosition(0, -50);
    w->update();
    h.run_until_idle();
    ASSERT_EQ(w->getYPosition(), -50);
    EXPECT_EQ(at(20, 5), before5);
    EXPECT_EQ(at(20, 15), before15);
    delete w;
}

TEST_F(Screen, TheBaseTerminalIsRedInsideAGreenOutline) {
    auto* w = new FXQContainerWindow(&shell, 0);
    w->setBackColor(FXRGB(255, 255, 255));
    settle(*w);
    w->position(0, 0, 200, 150);
    auto* t = new FXQTerminal(w);
    t->position(20, 30, 60, 40);
    w->update();
    h.run_until_idle();
    grtest::save_screenshot(h.screen());
    // 16 bits a pixel: five, six and five bits of each colour remain.
    auto at = [&](FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)) & 0xF8FCF8u;
    };
    EXPECT_EQ(at(50, 50), 0x0000F8u) << "red inside";
    EXPECT_EQ(at(21, 31), 0x0000F8u) << "red just inside the outline";
    EXPECT_EQ(at(20, 30), 0x00FC00u) << "green corner";
    EXPECT_EQ(at(79, 69), 0x00FC00u) << "green far corner";
    EXPECT_EQ(at(80, 50), 0xF8FCF8u) << "background right of it";
    EXPECT_EQ(at(50, 70), 0xF8FCF8u) << "background below it";
    EXPECT_EQ(w->findTerminal(50, 50), t);
    delete w;
}

}  // namespace
