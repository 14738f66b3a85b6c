// Scroll areas: which bars the layout shows for a content, the clamped
// offsets, the bars moving the content, the wheel, auto-scroll near the
// edges; the scroll window placing its one content window.
#include "graphics/input/mouse_testing.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXScrollArea.h"
#include "toolkit/fox/FXScrollWindow.h"
#include "toolkit/testsupport/area_probe.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

using Area = tktest::area_probe<FXScrollArea>;

// Shared set-up for the scroll area tests: a shell with one probe area in it, laid out before the
// test looks at it. A bar takes 15 pixels, so with both bars up the 200 x 100 area keeps a
// viewport of 185 x 85, and the expected numbers below follow from that.
class ScrollAreaTest : public tktest::shell_test {
protected:
    Area* area(FXuint opts, FXint cw, FXint ch) {
        Area* a = new Area(&shell, opts, 200, 100, cw, ch);
        settle(*a);
        return a;
    }
};

TEST_F(ScrollAreaTest, LayoutShowsTheBarsTheContentNeeds) {
    struct row {
        const char* what;
        FXuint style;
        FXint cw, ch;
        bool hbar, vbar;
        // The width is the larger of content and viewport: 150 becomes 200, 210 stays 210. With
        // horizontal scrolling off it is the viewport's width even for a content of 500.
        FXint contentW;  // as laid out
    };
    // The bars depend on each other. A height of 120 exceeds 100, so the vertical bar appears and
    // leaves 185 across: a width of 180 still fits, while 210 brings up the horizontal bar too.
    const row rows[] = {
        {"fits", 0, 150, 80, false, false, 200},
        {"too tall; the width still fits beside the vertical bar", 0, 180, 120, false, true, 185},
        {"too big both ways", 0, 210, 120, true, true, 210},
        {"horizontal always", HSCROLLER_ALWAYS, 150, 80, true, false, 200},
        {"horizontal scrolling off", HSCROLLING_OFF, 500, 500, false, true, 185},
        {"both off", HSCROLLING_OFF | VSCROLLING_OFF | SCROLLERS_DONT_TRACK, 500, 500, false, false, 200},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        Area* a = area(r.style, r.cw, r.ch);
        EXPECT_EQ(a->horizontalScrollbar()->shown(), r.hbar);
        EXPECT_EQ(a->verticalScrollbar()->shown(), r.vbar);
        EXPECT_EQ(a->contentW(), r.contentW);
        if (r.hbar && r.vbar) {
            // The corner is reached as the sibling right after the vertical bar, so this relies on
            // the order of the area's children.
            FXWindow* corner = a->verticalScrollbar()->getNext();
            EXPECT_TRUE(corner->shown());
            EXPECT_EQ(corner->getX(), 185);
            EXPECT_EQ(corner->getY(), 85);
            EXPECT_EQ(a->horizontalScrollbar()->getWidth(), 185);
            EXPECT_EQ(a->verticalScrollbar()->getHeight(), 85);
        }
        delete a;
    }
    // With both directions off the area asks for exactly its content's size, with nothing added
    // for bars.
    Area* off = area(HSCROLLING_OFF | VSCROLLING_OFF, 123, 45);
    EXPECT_EQ(off->getDefaultWidth(), 123);
    EXPECT_EQ(off->getDefaultHeight(), 45);
}

TEST_F(ScrollAreaTest, OffsetsStayInsideTheContent) {
    Area* a = area(0, 400, 300);  // viewport 185 x 85
    a->setPosition(-1000, -1000);
    // Offsets are zero or negative. The furthest is viewport minus content, here -215 both ways,
    // which puts the content's last pixel at the viewport's edge.
    EXPECT_EQ(a->getXPosition(), -(400 - 185));
    EXPECT_EQ(a->getYPosition(), -(300 - 85));
    a->setPosition(5, 5);
    EXPECT_EQ(a->getXPosition(), 0);
    EXPECT_EQ(a->getYPosition(), 0);

    // A grown viewport pulls the content back at the next layout.
    a->setPosition(-1000, -1000);
    // Both bars are still needed at 300 x 200, so the viewport becomes 285 x 185. Keeping -215
    // would leave 100 pixels empty past the content's end; the limit is now -115.
    a->position(0, 0, 300, 200);
    a->layout();
    EXPECT_EQ(a->getXPosition(), -(400 - 285));
    EXPECT_EQ(a->getYPosition(), -(300 - 185));
}

TEST_F(ScrollAreaTest, TheBarsMoveTheContent) {
    Area* a = area(0, 400, 300);
    a->moves = 0;
    // The bars send their own positions.
    a->verticalScrollbar()->setPosition(40);
    // The new position travels in the pointer argument itself, not behind it. The content's offset
    // is its negative.
    a->handle(a->verticalScrollbar(), FXSEL(SEL_CHANGED, FXScrollArea::ID_VSCROLLED),
              reinterpret_cast<void*>(std::intptr_t(40)));
    EXPECT_EQ(a->getYPosition(), -40);
    EXPECT_EQ(a->moves, 1);
    a->horizontalScrollbar()->setPosition(30);
    a->handle(a->horizontalScrollbar(), FXSEL(SEL_COMMAND, FXScrollArea::ID_HSCROLLED),
              reinterpret_cast<void*>(std::intptr_t(30)));
    EXPECT_EQ(a->getXPosition(), -30);

    // moveContents damages the viewport once.
    h.run_until_idle();
    // Old exposes are drained first, so that the ones counted below come from moveContents alone.
    GrEvent ev;
    while (gr_next_expose(&ev)) {
    }
    a->moveContents(-31, -40);
    int exposes = 0;
    // With no expose at all x2 and y2 stay -1 and would pass the upper limits, which is why the
    // count is checked as well.
    FXint x1 = 1000, y1 = 1000, x2 = -1, y2 = -1;
    while (gr_next_expose(&ev)) {
        if (ev.window != a->grWindow()) continue;
        ++exposes;
        x1 = std::min<FXint>(x1, ev.x1), y1 = std::min<FXint>(y1, ev.y1);
        x2 = std::max<FXint>(x2, ev.x2), y2 = std::max<FXint>(y2, ev.y2);
    }
    EXPECT_GE(exposes, 1);
    // The damage has to end at the viewport's edge, short of the bars.
    EXPECT_LE(x2, 185);
    EXPECT_LE(y2, 85);

    // Without tracking only the bar's SEL_COMMAND moves the content.
    a->setScrollStyle(SCROLLERS_DONT_TRACK);
    a->verticalScrollbar()->setPosition(60);
    a->handle(a->verticalScrollbar(), FXSEL(SEL_CHANGED, FXScrollArea::ID_VSCROLLED),
              reinterpret_cast<void*>(std::intptr_t(60)));
    EXPECT_EQ(a->getYPosition(), -40);
    a->handle(a->verticalScrollbar(), FXSEL(SEL_COMMAND, FXScrollArea::ID_VSCROLLED),
              reinterpret_cast<void*>(std::intptr_t(60)));
    EXPECT_EQ(a->getYPosition(), -60);

    // The wheel at the area goes to the vertical bar.
    FXEvent wheel;
    wheel.code = -120;
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &wheel), 1);
    FXScrollbar* v = a->verticalScrollbar();
    EXPECT_EQ(v->getPosition(), 60) << "the glide starts at the first tick";
    // The clock runs in microseconds, so this is the 5 ms to the glide's first tick. getNextEvent
    // then fires the due timer without blocking.
    tktest::manual_clock::now += 5000;
    GrEvent none;
    h.app().getNextEvent(none, FALSE);
    EXPECT_EQ(v->getPosition(), 61);
    // Tracking is still off, so the content follows only because the tick ended in a SEL_COMMAND
    // from the bar.
    EXPECT_EQ(a->getYPosition(), -61);
}

TEST_F(ScrollAreaTest, AutoScrollNearTheTopStepsAndStops) {
    Area* a = area(0, 400, 300);
    a->setPosition(0, -200);
    // Each timer tick reads the pointer's position afresh instead of keeping the one given to
    // startAutoScroll, so the test has to place the pointer too.
    gr_mouse_set_position_for_tests(50, 3);  // the area and its shell sit at the origin
    ASSERT_TRUE(a->startAutoScroll(50, 3, TRUE));
    ASSERT_NE(a->pending(), nullptr);
    EXPECT_EQ(a->pending()->due - tktest::manual_clock::now, FXlong(h.app().getScrollSpeed()) * 1000);
    tktest::manual_clock::now = a->pending()->due;
    GrEvent ev;
    h.app().getNextEvent(ev, FALSE);
    // The band is 10 pixels deep: at y = 3 the pointer is 10 - 3 = 7 into it, and 7 * 7 = 49.
    EXPECT_EQ(a->getYPosition(), -200 + 49) << "7 pixels into the band, times 7";
    ASSERT_NE(a->pending(), nullptr);

    // Outside the viewport an inside-only scroll stops.
    gr_mouse_set_position_for_tests(250, 150);
    tktest::manual_clock::now = a->pending()->due;
    h.app().getNextEvent(ev, FALSE);
    EXPECT_EQ(a->getYPosition(), -151);
    EXPECT_EQ(a->pending(), nullptr);

    // A step that reaches the start re-arms once; the next moves nothing and
    // stops.
    a->setPosition(0, -30);
    gr_mouse_set_position_for_tests(50, 3);
    ASSERT_TRUE(a->startAutoScroll(50, 3, TRUE));
    tktest::manual_clock::now = a->pending()->due;
    h.app().getNextEvent(ev, FALSE);
    EXPECT_EQ(a->getYPosition(), 0);
    ASSERT_NE(a->pending(), nullptr);
    tktest::manual_clock::now = a->pending()->due;
    h.app().getNextEvent(ev, FALSE);
    EXPECT_EQ(a->pending(), nullptr);
    EXPECT_FALSE(a->startAutoScroll(50, 3, FALSE)) << "nothing above the top";
    a->stopAutoScroll();
}

// A content window of a fixed default size.
struct Content : FXWindow {
    // Left writable so that a test can change the default size between two layouts.
    FXint dw, dh;
    Content(FXComposite* p, FXuint hints, FXint w, FXint h) : FXWindow(p, hints), dw(w), dh(h) {
        enable();
        show();
    }
    FXint getDefaultWidth() override { return dw; }
    // The height is the same whatever width is offered.
    FXint getDefaultHeight(FXint) override { return dh; }
};

TEST_F(ScrollAreaTest, TheScrollWindowPlacesAndScrollsItsContentWindow) {
    auto* sw = new FXScrollWindow(&shell, LAYOUT_EXPLICIT, 0, 0, 200, 100);
    auto* content = new Content(sw, 0, 150, 300);
    tktest::bring_up(*sw);
    // recalc only marks the layout as stale; running until idle carries it out.
    shell.recalc();
    h.run_until_idle();
    EXPECT_EQ(sw->contentWindow(), content);
    // The height of 300 brings up the vertical bar, but 150 still fits in the remaining 185, so
    // without fill hints the window keeps its own width.
    EXPECT_EQ(content->getWidth(), 150) << "its default width";
    EXPECT_EQ(content->getHeight(), 300);
    sw->verticalScrollbar()->setLine(13);
    EXPECT_EQ(sw->verticalScrollbar()->getLine(), 13);
    sw->setPosition(0, -50);
    // Scrolling moves the content window itself: its y is the scroll offset.
    EXPECT_EQ(content->getY(), -50);
    EXPECT_EQ(content->getX(), 0);

    content->setLayoutHints(LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // At 40 high the content no longer needs a bar, so the fill hints can stretch it over the full
    // 200 x 100. The earlier offset of -50 then has no room left and returns to 0.
    content->dh = 40;
    sw->layout();
    EXPECT_EQ(content->getWidth(), 200) << "stretched across the viewport; no bar needed";
    EXPECT_EQ(content->getHeight(), 100);
    EXPECT_EQ(content->getY(), 0);
}

}  // namespace
