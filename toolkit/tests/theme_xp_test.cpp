// The XP theme: its shared skin table, the desktop logo read at start-up,
// the nine-slice skin drawing, its colours and metrics, and every skin on a
// 16-bit screen.
#include "files/resources/resource_opener.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"
#include "toolkit/tests/drawing_fixture.h"
#include "toolkit/testsupport/headless_app.h"
#include "tools/testsupport/command.h"

#include "skin_manifest.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace theme_xp_test {

namespace {

// A file that can't be opened gives an empty vector and no error, which is why the table tests
// check the size of the result before they use it.
std::vector<FXuchar> artwork_bytes(const std::string& name) {
    std::ifstream in(testsupport::beside_program(ARTWORK_DIR) + "/" + name, std::ios::binary);
    return std::vector<FXuchar>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The start-up logo buffer for the life of a test: exactly as long as the
// bytes handed in, so that reading past it is caught.
struct startup_logo {
    // Swaps the global logo buffer for a private copy. It must be constructed before the
    // application, which reads the logo as it starts. Declared in that order, the application is
    // also closed before the buffer is freed.
    explicit startup_logo(const std::vector<FXuchar>& bytes) {
        // The earlier buffer is only set aside, not freed, and the destructor puts it back.
        saved_data = startup_logo_data;
        saved_size = startup_logo_size;
        startup_logo_data = nullptr;
        startup_logo_size = 0;
        // Empty input leaves the pointer null and the size 0, which is how a test asks for no logo
        // at all.
        if (bytes.empty()) return;
        startup_logo_data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(startup_logo_data, bytes.data(), bytes.size());
        startup_logo_size = std::uint32_t(bytes.size());
    }
    // Frees only the copy made here, and freeing null does nothing in the empty case. The globals
    // then point to what they held before.
    ~startup_logo() {
        std::free(startup_logo_data);
        startup_logo_data = saved_data;
        startup_logo_size = saved_size;
    }
    std::uint8_t* saved_data;
    std::uint32_t saved_size;
};

// The application of a deep screen makes a plain theme while this lives, so
// that a test's own XP themes are the only users of the skin table.
struct plain_app_theme {
    // Must exist before the application is opened, since the maker is asked for the theme at that
    // point. The lambda captures nothing, so it converts to a plain function pointer.
    plain_app_theme() {
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    // The maker goes back to null and not to a saved value, so these objects can't be nested.
    ~plain_app_theme() { fxThemeXPMaker = nullptr; }
};

// Drops the top byte, so that a pixel read back and a source colour compare equal whatever alpha
// either one carries.
FXColor rgb(FXColor c) { return c & 0xFFFFFFu; }

// The colour of a 10 x 10 test picture at (x, y): each pixel its own.
FXColor source_colour(FXint x, FXint y) { return FXRGB(10 + 20 * x, 10 + 20 * y, 200); }

// With no pixel data handed in, IMAGE_OWNED makes the image allocate and own its buffer. The
// pixels are set before create, which passes them on to the display.
std::unique_ptr<FXImage> made_image(FXApp* app, FXint w, FXint h, FXuint opts, FXColor (*colour)(FXint, FXint)) {
    auto image = std::make_unique<FXImage>(app, nullptr, opts | IMAGE_OWNED, w, h);
    for (FXint y = 0; y < h; ++y)
        for (FXint x = 0; x < w; ++x) image->setPixel(x, y, colour(x, y));
    image->create();
    return image;
}

// Here create comes first, because a DC needs a drawable that exists. Returning the pointer while
// the DC is still open is fine: the move leaves the image itself where it is on the heap, and the
// DC ends just afterwards.
std::unique_ptr<FXImage> filled_image(FXApp* app, FXint w, FXint h, FXColor fill) {
    auto image = std::make_unique<FXImage>(app, nullptr, IMAGE_OWNED, w, h);
    image->create();
    FXDCWindow dc(image.get());
    dc.setForeground(fill);
    dc.fillRectangle(0, 0, w, h);
    return image;
}

// One row for each skin, at the index of its number. The height is that of the whole strip, with
// the frames stacked from top to bottom.
struct skin_row {
    FXint width, height;
    FXuint options;
};

// The skin table: sizes and image options. The logo (17) is checked apart.
const skin_row skin_rows[SKIN_COUNT] = {
    {11, 62, 0x10},  {66, 58, 0x10},  {66, 58, 0x10},  {21, 168, 0x10}, {21, 168, 0x10}, {21, 168, 0x10},
    {21, 168, 0x10}, {16, 128, 0x18}, {16, 192, 0x18}, {10, 160, 0x08}, {17, 272, 0x10}, {17, 68, 0x10},
    {17, 68, 0x10},  {15, 88, 0x10},  {22, 60, 0x10},  {8, 32, 0x08},   {8, 32, 0x08},   {0, 0, 0x18},
    {10, 12, 0x18},  {9, 19, 0x18},   {18, 90, 0},     {4, 17, 0},      {66, 38, 0x10},  {13, 104, 0x10},
    {13, 104, 0x10}, {13, 104, 0x10}, {32, 17, 0x18},  {15, 64, 0x10},  {22, 20, 0x08},  {7, 7, 0x18},
    {21, 55, 0x18},  {21, 55, 0x18},  {11, 105, 0x18}, {11, 105, 0x18},
};

TEST(SkinTable, EverySkinHasItsSizeAndOptionsAndAPNGThatCheckersAccept) {
    const std::vector<FXuchar> logo = artwork_bytes("quenmar_logo.png");
    ASSERT_FALSE(logo.empty());
    // Comes before the application so that the logo is in place when the theme is made.
    startup_logo start(logo);
    drawtest::open_app env("16", 160, 120);
    auto* theme = dynamic_cast<FXThemeXP*>(env.app.getTheme());
    ASSERT_NE(theme, nullptr) << "a 16-bit screen takes the XP theme";
    theme->createImages();
    for (FXint i = 0; i < SKIN_COUNT; ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        FXImage* skin = FXThemeXP::getSkin(i);
        ASSERT_NE(skin, nullptr);
        EXPECT_NE(skin->id(), nullptr) << "created";
        EXPECT_EQ(skin->getOptions(), skin_rows[i].options);
        // The logo's row holds no size because its size comes from the start-up buffer. Its
        // options were still compared above.
        if (i == SKIN_LOGO) continue;
        EXPECT_EQ(skin->getWidth(), skin_rows[i].width);
        EXPECT_EQ(skin->getHeight(), skin_rows[i].height);
        const std::string path =
            testsupport::beside_program(ARTWORK_DIR) + "/skin-" + std::to_string(i) + ".png";
        // Runs the pngfix tool over the generated picture and takes a non-zero status as a defect
        // in the file.
        testsupport::command_result fix = testsupport::run_command({"pngfix", path}, "", true);
        EXPECT_EQ(fix.status, 0) << fix.out << fix.err;
        testsupport::command_result kind = testsupport::run_command({"file", "-b", path});
        const std::string size = std::to_string(skin_rows[i].width) + " x " + std::to_string(skin_rows[i].height);
        // The comma after the size is part of the search, so a height of 62 can't match a picture
        // that is 620 high.
        EXPECT_NE(kind.out.find("PNG image data, " + size + ","), std::string::npos) << kind.out;
    }
    theme->destroyImages();
    // destroyImages gives up only the display side: getSkin must still return an image, now with a
    // null id.
    for (FXint i = 0; i < SKIN_COUNT; ++i) EXPECT_EQ(FXThemeXP::getSkin(i)->id(), nullptr) << "skin " << i;
}

TEST(SkinTable, ThemesShareOneTableThatTheLastOneFrees) {
    // Declared before the application. Otherwise the theme of this 32-bit screen would itself
    // count as a user and the table would not start out empty.
    plain_app_theme plain;
    drawtest::open_app env("32", 160, 120);
    ASSERT_EQ(FXThemeXP::skinUserCount(), 0);
    ASSERT_EQ(FXThemeXP::skinTable(), nullptr);

    // The themes are made with new because the test has to choose when each one goes.
    auto* a = new FXThemeXP(&env.app);
    FXImage* const* table = FXThemeXP::skinTable();
    ASSERT_NE(table, nullptr);
    auto* b = new FXThemeXP(&env.app);
    EXPECT_EQ(FXThemeXP::skinTable(), table) << "the second theme finds the table made";
    EXPECT_EQ(FXThemeXP::skinUserCount(), 2);
    // Only the second theme creates the images, and the first is then deleted. Its destructor must
    // lower the user count without freeing the table or the images the other still uses.
    b->createImages();
    delete a;
    ASSERT_EQ(FXThemeXP::skinTable(), table);
    EXPECT_EQ(FXThemeXP::skinUserCount(), 1);

    // The remaining theme still draws the close button's first frame.
    FXImage* close = FXThemeXP::getSkin(SKIN_MDI_CLOSE);
    // Twice the 21 x 21 frame in both directions. The probe is still read at its own frame
    // coordinates, because the top-left corner is copied without scaling. The last pixel, (41,
    // 41), must show the frame's bottom-right corner.
    auto target = filled_image(&env.app, 42, 42, FXRGB(0, 0, 0));
    {
        FXDCWindow dc(target.get());
        fxdrawskin(dc, FXRectangle(0, 0, 42, 42), close, FXRectangle(0, 0, 21, 21), SKIN_ALL);
        for (const skin_frame_probe& p : skin_probes)
            if (p.skin == SKIN_MDI_CLOSE && p.frame == 0) {
                EXPECT_EQ(rgb(dc.getPixel(p.x, p.y)), rgb(p.colour));
                EXPECT_EQ(rgb(dc.getPixel(41, 41)), rgb(p.corners[3]));
            }
    }
    b->destroyImages();
    // The last user frees the table, so the pointer must be null again and not merely unused.
    delete b;
    EXPECT_EQ(FXThemeXP::skinUserCount(), 0);
    EXPECT_EQ(FXThemeXP::skinTable(), nullptr);
}

TEST(SkinTable, TheLogoTakesItsSizeFromTheStartupBufferAndABadOneLeavesItEmpty) {
    const std::vector<FXuchar> logo = artwork_bytes("quenmar_logo.png");
    // The cut case below takes the first 100 bytes, so the file must be longer than that for the
    // cut to be valid and to lose something.
    ASSERT_GT(logo.size(), 100u);
    struct logo_case {
        const char* what;
        std::vector<FXuchar> bytes;
        FXint width, height;
    };
    // An absent or damaged logo must still give an image, of 1 x 1, so that code using the skin
    // never meets a null pointer.
    const logo_case cases[] = {
        {"the generated logo", logo, 120, 48},
        {"no logo", {}, 1, 1},
        {"the logo cut to 100 bytes", std::vector<FXuchar>(logo.begin(), logo.begin() + 100), 1, 1},
    };
    for (const logo_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new application is opened for each case because the logo is read at start-up. The
        // buffer is declared first and so outlives it.
        startup_logo start(c.bytes);
        drawtest::open_app env("16", 160, 120);
        env.app.getTheme()->createImages();
        FXImage* skin = FXThemeXP::getSkin(SKIN_LOGO);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->getWidth(), c.width);
        EXPECT_EQ(skin->getHeight(), c.height);
        EXPECT_NE(skin->id(), nullptr) << "created even when empty";
    }
}

// Draws the 10 x 10 picture over a 40 x 30 target of marker colour with the
// mask and answers the target's colours.
struct skin_drawing {
    // The marker can't be mistaken for the picture, whose blue is 200 throughout. The members
    // below are built in order: both images need the application in env, and being declared after
    // it they are also destroyed before it.
    static constexpr FXColor marker = FXRGB(1, 2, 3);
    drawtest::open_app env{"32", 160, 120};
    std::unique_ptr<FXImage> source = made_image(&env.app, 10, 10, 0, source_colour);
    std::unique_ptr<FXImage> target = filled_image(&env.app, 40, 30, marker);
    // Opens a DC of its own for each read, so a test that calls it closes its drawing DC first.
    FXColor at(FXint x, FXint y) {
        FXDCWindow dc(target.get());
        return rgb(dc.getPixel(x, y));
    }
};

TEST(SkinDrawing, CornersAreCopiedEdgesRepeatOneLineAndTheCentreIsFlat) {
    struct point_case {
        const char* where;
        FXint x, y;
        FXint sx31, sy31;  // the source pixel with mask 31
        FXint sx13, sy13;  // with mask 13; -1: the marker stays
    };
    // A corner keeps its distance from the target's nearest corner: (37, 27) is 3 in from the ends
    // of 40 x 30 and so shows source pixel (7, 7) of the 10 x 10 picture. Along an edge one
    // coordinate follows that rule and the other is fixed at 5, and in the centre both are 5.
    const point_case points[] = {
        {"top-left corner", 2, 2, 2, 2, -1, -1},   {"bottom-right corner", 37, 27, 7, 7, 7, 7},
        {"bottom-left corner", 2, 27, 2, 7, 2, 7}, {"left edge", 2, 15, 2, 5, 2, 5},
        {"right edge", 38, 15, 8, 5, 8, 5},        {"top edge", 20, 2, 5, 2, -1, -1},
        {"bottom edge", 20, 28, 5, 8, 5, 8},       {"centre", 20, 15, 5, 5, -1, -1},
    };
    // Mask 31 draws the whole skin. Mask 13 is 8 + 4 + 1 and lacks 2 and 16: the top-left corner,
    // the top edge and the centre must keep the marker while the left, right and bottom parts are
    // drawn.
    for (const FXuint mask : {31u, 13u}) {
        skin_drawing d;
        {
            FXDCWindow dc(d.target.get());
            dc.setForeground(FXRGB(9, 9, 9));
            fxdrawskin(dc, FXRectangle(0, 0, 40, 30), d.source.get(), FXRectangle(0, 0, 10, 10), mask);
            // The foreground was set to a colour found in neither picture, so a change made while
            // drawing and not undone would show.
            EXPECT_EQ(dc.getForeground(), FXRGB(9, 9, 9)) << "the foreground is kept";
        }
        for (const point_case& p : points) {
            const FXint sx = mask == 31 ? p.sx31 : p.sx13, sy = mask == 31 ? p.sy31 : p.sy13;
            const FXColor expected = sx < 0 ? rgb(skin_drawing::marker) : rgb(source_colour(sx, sy));
            EXPECT_EQ(d.at(p.x, p.y), expected) << p.where << " with mask " << mask;
        }
    }
}

TEST(SkinDrawing, NoMaskOrATargetNarrowerThanFourDrawsNothing) {
    struct nothing_case {
        FXRectangle target;
        FXuint mask;
    };
    // The first case has room but no mask. The other two have the full mask and a target 3 wide or
    // 3 high, one short of the smallest size that is drawn.
    const nothing_case cases[] = {
        {FXRectangle(0, 0, 40, 30), 0},
        {FXRectangle(5, 5, 3, 20), 31},
        {FXRectangle(5, 5, 20, 3), 31},
    };
    for (const nothing_case& c : cases) {
        skin_drawing d;
        {
            FXDCWindow dc(d.target.get());
            fxdrawskin(dc, c.target, d.source.get(), FXRectangle(0, 0, 10, 10), c.mask);
        }
        // Reads the whole 40 x 30 target, not only the rectangle asked for, so stray drawing
        // outside it fails too.
        for (FXint y = 0; y < 30; ++y)
            for (FXint x = 0; x < 40; ++x) ASSERT_EQ(d.at(x, y), rgb(skin_drawing::marker)) << x << "," << y;
    }
}

// A 10 x 10 skin of one colour at half coverage.
FXColor half_orange(FXint, FXint) { return FXRGBA(200, 100, 0, 128); }

// Red is the lowest byte. A difference of 2 is allowed for rounding in the blend.
void expect_near(FXColor got, FXint r, FXint g, FXint b, const std::string& what) {
    EXPECT_NEAR(FXint(got & 0xFF), r, 2) << what;
    EXPECT_NEAR(FXint((got >> 8) & 0xFF), g, 2) << what;
    EXPECT_NEAR(FXint((got >> 16) & 0xFF), b, 2) << what;
}

TEST(SkinDrawing, ASkinWithAnAlphaPlaneIsLaidOverTheBackgroundColour) {
    drawtest::open_app env("32", 160, 120);
    // For fxdrawskin the opaque flag must make no difference: both kinds are expected to give the
    // same colours.
    for (const FXuint opts : {FXuint(IMAGE_ALPHA), FXuint(IMAGE_ALPHA | IMAGE_OPAQUE)}) {
        auto skin = made_image(&env.app, 10, 10, opts, half_orange);
        for (const bool white : {false, true}) {
            const std::string what = std::string(white ? "over white" : "over black") +
                                     (opts & IMAGE_OPAQUE ? ", opaque skin" : ", alpha skin");
            // The target holds another colour: the background, not the
            // target, is what the skin is laid over.
            auto target = filled_image(&env.app, 20, 20, FXRGB(0, 255, 0));
            FXDCWindow dc(target.get());
            dc.setBackground(white ? FXRGB(255, 255, 255) : FXRGB(0, 0, 0));
            fxdrawskin(dc, FXRectangle(0, 0, 20, 20), skin.get(), FXRectangle(0, 0, 10, 10), SKIN_ALL);
            // The expected colour is the usual blend at alpha 128 of 255. Over white, red is (200
            // * 128 + 255 * 127) / 255 = 227, green 177 and blue 127; over black they are 100, 50
            // and 0. Any of the target's green showing through would miss these values.
            const FXint over = white ? 255 : 0;
            for (const FXint x : {1, 10, 18})
                expect_near(dc.getPixel(x, x), (200 * 128 + over * 127) / 255, (100 * 128 + over * 127) / 255,
                            over * 127 / 255, what + " at " + std::to_string(x));
        }
    }
}

// Blending takes the image's alpha plane: the test picture with one.
FXColor solid_source_colour(FXint x, FXint y) { return source_colour(x, y) | 0xFF000000u; }

// Splits the wanted colour into its channels for the overload above; its alpha is ignored.
void expect_near(FXColor got, FXColor want, const std::string& what) {
    expect_near(got, FXint(want & 0xFF), FXint((want >> 8) & 0xFF), FXint((want >> 16) & 0xFF), what);
}

TEST(SkinBlending, ATinyTargetIsDrawnUnclippedAndTheClipAndForegroundAreKept) {
    skin_drawing d;
    auto source = made_image(&d.env.app, 10, 10, IMAGE_ALPHA, solid_source_colour);
    FXDCWindow dc(d.target.get());
    // Both targets below lie wholly outside this 2 x 2 clip, so their pixels can change only if
    // the clip is set aside while drawing.
    dc.setClipRectangle(0, 0, 2, 2);
    dc.setForeground(FXRGB(9, 9, 9));
    FXRectangle before;
    // The clip is read back from the DC instead of assumed, so the comparison holds whatever form
    // the DC keeps it in.
    dc.getClipRectangle(before);

    fxdrawskinblend(dc, FXRectangle(20, 10, 3, 3), source.get(), FXRectangle(0, 0, 10, 10));
    fxdrawskinblend(dc, FXRectangle(5, 15, 12, 12), source.get(), FXRectangle(0, 0, 10, 10));

    FXRectangle after;
    dc.getClipRectangle(after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    EXPECT_EQ(dc.getForeground(), FXRGB(9, 9, 9));
    // Done only after the restored clip has been compared.
    dc.clearClipRectangle();
    // 3 x 3: corners of 1, where fxdrawskin would draw nothing.
    expect_near(dc.getPixel(20, 10), source_colour(0, 0), "3 x 3 top-left");
    // The 3 x 3 target starts at (20, 10), so (22, 12) is its last pixel and must show the last
    // source pixel, (9, 9).
    expect_near(dc.getPixel(22, 12), source_colour(9, 9), "3 x 3 bottom-right");
    // 12 x 12: corners copied, edges and centre drawn.
    expect_near(dc.getPixel(5, 15), source_colour(0, 0), "12 x 12 top-left");
    expect_near(dc.getPixel(16, 26), source_colour(9, 9), "12 x 12 bottom-right");
    // The bottom edge repeats the left column of the bottom-right corner,
    // which is drawn one pixel larger toward the inside.
    expect_near(dc.getPixel(10, 26), source_colour(4, 9), "bottom edge");
    // Offset (6, 6) in the 12 x 12 target, past the top-left part, shows the picture's middle
    // pixel (5, 5).
    expect_near(dc.getPixel(11, 21), source_colour(5, 5), "centre");
    // One pixel to the left of the target that starts at x 5.
    EXPECT_EQ(rgb(dc.getPixel(4, 15)), rgb(skin_drawing::marker)) << "nothing outside the target";
}

TEST(SkinBlending, AnOpaqueSkinBlendsWithTheBackgroundColourOthersWithTheTarget) {
    drawtest::open_app env("32", 160, 120);
    for (const FXuint opts : {FXuint(IMAGE_ALPHA), FXuint(IMAGE_ALPHA | IMAGE_OPAQUE)}) {
        const bool opaque = opts & IMAGE_OPAQUE;
        auto skin = made_image(&env.app, 10, 10, opts, half_orange);
        auto target = filled_image(&env.app, 20, 20, FXRGB(255, 255, 255));
        FXDCWindow dc(target.get());
        // Black as the background against a white target keeps the two possible results far apart:
        // 100, 50, 0 for the opaque skin and 227, 177, 127 for the other. Unlike fxdrawskin, this
        // function has to tell the two kinds of skin apart.
        dc.setBackground(FXRGB(0, 0, 0));
        fxdrawskinblend(dc, FXRectangle(0, 0, 20, 20), skin.get(), FXRectangle(0, 0, 10, 10));
        // Opaque: over the black background colour; else over the white
        // the target holds.
        const FXint over = opaque ? 0 : 255;
        for (const FXint x : {1, 18})
            expect_near(dc.getPixel(x, x), (200 * 128 + over * 127) / 255, (100 * 128 + over * 127) / 255,
                        over * 127 / 255, std::string(opaque ? "opaque" : "alpha") + " corner " + std::to_string(x));
    }
}

TEST(ThemeXPColours, ADeepScreenTakesTheXPBaseBorderAndHiliteColoursOnly) {
    // Filled from an 8-bit application, which the block closes before the 16-bit one opens. The
    // colours the theme must not touch are later compared by index, so the order of the getters
    // below counts.
    FXColor plain[8];
    {
        tktest::headless_app h({"8", 320, 240});
        EXPECT_EQ(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr) << "8 bits: the plain theme";
        FXApp& a = h.app();
        const FXColor got[8] = {a.getBaseColor(),   a.getBorderColor(), a.getHiliteColor(),   a.getShadowColor(),
                                a.getBackColor(),   a.getForeColor(),   a.getSelforeColor(), a.getSelbackColor()};
        std::memcpy(plain, got, sizeof plain);
        EXPECT_EQ(plain[0], FXRGB(192, 192, 192)) << "the default base colour";
    }
    tktest::headless_app h({"16", 320, 240});
    FXApp& a = h.app();
    // The lowest byte is red: this is red 248, green 246, blue 230.
    EXPECT_EQ(a.getBaseColor(), 0xffe6f6f8u);
    EXPECT_EQ(a.getBorderColor(), 0xff743c00u);
    EXPECT_EQ(a.getHiliteColor(), 0xffffffffu);
    EXPECT_EQ(a.getShadowColor(), plain[3]);
    EXPECT_EQ(a.getBackColor(), plain[4]);
    EXPECT_EQ(a.getForeColor(), plain[5]);
    EXPECT_EQ(a.getSelforeColor(), plain[6]);
    EXPECT_EQ(a.getSelbackColor(), plain[7]);

    FXShell shell(&a, 0, 0, 0, 100, 100);
    auto* packer = new FXPacker(&shell);
    // A packer takes a border colour of its own from the theme, not the application's border
    // colour checked above.
    EXPECT_EQ(packer->getBorderColor(), 0xffb99d7fu);

    FXTheme* theme = a.getTheme();
    // For these indices the theme answers true yet must leave the colour alone. The odd starting
    // value makes any write visible.
    for (FXint index = 3; index <= 7; ++index) {
        FXColor c = 0x12345678;
        EXPECT_TRUE(theme->getColor(c, index)) << index;
        EXPECT_EQ(c, 0x12345678u) << "left as it was: " << index;
    }
    FXColor c = 0;
    EXPECT_FALSE(theme->getColor(c, 9));
}

TEST(ThemeXPMetrics, CheckBoxesAre16ScrollBarsKeepTheirWidthAndNoWidgetHookIsTakenYet) {
    tktest::headless_app h({"16", 320, 240});
    FXTheme* theme = h.app().getTheme();
    for (const FXint kind : {0, 1}) {
        // Starts at a size other than 16, so that the result must have been written by the theme.
        FXint size = 13;
        EXPECT_TRUE(theme->getCheckSize(size, kind));
        EXPECT_EQ(size, 16) << "kind " << kind;
    }
    // Two different widths show that the value is passed through and not replaced by a fixed one.
    for (const FXint preset : {15, 20}) {
        FXint width = preset;
        EXPECT_TRUE(theme->getScrollbarWidth(width));
        EXPECT_EQ(width, preset);
    }
    EXPECT_TRUE(theme->hotTracking(0));

    auto image = filled_image(&h.app(), 20, 20, FXRGB(0, 0, 0));
    FXDCWindow dc(image.get());
    EXPECT_FALSE(theme->drawFrame(dc, 0, 0, 20, 20));
    EXPECT_FALSE(theme->drawCheck(dc, nullptr, 1, 0));
}

TEST(ThemeXPScreenshot, EverySkinStretchedToTwiceItsFrameOnSixteenBits) {
    const std::vector<FXuchar> logo = artwork_bytes("quenmar_logo.png");
    startup_logo start(logo);
    constexpr FXint screen_w = 640, screen_h = 400;
    tktest::headless_app h({"16", screen_w, screen_h});
    ASSERT_NE(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr);
    drawtest::WindowSurface surface(&h.app(), 0, 0, screen_w, screen_h);
    struct placed {
        FXint skin, x, y;
    };
    std::vector<placed> places;
    {
        FXDCWindow dc(&surface);
        dc.setForeground(FXRGB(88, 88, 88));
        dc.fillRectangle(0, 0, screen_w, screen_h);
        // Skins with an alpha plane are laid over the DC's background colour and not over the grey
        // fill, so it has to be set before they are drawn.
        dc.setBackground(h.app().getBaseColor());
        FXint x = 4, y = 4, rowHeight = 0;
        for (FXint i = 0; i < SKIN_COUNT; ++i) {
            FXImage* skin = FXThemeXP::getSkin(i);
            FXint frames = 0;
            // The probes of a skin are counted to learn its number of frames, one probe a frame. A
            // skin without a probe would make the division below divide by zero.
            for (const skin_frame_probe& p : skin_probes) frames += p.skin == i;
            const FXint w = skin->getWidth(), fh = skin->getHeight() / frames;
            // Skins are set from left to right with gaps of 6 and wrap at the right margin. Skin
            // 0, 11 wide, is drawn 22 wide at x 4, so the next starts at 32; that one is 66 wide
            // and moves x on to 170.
            if (x + 2 * w > screen_w - 4) {
                x = 4;
                y += rowHeight + 6;
                rowHeight = 0;
            }
            fxdrawskin(dc, FXRectangle(FXshort(x), FXshort(y), FXshort(2 * w), FXshort(2 * fh)), skin,
                       FXRectangle(0, 0, FXshort(w), FXshort(fh)), SKIN_ALL);
            // Remembers where the skin went, because the pixels are checked only after the DC is
            // closed.
            places.push_back({i, x, y});
            x += 2 * w + 6;
            rowHeight = std::max(rowHeight, 2 * fh);
        }
        // Checks that the last row still fits; more or larger skins would need a higher screen.
        ASSERT_LE(y + rowHeight, screen_h);
    }
    // Saved before the colours are compared, so the picture is there to look at when a comparison
    // fails.
    std::string path = grtest::save_screenshot(h.screen());
    EXPECT_FALSE(path.empty());
    // Skins without an alpha plane show their own colours exactly; those with
    // one are stored premultiplied and may come out one step of the 5-6-5
    // grid lower.
    for (const placed& at : places)
        for (const skin_frame_probe& p : skin_probes) {
            // Only the first frame of each skin was drawn, so the other probes have no place on
            // the screen.
            if (p.skin != at.skin || p.frame != 0) continue;
            // The skin is drawn at twice its size, but the probe's offset is not doubled: it lies
            // in the top-left corner, which is copied as it is.
            const FXColor got = grtest::screen_pixel(h.screen(), uint32_t(at.x + p.x), uint32_t(at.y + p.y));
            if (!(FXThemeXP::getSkin(p.skin)->getOptions() & IMAGE_ALPHA)) {
                EXPECT_EQ(got, rgb(p.colour)) << "skin " << at.skin;
                continue;
            }
            // Red and blue have five bits and steps of 8, green has six bits and steps of 4.
            const FXint step[3] = {8, 4, 8};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(FXint((got >> (8 * c)) & 0xFF), FXint((p.colour >> (8 * c)) & 0xFF), step[c])
                    << "skin " << at.skin << " channel " << c;
        }
}

}  // namespace

}  // namespace theme_xp_test
