// The 64-bit scroll area: which bars the layout shows, offsets past 32
// bits, the bars and the wheel moving the content, and auto-scroll near the
// edges.
#include "toolkit/FXScrollAreaLong.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/area_probe.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>

using tktest::headless_app;

namespace scroll_area_long_test {

constexpr FXlong k2to32 = FXlong(1) << 32;
constexpr FXlong k2to33 = FXlong(1) << 33;

// The probe, and the corner the layout places.
struct Area : tktest::area_probe<FXScrollAreaLong> {
    using area_probe::area_probe;
    FXScrollCorner* theCorner() const { return corner; }
};

class ScrollAreaLongTest : public tktest::shell_test {
protected:
    ScrollAreaLongTest() : shell_test(300, 240) {}
    // A window of 215 x 115 at the shell's origin.
    Area* area(FXuint opts, FXint cw, FXlong ch) {
        Area* a = new Area(&shell, opts, 215, 115, cw, ch);
        settle(*a);
        return a;
    }
    void fire(FXlong due) { tktest::fire_at(h.app(), due); }
    void drainExposes() {
        GrEvent ev;
        while (gr_next_expose(&ev)) {
        }
    }
};

TEST_F(ScrollAreaLongTest, LayoutShowsTheBarsTheContentNeeds) {
    struct row {
        const char* what;
        FXint cw;
        FXlong ch;
        FXuint style;
        bool hbar, vbar;
        FXint contentW;
        FXlong contentH;
    };
    const row rows[] = {
        {"fits", 150, 80, 0, false, false, 215, 115},
        {"too tall", 180, 120, 0, false, true, 200, 120},
        {"too big both ways", 230, 120, 0, true, true, 230, 120},
        {"vertical always", 150, 80, VSCROLLER_ALWAYS, false, true, 200, 115},
        {"a disk tall, horizontal scrolling off", 500, k2to33, HSCROLLING_OFF, false, true, 200, k2to33},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        Area* a = area(r.style, r.cw, r.ch);
        EXPECT_EQ(a->horizontalScrollbar()->shown(), r.hbar);
        EXPECT_EQ(a->verticalScrollbar()->shown(), r.vbar);
        EXPECT_EQ(a->theCorner()->shown(), r.hbar && r.vbar);
        EXPECT_EQ(a->contentW(), r.contentW);
        EXPECT_EQ(a->contentH(), r.contentH);
        EXPECT_EQ(a->viewportW(), r.vbar ? 200 : 215);
        EXPECT_EQ(a->viewportH(), r.hbar ? 100 : 115);
        if (r.hbar && r.vbar) {
            EXPECT_EQ(a->theCorner()->getX(), 200);
            EXPECT_EQ(a->theCorner()->getY(), 100);
            EXPECT_EQ(a->horizontalScrollbar()->getWidth(), 200);
            EXPECT_EQ(a->verticalScrollbar()->getHeight(), 100);
        }
        delete a;
    }
    // With vertical scrolling off the default height takes the content's
    // low 32 bits.
    Area* off = area(VSCROLLING_OFF, 100, k2to32 + 40);
    EXPECT_EQ(off->getDefaultHeight(), 40 + 15);
}

TEST_F(ScrollAreaLongTest, OffsetsPast32BitsAreKeptExactly) {
    Area* a = area(0, 500, k2to33);
    a->setPosition(0, -5);
    h.run_until_idle();
    drainExposes();
    a->moves = 0;

    // A jump of exactly 2^32 rows: the low 32 bits of the move are 0.
    a->setPosition(0, -(k2to32 + 5));
    EXPECT_EQ(a->getYPosition(), -(k2to32 + 5));
    EXPECT_EQ(a->verticalScrollbar()->getPosition(), k2to32 + 5);
    EXPECT_EQ(a->moves, 1);
    int exposes = 0;
    FXint x2 = -1, y2 = -1;
    GrEvent ev;
    while (gr_next_expose(&ev)) {
        if (ev.window != a->grWindow()) continue;
        ++exposes;
        x2 = std::max<FXint>(x2, ev.x2);
        y2 = std::max<FXint>(y2, ev.y2);
    }
    EXPECT_GE(exposes, 1) << "the viewport is repainted";
    EXPECT_LE(x2, a->viewportW());
    EXPECT_LE(y2, a->viewportH());

    // The bars' messages point at 64-bit positions.
    FXlong value = k2to33 - 1000;
    a->handle(a->verticalScrollbar(), FXSEL(SEL_CHANGED, FXScrollAreaLong::ID_VSCROLLED), &value);
    EXPECT_EQ(a->getYPosition(), -(k2to33 - 1000));
    a->setScrollStyle(SCROLLERS_DONT_TRACK);
    value = 7;
    a->handle(a->verticalScrollbar(), FXSEL(SEL_CHANGED, FXScrollAreaLong::ID_VSCROLLED), &value);
    EXPECT_EQ(a->getYPosition(), -(k2to33 - 1000)) << "not tracking: the change alone moves nothing";
    a->handle(a->verticalScrollbar(), FXSEL(SEL_COMMAND, FXScrollAreaLong::ID_VSCROLLED), &value);
    EXPECT_EQ(a->getYPosition(), -7);

    // Past the end: the bar's limit. A taller viewport pulls the content
    // back so that its last row is at the bottom.
    a->setPosition(0, -4 * k2to33);
    const FXlong end = -(k2to33 - a->viewportH());
    EXPECT_EQ(a->getYPosition(), end);
    a->position(0, 0, 215, 200);
    a->layout();
    EXPECT_EQ(a->getYPosition(), -(k2to33 - a->viewportH()));
    EXPECT_GT(a->getYPosition(), end);
}

TEST_F(ScrollAreaLongTest, TheWheelScrollsThroughTheBarItReaches) {
    Area* a = area(0, 500, k2to33);
    a->setPosition(0, -k2to32);
    a->verticalScrollbar()->setLine(16);
    a->horizontalScrollbar()->setLine(16);
    FXEvent wheel;
    wheel.code = -120;
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &wheel), 1);
    fire(tktest::manual_clock::now + 5000);
    EXPECT_EQ(a->getYPosition(), -(k2to32 + 16)) << "the area's wheel goes to the vertical bar";
    EXPECT_EQ(a->getXPosition(), 0);

    EXPECT_EQ(a->horizontalScrollbar()->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &wheel), 1);
    fire(tktest::manual_clock::now + 5000);
    EXPECT_EQ(a->getXPosition(), -16) << "one over the horizontal bar scrolls across";
    EXPECT_EQ(a->getYPosition(), -(k2to32 + 16));
}

TEST_F(ScrollAreaLongTest, AutoScrollNearAnEdgeStepsAndStops) {
    Area* a = area(0, 500, k2to33);
    a->setPosition(0, -k2to32);
    gr_mouse_set_position_for_tests(50, 3);  // the area and its shell sit at the origin
    ASSERT_TRUE(a->startAutoScroll(50, 3, TRUE));
    ASSERT_NE(a->pending(), nullptr);
    EXPECT_EQ(a->pending()->due - tktest::manual_clock::now, FXlong(h.app().getScrollSpeed()) * 1000);
    fire(a->pending()->due);
    EXPECT_EQ(a->getYPosition(), -k2to32 + 49) << "7 pixels into the band, times 7";
    ASSERT_NE(a->pending(), nullptr);

    // Outside the viewport an inside-only scroll stops.
    gr_mouse_set_position_for_tests(250, 150);
    fire(a->pending()->due);
    EXPECT_EQ(a->getYPosition(), -k2to32 + 49);
    EXPECT_EQ(a->pending(), nullptr);

    // Not inside-only: 10 - y, unaccelerated.
    gr_mouse_set_position_for_tests(50, 3);
    a->setPosition(0, -100);
    ASSERT_TRUE(a->startAutoScroll(50, 3, FALSE));
    fire(a->pending()->due);
    EXPECT_EQ(a->getYPosition(), -93);
    a->stopAutoScroll();
    EXPECT_EQ(a->pending(), nullptr);

    // A step that reaches the start arms once more; the next moves nothing
    // and stops.
    a->setPosition(0, -30);
    ASSERT_TRUE(a->startAutoScroll(50, 3, TRUE));
    fire(a->pending()->due);
    EXPECT_EQ(a->getYPosition(), 0);
    ASSERT_NE(a->pending(), nullptr);
    fire(a->pending()->due);
    EXPECT_EQ(a->pending(), nullptr);
    EXPECT_FALSE(a->startAutoScroll(50, 3, FALSE)) << "nothing above the top";
}

}  // namespace scroll_area_long_test
