// Cursors become sprites of the graphics layer: stock pictures with a mask,
// two-tone custom cursors with a mask, PNG cursors blended by their alpha,
// and the stock picture of a PNG cursor on a 16-colour screen.
#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "toolkit/FXCursor.h"
#include "toolkit/fxcursorart.h"
#include "toolkit/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using drawtest::open_app;

// Valid only after create(): id() is untyped and is dereferenced here without a check, so tests
// assert that it is not null where creation itself is in question.
GrCursor& sprite_of(const FXCursor& c) { return *static_cast<GrCursor*>(c.id()); }

// Copies whole rows, padding included, with an explicit length, so zero bytes do not end the
// string. The mask must exist, which rules out cursors that blend by alpha.
std::string mask_bits(const GrCursor& c) {
    return std::string(reinterpret_cast<const char*>(c.mask->bits), size_t(c.mask->rowBytes()) * c.mask->height);
}

std::string sprite_pixels(const GrCursor& c) {
    return std::string(reinterpret_cast<const char*>(c.sprite->pixels),
                       size_t(c.sprite->width) * c.sprite->height * c.sprite->pixelBytes());
}

TEST(Cursors, StockCustomAndPNGCursorsBecomeSprites) {
    open_app env("16");
    // 32 rows of 4 bytes, one bit a pixel. The same array serves as source and mask, at the
    // largest size that create() accepts.
    static FXuchar bits[32 * 4] = {};
    FXCursor big(&env.app, bits, bits, 32, 32, 1, 1);
    big.create();
    ASSERT_NE(big.id(), nullptr);
    EXPECT_NE(sprite_of(big).mask, nullptr) << "a custom cursor has a mask";

    FXCursor arrow(&env.app, CURSOR_ARROW), rarrow(&env.app, CURSOR_RARROW);
    arrow.create();
    rarrow.create();
    EXPECT_EQ(arrow.getHotX(), 0);
    EXPECT_EQ(arrow.getHotY(), 0);
    EXPECT_EQ(arrow.getWidth(), 11);
    EXPECT_EQ(arrow.getHeight(), 19);
    ASSERT_NE(sprite_of(arrow).mask, nullptr) << "a stock cursor has a mask";
    EXPECT_EQ(mask_bits(sprite_of(arrow)), mask_bits(sprite_of(rarrow))) << "shape 1 is shape 2's picture";
    EXPECT_EQ(sprite_pixels(sprite_of(arrow)), sprite_pixels(sprite_of(rarrow)));
    EXPECT_EQ(sprite_of(arrow).hotX, 0);

    // The picture's blanks are transparent, its marks are not.
    const char* picture = fxStockCursorArt[CURSOR_RARROW].picture;
    GrBitmap& mask = *sprite_of(arrow).mask;
    // The picture is one run of characters without line ends, 11 to a row, so (2, 1) is character
    // 13.
    for (FXint y = 0; y < 19; ++y)
        for (FXint x = 0; x < 11; ++x)
            EXPECT_EQ(mask.pixel(x, y), picture[y * 11 + x] != ' ') << x << "," << y;

    FXCursor* text = env.app.getDefaultCursor(DEF_TEXT_CURSOR);
    text->create();
    ASSERT_NE(text->id(), nullptr);
    EXPECT_EQ(sprite_of(*text).mask, nullptr) << "a PNG cursor blends by its alpha";
    EXPECT_EQ(sprite_of(*text).sprite->width, 10);
    EXPECT_EQ(sprite_of(*text).sprite->height, 25);
    EXPECT_EQ(sprite_of(*text).hotX, 3);
    EXPECT_NE(sprite_of(*text).sprite->alpha, nullptr);
}

TEST(Cursors, EveryDefaultCursorIsCreated) {
    open_app env("16");
    for (FXint i = 0; i < DEF_CURSOR_COUNT; ++i) {
        FXCursor* c = env.app.getDefaultCursor(i);
        c->create();
        ASSERT_NE(c->id(), nullptr) << i;
        // The stock entries share one expected hot spot, the 6 also checked for the hourglass
        // below; the others bring theirs in the table.
        EXPECT_EQ(sprite_of(*c).hotX, fxDefaultCursorArt[i].kind == FXCURSORART_STOCK ? 6 : fxDefaultCursorArt[i].hotx)
            << i;
    }
    env.app.getWaitCursor()->create();
    EXPECT_EQ(sprite_of(*env.app.getWaitCursor()).sprite->width, 20);
}

TEST(Cursors, APNGCursorOnA16ColourScreenShowsItsStockPicture) {
    // 4 bits a pixel give the 16 colours on which the PNG is replaced by its stock picture.
    open_app env("4", 320, 200);
    FXCursor* wait = env.app.getWaitCursor();
    wait->create();
    ASSERT_NE(wait->id(), nullptr);
    GrCursor& s = sprite_of(*wait);
    ASSERT_NE(s.mask, nullptr) << "a masked sprite";
    EXPECT_EQ(s.sprite->width, 13) << "the hourglass";
    EXPECT_EQ(s.sprite->height, 22);
    EXPECT_EQ(s.hotX, 6);
    EXPECT_EQ(s.hotY, 11);
    EXPECT_EQ(wait->getSource(), nullptr) << "the PNG pixels are dropped";
    // Built directly from the stock shape for comparison: the replaced cursor must carry the same
    // mask, byte for byte.
    FXCursor hourglass(&env.app, CURSOR_WATCH);
    hourglass.create();
    EXPECT_EQ(mask_bits(s), mask_bits(sprite_of(hourglass)));
}

TEST(CursorDeath, OversizedOrIncompleteCursorsAreFatal) {
    // In this style each death statement runs in a freshly started copy of the test program, not
    // in a plain fork of this process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Large enough for each case: 33 pixels need 5 bytes a row, so 8 rows take 40 of the 64. As
    // PNG data the zeros lack the signature, so decoding yields no source.
    static FXuchar bits[64] = {};
    EXPECT_DEATH(
        {
            open_app env("16");
            FXCursor wide(&env.app, bits, bits, 33, 8, 0, 0);
            wide.create();
        },
        "^FXCursor::create: cursor exceeds maximum size of 32x32 pixels\n");
    EXPECT_DEATH(
        {
            open_app env("16");
            FXCursor half(&env.app, bits, nullptr, 8, 8, 0, 0);
            half.create();
        },
        "^FXCursor::create: cursor needs both source and mask\\.\n");
    EXPECT_DEATH(
        {
            open_app env("16");
            FXPNGCursor broken(&env.app, bits, sizeof(bits), CURSOR_ARROW, 0, 0);
            broken.create();
        },
        "FXPNGCursor::create: cursor needs source\\.\n");
}

}  // namespace
