// Rectangles and regions: the rectangle's 16-bit arithmetic and the
// region's operators over the graphics layer's band regions, the latter
// checked against a pixel-by-pixel model.
#include "toolkit/FXRectangle.h"
#include "toolkit/FXRegion.h"
#include "toolkit/fox/FXMemoryStream.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace {

::testing::AssertionResult sameRect(const FXRectangle& a, FXshort x, FXshort y, FXshort w, FXshort h) {
    // The expected values are FXshort like the fields, so both sides have the same 16-bit range; a
    // mismatch reports all four numbers, not just the one that differs.
    if (a == FXRectangle(x, y, w, h)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << ") instead of (" << x << ", " << y
           << ", " << w << ", " << h << ")";
}

TEST(Rectangle, Arithmetic) {
    FXRectangle a(0, 0, 10, 10), far(20, 20, 5, 5);
    // The left edge is max(0, 20) = 20 and the right edge min(10, 25) = 10, so the width is 10 -
    // 20 = -10; the height goes the same way.
    EXPECT_TRUE(sameRect(a * far, 20, 20, -10, -10)) << "the operator keeps the empty result's extent";
    FXRectangle b = a;
    b *= far;
    EXPECT_TRUE(sameRect(b, 0, 0, 0, 0)) << "in place, an empty result is all zero";
    b = a;
    EXPECT_TRUE(sameRect(b.intersect(FXRectangle(5, -5, 10, 10)), 5, 0, 5, 5));

    // One zero side is enough to make a rectangle empty, even with a height of 4.
    FXRectangle empty(3, 3, 0, 4), small(5, 5, 2, 2);
    FXRectangle c = empty;
    c += small;
    EXPECT_TRUE(sameRect(c, 5, 5, 2, 2)) << "an empty side becomes the other";
    c += empty;
    EXPECT_TRUE(sameRect(c, 5, 5, 2, 2)) << "an empty other changes nothing";
    // x runs from min(5, 0) = 0 to max(7, 1) = 7 and y from min(5, 6) = 5 to max(7, 16) = 16,
    // hence 7 by 11.
    c += FXRectangle(0, 6, 1, 10);
    EXPECT_TRUE(sameRect(c, 0, 5, 7, 11));
    EXPECT_TRUE(sameRect(empty + small, 3, 3, 4, 4)) << "the operator takes empty sides as they are";

    FXRectangle g(10, 10, 10, 10);
    // The margins come as left, right, top, bottom: x = 10 - 1, y = 10 - 3, w = 10 + 1 + 2, h = 10
    // + 3 + 4. The calls change g itself, so each line starts from the result of the one before.
    EXPECT_TRUE(sameRect(g.grow(1, 2, 3, 4), 9, 7, 13, 17));
    EXPECT_TRUE(sameRect(g.shrink(1, 2, 3, 4), 10, 10, 10, 10));
    EXPECT_TRUE(sameRect(g.grow(2), 8, 8, 14, 14));
    // With two arguments the first is the horizontal margin and the second the vertical one, each
    // taken off both sides: w = 14 - 2 and h = 14 - 6.
    EXPECT_TRUE(sameRect(g.shrink(1, 3), 9, 11, 12, 8));
    EXPECT_TRUE(sameRect(g.grow(1, 3), 8, 8, 14, 14));
    EXPECT_TRUE(sameRect(g.shrink(2), 10, 10, 10, 10));

    FXRectangle edge(32760, -32768, 10, 10);
    // The top edge moves from -32768 to -32769, which does not fit and comes out as 32767; the
    // height still grows to 11.
    EXPECT_TRUE(sameRect(edge.grow(0, 0, 1, 0), 32760, 32767, 10, 11)) << "16-bit fields wrap";
}

TEST(Rectangle, StreamForm) {
    FXMemoryStream out;
    ASSERT_TRUE(out.open(nullptr, 0, FXStreamSave));
    out << FXRectangle(0x0102, -2, 0x7FFF, 0);
    FXuchar* data = nullptr;
    FXuint size = 0;
    // The buffer now belongs to the test. The loading stream below reads from it directly, so it
    // is freed after that stream is closed.
    out.takeBuffer(data, size);
    out.close();
    ASSERT_EQ(size, 8u);
    // Four 16-bit fields in the order x, y, w, h, low byte first: 0x0102 is 02 01 and -2 is FE FF.
    const FXuchar expected[8] = {0x02, 0x01, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(data[i], expected[i]) << "byte " << i;

    FXMemoryStream in;
    ASSERT_TRUE(in.open(data, size, FXStreamLoad));
    FXRectangle back;
    in >> back;
    EXPECT_EQ(in.status(), FXStreamOK);
    EXPECT_TRUE(sameRect(back, 0x0102, -2, 0x7FFF, 0));
    in.close();
    std::free(data);
}

TEST(Region, Basics) {
    EXPECT_TRUE(FXRegion().empty());
    EXPECT_TRUE(FXRegion(0, 0, 0, 5).empty());
    EXPECT_TRUE(FXRegion(0, 0, 5, -1).empty());

    FXRegion r(0, 0, 10, 10);
    EXPECT_FALSE(r.empty());
    EXPECT_TRUE(r.contains(9, 9));
    EXPECT_FALSE(r.contains(10, 10));
    // The four-argument form tests a rectangle by its corners: 0 + 9 = 9 is still inside, 0 + 10 =
    // 10 is not.
    EXPECT_TRUE(r.contains(0, 0, 9, 9));
    EXPECT_FALSE(r.contains(0, 0, 10, 10)) << "the far corner (x + w, y + h) must lie inside";
    EXPECT_TRUE(sameRect(r.bounds(), 0, 0, 10, 10));
    EXPECT_TRUE(sameRect(FXRegion().bounds(), 0, 0, 0, 0));
    EXPECT_TRUE(sameRect(FXRegion(FXRectangle(3, 4, 5, 6)).offset(-3, 1).bounds(), 0, 5, 5, 6));

    FXRegion a(0, 0, 10, 10), b(5, 0, 10, 10);
    FXRegion x = a ^ b;
    // The columns 5 to 9 are in both regions and drop out, leaving 0 to 4 and 10 to 14. The loops
    // go one pixel past each side to catch an edge that is off by one.
    for (int y = -1; y <= 10; ++y)
        for (int xx = -1; xx <= 15; ++xx) {
            bool inside = y >= 0 && y <= 9 && ((xx >= 0 && xx <= 4) || (xx >= 10 && xx <= 14));
            EXPECT_EQ(bool(x.contains(xx, y)), inside) << xx << ", " << y;
        }
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(FXRegion(0, 0, 10, 10) == FXRegion(0, 0, 10, 5) + FXRegion(0, 5, 10, 5))
        << "same area, other bands";

    FXRegion copy(a);
    copy -= a;
    EXPECT_TRUE(copy.empty());
    EXPECT_FALSE(a.empty()) << "copies own their bands";
    copy = b;
    // Source and target are the same object here, so the operator must not destroy its operand
    // before it has read it.
    copy ^= copy;
    EXPECT_TRUE(copy.empty());
    copy = a;
    const FXRegion& alias = copy;
    copy = alias;
    EXPECT_TRUE(copy == a);
}

// A region as a 64 x 64 bitmap.
using Pixels = std::bitset<64 * 64>;

Pixels pixelsOf(const FXRegion& r) {
    Pixels p;
    // Pixel (x, y) is bit y * 64 + x. Asking point by point makes the result independent of how
    // the region is cut into bands; whatever lies outside the square is not seen.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) p[size_t(y * 64 + x)] = r.contains(x, y);
    return p;
}

// A few random rectangles inside the square, some empty.
FXRegion randomRegion(std::mt19937& rng, Pixels& model) {
    std::uniform_int_distribution<int> pos(0, 63), size(-2, 30), count(0, 4);
    FXRegion r;
    model.reset();
    for (int n = count(rng); n > 0; --n) {
        // Sizes are clipped to the square: at x = 50 a width of 30 becomes 14. Widths and heights
        // from -2 to 0 are left in on purpose: the region must treat them as empty, and the
        // model's loops then paint nothing.
        int x = pos(rng), y = pos(rng), w = std::min(size(rng), 64 - x), h = std::min(size(rng), 64 - y);
        r += FXRegion(x, y, w, h);
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) model[size_t(yy * 64 + xx)] = true;
    }
    return r;
}

TEST(Region, OperatorsAgreeWithAPixelModel) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(142);
    for (int round = 0; round < 300; ++round) {
        Pixels pa, pb;
        FXRegion a = randomRegion(rng, pa), b = randomRegion(rng, pb);
        // The inputs must match their models first, or the comparisons of the results below would
        // mean nothing.
        ASSERT_EQ(pixelsOf(a), pa);
        EXPECT_EQ(pixelsOf(a + b), pa | pb) << round;
        EXPECT_EQ(pixelsOf(a * b), pa & pb) << round;
        EXPECT_EQ(pixelsOf(a - b), pa & ~pb) << round;
        EXPECT_EQ(pixelsOf(a ^ b), pa ^ pb) << round;
        EXPECT_EQ(bool(a == b), pa == pb) << round;
        EXPECT_EQ(bool(a.empty()), pa.none()) << round;
        // What a has alone and what it shares with b must join to a again, whatever bands the
        // pieces bring along.
        EXPECT_TRUE(a - b + (a * b) == a) << round;

        // The in-place operators are checked apart from the binary ones, each on a fresh copy of
        // a.
        FXRegion c = a;
        c ^= b;
        EXPECT_EQ(pixelsOf(c), pa ^ pb) << round;
        c = a;
        c *= b;
        EXPECT_EQ(pixelsOf(c), pa & pb) << round;

        // Bounds are the model's bounding box.
        FXRectangle bounds = a.bounds();
        // The limits start inverted so that the first pixel sets them all. x2 and y2 are
        // exclusive: a lone pixel (3, 7) gives 3, 7, 4, 8 and so a 1 by 1 box.
        int x1 = 64, y1 = 64, x2 = 0, y2 = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (pa[size_t(y * 64 + x)])
                    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x + 1),
                    y2 = std::max(y2, y + 1);
        // Without pixels the limits stay inverted and would give a width of 0 - 64, so the empty
        // region is compared with zeros instead.
        if (pa.none())
            EXPECT_TRUE(sameRect(bounds, 0, 0, 0, 0));
        else
            EXPECT_TRUE(sameRect(bounds, FXshort(x1), FXshort(y1), FXshort(x2 - x1), FXshort(y2 - y1)))
                << round;
    }
}

}  // namespace
