// Exposure and drop shadows: damage into expose events, the shadow painter
// and what ends on the screen.
#include "graphics/images/image.h"
#include "graphics/testsupport/screenshot.h"
#include "graphics/testsupport/window_scene.h"

#include <gtest/gtest.h>

namespace {

using grtest::notifications;
using grtest::same_pixels;
using grtest::window_scene;

// A new scene starts out damaged everywhere, so the first damaged point is (0, 0) and whichever
// window holds that point gets the event.
TEST(Exposure, FirstExposeGoesToTheWindowUnderTheTopLeftDamage) {
    {
        window_scene scene;
        GrWindow* corner = scene.add(0, 0, 40, 30, 0x0000FF);
        GrEvent event;
        ASSERT_TRUE(gr_next_expose(&event));
        EXPECT_EQ(event.type, gr_event_expose);
        EXPECT_EQ(event.window, corner);
        // The event is cut to the window: the damage covers the whole 320x240 screen, yet only the
        // window's 40x30 pixels are reported.
        EXPECT_EQ((GrRect{event.x1, event.y1, event.x2, event.y2}), (GrRect{0, 0, 40, 30}));
    }
    {
        // With its corner at (10, 10) the window no longer holds (0, 0), so the root comes first
        // although the window is stacked above it.
        window_scene scene;
        scene.add(10, 10, 40, 30, 0x0000FF);
        GrEvent event;
        ASSERT_TRUE(gr_next_expose(&event));
        EXPECT_EQ(event.window, &gr_root_window());
    }
}

TEST(Exposure, RepaintingUntilFalseShowsTheWholeScene) {
    window_scene scene;
    GrWindow* a = scene.add(10, 10, 100, 50, 0x0000FF);
    a->setShadow(true);
    GrWindow* b = scene.add(60, 40, 120, 90, 0x00C000);
    b->setShadow(true);
    // Child coordinates are absolute too: (70, 50)-(100, 70) lies inside b, which covers (60,
    // 40)-(180, 130).
    scene.add(b, 70, 50, 30, 20, 0xC00000);
    GrRegion cut;
    cut.setRect(GrRect{0, 0, 80, 60});
    // The shape is relative to the window, so with the corner at (200, 120) this hole lands on
    // (220, 140)-(260, 160) of the screen.
    cut.subtractRect(GrRect{20, 20, 60, 40});
    GrWindow* shaped = scene.add(200, 120, 80, 60, 0x00A0A0);
    shaped->setShape(cut);
    shaped->setShadow(true);

    EXPECT_GT(scene.repaint(), 1);
    auto reference = scene.reference();
    auto& screen = *scene.screen.device;
    EXPECT_EQ(grtest::screen_crc(screen, 0, 0, 320, 240), scene.reference_crc(reference, 0, 0, 320, 240))
        << scene.first_difference(reference);
    // The bands of each window and its shadow on their own, so that a
    // failure says where.
    for (GrWindow* w : scene.windows) {
        // A shadow reaches 5 pixels past the right and bottom edges, so the band is widened by
        // that much and then held to the 320x240 screen.
        GrRect r{w->x1, w->y1, std::min(w->x2 + 5, 320), std::min(w->y2 + 5, 240)};
        EXPECT_EQ(grtest::screen_crc(screen, r.x1, r.y1, r.x2, r.y2),
                  scene.reference_crc(reference, r.x1, r.y1, r.x2, r.y2))
            << r.x1 << "," << r.y1;
    }
    // Once more: nothing, and the whole screen is valid.
    GrEvent event;
    EXPECT_FALSE(gr_next_expose(&event));
    GrRegion whole;
    whole.setRect(GrRect{0, 0, 320, 240});
    EXPECT_TRUE(same_pixels(gr_valid_region(), whole));
    grtest::save_screenshot(screen);
}

TEST(DropShadow, StripsOfARectangularWindow) {
    window_scene scene;
    GrWindow* w = scene.add(10, 10, 100, 50, 0x0000FF);
    w->setShadow(true);
    // The shadow is the shape moved by (5, 5) minus the shape itself: (15, 15)-(115, 65) without
    // (10, 10)-(110, 60). That leaves a right and a bottom strip; the corner where they meet is
    // counted in the bottom one.
    GrRegion want;
    want.setRect(GrRect{110, 15, 115, 60});
    want.uniteRect(GrRect{15, 60, 115, 65});
    EXPECT_TRUE(same_pixels(*w->shadow, want));
    EXPECT_EQ(w->flags & GrWindow::flag_shadow, GrWindow::flag_shadow);
}

TEST(DropShadow, DarkensTheWhiteRootAndNothingElse) {
    window_scene scene;
    GrWindow* w = scene.add(10, 10, 100, 50, 0x0000FF);
    w->setShadow(true);
    scene.repaint();
    auto& screen = *scene.screen.device;
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            uint32_t want = w->shape.contains(x, y)     ? 0x0000FF
                            : w->shadow->contains(x, y) ? 0xD6D6D6
                                                        : 0xFFFFFF;
            ASSERT_EQ(grtest::screen_pixel(screen, x, y), want) << x << "," << y;
        }
    }
}

TEST(DropShadow, AcrossTwoWindowsBothArePaintedOffScreenThenDarkened) {
    window_scene scene;
    GrWindow* left = scene.add(0, 0, 60, 200, 0x00FF00);
    GrWindow* right = scene.add(60, 0, 100, 200, 0xFF00FF);
    // The bottom strip of this one falls on both.
    GrWindow* w = scene.add(20, 40, 80, 50, 0x0000FF);
    w->setShadow(true);
    scene.repaint();
    // The repaint above has already sent exposes; without clearing them they would mix with those
    // of the shadow painter.
    notifications().clear();

    // Damage only the bottom strip of the shadow.
    gr_valid_region().subtractRect(GrRect{25, 90, 105, 95});
    GrEvent event;
    ASSERT_TRUE(gr_next_expose(&event));
    std::vector<GrWindow*> painted;
    for (const auto& n : notifications()) {
        EXPECT_EQ(n.type, gr_event_expose);
        EXPECT_TRUE(n.painted) << "painted through the redirect context";
        painted.push_back(n.window);
    }
    // The strip spans x 25 to 105 and the windows meet at x 60, so each has to paint its share.
    // The window casting the shadow must not be asked to paint.
    EXPECT_EQ(painted, (std::vector<GrWindow*>{left, right}));
    EXPECT_EQ(left->redirect, nullptr);
    // Damage only in the shadow: the event paints nothing.
    EXPECT_EQ(event.window, w);
    EXPECT_EQ(event.x1, event.x2);
    EXPECT_EQ(event.y1, event.y2);
    // Painting the shadow made its area valid again, so no damage is left over for a second event.
    EXPECT_FALSE(gr_next_expose(&event));

    auto& screen = *scene.screen.device;
    // Both points lie in the strip, y 90 to 95, where a full channel of 0xFF drops to 0xD6 and a
    // zero one stays zero. Row 96 is just below it and keeps the plain colour.
    EXPECT_EQ(grtest::screen_pixel(screen, 40, 92), 0x00D600u);
    EXPECT_EQ(grtest::screen_pixel(screen, 80, 92), 0xD600D6u);
    EXPECT_EQ(grtest::screen_pixel(screen, 40, 96), 0x00FF00u);
    auto reference = scene.reference();
    EXPECT_EQ(grtest::screen_crc(screen, 0, 0, 320, 240), scene.reference_crc(reference, 0, 0, 320, 240))
        << scene.first_difference(reference);
}

TEST(DropShadow, RedirectContextSurvivesRelease) {
    window_scene scene;
    GrWindow* w = scene.add(10, 10, 50, 50, 0x00FF00);
    GrImage image(10, 10, 0);
    GrContext* redirect = gr_screen.image_factory(image);
    w->redirect = redirect;
    EXPECT_EQ(w->getContext(), redirect);
    w->releaseContext(redirect);
    // The window outlives the context, so its pointer has to be cleared before the delete.
    w->redirect = nullptr;
    // Still alive: deleting it here is the only delete.
    delete redirect;
}

}  // namespace
