// The window tree on a 320x240 32-bit stand-in screen: what each operation
// tells the toolkit and what it leaves damaged.
#include "graphics/testsupport/screenshot.h"
#include "graphics/testsupport/window_scene.h"
#include "graphics/windows/window_tree_testing.h"

#include <gtest/gtest.h>

namespace {

using grtest::notification;
using grtest::notifications;
using grtest::same_pixels;
using grtest::window_scene;

struct expected_note {
    int32_t type;
    GrRect bounds;  // compared for 258 and 260 only
};

// Runs op on a fully repainted screen and checks the notifications and
// exactly what became damaged.
void check(window_scene& scene, const char* what, const std::function<void()>& op,
           const std::vector<expected_note>& notes, const GrRegion& damaged) {
    SCOPED_TRACE(what);
    scene.repaint();
    notifications().clear();
    op();
    std::vector<notification> got = notifications();
    ASSERT_EQ(got.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(got[i].type, notes[i].type) << i;
        if (notes[i].type == gr_event_created || notes[i].type == gr_event_configured) {
            EXPECT_EQ(got[i].bounds, notes[i].bounds) << i;
        }
    }
    GrRegion now;
    scene.damage(now);
    GrRect b, want;
    now.bounds(b);
    damaged.bounds(want);
    EXPECT_TRUE(same_pixels(now, damaged))
        << "damage bounds (" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << "), expected ("
        << want.x1 << "," << want.y1 << ")-(" << want.x2 << "," << want.y2 << ")";
}

GrRegion& region(std::initializer_list<GrRect> rects) {
    static GrRegion r;
    r.setRect(GrRect{});
    for (const GrRect& x : rects) r.uniteRect(x);
    return r;
}

TEST(WindowTree, OperationsNotifyAndDamage) {
    window_scene scene;
    GrWindow* w = nullptr;
    const GrRect first{10, 10, 110, 60}, moved{30, 10, 130, 60};
    check(
        scene, "create", [&] { w = scene.add(10, 10, 100, 50, 0x0000FF, false); },
        {{258, first}, {260, first}}, region({}));
    ASSERT_TRUE(w);
    check(
        scene, "map", [&] { w->map(); }, {{261, {}}}, region({first}));
    check(
        scene, "map again", [&] { w->map(); }, {}, region({}));
    check(
        scene, "unmap", [&] { w->unmap(); }, {{262, {}}}, region({first}));
    check(
        scene, "unmap again", [&] { w->unmap(); }, {}, region({}));
    w->map();
    check(
        scene, "move to the same place", [&] { w->move(10, 10); }, {}, region({}));
    check(
        scene, "move by (20, 0)", [&] { w->move(30, 10); }, {{260, moved}}, region({first, moved}));
    GrRegion empty;
    check(
        scene, "empty shape", [&] { w->setShape(empty); }, {{260, GrRect{0, 0, 0, 0}}}, region({moved}));
}

TEST(WindowTree, StackingDamagesWhatChangesSides) {
    window_scene scene;
    // B lower with a shadow, A above covering its right part.
    GrWindow* b = scene.add(20, 20, 100, 60, 0x00FF00);
    b->setShadow(true);
    GrWindow* a = scene.add(90, 40, 80, 70, 0x0000FF);
    GrRegion hidden;
    // What A hid of B and of B's shadow.
    hidden.assign(b->shape);
    hidden.unite(*b->shadow);
    hidden.intersect(a->shape);
    check(
        scene, "raise B", [&] { b->raise(); }, {}, hidden);
    // What A covered of B, and of B's shadow, which now falls on A.
    GrRegion covered;
    covered.assign(b->shape);
    covered.unite(*b->shadow);
    covered.intersect(a->shape);
    // B is above now; lowering B again gives back what it covered of A...
    check(
        scene, "lower B", [&] { b->lower(); }, {},
        [&] {
            GrRegion& r = region({});
            r.assign(a->shape);
            r.intersect(b->shape);
            // ...and B's shadow over A, which A now covers.
            GrRegion s;
            s.assign(*b->shadow);
            s.intersect(a->shape);
            r.unite(s);
            return std::ref(r);
        }());
    // A is on top again: lowering it damages what it covered of B.
    a->raise();
    check(
        scene, "lower A over B", [&] { a->lower(); }, {}, covered);
    check(
        scene, "raise the topmost", [&] { b->raise(); }, {}, region({}));
    check(
        scene, "lower the lowest", [&] { a->lower(); }, {}, region({}));
}

TEST(WindowTree, LoweringAShadowedWindowRepaintsItsShadowOnTheWindowNowAbove) {
    window_scene scene;
    GrWindow* b = scene.add(20, 20, 100, 60, 0x00FF00);
    GrWindow* a = scene.add(60, 30, 62, 52, 0x0000FF);
    a->setShadow(true);
    // A's shadow lies partly on B; once A is below B that part must show B
    // again, undarkened.
    GrRegion want;
    want.assign(a->shape);
    want.unite(*a->shadow);
    want.intersect(b->shape);
    check(
        scene, "lower A", [&] { a->lower(); }, {}, want);
    scene.repaint();
    auto reference = scene.reference();
    auto& screen = *scene.screen.device;
    EXPECT_EQ(grtest::screen_crc(screen, 0, 0, 320, 240), scene.reference_crc(reference, 0, 0, 320, 240))
        << scene.first_difference(reference);
}

TEST(WindowTree, EmptyWindowIsNeverFoundAndDrawsNowhere) {
    window_scene scene;
    GrWindow* zero = scene.add(10, 10, 0, 40, 0x0000FF);
    EXPECT_FALSE(zero->shape.notEmpty());
    EXPECT_EQ(gr_window_at(10, 10, false), &gr_root_window());
    EXPECT_EQ(gr_window_at(10, 10, true), &gr_root_window());
    GrContext* context = zero->getContext();
    GrRect clip;
    context->getClipBounds(clip);
    EXPECT_TRUE(clip.empty());
    zero->releaseContext(context);
}

TEST(WindowTree, InvalidateRectMarksOnlyWhatShowsOfTheWindowItself) {
    window_scene scene;
    GrWindow* parent = scene.add(20, 20, 200, 150, 0x00FF00);
    GrWindow* child = scene.add(parent, 40, 40, 50, 50, 0x0000FF);
    GrWindow* above = scene.add(150, 20, 100, 100, 0xFF0000);
    scene.repaint();
    // Relative to the parent: (0, 0)-(180, 100) on the screen is
    // (20, 20)-(200, 120), part under the child and part under the window above.
    parent->invalidateRect(GrRect{0, 0, 180, 100});
    GrRegion want, now;
    want.setRect(GrRect{20, 20, 200, 120});
    want.subtract(child->shape);
    want.subtract(above->shape);
    scene.damage(now);
    EXPECT_TRUE(same_pixels(now, want));

    // Exposure pending on an ancestor: nothing more is marked.
    scene.repaint();
    parent->invalidate();
    scene.damage(now);
    want.assign(now);
    child->invalidateRect(GrRect{0, 0, 10, 10});
    gr_valid_region().uniteRect(GrRect{0, 0, 320, 240});
    gr_valid_region().subtract(want);
    child->invalidateRect(GrRect{0, 0, 10, 10});
    GrRegion after;
    scene.damage(after);
    EXPECT_TRUE(same_pixels(after, want));
    (void)above;
}

TEST(WindowTree, PendingExposureSavesTheVisibleAreaWork) {
    window_scene scene;
    GrWindow* parent = scene.add(20, 20, 200, 150, 0x00FF00);
    GrWindow* child = scene.add(parent, 40, 40, 50, 50, 0x0000FF);
    scene.repaint();
    parent->invalidate();
    uint64_t before = gr_visible_region_count();
    for (int i = 0; i < 10; ++i) {
        parent->invalidate();
        child->invalidate();
        child->invalidateRect(GrRect{0, 0, 5, 5});
    }
    EXPECT_EQ(gr_visible_region_count(), before);
    // Forced, the area is computed again.
    parent->invalidate(true);
    EXPECT_EQ(gr_visible_region_count(), before + 1);
    // An expose clears the flag: the next invalidate computes again.
    scene.repaint();
    before = gr_visible_region_count();
    child->invalidate();
    EXPECT_GT(gr_visible_region_count(), before);
}

TEST(WindowTree, WindowAtAPoint) {
    window_scene scene;
    GrWindow* low = scene.add(10, 10, 100, 50, 0x00FF00);
    GrWindow* high = scene.add(150, 100, 60, 40, 0x0000FF);
    high->setShadow(true);
    GrWindow* child = scene.add(low, 20, 20, 10, 10, 0xFF0000);
    GrWindow* hidden = scene.add(200, 200, 50, 20, 0xFF0000, false);
    hidden->setShadow(true);
    struct row {
        int32_t x, y;
        bool shadows;
        GrWindow* want;
    } rows[] = {
        {-1, 5, false, nullptr},
        {320, 5, true, nullptr},
        {5, 240, false, nullptr},
        {5, 5, false, &gr_root_window()},
        {50, 50, false, low},
        {25, 25, true, child},
        {212, 110, false, &gr_root_window()},
        {212, 110, true, high},
        {209, 110, false, high},
        // An unmapped window is found neither by its shape nor by its shadow.
        {210, 210, false, &gr_root_window()},
        {252, 222, true, &gr_root_window()},
    };
    for (const row& r : rows)
        EXPECT_EQ(gr_window_at(r.x, r.y, r.shadows), r.want) << r.x << "," << r.y << " shadows " << r.shadows;
}

TEST(WindowTree, ContextsStopAtWindowsAboveAndAtChildren) {
    window_scene scene;
    GrWindow* w = scene.add(20, 20, 120, 80, 0x00FF00);
    w->setShadow(true);
    GrWindow* child = scene.add(w, 30, 30, 30, 30, 0xFF0000);
    GrWindow* above = scene.add(100, 50, 60, 60, 0x0000FF);
    scene.repaint();
    auto& screen = *scene.screen.device;

    GrRegion all;
    all.setRect(GrRect{-50, -50, 400, 400});
    GrContext* c = w->createInclusiveContext();
    c->setForeground(0x808080);
    c->fillRegion(all);
    w->releaseContext(c);
    EXPECT_EQ(grtest::screen_pixel(screen, 40, 40), 0x808080u) << "child reached";
    EXPECT_EQ(grtest::screen_pixel(screen, 120, 70), 0x0000FFu) << "window above";
    EXPECT_EQ(grtest::screen_pixel(screen, 142, 40), 0xD6D6D6u) << "own shadow untouched";
    EXPECT_EQ(grtest::screen_pixel(screen, 5, 5), 0xFFFFFFu) << "root";

    scene.repaint();
    gr_root_window().invalidate(true);
    scene.repaint();
    c = w->getContext();
    c->setForeground(0x00FFFF);
    c->fillRegion(all);
    w->releaseContext(c);
    EXPECT_EQ(grtest::screen_pixel(screen, 25, 25), 0x00FFFFu);
    EXPECT_EQ(grtest::screen_pixel(screen, 40, 40), 0xFF0000u) << "child";
    EXPECT_EQ(grtest::screen_pixel(screen, 120, 70), 0x0000FFu) << "window above";
    EXPECT_EQ(grtest::screen_pixel(screen, 5, 5), 0xFFFFFFu) << "root";
    (void)child;
    (void)above;
}

}  // namespace
