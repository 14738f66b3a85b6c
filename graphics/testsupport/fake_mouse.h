#pragma once
// A stand-in mouse daemon in a temporary directory, with the layer's mouse
// pointed at it; made before the screen opens, so that the open finds it.
#include "platform/gpm/fake_gpmd.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GrCursor;

namespace grtest {

struct fake_mouse {
    fake_mouse();
    // Runs script lines; a bad line fails the test.
    void run(const std::vector<std::string>& lines);
    // Waits (with the generous deadline) until the pointer is at (x, y),
    // that is until the reader has taken every packet up to the one that
    // put it there.
    ::testing::AssertionResult reaches(int32_t x, int32_t y);

    testsupport::temp_dir dir;
    fake_gpmd daemon;
};

// A cursor of 16 x 16: a white arrow with a black outline over its mask,
// hot spot at its tip (0, 0); or, with hot spot given, at that pixel.
struct arrow_pixels {
    static constexpr int32_t size = 16;
    // 0 outside, 1 outline, 2 inside.
    static int cell(int32_t x, int32_t y);
};
GrCursor* make_arrow_cursor(int32_t hotX = 0, int32_t hotY = 0);
// A filled 16 x 16 block cursor in one colour, every mask bit set.
GrCursor* make_block_cursor(uint32_t colour, int32_t hotX, int32_t hotY, int32_t size = 16);

}  // namespace grtest
