/*
 * Checks a bitmap of 32-bit words through its single-bit calls, its range call and its resizing.
 * Range results are read back bit by bit with Test and compared with a plain model, so a wrong
 * mask at the edge of a word shows up. Indexes out of range must throw one common error text.
 */
#include "resizer/library/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "resizer/library/error.h"

namespace resizer {
namespace {

const char kIndexError[] = "Internal error: invalid bitmap index in library/bitmap";

std::vector<bool> Bits(const Bitmap& b) {
    std::vector<bool> out;
    for (std::uint32_t i = 0; i < b.count(); ++i) out.push_back(b.Test(i));
    return out;
}

TEST(BitmapTest, SetRangeTouchesExactlyTheRange) {
    Bitmap b;
    b.Resize(24);
    b.SetRange(3, 21, true);
    for (std::uint32_t i = 0; i < 24; ++i) EXPECT_EQ(b.Test(i), i >= 3 && i < 21) << i;
    try {
        b.SetRange(0, 25, true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.text(), kIndexError);
    }
    b.SetRange(30, 25, true);  // first at or beyond end: nothing, not even the bound test
    b.SetRange(40, 40, false);
    EXPECT_EQ(b.Test(2), false);
}

// SetRange against a bit-by-bit model, both values over a patterned start,
// around byte and word boundaries.
TEST(BitmapTest, SetRangeMatchesBitByBitModel) {
    const std::uint32_t points[] = {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65};
    for (std::uint32_t count : {8u, 31u, 32u, 33u, 64u, 65u, 100u}) {
        for (std::uint32_t first : points) {
            for (std::uint32_t end : points) {
                // An end past count would throw, so it is left out. A first beyond end stays in,
                // even past count (first 65, end 0, count 8): the call and the model loop both do
                // nothing.
                if (end > count) continue;
                for (bool value : {true, false}) {
                    Bitmap b;
                    b.Resize(count);
                    std::vector<bool> model(count);
                    // Every third bit starts out set, so setting and clearing both have bits to
                    // change, and the bits outside the range hold both values.
                    for (std::uint32_t i = 0; i < count; ++i)
                        if (i % 3 == 0) {
                            b.Set(i);
                            model[i] = true;
                        }
                    b.SetRange(first, end, value);
                    for (std::uint32_t i = first; i < end; ++i) model[i] = value;
                    ASSERT_EQ(Bits(b), model)
                        << "count " << count << " [" << first << "," << end << ") " << value;
                }
            }
        }
    }
}

TEST(BitmapTest, IndexAtCountIsAnInternalError) {
    Bitmap b;
    b.Resize(33);
    b.Set(32);
    EXPECT_TRUE(b.Test(32));
    b.Clear(32);
    EXPECT_FALSE(b.Test(32));
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. Index 33 falls inside the second word, so only a comparison with count can
    // reject it.
    for (auto call : {+[](Bitmap& m) { (void)m.Test(33); }, +[](Bitmap& m) { m.Set(33); },
                      +[](Bitmap& m) { m.Clear(33); }}) {
        try {
            call(b);
            // Unlike FAIL this does not return, so the remaining calls are still tried.
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.text(), kIndexError);
        }
    }
}

TEST(BitmapTest, ResizeClearsAndSizesTheWords) {
    Bitmap b;
    b.Resize(40);
    EXPECT_EQ(b.words(), 2u);
    b.SetRange(0, 40, true);
    b.Resize(40);
    for (std::uint32_t i = 0; i < 40; ++i) EXPECT_FALSE(b.Test(i));
    b.Resize(0);
    EXPECT_EQ(b.count(), 0u);
    EXPECT_EQ(b.data(), nullptr);
}

}  // namespace
}  // namespace resizer
