// Images and icons: the transforms on client pixels, what a created image
// renders, the icon masks and the visual's colour limit.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/tests/drawing_fixture.h"

#include "graphics/images/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using drawtest::open_app;

// A w x h image of 3 channels whose pixel (x, y) is red x + 10 y, green
// 100 + x, blue 200 - y.
FXImage* numbered(FXApp* app, FXint w, FXint h, FXuint opts = 0) {
    // The caller owns the result. IMAGE_KEEP lets a test read the client pixels after create(),
    // which drops them otherwise. Up to a width of 10 the red values differ from pixel to pixel,
    // so a misplaced pixel shows: (2, 1) is 12, 102, 199.
    auto* img = new FXImage(app, nullptr, IMAGE_OWNED | IMAGE_KEEP | opts, w, h);
    for (FXint y = 0; y < h; ++y)
        for (FXint x = 0; x < w; ++x) img->setPixel(x, y, FXRGB(x + 10 * y, 100 + x, 200 - y));
    return img;
}

// Row by row from the top. The list carries no dimensions, so a 3 x 2 and a 2 x 3 image both give
// six entries; tests that turn an image check width and height as well.
std::vector<FXColor> pixels_of(const FXImage& img) {
    std::vector<FXColor> out;
    for (FXint y = 0; y < img.getHeight(); ++y)
        for (FXint x = 0; x < img.getWidth(); ++x) out.push_back(img.getPixel(x, y));
    return out;
}

TEST(ImageTransforms, ScaleRotateMirrorCropAndOptions) {
    TestApp app(u"TestApp");
    {
        // Each target pixel is the mean of the two source pixels it covers: (0 + 100) / 2 = 50 and
        // (200 + 100) / 2 = 150. Picking a single source pixel would give 0, 100 or 200.
        FXImage img(&app, nullptr, IMAGE_OWNED, 4, 1);
        const FXuchar v[4] = {0, 100, 200, 100};
        for (FXint x = 0; x < 4; ++x) img.setPixel(x, 0, FXRGB(v[x], v[x], v[x]));
        img.scale(2, 1);
        ASSERT_EQ(img.getWidth(), 2);
        EXPECT_EQ(img.getPixel(0, 0), FXRGB(50, 50, 50));
        EXPECT_EQ(img.getPixel(1, 0), FXRGB(150, 150, 150));
    }
    {
        // The sides differ, 3 x 2, so that a quarter turn which forgets to swap width and height
        // is noticed.
        std::unique_ptr<FXImage> a(numbered(&app, 3, 2)), b(numbered(&app, 3, 2));
        a->rotate(-90);
        b->rotate(270);
        EXPECT_EQ(pixels_of(*a), pixels_of(*b)) << "-90 is 270";
        EXPECT_EQ(a->getWidth(), 2);
        EXPECT_EQ(a->getHeight(), 3);
        // A quarter clockwise: the old left column, read from the bottom, on top.
        EXPECT_EQ(a->getPixel(0, 0), FXRGB(10, 100, 199));
        EXPECT_EQ(a->getPixel(1, 0), FXRGB(0, 100, 200));
    }
    {
        std::unique_ptr<FXImage> a(numbered(&app, 3, 2));
        // Counterclockwise, target (x, y) comes from source (2 - y, x): (0, 0) from (2, 0), (1, 0)
        // from (2, 1) and (0, 2) from (0, 0).
        a->rotate(90);
        ASSERT_EQ(a->getWidth(), 2);
        // The old right column, read from the top, becomes the top row.
        EXPECT_EQ(a->getPixel(0, 0), FXRGB(2, 102, 200));
        EXPECT_EQ(a->getPixel(1, 0), FXRGB(12, 102, 199));
        EXPECT_EQ(a->getPixel(0, 2), FXRGB(0, 100, 200));
    }
    {
        std::unique_ptr<FXImage> a(numbered(&app, 3, 2)), b(numbered(&app, 3, 2));
        a->mirror(TRUE, TRUE);
        b->rotate(180);
        EXPECT_EQ(pixels_of(*a), pixels_of(*b)) << "both mirrors are a half turn";
        EXPECT_EQ(a->getPixel(0, 0), FXRGB(12, 102, 199));
        std::unique_ptr<FXImage> c(numbered(&app, 3, 2));
        // Only the columns are reversed, so (0, 1) takes source (2, 1) from its own row.
        c->mirror(TRUE, FALSE);
        EXPECT_EQ(c->getPixel(0, 1), FXRGB(12, 102, 199));
    }
    {
        std::unique_ptr<FXImage> a(numbered(&app, 3, 2));
        std::vector<FXColor> before = pixels_of(*a);
        // The capture must start before the call and is ended by GetCapturedStderr(). An angle
        // that is no multiple of 90 is reported there and leaves the pixels as they were.
        testing::internal::CaptureStderr();
        a->rotate(45);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "FXImage::rotate: rotation by 45 degrees not implemented.\n");
        EXPECT_EQ(pixels_of(*a), before);
    }
    {
        std::unique_ptr<FXImage> a(numbered(&app, 4, 3));
        // The arguments are x, y, width and height. The new (0, 0) is the old (1, 1): red 1 + 10,
        // green 101, blue 199.
        a->crop(1, 1, 2, 2);
        EXPECT_EQ(pixels_of(*a), (std::vector<FXColor>{FXRGB(11, 101, 199), FXRGB(12, 102, 199),
                                                        FXRGB(21, 101, 198), FXRGB(22, 102, 198)}));
    }
    {
        std::unique_ptr<FXImage> a(numbered(&app, 2, 2));
        // IMAGE_OWNED is left out of the new options on purpose. Going from 3 to 4 channels
        // rewrites the buffer with alpha 255 in each pixel; going back below drops that byte and
        // must leave the colours alone.
        a->setOptions(IMAGE_ALPHA | IMAGE_KEEP);
        EXPECT_EQ(a->getChannels(), 4);
        EXPECT_TRUE(a->getOptions() & IMAGE_OWNED) << "the owned bit stays";
        for (FXColor c : pixels_of(*a)) EXPECT_EQ(c >> 24, 255u);
        EXPECT_EQ(a->getPixel(1, 1), FXRGB(11, 101, 199));
        a->setOptions(IMAGE_KEEP);
        EXPECT_EQ(a->getChannels(), 3);
        EXPECT_EQ(a->getPixel(1, 1), FXRGB(11, 101, 199));
    }
}

TEST(ImageTransforms, ImagesWithoutPixelsAreOnlyResized) {
    TestApp app(u"TestApp");
    // Without IMAGE_OWNED there is no client buffer, so rotate() and scale() have only the
    // dimensions to change.
    FXImage img(&app, nullptr, 0, 3, 2);
    img.rotate(90);
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 3);
    img.scale(0, 5);
    EXPECT_EQ(img.getWidth(), 1) << "sizes below 1 are 1";
    EXPECT_EQ(img.getHeight(), 5);
    EXPECT_EQ(img.getData(), nullptr);
}

TEST(ImageStream, SavedImagesLoadBackWithTheirPixels) {
    TestApp app(u"TestApp");
    // IMAGE_NEAREST is there as an option that must survive the round trip. The icon after it
    // covers saving an image without pixels.
    std::unique_ptr<FXImage> img(numbered(&app, 3, 2, IMAGE_NEAREST));
    FXIcon bare(&app, nullptr, 0, 0, 4, 4);
    FXMemoryStream out(&app);
    out.open(NULL, 0, FXStreamSave);
    out.saveObject(img.get());
    out.saveObject(&bare);
    FXuchar* bytes = NULL;
    FXuint size = 0;
    // The buffer passes to the test, which has to keep it until loading is over and then release
    // it with std::free.
    out.takeBuffer(bytes, size);
    out.close();

    FXMemoryStream in(&app);
    in.open(bytes, size, FXStreamLoad);
    FXObject* first = NULL;
    FXObject* second = NULL;
    // Objects come back in the order they were saved. The casts further down check that the stream
    // recreated the right classes.
    in.loadObject(first);
    in.loadObject(second);
    EXPECT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(bytes);
    auto* loaded = dynamic_cast<FXImage*>(first);
    auto* icon = dynamic_cast<FXIcon*>(second);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(pixels_of(*loaded), pixels_of(*img));
    EXPECT_EQ(loaded->getChannels(), 3);
    EXPECT_TRUE(loaded->getOptions() & IMAGE_NEAREST);
    EXPECT_TRUE(loaded->getOptions() & IMAGE_OWNED) << "the loaded buffer is the image's";
    EXPECT_EQ(icon->getData(), nullptr) << "no pixels were saved";
    EXPECT_EQ(icon->getWidth(), 4);
    // The stream made the visual anew; it belongs to no one.
    EXPECT_EQ(loaded->getVisual(), icon->getVisual());
    // Both objects share this one visual, so it is deleted once, and while loaded can still be
    // asked for it.
    delete loaded->getVisual();
    delete loaded;
    delete icon;
}

// create() needs an open display, which open_app provides; with a plain TestApp it is fatal, as
// the death test below shows.
class CreatedImage : public testing::Test {
protected:
    open_app env;
    // What the graphics image shows at (x, y).
    FXColor shown(FXImage& img, FXint x, FXint y) {
        FXDCWindow dc(&img);
        // The top byte is masked off, so expected colours have to be masked the same way before
        // comparing.
        return dc.readPixel(x, y) & 0xFFFFFF;
    }
};

TEST_F(CreatedImage, CreateRendersAndDropsPixelsUnlessKept) {
    FXImage* kept = numbered(&env.app, 3, 2);
    std::unique_ptr<FXImage> guard(kept);
    kept->create();
    EXPECT_NE(kept->getData(), nullptr);
    EXPECT_EQ(shown(*kept, 2, 1), FXColor(FXRGB(12, 102, 199) & 0xFFFFFF));

    // No IMAGE_KEEP here: create() gives up the client buffer and clears the owned bit with it.
    FXImage dropped(&env.app, nullptr, IMAGE_OWNED, 2, 2);
    dropped.create();
    EXPECT_EQ(dropped.getData(), nullptr);
    EXPECT_FALSE(dropped.getOptions() & IMAGE_OWNED);
}

TEST_F(CreatedImage, CropOfTheWholeImageChangesNothingButRenders) {
    std::unique_ptr<FXImage> img(numbered(&env.app, 3, 2));
    img->create();
    std::vector<FXColor> before = pixels_of(*img);
    // Paint over the graphics image: the crop's render brings the pixels back.
    {
        // The inner block ends this drawing context before crop() renders into the same image.
        FXDCWindow dc(img.get());
        dc.setForeground(0);
        dc.fillRectangle(0, 0, 3, 2);
    }
    img->crop(0, 0, 3, 2);
    EXPECT_EQ(pixels_of(*img), before);
    EXPECT_EQ(shown(*img, 1, 1), FXColor(FXRGB(11, 101, 199) & 0xFFFFFF));
}

TEST_F(CreatedImage, ResizeOfACreatedImageGivesZeroPixels) {
    std::unique_ptr<FXImage> img(numbered(&env.app, 3, 2));
    img->create();
    // The old pixels are not carried over. At 3 channels the new buffer is 4 * 4 * 3 = 48 bytes,
    // all zero.
    img->resize(4, 4);
    ASSERT_NE(img->getData(), nullptr);
    std::vector<FXuchar> zero(4 * 4 * 3, 0);
    EXPECT_EQ(std::memcmp(img->getData(), zero.data(), zero.size()), 0);
    FXDCWindow dc(img.get());
    EXPECT_EQ(dc.readPixel(3, 3) & 0xFFFFFF, 0u) << "a new graphics image of the new size";
}

TEST(ImageDeath, CropOutsideAndLateColourLimitsAreFatal) {
    // In this style the child process runs the test program afresh, so each statement builds its
    // own application inside the braces.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            TestApp app(u"TestApp");
            std::unique_ptr<FXImage> img(numbered(&app, 3, 2));
            img->crop(0, 0, 4, 2);
        },
        "^FXImage::crop: rectangle outside of image\\.\n");
    EXPECT_DEATH(
        {
            TestApp app(u"TestApp");
            FXImage img(&app, nullptr, 0, 3, 2);
            img.create();
        },
        "^FXImage::create: trying to create image before opening display\\.\n");
    // The limit can only be set before create(); the order of these two calls is what makes it
    // fatal.
    EXPECT_DEATH(
        {
            open_app env;
            FXVisual v(&env.app, VISUAL_DEFAULT);
            v.create();
            v.setMaxColors(10);
        },
        "^FXVisual::setMaxColors: visual already initialized\\.\n");
}

TEST(VisualLimit, SetMaxColorsKeepsAtLeastTwo) {
    TestApp app(u"TestApp");
    FXVisual v(&app, VISUAL_DEFAULT);
    v.setMaxColors(1);
    EXPECT_EQ(v.getMaxColors(), 2u);
}

class Icons : public testing::Test {
protected:
    open_app env;
};

TEST_F(Icons, ShapeAndEtchMasksFollowTheTransparentColourAndTheBrightness) {
    // Bit x of the byte stands for pixel x. White at 0 is the transparent colour and bright, black
    // at 1 is neither, hence 0x02 in both masks. IMAGE_OPAQUE empties the shape but not the etch,
    // which goes by brightness.
    struct row {
        FXuint opts;
        FXuchar shape, etch;
    } rows[] = {{0, 0x02, 0x02}, {IMAGE_OPAQUE, 0x00, 0x02}};
    for (const row& r : rows) {
        FXIcon icon(&env.app, nullptr, FXRGB(255, 255, 255), IMAGE_OWNED | r.opts, 2, 1);
        icon.setPixel(0, 0, FXRGB(255, 255, 255));
        icon.setPixel(1, 0, FXRGB(0, 0, 0));
        icon.create();
        ASSERT_NE(icon.getShape(), nullptr);
        EXPECT_EQ(icon.getShape()->bits[0], r.shape) << r.opts;
        EXPECT_EQ(icon.getEtch()->bits[0], r.etch) << r.opts;
    }
}

TEST_F(Icons, AlphaIconsTakeTheirShapeFromTheAlphaBytes) {
    // Alpha 0, 1, 0 sets only bit 1 of the shape, so an alpha of 1 is already enough. The sums are
    // 765, 600 and 0, so only pixel 2 is dark enough for the etch, though its alpha is 0.
    FXIcon icon(&env.app, nullptr, 0, IMAGE_OWNED | IMAGE_ALPHA, 3, 1);
    icon.setPixel(0, 0, FXRGBA(255, 255, 255, 0));
    icon.setPixel(1, 0, FXRGBA(200, 200, 200, 1));
    icon.setPixel(2, 0, FXRGBA(0, 0, 0, 0));
    icon.create();
    EXPECT_EQ(icon.getShape()->bits[0], 0x02);
    EXPECT_EQ(icon.getEtch()->bits[0], 0x04) << "R + G + B below 382";
}

TEST(IconGuess, TheMostFrequentCornerWinsTheFirstOnTies) {
    TestApp app(u"TestApp");
    const FXColor red = FXRGB(255, 0, 0), blue = FXRGB(0, 0, 255), green = FXRGB(0, 255, 0), grey = FXRGB(9, 9, 9);
    // In turn: a pair that includes the first corner, a pair that outvotes it, four different
    // colours, and two pairs. In the last two the top left corner decides.
    struct row {
        FXColor tl, tr, bl, br, expected;
    } rows[] = {
        {red, red, blue, green, red},
        {green, red, blue, red, red},
        {red, blue, green, grey, red},
        {blue, green, green, blue, blue},
    };
    for (const row& r : rows) {
        FXIcon icon(&app, nullptr, 0, IMAGE_OWNED, 3, 3);
        icon.setPixel(0, 0, r.tl);
        icon.setPixel(2, 0, r.tr);
        icon.setPixel(0, 2, r.bl);
        icon.setPixel(2, 2, r.br);
        EXPECT_EQ(icon.guessTransparent(), r.expected);
    }
    // With no pixels to look at, the guess falls back to a fixed light grey.
    FXIcon empty(&app, nullptr, 0, 0, 3, 3);
    EXPECT_EQ(empty.guessTransparent(), 0xFFC0C0C0u);
    // A three-state icon stacks its states vertically, so its own height is a third, 48 / 3 = 16.
    // The qualified call reads the height of the whole strip.
    FXIcon strip(&app, nullptr, 0, IMAGE_THREESTATE, 16, 48);
    EXPECT_EQ(strip.getHeight(), 16);
    EXPECT_EQ(strip.FXImage::getHeight(), 48);
}

TEST_F(Icons, ResizeKeepsTheLeadingPixelsOfAnOwnedBuffer) {
    FXIcon icon(&env.app, nullptr, 0, IMAGE_OWNED | IMAGE_KEEP, 2, 1);
    icon.setPixel(0, 0, FXRGB(1, 2, 3));
    icon.create();
    // The width stays 2, so the old row keeps its place at the start of the buffer and the added
    // row is zero. The resized FXImage above loses its pixels instead.
    icon.resize(2, 2);
    EXPECT_EQ(icon.getPixel(0, 0), FXRGB(1, 2, 3));
    EXPECT_EQ(icon.getPixel(1, 1), FXRGB(0, 0, 0));
    ASSERT_NE(icon.getShape(), nullptr);
    EXPECT_EQ(icon.getShape()->height, 2) << "new masks of the new size";
}

}  // namespace
