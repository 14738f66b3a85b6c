// Three overlapping shadowed windows (one shaped, one raised, one moved)
// on the painted root, on the 32, 16, 8 and 4-bit screens. Each window's
// clear part must show its colour evenly; on 32 bits the whole screen must
// equal a reference painted straight into memory. The PNGs are for a person
// to look at.
#include "graphics/testsupport/screenshot.h"
#include "graphics/testsupport/window_scene.h"

#include <gtest/gtest.h>

namespace {

using grtest::window_scene;

struct clear_part {
    const char* what;
    GrRect rect;  // shows the window's colour, no shadow on it
};

TEST(WindowScreenshot, ShadowedWindowsOnEveryDepth) {
    for (const char* layout : {"32", "16", "8", "4"}) {
        SCOPED_TRACE(layout);
        window_scene scene(layout, 320, 240);
        GrWindow* a = scene.add(20, 20, 140, 100, 0x00C06020);
        a->setShadow(true);
        GrWindow* b = scene.add(100, 70, 150, 110, 0x0040B040);
        b->setShadow(true);
        GrWindow* c = scene.add(40, 140, 110, 80, 0x002020D0);
        GrRegion ring;
        ring.setRect(GrRect{0, 0, 110, 80});
        ring.subtractRect(GrRect{30, 25, 70, 55});
        c->setShape(ring);
        c->setShadow(true);
        scene.repaint();
        c->move(180, 30);
        a->raise();
        scene.repaint();

        auto& screen = *scene.screen.device;
        const clear_part parts[] = {
            {"root", {5, 200, 90, 235}},
            {"raised", {25, 25, 155, 115}},
            {"shaped and moved", {185, 35, 205, 105}},
            {"lowest", {170, 120, 245, 175}},
        };
        for (const clear_part& p : parts) {
            // Even colour over the part: its checksum equals that of its
            // first pixel's colour everywhere.
            GrColor shown = grtest::screen_pixel(screen, p.rect.x1, p.rect.y1);
            std::vector<uint32_t> even(size_t(320) * 240, shown);
            EXPECT_EQ(grtest::screen_crc(screen, p.rect.x1, p.rect.y1, p.rect.x2, p.rect.y2),
                      scene.reference_crc(even, p.rect.x1, p.rect.y1, p.rect.x2, p.rect.y2))
                << p.what;
        }
        // The hole of the shaped window shows the window below it.
        EXPECT_EQ(grtest::screen_pixel(screen, 230, 70), grtest::screen_pixel(screen, 170, 130));
        if (std::string(layout) == "32") {
            auto reference = scene.reference();
            EXPECT_EQ(grtest::screen_crc(screen, 0, 0, 320, 240),
                      scene.reference_crc(reference, 0, 0, 320, 240))
                << scene.first_difference(reference);
        }
        grtest::save_screenshot(screen, std::string(".") + layout);
    }
}

}  // namespace
