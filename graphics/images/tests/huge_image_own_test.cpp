#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"

#include <gtest/gtest.h>

// An allocation that cannot be had must come back empty, not end the
// program: the sanitizer's allocator is told to answer null like the C
// library's. In a program of its own, as the setting holds for the whole
// process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

TEST(HugeImage, GetsNoPixelBufferAndThrowsNothing) {
    // 100000 x 100000 x 4 bytes is 40 GB; w x h x 4 in 32 bits would wrap.
    EXPECT_NO_THROW({
        GrImage image(100000, 100000, 0x10000);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 100000);
        EXPECT_EQ(image.height, 100000);
        EXPECT_EQ(image.flags, 0x10000u);
    });
}

TEST(HugeImage, ABitmapThatCannotBeHadStaysEmpty) {
    EXPECT_NO_THROW({
        GrBitmap bitmap(2000000000, 2000000000);
        EXPECT_EQ(bitmap.bits, nullptr);
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_EQ(bitmap.height, 0);
    });
}

}  // namespace
