// PNG images and icons: every colour form decodes to its pixels, saved
// pixels are a valid PNG, and data cut short or damaged is refused inside
// its length with one warning.
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/tests/test_app.h"
#include "tools/artwork/test_pictures.h"
#include "tools/testsupport/byte_mutation.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector and no exception, which is what the check on
// empty() in the loading test is there to catch.
std::vector<FXuchar> picture_bytes(const std::string& name) {
    std::ifstream in(testsupport::beside_program(ARTWORK_DIR) + "/" + name + ".png", std::ios::binary);
    return std::vector<FXuchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Size and data are checked before the loop, because a failed ASSERT returns from here and so
// keeps getPixel from running on a missing or smaller buffer. The return leaves this helper alone;
// the calling test goes on with its next line.
void expect_picture(const FXImage& img, const artwork::test_picture& p, bool alpha) {
    ASSERT_EQ(img.getWidth(), FXint(p.width)) << p.name;
    ASSERT_EQ(img.getHeight(), FXint(p.height)) << p.name;
    ASSERT_NE(img.getData(), nullptr) << p.name;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            FXuchar px[4];
            artwork::test_pixel(p, x, y, px);
            // Without alpha the colour bytes must still match the picture's, and alpha must read
            // 255 whatever the picture holds there.
            FXColor expected = FXRGBA(px[0], px[1], px[2], alpha ? px[3] : 255);
            ASSERT_EQ(img.getPixel(FXint(x), FXint(y)), expected) << p.name << " at " << x << "," << y;
        }
}

TEST(PNGImages, EveryColourFormLoadsToItsSizeAndPixels) {
    TestApp app(u"TestApp");
    for (const artwork::test_picture& p : artwork::test_pictures()) {
        std::vector<FXuchar> bytes = picture_bytes(p.name);
        ASSERT_FALSE(bytes.empty()) << p.name;
        FXPNGImage rgba(&app, bytes.data(), FXuint(bytes.size()), IMAGE_ALPHA, 1, 1);
        expect_picture(rgba, p, true);
        EXPECT_TRUE(rgba.getOptions() & IMAGE_OWNED);
        // The icon takes a colour ahead of its options, so the second zero is the one that leaves
        // out IMAGE_ALPHA.
        FXPNGIcon rgb(&app, bytes.data(), FXuint(bytes.size()), 0, 0, 1, 1);
        expect_picture(rgb, p, false);
        FXPNGIcon icon(&app, bytes.data(), FXuint(bytes.size()), 0, IMAGE_ALPHA, 1, 1);
        expect_picture(icon, p, true);
    }
}

TEST(PNGImages, SavedPixelsAreAPNGThatCheckersAccept) {
    TestApp app(u"TestApp");
    std::vector<FXuchar> bytes = picture_bytes("rgba");
    testsupport::temp_dir dir;
    // The option word steers the whole round: how the picture is decoded, the file's name, and
    // whether the pixels read back keep their alpha.
    for (FXuint opts : {FXuint(IMAGE_ALPHA), FXuint(0)}) {
        FXPNGImage img(&app, bytes.data(), FXuint(bytes.size()), opts);
        FXMemoryStream out;
        out.open(NULL, 0, FXStreamSave);
        img.savePixels(out);
        FXuchar* saved = NULL;
        FXuint size = 0;
        // The buffer passes from the stream to the test here, before close(), so the test has to
        // free it.
        out.takeBuffer(saved, size);
        out.close();
        std::string path = dir.file(opts ? "saved-rgba.png" : "saved-rgb.png");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before pngcheck opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(saved), std::streamsize(size));

        testsupport::command_result check = testsupport::run_command({"pngcheck", path});
        EXPECT_EQ(check.status, 0) << check.out;
        testsupport::command_result kind = testsupport::run_command({"file", "-b", path});
        // The text searched for stops at "RGB", so it matches both the RGB and the RGBA round.
        EXPECT_NE(kind.out.find("PNG image data, 5 x 3, 8-bit/color RGB"), std::string::npos) << kind.out;

        // And it reads back to the same pixels.
        FXPNGImage back(&app, saved, size, opts);
        // Freeing the encoded bytes before the comparison shows that the image decoded them while
        // it was constructed and does not point into them.
        std::free(saved);
        // Entry 4 of the table has to be the "rgba" picture loaded above; reordering the table
        // breaks this line.
        expect_picture(back, artwork::test_pictures()[4], opts != 0);
    }
}

// A refused PNG leaves the image as made: 1 x 1 without pixels.
bool refused(const FXImage& img) { return img.getWidth() == 1 && img.getHeight() == 1 && img.getData() == nullptr; }

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa". The tests pass "\n" and so count lines.
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PNGImages, EveryPrefixIsRefusedWithOneWarning) {
    TestApp app(u"TestApp");
    for (const char* name : {"rgba", "interlaced", "palette-trns"}) {
        std::vector<FXuchar> bytes = picture_bytes(name);
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes: reading past it is caught.
            std::vector<FXuchar> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            testing::internal::CaptureStderr();
            // data() of an empty vector may be null, so for n = 0 a real pointer goes in with
            // length 0: the case is an empty picture, not a null one.
            FXPNGImage img(&app, prefix.empty() ? bytes.data() : prefix.data(), FXuint(n), IMAGE_ALPHA);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(refused(img)) << name << " cut at " << n;
            EXPECT_EQ(count_of(err, "\n"), 1u) << name << " cut at " << n << ": " << err;
            // rfind with position 0 can match at the very start alone, so this is a starts-with
            // test.
            EXPECT_EQ(err.rfind("fxloadPNG: unable to read PNG image: ", 0), 0u) << err;
        }
    }
}

TEST(PNGImages, DamagedPicturesLoadOrAreRefusedInsideTheirLength) {
    TestApp app(u"TestApp");
    std::vector<FXuchar> bytes = picture_bytes("interlaced");
    std::string original(bytes.begin(), bytes.end());
    // A fixed seed repeats the same random sequence on each run, so the index printed by a failure
    // can be reached again.
    std::mt19937 rng(63);
    const std::vector<uint32_t> interesting = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x0D000000, 0x52444849, 0x00400000};
    size_t failures = 0;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10000; ++i) {
        std::string damaged = testsupport::mutate_bytes(original, rng, interesting);
        std::vector<FXuchar> exact(damaged.begin(), damaged.end());
        FXPNGImage img(&app, exact.empty() ? bytes.data() : exact.data(), FXuint(exact.size()), IMAGE_ALPHA);
        if (img.getData() == nullptr) {
            ++failures;
            ASSERT_TRUE(refused(img)) << i;
        } else {
            ASSERT_GE(img.getWidth(), 1);
            ASSERT_GE(img.getHeight(), 1);
        }
    }
    std::string err = testing::internal::GetCapturedStderr();
    // Standard error was captured once around all rounds, so the totals are compared; a line
    // printed by a picture that loads would also upset the balance.
    EXPECT_EQ(count_of(err, "\n"), failures) << "one warning per refused picture";
    EXPECT_GT(failures, 0u);
    EXPECT_LT(failures, 10000u) << "some damage leaves a picture that loads";
}

}  // namespace
