// Device contexts on images and on bare windows of a 32-bit stand-in
// screen: exact pixels for each operation, and the fatal misuse.
#include "toolkit/FXBitmap.h"
#include "toolkit/FXDC.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using drawtest::open_app;

constexpr FXint W = 16, H = 12;
// Red sits in the low byte and blue in the third, so red is 0x0000FF, not the 0xFF0000 of web
// colours.
constexpr FXColor black = 0, white = 0xFFFFFF, red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;

// The colours of a W x H area as the context reads them.
std::vector<FXColor> snapshot(FXDCWindow& dc) {
    // Filled row by row, which makes the index y * W + x; differing() depends on that order. The
    // mask drops the top byte so that alpha cannot make equal colours differ.
    std::vector<FXColor> out;
    for (FXint y = 0; y < H; ++y)
        for (FXint x = 0; x < W; ++x) out.push_back(dc.readPixel(x, y) & 0xFFFFFF);
    return out;
}

// Pixels that differ from the colour, as "x,y" texts.
std::vector<std::string> differing(FXDCWindow& dc, FXColor from) {
    std::vector<std::string> out;
    std::vector<FXColor> s = snapshot(dc);
    // Turns the index back into a place: 17 gives x = 17 % 16 = 1 and y = 17 / 16 = 1.
    for (FXint i = 0; i < W * H; ++i)
        if (s[size_t(i)] != from) out.push_back(std::to_string(i % W) + "," + std::to_string(i / W));
    return out;
}

// Puts back the plain function and the solid style before filling, since an inverting or stippled
// fill would not leave an even area. The clip and the origin are not reset, so a caller that
// changed them has to undo that first. Afterwards the foreground is the colour given.
void clear(FXDCWindow& dc, FXColor colour) {
    dc.setFunction(BLT_SRC);
    dc.setFillStyle(FILL_SOLID);
    dc.setForeground(colour);
    dc.fillRectangle(0, 0, W, H);
}

// Each case runs on a fresh context over a black area.
struct pixel_case {
    const char* name;
    // Gets a context that clear() has just used, so the foreground is black until the case sets
    // another.
    std::function<void(FXDCWindow&)> draw;
    // May be in any order, as run_cases() sorts it, but must name each pixel once, since
    // duplicates are not removed.
    std::vector<std::string> changed;  // pixels that are no longer black
};

// w and h count pixels. Each cell is tested once, so a corner is listed once although it lies on
// two sides: 4 x 3 gives 10 entries.
std::vector<std::string> box_border(FXint x0, FXint y0, FXint w, FXint h) {
    std::vector<std::string> out;
    for (FXint y = y0; y < y0 + h; ++y)
        for (FXint x = x0; x < x0 + w; ++x)
            if (x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1)
                out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

// x1 and y1 are the first column and row outside, so (2, 4, 7, 5) is the five pixels 2 to 6 of row
// 4.
std::vector<std::string> area(FXint x0, FXint y0, FXint x1, FXint y1) {
    std::vector<std::string> out;
    for (FXint y = y0; y < y1; ++y)
        for (FXint x = x0; x < x1; ++x) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::vector<std::string> keyed;
    // Row-major order, as differing() lists them.
    std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
        // Compares numbers, as plain text order would put "10,0" before "2,0". stoi stops at the
        // comma, so "3,2" becomes 2 * 1000 + 3 = 2003. Rows stay apart as long as x is below 1000.
        auto key = [](const std::string& s) {
            int x = std::stoi(s), y = std::stoi(s.substr(s.find(',') + 1));
            return y * 1000 + x;
        };
        return key(a) < key(b);
    });
    return v;
}

std::vector<pixel_case> pixel_cases() {
    std::vector<pixel_case> cases;
    // Inverting twice gives black again, so a corner drawn by two sides would be missing from the
    // result. The 3 and 2 passed are distances to the far edges, which makes the outline 4 x 3
    // pixels.
    cases.push_back({"drawRectangle under the inverting function touches each border pixel once",
                     [](FXDCWindow& dc) {
                         dc.setFunction(BLT_NOT_DST);
                         dc.drawRectangle(0, 0, 3, 2);
                     },
                     box_border(0, 0, 4, 3)});
    cases.push_back({"fillRectangles inverts the overlap of two rectangles once",
                     [](FXDCWindow& dc) {
                         dc.setFunction(BLT_NOT_DST);
                         // The two squares share the four pixels from (2, 2) to (3, 3). Filled one
                         // after the other they would be inverted back to black there.
                         FXRectangle r[2] = {{0, 0, 4, 4}, {2, 2, 4, 4}};
                         dc.fillRectangles(r, 2);
                     },
                     [] {
                         // The union in three bands that do not meet: 8 pixels above, 12 in the
                         // middle and 8 below, 28 in all, which is 16 + 16 - 4.
                         std::vector<std::string> u = area(0, 0, 4, 2);
                         for (FXint y = 2; y < 4; ++y)
                             for (FXint x = 0; x < 6; ++x) u.push_back(std::to_string(x) + "," + std::to_string(y));
                         std::vector<std::string> rest = area(2, 4, 6, 6);
                         u.insert(u.end(), rest.begin(), rest.end());
                         return u;
                     }()});
    cases.push_back({"drawLines with one point draws nothing",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         // A line needs two points, so a single one makes no segment, not even a
                         // dot.
                         FXPoint p{3, 3};
                         dc.drawLines(&p, 1);
                     },
                     {}});
    cases.push_back({"drawPointsRel takes each point from the one before",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         // The first point counts from the origin and the second from the first:
                         // (5 + 1, 5 + 0) = (6, 5).
                         FXPoint p[2] = {{5, 5}, {1, 0}};
                         dc.drawPointsRel(p, 2);
                     },
                     {"5,5", "6,5"}});
    cases.push_back({"a line width of 3 still draws a one-pixel line",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         dc.setLineWidth(3);
                         // Both ends are drawn, so the line covers x 2 to 6. Three rows would show
                         // up as extra pixels in rows 3 and 5.
                         dc.drawLine(2, 4, 6, 4);
                     },
                     area(2, 4, 7, 5)});
    cases.push_back({"fill style stippled with the gray pattern sets every other pixel",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         dc.setStipple(STIPPLE_GRAY);
                         dc.setFillStyle(FILL_STIPPLED);
                         // The pattern sets a pixel where x + y is even, which gives two in each
                         // row of four, shifted by one in the second row.
                         dc.fillRectangle(0, 0, 4, 2);
                     },
                     {"0,0", "2,0", "1,1", "3,1"}});
    cases.push_back({"after drawHashBox a solid fill is solid again",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         dc.drawHashBox(8, 6, 6, 6, 1);
                         // Wipes the hash box from the area, so that what differs from black at
                         // the end comes from the last fill alone.
                         clear(dc, black);
                         dc.setForeground(white);
                         dc.setFillStyle(FILL_SOLID);
                         dc.fillRectangle(0, 0, 3, 2);
                     },
                     area(0, 0, 3, 2)});
    cases.push_back({"drawFocusRectangle draws a dotted outline",
                     [](FXDCWindow& dc) {
                         dc.setForeground(white);
                         // Here 5 and 4 are the full size in pixels, unlike drawRectangle, whose
                         // outline is one larger each way.
                         dc.drawFocusRectangle(0, 0, 5, 4);
                     },
                     [] {
                         std::vector<std::string> dots;
                         for (const std::string& p : box_border(0, 0, 5, 4)) {
                             int x = std::stoi(p), y = std::stoi(p.substr(p.find(',') + 1));
                             // Keeps every other pixel by its place and not by its distance along
                             // the outline. Of the 14 border pixels 7 remain, none of them in row
                             // 1, where x is 0 or 4 and the sum odd.
                             if ((x + y) % 2 == 0) dots.push_back(p);
                         }
                         return dots;
                     }()});
    return cases;
}

class DeviceContext : public testing::Test {
protected:
    open_app env;
    // Declared after env, so it is destroyed while the application still exists.
    FXImage image{&env.app, nullptr, IMAGE_OWNED | IMAGE_KEEP, W, H};
    // Opening a context on a drawable that was not created is fatal, so this must come before any
    // test body.
    void SetUp() override { image.create(); }

    void run_cases(FXDrawable& surface) {
        for (const pixel_case& c : pixel_cases()) {
            // A new context for each case keeps its function, stipple and line width from reaching
            // the next one. The surface is shared, which is why clear() runs as well.
            FXDCWindow dc(&surface);
            clear(dc, black);
            c.draw(dc);
            EXPECT_EQ(differing(dc, black), sorted(c.changed)) << c.name;
        }
    }
};

TEST_F(DeviceContext, PixelTableOnAnImage) { run_cases(image); }

TEST_F(DeviceContext, PixelTableOnAWindowOfTheScreen) {
    // Stands away from the screen's corner, so drawing that forgot to add the window's place would
    // miss the pixels read back.
    drawtest::WindowSurface window(&env.app, 30, 20, W, H);
    run_cases(window);
}

TEST_F(DeviceContext, FunctionsCopyInvertOrLeaveTheGraphicsFunction) {
    struct row {
        FXuint function;
        FXColor expected;
    } rows[] = {
        {BLT_SRC, red},                       // copies
        {BLT_SRC_XOR_DST, white & ~blue},     // inverts what is under it
        {16, red},                            // no such function: the copy before stays
    };
    for (const row& r : rows) {
        FXDCWindow dc(&image);
        clear(dc, blue);
        // Fixes the function that is in force before the row's own. The row with 16 depends on it:
        // drawing must go on copying.
        dc.setFunction(BLT_SRC);
        dc.setForeground(red);
        dc.setFunction(r.function);
        dc.drawPoint(1, 1);
        // The inverting row ignores the foreground: blue under it becomes 0x00FFFF, where a true
        // exclusive or with red would give 0xFF00FF.
        EXPECT_EQ(dc.readPixel(1, 1) & 0xFFFFFF, r.expected) << r.function;
        // The number asked for is reported back even when it names no function, so this value does
        // not prove how the context draws.
        EXPECT_EQ(dc.getFunction(), r.function);
    }
}

TEST_F(DeviceContext, OpaqueStipplePaintsTheZeroBitsInTheBackground) {
    FXDCWindow dc(&image);
    clear(dc, blue);
    dc.setForeground(white);
    dc.setBackground(green);
    dc.setStipple(STIPPLE_GRAY);
    dc.setFillStyle(FILL_OPAQUESTIPPLED);
    // Covers one set bit and one clear bit of the pattern. The second fill uses columns 4 and 5,
    // which have the same bits but still show the blue from clear().
    dc.fillRectangle(0, 0, 2, 1);
    dc.setFillStyle(FILL_STIPPLED);
    dc.fillRectangle(4, 0, 2, 1);
    EXPECT_EQ(dc.readPixel(0, 0) & 0xFFFFFF, white);
    EXPECT_EQ(dc.readPixel(1, 0) & 0xFFFFFF, green);
    EXPECT_EQ(dc.readPixel(4, 0) & 0xFFFFFF, white);
    EXPECT_EQ(dc.readPixel(5, 0) & 0xFFFFFF, blue) << "transparent stipple leaves it alone";
}

TEST_F(DeviceContext, StippleBitmapOfEightByEightIsThePattern) {
    // The lowest bit of a byte is the leftmost pixel, so only the corner of each 8 x 8 tile is
    // set. In a 16 x 12 area tiles start at x 0 and 8 and at y 0 and 8, hence four pixels.
    static const FXuchar rows[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    FXBitmap bitmap(&env.app, rows, 8, 8);
    bitmap.create();
    FXDCWindow dc(&image);
    clear(dc, black);
    dc.setForeground(white);
    dc.setStipple(&bitmap);
    dc.setFillStyle(FILL_STIPPLED);
    dc.fillRectangle(0, 0, W, H);
    EXPECT_EQ(differing(dc, black), (std::vector<std::string>{"0,0", "8,0", "0,8", "8,8"}));
}

// A 16 x 48 strip: red, green and blue thirds.
std::unique_ptr<FXIcon> strip_icon(FXApp* app) {
    // The transparent colour is white, which none of the thirds uses, so no pixel of the strip
    // drops out when it is drawn.
    auto icon = std::make_unique<FXIcon>(app, nullptr, 0xFFFFFF, IMAGE_OWNED | IMAGE_KEEP | IMAGE_THREESTATE, 16, 48);
    for (FXint y = 0; y < 48; ++y)
        for (FXint x = 0; x < 16; ++x) icon->setPixel(x, y, y < 16 ? FXRGB(255, 0, 0) : y < 32 ? FXRGB(0, 255, 0) : FXRGB(0, 0, 255));
    icon->create();
    return icon;
}

TEST_F(DeviceContext, ThreeStateIconsDrawOneThirdEach) {
    // Taller than the strip drawn whole at (1, 1), which would end at row 48, so a draw of more
    // than one third is not cut off and shows up in the checks.
    FXImage big(&env.app, nullptr, IMAGE_OWNED, 20, 50);
    big.create();
    auto icon = strip_icon(&env.app);
    // A three-state icon reports the height of one state, 48 / 3, not that of its pixels.
    EXPECT_EQ(icon->getHeight(), 16);
    struct row {
        // A pointer to the drawing method, so that the three calls can share one set of checks.
        void (FXDCWindow::*draw)(const FXIcon*, FXint, FXint);
        FXColor colour;
    } rows[] = {{&FXDCWindow::drawIcon, red}, {&FXDCWindow::drawIconShaded, green}, {&FXDCWindow::drawIconSunken, blue}};
    for (const row& r : rows) {
        FXDCWindow dc(&big);
        dc.setForeground(black);
        // Covers all of big; clear() would reach only W x H of it.
        dc.fillRectangle(0, 0, 20, 50);
        (dc.*r.draw)(icon.get(), 1, 1);
        EXPECT_EQ(dc.readPixel(1, 1) & 0xFFFFFF, r.colour);
        // Drawn at (1, 1), a 16 x 16 third ends at (16, 16), so row 17 and column 17 are the first
        // that must stay black.
        EXPECT_EQ(dc.readPixel(16, 16) & 0xFFFFFF, r.colour);
        EXPECT_EQ(dc.readPixel(1, 17) & 0xFFFFFF, black) << "16 rows only";
        EXPECT_EQ(dc.readPixel(17, 1) & 0xFFFFFF, black);
    }
}

TEST_F(DeviceContext, IconsDrawThroughTheirShapeAndShadeAndSink) {
    // 4 x 1: transparent white, black, black, transparent white.
    FXIcon icon(&env.app, nullptr, FXRGB(255, 255, 255), IMAGE_OWNED | IMAGE_KEEP, 4, 1);
    // Only the outer two pixels are written; the inner two are expected to be black as they come.
    // The shape follows from the transparent colour, so this has to be done before create().
    icon.setPixel(0, 0, FXRGB(255, 255, 255));
    icon.setPixel(3, 0, FXRGB(255, 255, 255));
    icon.create();
    FXDCWindow dc(&image);
    clear(dc, green);
    dc.drawIcon(&icon, 0, 0);
    EXPECT_EQ(dc.readPixel(0, 0) & 0xFFFFFF, green);
    EXPECT_EQ(dc.readPixel(1, 0) & 0xFFFFFF, black);
    EXPECT_EQ(dc.readPixel(3, 0) & 0xFFFFFF, green);

    clear(dc, green);
    dc.setForeground(red);
    dc.drawIconSunken(&icon, 0, 2);
    // The shape is drawn twice, in the shadow colour at its place and in the highlight colour
    // moved by one. Pixel 2 of the icon therefore lands on (3, 3), which the shadow does not
    // reach.
    EXPECT_EQ(dc.readPixel(1, 2) & 0xFFFFFF, env.app.getShadowColor() & 0xFFFFFF);
    EXPECT_EQ(dc.readPixel(3, 3) & 0xFFFFFF, env.app.getHiliteColor() & 0xFFFFFF) << "the highlight one down and right";
    EXPECT_EQ(dc.readPixel(0, 2) & 0xFFFFFF, green);
    // The drawing needs other colours for a while, but the caller's foreground must come back.
    EXPECT_EQ(dc.getForeground(), red);

    clear(dc, green);
    dc.drawIconShaded(&icon, 0, 4);
    FXColor sel = env.app.getSelbackColor() & 0xFFFFFF;
    // The selection colour covers the pixels with an even x + y: (1, 4) sums to 5 and stays black,
    // (2, 4) sums to 6 and takes it.
    EXPECT_EQ(dc.readPixel(1, 4) & 0xFFFFFF, (1 + 4) % 2 == 0 ? sel : black);
    EXPECT_EQ(dc.readPixel(2, 4) & 0xFFFFFF, (2 + 4) % 2 == 0 ? sel : black);
    EXPECT_EQ(dc.readPixel(0, 4) & 0xFFFFFF, green);
    // An opaque icon has no shape to mask by: it is put whole, its
    // "transparent" white included.
    FXIcon opaque(&env.app, nullptr, FXRGB(255, 255, 255), IMAGE_OWNED | IMAGE_KEEP | IMAGE_OPAQUE, 4, 1);
    opaque.setPixel(0, 0, FXRGB(255, 255, 255));
    opaque.create();
    clear(dc, green);
    dc.drawIcon(&opaque, 0, 6);
    EXPECT_EQ(dc.readPixel(0, 6) & 0xFFFFFF, FXRGB(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(dc.readPixel(1, 6) & 0xFFFFFF, black);
    // One column past the 4-pixel icon: putting it whole must not spill over its own width.
    EXPECT_EQ(dc.readPixel(4, 6) & 0xFFFFFF, green);
}

TEST_F(DeviceContext, BlendWithConstantAlphaMixesHalfAndHalf) {
    // Blending takes images of 32-bit colours: those with an alpha plane.
    FXImage patch(&env.app, nullptr, IMAGE_OWNED | IMAGE_KEEP | IMAGE_ALPHA, 2, 2);
    // Opaque black, so the picture's own alpha cannot lighten the result; the half tone has to
    // come from the constant 128.
    for (FXint i = 0; i < 4; ++i) patch.setPixel(i % 2, i / 2, FXRGBA(0, 0, 0, 255));
    patch.create();
    FXDCWindow dc(&image);
    clear(dc, white);
    dc.drawImageBlend(&patch, 1, 1, FXBlendOptions{1, 1, 77, 128});
    FXColor c = dc.readPixel(1, 1);
    // Checks the three colour bytes one by one. Black at 128 of 255 over white leaves 255 - 128 =
    // 127, and the tolerance of 1 allows for rounding.
    for (int shift : {0, 8, 16}) {
        int channel = int((c >> shift) & 0xFF);
        EXPECT_NEAR(channel, 127, 1) << shift;
    }
    EXPECT_EQ(dc.readPixel(3, 3) & 0xFFFFFF, white);

    clear(dc, white);
    // The same constant with the second option at 0: it is ignored, and the image's own alpha
    // covers the white completely.
    dc.drawImageBlend(&patch, 1, 1, FXBlendOptions{1, 0, 77, 128});
    EXPECT_EQ(dc.readPixel(1, 1) & 0xFFFFFF, black) << "the image's own alpha, 255";
}

TEST_F(DeviceContext, ClipChildrenOnAnImageKeepsTheContextAndItsState) {
    FXDCWindow dc(&image);
    clear(dc, black);
    dc.setForeground(red);
    // On an image there are no child windows to clip, so the call must leave the context open and
    // the red foreground set.
    dc.clipChildren(FALSE);
    dc.drawPoint(2, 2);
    EXPECT_EQ(dc.readPixel(2, 2) & 0xFFFFFF, red);
}

TEST_F(DeviceContext, ClipRectangleAndOriginsMoveAndCutDrawing) {
    FXDCWindow dc(&image);
    clear(dc, black);
    dc.setForeground(white);
    // Three columns and rows from 2, so pixels 2 to 4 each way survive a fill of the whole area.
    dc.setClipRectangle(2, 2, 3, 3);
    dc.fillRectangle(0, 0, W, H);
    EXPECT_EQ(differing(dc, black), sorted(area(2, 2, 5, 5)));
    FXRectangle r;
    dc.getClipRectangle(r);
    EXPECT_EQ(r, FXRectangle(2, 2, 3, 3));
    // Must come before clear(), which fills through this same context and would otherwise reach
    // only the clipped part.
    dc.clearClipRectangle();
    clear(dc, black);
    dc.setForeground(white);
    dc.moveOrigin(4, 3);
    dc.drawPoint(0, 0);
    // Back to the corner before differing() runs, so that the coordinates it lists are those of
    // the image.
    dc.setOrigin(0, 0);
    EXPECT_EQ(differing(dc, black), (std::vector<std::string>{"4,3"}));
}

TEST_F(DeviceContext, APaintContextIsClippedToTheExposedRectangle) {
    {
        FXDCWindow dc(&image);
        // The inner scope ends this context before the paint context is opened on the same image.
        clear(dc, black);
    }
    FXEvent ev;
    ev.rect.x = 3;
    ev.rect.y = 2;
    ev.rect.w = 2;
    ev.rect.h = 3;
    FXDCWindow dc(&image, &ev);
    dc.setForeground(white);
    dc.fillRectangle(0, 0, W, H);
    EXPECT_EQ(differing(dc, black), sorted(area(3, 2, 5, 5)));
    // Removing the clip falls back to the exposed rectangle, not to the whole image, so a paint
    // cannot widen its area this way.
    dc.clearClipMask();
    EXPECT_EQ(dc.getClipRectangle(), FXRectangle(3, 2, 2, 3)) << "the exposed rectangle is the drawable's";
}

TEST(DeviceContextBase, DefaultsAndDashesAreStored) {
    TestApp app(u"TestApp");
    FXDC dc(&app);
    EXPECT_EQ(dc.getBackground(), 1u) << "the value one, not white";
    EXPECT_EQ(dc.getForeground(), 0u);
    EXPECT_EQ(dc.getFunction(), FXuint(BLT_SRC));
    EXPECT_EQ(dc.getClipRectangle(), FXRectangle(0, 0, 32767, 32767));
    EXPECT_EQ(dc.getDashLength(), 2u);
    const FXushort pattern[2] = {3, 5};
    // The offset is kept within one round of the pattern: 3 + 5 = 8, and 10 % 8 = 2.
    dc.setDashes(10, pattern, 2);
    EXPECT_EQ(dc.getDashOffset(), 2u);
    // A pattern of total length zero has no remainder to take, so the offset must become 0 and not
    // divide by zero.
    const FXushort zero[2] = {0, 0};
    dc.setDashes(10, zero, 2);
    EXPECT_EQ(dc.getDashOffset(), 0u);
}

TEST(DeviceContextDeath, MisuseIsFatalWithItsMessage) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct row {
        // Matched against the error output of the dying process. The ^ in the patterns ties the
        // message to the start of a line.
        const char* regex;
        std::function<void(FXApp&, FXImage&)> misuse;
    } rows[] = {
        {"^FXDCWindow::drawLine: DC not connected to drawable\\.\n",
         [](FXApp&, FXImage& img) {
             FXDCWindow dc(&img);
             // Cuts the tie to the drawable while the object lives on, which is the state that the
             // drawing calls must refuse.
             dc.end();
             dc.drawLine(0, 0, 1, 1);
         }},
        {"^FXDCWindow::drawText: DC not connected to drawable\\.\n",
         [](FXApp&, FXImage& img) {
             FXDCWindow dc(&img);
             dc.end();
             dc.drawImageText(0, 0, u"x", 1);
         }},
        {"^FXDCWindow::setStipple: illegal image size\\.\n",
         [](FXApp& app, FXImage& img) {
             static const FXuchar bits[9] = {};
             // One row more than the 8 x 8 that a stipple takes, and created properly, so that the
             // size is all that is wrong.
             FXBitmap bitmap(&app, bits, 8, 9);
             bitmap.create();
             FXDCWindow dc(&img);
             dc.setStipple(&bitmap);
         }},
        {"^FXDCWindow::drawImage: illegal image specified\\.\n",
         [](FXApp&, FXImage& img) {
             FXDCWindow dc(&img);
             dc.drawImage(nullptr, 0, 0);
         }},
        {"^FXDCWindow::drawImage: illegal image specified\\.\n",
         [](FXApp& app, FXImage& img) {
             // Not null but never created, which must end with the same message as the null image
             // above.
             FXImage uncreated(&app, nullptr, 0, 2, 2);
             FXDCWindow dc(&img);
             dc.drawImage(&uncreated, 0, 0);
         }},
        {"^FXDCWindow::drawIcon: illegal icon specified\\.\n",
         [](FXApp& app, FXImage& img) {
             FXIcon uncreated(&app, nullptr, 0, 0, 2, 2);
             FXDCWindow dc(&img);
             dc.drawIcon(&uncreated, 0, 0);
         }},
        {"^FXDCWindow::setTextFont: illegal or NULL font specified\\.\n",
         [](FXApp& app, FXImage& img) {
             // The font is never created, so passing it is as fatal as passing null.
             FXFont font(&app, u"Sans", 9);
             FXDCWindow dc(&img);
             dc.setTextFont(&font);
         }},
        {"^FXDCWindow::begin: NULL drawable\\.\n",
         [](FXApp&, FXImage& img) {
             FXDCWindow dc(&img);
             dc.begin(nullptr);
         }},
        {"^FXDCWindow::begin: drawable not created yet\\.\n",
         [](FXApp& app, FXImage&) {
             FXImage uncreated(&app, nullptr, 0, 2, 2);
             FXDCWindow dc(&uncreated);
         }},
        {"^Application object cannot be NULL\n", [](FXApp&, FXImage&) { FXDC dc(nullptr); }},
    };
    for (const row& r : rows) {
        // The application and the image are built inside the statement, so they exist only in the
        // process that is meant to die. The image is created properly, so the misuse is the one
        // thing that can end it.
        EXPECT_DEATH(
            {
                open_app env;
                FXImage img(&env.app, nullptr, IMAGE_OWNED, 4, 4);
                img.create();
                r.misuse(env.app, img);
            },
            r.regex);
    }
}

}  // namespace
