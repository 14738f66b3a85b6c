/*
 * Feeds the mouse input from a scripted daemon in a temporary directory and builds cursors whose
 * pixels a test can predict. The constructor points the mouse at the daemon's paths, run plays
 * script lines, and reaches waits until the pointer gets to a position. Both cursor makers go
 * through make_cursor, which asks a function for the kind of each pixel.
 */
#include "graphics/testsupport/fake_mouse.h"

#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/input/gpm_mouse.h"
#include "tools/testsupport/event_wait.h"

#include <functional>
#include <vector>

namespace grtest {

fake_mouse::fake_mouse() : daemon(dir.path()) {
    EXPECT_TRUE(daemon.ok()) << daemon.error();
    gr_mouse_set_paths(daemon.control_path(), daemon.data_path());
}

void fake_mouse::run(const std::vector<std::string>& lines) {
    std::string error;
    EXPECT_TRUE(daemon.script(lines, error)) << error;
}

::testing::AssertionResult fake_mouse::reaches(int32_t x, int32_t y) {
    // Declared outside the lambda, so that after a timeout the message can tell the last position
    // polled.
    int32_t px = 0, py = 0;
    bool ok = testsupport::wait_until([&] {
        uint32_t buttons;
        gr_mouse_state(px, py, buttons);
        return px == x && py == y;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testsupport::missed_event("the pointer at (" + std::to_string(x) + ", " +
                                                                       std::to_string(y) + ")")
                                         << ", it is at (" << px << ", " << py << ")";
}

// Returns 0 for a transparent pixel, 1 for the black outline and 2 for the fill. Row 5 has columns
// 0 to 5, with 0 and 5 as outline.
int arrow_pixels::cell(int32_t x, int32_t y) {
    // A classic arrow: a triangle of rows 0-11 widening by one per row,
    // then a short tail.
    if (y < 12) {
        if (x > y) return 0;
        if (x == 0 || x == y || y == 11) return 1;
        return 2;
    }
    // The tail is three pixels wide and moves right by one every two rows: columns 4 to 6 in row
    // 12, 5 to 7 in row 15.
    if (y < 16 && x >= 4 + (y - 12) / 2 && x <= 6 + (y - 12) / 2) {
        if (x == 4 + (y - 12) / 2 || x == 6 + (y - 12) / 2 || y == 15) return 1;
        return 2;
    }
    return 0;
}

namespace {

GrCursor* make_cursor(int32_t size, int32_t hotX, int32_t hotY, const std::function<int(int32_t, int32_t)>& cell,
                      uint32_t fill) {
    auto* sprite = new GrImage(size, size, 0);
    auto* mask = new GrBitmap(size, size);
    std::vector<uint8_t> colours(size_t(size) * size * 3);
    std::vector<uint8_t> bits(size_t(mask->rowBytes()) * size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            int c = cell(x, y);
            // Outline and transparent pixels are both black in the sprite; only the mask tells
            // them apart.
            uint32_t colour = c == 2 ? fill : 0;
            uint8_t* p = &colours[(size_t(y) * size + x) * 3];
            p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
            // The lowest bit is the leftmost pixel of a byte: x = 10 sets bit 2 of byte 1.
            if (c) bits[size_t(y) * mask->rowBytes() + x / 8] |= uint8_t(1 << (x & 7));
        }
    sprite->setPixels(colours.data(), 3);
    mask->setBits(bits.data());
    return gr_create_cursor(sprite, mask, hotX, hotY);
}

}  // namespace

GrCursor* make_arrow_cursor(int32_t hotX, int32_t hotY) {
    return make_cursor(arrow_pixels::size, hotX, hotY, arrow_pixels::cell, 0x00FFFFFF);
}

GrCursor* make_block_cursor(uint32_t colour, int32_t hotX, int32_t hotY, int32_t size) {
    // Every pixel counts as fill, which gives a solid square without an outline.
    return make_cursor(size, hotX, hotY, [](int32_t, int32_t) { return 2; }, colour);
}

}  // namespace grtest
