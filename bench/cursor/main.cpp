// Pointer moves of a 32 x 32 masked cursor on a 640 x 480 stand-in screen
// in memory, at 16 and 32 bits per pixel: 100,000 moves of 1 to 3 pixels
// (the overlapping, composed path) and 100,000 of 40 pixels (restore and
// fresh draw), back and forth over the screen. Reports moves per second,
// the best of a few runs; there is no peer to compare with.
#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "platform/fbdev/fbdev_standin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int moves = 100000;
constexpr int runs = 3;
constexpr int32_t size = 32;

GrCursor* make_cursor() {
    auto* sprite = new GrImage(size, size, 0);
    auto* mask = new GrBitmap(size, size);
    std::vector<uint8_t> colours(size_t(size) * size * 3, 0xFF);
    std::vector<uint8_t> bits(size_t(mask->rowBytes()) * size);
    // A triangle: the mask matters, as for an arrow.
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x <= y; ++x) bits[size_t(y) * mask->rowBytes() + x / 8] |= uint8_t(1 << (x & 7));
    sprite->setPixels(colours.data(), 3);
    mask->setBits(bits.data());
    return gr_create_cursor(sprite, mask, 0, 0);
}

// One run of moves: small ones of 1, 2, 3 pixels with a slight vertical
// drift, or 40-pixel ones, turning at the screen's edges.
double run(GrCursor& c, bool small) {
    int32_t x = 100, y = 100, dirX = 1, dirY = 1;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i) {
        int32_t step = small ? 1 + i % 3 : 40;
        if (x + dirX * step < 0 || x + dirX * step > 600) dirX = -dirX;
        x += dirX * step;
        int32_t rise = small ? (i % 4 == 0) : (i % 2) * 40;
        if (y + dirY * rise < 0 || y + dirY * rise > 440) dirY = -dirY;
        y += dirY * rise;
        c.move(x, y);
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return moves / took.count();
}

}  // namespace

int main() {
    for (const char* layout : {"16", "32"}) {
        auto shape = fbdev_layout(layout, 640, 480);
        if (!shape) return 1;
        fbdev_config config;
        config.layout = *shape;
        gr_screen_reset_for_tests();
        auto screen = std::make_unique<fbdev_standin>(config);
        screen->install();
        uint32_t w, h, d;
        if (!gr_open_screen(w, h, d)) {
            std::fprintf(stderr, "bench-cursor: the stand-in screen did not open\n");
            return 1;
        }
        std::unique_ptr<GrCursor> c(make_cursor());
        gr_set_cursor(c.get());
        gr_cursor_pointer_start();
        for (bool small : {true, false}) {
            double best = 0;
            for (int r = 0; r < runs; ++r) best = std::max(best, run(*c, small));
            std::printf("%s bits, %s: %.0f moves/s\n", layout, small ? "1-3 pixel moves" : "40-pixel moves", best);
        }
        gr_cursor_pointer_stop();
        c.reset();
        gr_close_screen();
    }
    return 0;
}
