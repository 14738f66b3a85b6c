/*
 * Checks the sizes, contents and ownership of image and bitmap buffers. Table rows pair
 * constructor arguments or flags with the wanted fields and block sizes, and expect_allocated
 * measures the blocks themselves. Sizes are compared exactly only under AddressSanitizer;
 * elsewhere a block may be larger than asked. The image tests share the global gr_screen, whose
 * bytes_per_pixel sizes images without 32-bit colours.
 */
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/testsupport/screen_fixture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's answer to "how much was asked for this block".
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace {

// Bytes allocated for a block: exact under AddressSanitizer, at least the
// request otherwise.
size_t allocated(const void* p) {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_allocated_size(p);
#else
    return malloc_usable_size(const_cast<void*>(p));
#endif
}

void expect_allocated(const void* p, size_t bytes) {
    ASSERT_NE(p, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(allocated(p), bytes);
#else
    EXPECT_GE(allocated(p), bytes);
#endif
}

TEST(Image, BuffersFollowTheFlags) {
    // Set by hand, with no screen opened here: the rows wanting 6 * 5 * 2 = 60 bytes rest on it,
    // while 32-bit colours take 4 bytes a pixel whatever it says.
    gr_screen.bytes_per_pixel = 2;
    struct row {
        int32_t w, h;
        uint32_t flags, want_flags;
        size_t pixel_bytes;  // 0: no pixel buffer
        bool alpha;
    } rows[] = {
        {6, 5, 0x8, 0x10008, 6 * 5 * 4, true},
        {6, 5, 0x28, 0x10028, 0, true},
        {6, 5, 0x20, 0x20, 6 * 5 * 2, false},  // alpha-only needs the alpha flag
        {6, 5, 0x10000, 0x10000, 6 * 5 * 4, false},
        {6, 5, 0x10, 0x10, 6 * 5 * 2, false},
        {0, 5, 0x8, 0x10008, 0, false},  // a side below 1: no buffers, fields kept
        {6, -1, 0x4, 0x4, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " flags " << std::hex << r.flags);
        GrImage image(r.w, r.h, r.flags);
        EXPECT_EQ(image.width, r.w);
        EXPECT_EQ(image.height, r.h);
        EXPECT_EQ(image.flags, r.want_flags);
        if (r.pixel_bytes) {
            expect_allocated(image.pixels, r.pixel_bytes);
            for (size_t i = 0; i < r.pixel_bytes; ++i) ASSERT_EQ(image.pixels[i], 0) << "byte " << i;
        } else {
            EXPECT_EQ(image.pixels, nullptr);
        }
        if (r.alpha)
            expect_allocated(image.alpha, size_t(r.w) * size_t(r.h));
        else
            EXPECT_EQ(image.alpha, nullptr);
    }
}

TEST(Image, PixelBufferHasTheScreensPixelSize) {
    // For 10 x 10 pixels: layouts 4 and 8 both take one byte a pixel, 15 and 16 two, 24 three
    // without padding, 32 four.
    struct row {
        const char* layout;
        size_t bytes;
    } rows[] = {{"4", 100}, {"8", 100}, {"15", 200}, {"16", 200}, {"24", 300}, {"32", 400}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.layout);
        grtest::standin_screen screen(grtest::standard_config(r.layout, 64, 48));
        ASSERT_TRUE(grtest::open_screen().ok);
        GrImage image(10, 10, 0);
        expect_allocated(image.pixels, r.bytes);
        for (size_t i = 0; i < r.bytes; ++i) ASSERT_EQ(image.pixels[i], 0);
        // 32-bit colours ignore the screen: 10 * 10 * 4 = 400 in every layout.
        GrImage colours(10, 10, 0x10000);
        expect_allocated(colours.pixels, 400);
    }
}

TEST(Image, RenderFlagsReplaceOnlyNoDitherAndBlendBackground) {
    // 0x8 becomes 0x10008 at construction; of the flags set, only 0x4 and 0x10 get through, so
    // 0xFFFFFFFF gives the same 0x1001C as 0x14.
    struct row {
        uint32_t set, want;
    } rows[] = {{0x14, 0x1001C}, {0, 0x10008}, {0xFFFFFFFF, 0x1001C}, {0x10, 0x10018}};
    for (const row& r : rows) {
        GrImage image(2, 2, 0x8);
        image.setRenderFlags(r.set);
        EXPECT_EQ(image.flags, r.want) << std::hex << r.set;
        // Turns both bits on first, so that the next call has to clear them too: 0 must lead back
        // to 0x10008.
        image.setRenderFlags(0x14);
        image.setRenderFlags(r.set);
        EXPECT_EQ(image.flags, r.want) << "from 0x1001c, " << std::hex << r.set;
    }
}

TEST(Image, ARecordOverTheCallersBuffersFreesNothingOnceDetached) {
    static uint8_t pixels[16], alpha[4];
    {
        GrImage image(2, 2, pixels, alpha, 0x8);
        // This constructor completes the flags as well: 0x8 brings 0x10000 with it.
        EXPECT_EQ(image.flags, 0x10008u);
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.alpha, alpha);
        image.detach();
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.alpha, nullptr);
    }  // freeing a static buffer here would be caught by the sanitizer
    SUCCEED();
}

TEST(Bitmap, RowsAreWholeBytesWithBitZeroLeftmost) {
    GrBitmap bitmap(9, 4);
    EXPECT_EQ(bitmap.width, 9);
    EXPECT_EQ(bitmap.height, 4);
    EXPECT_EQ(bitmap.rowBytes(), 2);
    // 9 pixels need two bytes, so 4 rows take 8, and the three spare bytes make 11.
    expect_allocated(bitmap.bits, 2 * 4 + 3);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bitmap.bits[i], 0);
    uint8_t data[8] = {};
    data[3] = 0x01;  // row 1, second byte, bit 0
    bitmap.setBits(data);
    for (int y = 0; y < 4; ++y) {
        // Byte 3 is 1 * 2 + 8 / 8, so only pixel 8 of row 1 may be set.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(bitmap.pixel(x, y), x == 8 && y == 1) << x << "," << y;
    }
    data[3] = 0;
    data[2] = 0x80;  // row 1, first byte, bit 7: pixel 7
    bitmap.setBits(data);
    EXPECT_TRUE(bitmap.pixel(7, 1));
    EXPECT_FALSE(bitmap.pixel(0, 1));
}

// Unlike an image, which keeps the sides it was given, a bitmap reports 0 x 0.
TEST(Bitmap, ASideBelowOneGivesAnEmptyBitmap) {
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 2}}) {
        GrBitmap bitmap(w, h);
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_EQ(bitmap.height, 0);
        EXPECT_EQ(bitmap.bits, nullptr);
    }
}

}  // namespace
