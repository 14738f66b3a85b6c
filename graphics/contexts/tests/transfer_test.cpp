// Image transfer on every member: block copies both ways, masked copies,
// and the Direct operations' cuts.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/images/bitmap.h"

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;

// An image in the member's own pixel layout, each pixel a value of its
// position that the format keeps whole.
struct layout_image {
    // The image is laid over the vector's memory, so set() and get() reach the same bytes that the
    // context under test copies.
    layout_image(int32_t w, int32_t h, int bytes, uint32_t mask)
        : bpp(bytes), keep(mask), buffer(size_t(w) * h * bytes), image(w, h, buffer.data(), nullptr, 0) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) set(x, y, value(x, y));
    }
    // The vector owns the pixels, so the image lets go of them before both members are destroyed.
    ~layout_image() { image.detach(); }
    // The factor counts positions, and a row down counts as seven columns: (0, 0) gives
    // 0x01030507, (1, 0) gives 0x02060A0E and (0, 1) gives 0x08182838, before keep drops the bits
    // the format cannot hold.
    uint32_t value(int32_t x, int32_t y) const { return (0x01030507u * uint32_t(1 + x + 7 * y)) & keep; }
    // The low byte goes first, whatever the host's own byte order: at three bytes 0x030507 is
    // stored as 07, 05, 03. get() puts it together the same way.
    void set(int32_t x, int32_t y, uint32_t v) {
        for (int i = 0; i < bpp; ++i) buffer[(size_t(y) * image.width + x) * bpp + i] = uint8_t(v >> (8 * i));
    }
    uint32_t get(int32_t x, int32_t y) const {
        uint32_t v = 0;
        for (int i = 0; i < bpp; ++i)
            v |= uint32_t(buffer[(size_t(y) * image.width + x) * bpp + i]) << (8 * i);
        return v;
    }
    int bpp;
    uint32_t keep;
    // Declared before image, because members are built in this order and image takes
    // buffer.data().
    std::vector<uint8_t> buffer;
    GrImage image;
};

template <class Ctx>
layout_image image_for(target& t, int32_t w, int32_t h) {
    return layout_image(w, h, Ctx::bytes, t.valueMask());
}

// With the origin at (2, 1) the put lands on columns 7 to 13 and rows 4 to 8 of the surface, its
// corner showing image pixel (4, 2). The 7 by 5 pixels reach image column 10 and row 6, still
// inside the 12 by 8 image.
TEST(Transfer, PutAndGetCopyBlocks) {
    for_each_member(40, 24, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        layout_image src(12, 8, Ctx::bytes, t.valueMask());
        ctx.setOrigin(2, 1);
        ctx.putImage(GrRect{5, 3, 12, 8}, src.image, 4, 2);
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (x >= 7 && x < 14 && y >= 4 && y < 9) {
                    ASSERT_EQ(t.raw(x, y), src.value(x - 7 + 4, y - 4 + 2)) << x << "," << y;
                }
        if constexpr (!Ctx::is_planar) {
            layout_image back(12, 8, Ctx::bytes, t.valueMask());
            // Zeros mark what getImage() leaves alone: the same rectangle and offset bring the
            // pixels back to their places in src, and the rest of back must still be 0.
            std::fill(back.buffer.begin(), back.buffer.end(), 0);
            ctx.getImage(GrRect{5, 3, 12, 8}, back.image, 4, 2);
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 12; ++x)
                    EXPECT_EQ(back.get(x, y), x >= 4 && x < 11 && y >= 2 && y < 7 ? src.value(x, y) : 0u);
            // With a clip over the left half only the left half is read.
            GrRegion left;
            // The clip is relative to the origin too: 0..8 becomes 2..10 on the surface. The read
            // below starts at surface column 6, so columns 6 to 9 arrive in back and the others
            // stay 0.
            left.setRect(GrRect{0, 0, 8, 20});
            ctx.setClipRegion(left);
            std::fill(back.buffer.begin(), back.buffer.end(), 0);
            ctx.getImage(GrRect{4, 3, 12, 8}, back.image, 0, 0);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    EXPECT_EQ(back.get(x, y), x < 4 ? t.raw(x + 6, y + 4) : 0u) << x << "," << y;
        }
    });
}

TEST(Transfer, MaskedPutsCopyExactlyTheOneBits) {
    for_each_member(32, 16, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        layout_image src(10, 6, Ctx::bytes, t.valueMask());
        // narrow is one column short of the image; the put with it must write nothing at all, not
        // even the part it covers.
        GrBitmap mask(10, 6), narrow(9, 6);
        // Row 0 gets its bits at x = 0, 4 and 8; x = 8 is bit 0 of the row's second byte.
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 10; ++x)
                if ((x * 3 + y) % 4 == 0) mask.bits[y * mask.rowBytes() + x / 8] |= uint8_t(1 << (x & 7));
        std::vector<uint32_t> before = grid(t);
        ctx.putImageMasked(GrRect{3, 2, 13, 8}, src.image, narrow, 0, 0);
        EXPECT_EQ(grid(t), before);
        ctx.putImageMasked(GrRect{3, 2, 13, 8}, src.image, mask, 0, 0);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                bool inside = x >= 3 && x < 13 && y >= 2 && y < 8;
                bool one = inside && mask.pixel(x - 3, y - 2);
                ASSERT_EQ(t.raw(x, y), one ? src.value(x - 3, y - 2) : before[size_t(y) * 32 + x])
                    << x << "," << y;
            }
    });
}

TEST(Transfer, DirectPutsAreCutToTheSurfaceAndTheImageNeverMovingTheImagePosition) {
    for_each_member(40, 16, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        layout_image src(30, 10, Ctx::bytes, t.valueMask());
        ctxtest::bracket_recorder recorder;
        // target is the rectangle asked for, (ix, iy) the image corner, and written what must
        // remain after the cuts; an empty written stands for a put that does nothing.
        struct cut {
            GrRect target;
            int32_t ix, iy;
            GrRect written;
        } cuts[] = {
            // 10 columns past the right edge: the last 10 left out.
            {GrRect{30, 0, 50, 4}, 2, 1, GrRect{30, 0, 40, 4}},
            // Wider than image width - ix: cut there.
            {GrRect{0, 5, 20, 7}, 22, 0, GrRect{0, 5, 8, 7}},
            // Cut at the left and top edges: (ix, iy) still names the corner.
            {GrRect{-3, -2, 5, 3}, 4, 4, GrRect{0, 0, 5, 3}},
            {GrRect{41, 0, 50, 4}, 0, 0, GrRect{}},
        };
        for (const cut& c : cuts) {
            SCOPED_TRACE(testing::Message() << c.target.x1 << "," << c.target.y1);
            // Taken afresh for each case, as the pixels of earlier cases stay on the surface.
            std::vector<uint32_t> before = grid(t);
            ctx.putImageDirect(c.target, src.image, c.ix, c.iy);
            point_set expect;
            for (int32_t y = c.written.y1; y < c.written.y2; ++y)
                for (int32_t x = c.written.x1; x < c.written.x2; ++x) {
                    // In the third case target.x1 is -3, yet column 0 must show image column 4,
                    // not 7: max() with 0 keeps the cut columns out of the sum.
                    EXPECT_EQ(t.raw(x, y), src.value(c.ix + x - std::max(c.target.x1, 0),
                                                     c.iy + y - std::max(c.target.y1, 0)));
                    // A pixel written with the value it already had is no difference to before, so
                    // it is left out of the expected set.
                    if (t.raw(x, y) != before[size_t(y) * 40 + x]) expect.insert({x, y});
                }
            EXPECT_EQ(changed(t, before), expect);
        }
        // The recorder has listened through all four puts: Direct operations must not open a
        // cursor bracket.
        EXPECT_TRUE(recorder.hides.empty());
    });
}

TEST(Transfer, ScreenPutsTakeTheBracketEvenWhenTheClipMisses) {
    ctxtest::for_each_screen_member(32, 16, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        layout_image src(4, 4, Ctx::bytes, t.valueMask());
        GrRegion clip;
        // The clip begins at column 20 and the put ends before column 4, so nothing is left to
        // write; the bracket must still open once, with empty bounds, and close once.
        clip.setRect(GrRect{20, 0, 32, 16});
        ctx.setClipRegion(clip);
        ctxtest::bracket_recorder recorder(&screen.device);
        // Cleared right before the put, so that entry 0 of the port writes is the put's own.
        screen.device.clear_log();
        ctx.putImage(GrRect{0, 0, 4, 4}, src.image, 0, 0);
        // A wrong count ends the test here, before hides[0] is read.
        ASSERT_EQ(recorder.hides.size(), 1u);
        EXPECT_EQ(recorder.hides[0].bounds, (GrRect{}));
        EXPECT_EQ(recorder.shows.size(), 1u);
        if constexpr (Ctx::is_planar) {
            EXPECT_EQ(screen.device.log().port_writes.at(0).value, 0x0205);
        }
    });
}

// The clipped transfers trust the caller to keep the rectangle at (ix, iy)
// inside the image; test builds stop a caller that does not.
TEST(TransferDeathTest, ARectanglePastTheImageStopsATestBuild) {
    std::vector<uint32_t> pixels(4 * 4), other(4 * 4, 7);
    GrImage target(4, 4, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, gr_image_rgb);
    GrImage image(4, 4, reinterpret_cast<uint8_t*>(other.data()), nullptr, gr_image_rgb);
    std::unique_ptr<GrContext> c(gr_make_image_context_rgb(target));
    // Four columns from ix = 1 would need image column 4, but the last is 3; the next call asks
    // for five rows of a four-row image. EXPECT_DEATH runs the call in a child process, so pixels
    // here stays unchanged.
    EXPECT_DEATH(c->putImage(GrRect{0, 0, 4, 4}, image, 1, 0), "");
    EXPECT_DEATH(c->getImage(GrRect{0, 0, 2, 5}, image, 0, 0), "");
    c->putImage(GrRect{0, 0, 3, 4}, image, 1, 0);  // inside: fine
    // Column 2 is the rectangle's last and comes from image column 3, the last one there is.
    EXPECT_EQ(pixels[2], 7u);
    target.detach();
    image.detach();
}

}  // namespace
