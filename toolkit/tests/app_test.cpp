// The application object: construction, the toolkit's command-line options,
// opening the display on a stand-in frame buffer, and the settings init reads.
#include "files/resources/resource_opener.h"
#include "graphics/testsupport/screen_fixture.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fxcolors.h"
#include "toolkit/fxmessages.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using apptest::private_home;

std::string narrow(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// A command line the way main receives it, with the null after the last.
struct command_line {
    // Owns the characters that argv points into, so the object must outlive the call to init. A
    // copied command_line would still point into the words of the one it was copied from.
    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc;
    explicit command_line(std::vector<std::string> w) : words(std::move(w)) {
        // The pointers are taken once words has its final size; a later push_back could move the
        // strings and leave argv dangling.
        for (std::string& s : words) argv.push_back(s.data());
        argv.push_back(nullptr);
        argc = int(words.size());
    }
};

TEST(AppOptions, BadOptionsEndTheProgramWithStatusOneBeforeTheScreenOpens) {
    struct row {
        std::vector<std::string> args;
        // Anchored at both ends, so extra output before or after the message fails the row. The
        // text is matched as printed: one colon after TestApp where the argument is missing, two
        // where its value is refused.
        const char* stderr_regex;
    } rows[] = {
        {{"-tracelevel"}, "^TestApp:init: missing argument for -tracelevel\\.\n$"},
        {{"-tracelevel", "x"}, "^TestApp::init: expected trace level number\\.\n$"},
        {{"file", "-maxcolors"}, "^TestApp:init: missing argument for -maxcolors\\.\n$"},
        {{"-maxcolors", "2"}, "^TestApp::init: expected number of colors > 2\\.\n$"},
        {{"-maxcolors", "many"}, "^TestApp::init: expected number of colors > 2\\.\n$"},
        {{"-maxcolors", "-5"}, "^TestApp::init: expected number of colors > 2\\.\n$"},
    };
    // The threadsafe style starts the test binary afresh for the child, so the statement does not
    // inherit objects or threads from tests run earlier.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const row& r : rows) {
        std::vector<std::string> words{"prog"};
        words.insert(words.end(), r.args.begin(), r.args.end());
        EXPECT_EXIT(
            {
                private_home home;
                TestApp app(u"TestApp");
                command_line cl(words);
                app.init(cl.argc, cl.argv.data());
            },
            testing::ExitedWithCode(1), r.stderr_regex)
            << words.back();
    }
}

TEST(AppOptions, ToolkitOptionsAreTakenOffTheCommandLine) {
    private_home home;
    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    TestApp app(u"TestApp");
    command_line cl({"prog", "-tracelevel", "3", "file"});
    app.init(cl.argc, cl.argv.data());
    EXPECT_EQ(fxTraceLevel, 3u);
    // Two of the four words are consumed, the option and its value; file moves from argv[3] down
    // to argv[1] and the closing null to argv[2].
    ASSERT_EQ(cl.argc, 2);
    EXPECT_STREQ(cl.argv[0], "prog");
    EXPECT_STREQ(cl.argv[1], "file");
    EXPECT_EQ(cl.argv[2], nullptr);
}

// The file asks for 200 colours and the command line for 3, the lowest number accepted. The second
// run, without the option, must give 200, which shows that the file was there to be overridden in
// the first.
TEST(AppOptions, MaxColorsOnTheCommandLineWinsOverTheSettingsAndReachesTheRootVisual) {
    private_home home;
    home.write_settings("TestApp", "[SETTINGS]\nmaxcolors=200\n");
    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    {
        TestApp app(u"TestApp");
        command_line cl({"prog", "-maxcolors", "3"});
        app.init(cl.argc, cl.argv.data());
        EXPECT_EQ(app.getMaxColors(), 3u);
        EXPECT_EQ(app.getRootWindow()->getVisual()->getMaxColors(), 3u);
        EXPECT_EQ(cl.argc, 1);
    }
    gr_screen_reset_for_tests();
    TestApp app(u"TestApp");
    command_line cl({"prog"});
    app.init(cl.argc, cl.argv.data());
    EXPECT_EQ(app.getMaxColors(), 200u) << "the settings alone";
}

// Neither init nor openDisplay is called, so these are the built-in values, before a theme, a
// settings file or a device can change them.
TEST(AppConstruction, DefaultsAreSetAndNothingIsOpened) {
    TestApp app(u"TestApp");
    EXPECT_EQ(FXApp::instance(), &app);
    EXPECT_FALSE(app.isInitialized());
    EXPECT_EQ(app.getClickSpeed(), 400u);
    EXPECT_EQ(app.getTypingSpeed(), 800u);
    EXPECT_EQ(app.getScrollDelay(), 600u);
    EXPECT_EQ(app.getDragDelta(), 6);
    EXPECT_EQ(app.getMaxColors(), 125u);
    EXPECT_EQ(app.getBaseColor(), 0xFFC0C0C0u);
    EXPECT_EQ(app.getHiliteColor(), makeHiliteColor(0xFFC0C0C0u));
    EXPECT_EQ(app.getShadowColor(), makeShadowColor(0xFFC0C0C0u));
    EXPECT_EQ(app.getSelbackColor(), 0xFF800000u);
    EXPECT_EQ(app.getTipbackColor(), 0xFFC0FFFFu);
    EXPECT_EQ(app.getScreenWidth(), 800u);
    EXPECT_EQ(app.getScreenDepth(), 16u);
    EXPECT_EQ(app.getTheme(), nullptr);
    EXPECT_EQ(app.getRegistry(), nullptr);
    ASSERT_NE(app.getRootWindow(), nullptr);
    EXPECT_EQ(app.getActiveWindow(), app.getRootWindow());
    EXPECT_EQ(app.getRootWindow()->getVisual(), app.getDefaultVisual());
    EXPECT_EQ(app.getRootWindow()->getFlags(), 0x865u);
    EXPECT_EQ(app.getMonoVisual()->getFlags(), VISUAL_MONOCHROME);

    EXPECT_EQ(narrow(app.getNormalFont()->getName()), "helvetica");
    // Font sizes are in tenths of a point, so 110 is 11 point.
    EXPECT_EQ(app.getNormalFont()->getSize(), 110u);
    EXPECT_EQ(app.getNormalFont()->getWeight(), 400u);
    EXPECT_EQ(app.getBoldFont()->getWeight(), 700u);
    EXPECT_EQ(app.getBoldFont()->getSize(), 110u);

    // One row for each default cursor, in index order: size, hot spot, and whether the object is a
    // PNG cursor. The array is sized by DEF_CURSOR_COUNT, so a cursor added at the end without a
    // row is compared with zeros, and a count below the number of rows does not compile.
    struct row {
        FXint w, h, hx, hy;
        bool png;
    } rows[DEF_CURSOR_COUNT] = {
        {15, 22, 0, 0, true},   {26, 30, 6, 2, true},   {10, 25, 3, 10, true},   {29, 25, 13, 12, true},
        {32, 32, 11, 11, false}, {32, 32, 11, 11, false}, {32, 32, 5, 5, false},   {23, 26, 10, 10, true},
        {16, 23, 6, 11, true},  {26, 15, 12, 8, true},  {21, 19, 9, 9, true},    {0, 0, -1, -1, false},
        {21, 19, 8, 8, true},   {32, 32, 3, 2, false},  {32, 32, 3, 2, false},   {32, 32, 3, 2, false},
        {32, 32, 15, 15, false}, {16, 16, 12, 3, false}, {16, 16, 3, 3, false},   {16, 16, 12, 12, false},
        {16, 16, 3, 12, false}, {32, 32, 9, 9, false},
    };
    for (FXint i = 0; i < DEF_CURSOR_COUNT; ++i) {
        FXCursor* c = app.getDefaultCursor(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->getWidth(), rows[i].w) << i;
        EXPECT_EQ(c->getHeight(), rows[i].h) << i;
        EXPECT_EQ(c->getHotX(), rows[i].hx) << i;
        EXPECT_EQ(c->getHotY(), rows[i].hy) << i;
        EXPECT_EQ(c->isMemberOf(&FXPNGCursor::metaClass), rows[i].png) << i;
    }
    // Row 11 has no size and a hot spot of -1, -1, so the stock shape is what identifies this
    // cursor.
    EXPECT_EQ(app.getDefaultCursor(11)->getStockShape(), CURSOR_DIAG_TRBL);
    EXPECT_EQ(app.getDefaultCursor(0)->getStockShape(), CURSOR_ARROW);
    FXCursor* wait = app.getWaitCursor();
    EXPECT_EQ(wait->getWidth(), 20);
    EXPECT_EQ(wait->getHeight(), 26);
    EXPECT_EQ(wait->getHotX(), 6);
    EXPECT_EQ(wait->getHotY(), 12);
    EXPECT_EQ(wait->getStockShape(), CURSOR_WATCH);
}

TEST(AppConstruction, ASecondApplicationIsFatal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            TestApp first(u"TestApp");
            TestApp second(u"TestApp");
        },
        testing::KilledBySignal(SIGABRT), "^Warning: Trying to construct multiple application objects\\.\n$");
}

TEST(AppConstruction, TheDestructorClearsTheCurrentApplication) {
    { TestApp app(u"TestApp"); }
    // The block has ended the only application, so the pointer must be null, and building another
    // must not count as a second one.
    EXPECT_EQ(FXApp::instance(), nullptr);
    TestApp again(u"TestApp");
    EXPECT_EQ(FXApp::instance(), &again);
}

TEST(AppDisplay, TheModeInForceIsReadBackAndTheDisplayOpensAndClosesOnce) {
    private_home home;
    // Differs from the constructor's default width of 800, so the sizes below pass only if they
    // come from the device.
    grtest::standin_screen screen(grtest::standard_config("16", 1024, 768));
    TestApp app(u"TestApp");
    command_line cl({"prog"});
    app.init(cl.argc, cl.argv.data());
    EXPECT_TRUE(app.isInitialized());
    EXPECT_EQ(app.getScreenWidth(), 1024u);
    EXPECT_EQ(app.getScreenHeight(), 768u);
    EXPECT_EQ(app.getScreenDepth(), 16u);
    ASSERT_NE(app.getTheme(), nullptr);
    ASSERT_NE(app.getRegistry(), nullptr);
    // init has already opened the display; this call succeeds without opening the device again, as
    // the single open in the log shows.
    EXPECT_TRUE(app.openDisplay());
    EXPECT_EQ(screen.device->log().count("open /dev/fb0"), 1u);
    EXPECT_TRUE(app.closeDisplay());
    // Closing twice is allowed as well: both calls return true, but the device is closed once.
    EXPECT_TRUE(app.closeDisplay());
    EXPECT_FALSE(app.isInitialized());
    EXPECT_EQ(screen.device->log().count("close"), 1u);
    EXPECT_EQ(app.getBaseColor(), 0xFFE6F6F8u) << "a 16-bit screen takes the XP theme's colours";
}

// Set in the dying child: the number of device opens it made, printed from
// the abort.
const fbdev_standin* dying_device = nullptr;

// abort runs this handler before the process dies. When it returns, with the default action
// restored, abort raises the signal again, so the parent still sees death by SIGABRT.
void print_open_count(int) {
    fprintf(stderr, "opens: %zu\n", dying_device->log().count("open /dev/fb0"));
    signal(SIGABRT, SIG_DFL);
}

TEST(AppDisplay, WithoutAScreenThreeModesAreTriedAndTheProgramStops) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // With nothing openable each attempt fails, and the log counts failed opens too, so the
    // handler can report three. dying_device is set and the handler installed before init, where
    // the abort happens.
    EXPECT_EXIT(
        {
            private_home home;
            fbdev_config config = grtest::standard_config("16", 640, 480);
            config.openable.clear();
            grtest::standin_screen screen(config);
            dying_device = screen.device.get();
            signal(SIGABRT, print_open_count);
            TestApp app(u"TestApp");
            command_line cl({"prog"});
            app.init(cl.argc, cl.argv.data());
        },
        testing::KilledBySignal(SIGABRT), "^TestApp: unable to set video mode 640x480x4\nopens: 3\n$");
}

// A theme that answers each colour with index + 0x10 and records the
// indexes it was asked.
struct RecordingTheme : FXTheme {
    std::vector<FXint>* asked;
    bool answers;
    RecordingTheme(std::vector<FXint>* a, bool ans) : asked(a), answers(ans) {}
    // The index is recorded before the answer is decided, so a refused question is in the record
    // too; a refusal leaves color untouched.
    FXbool getColor(FXColor& color, FXint index) override {
        asked->push_back(index);
        if (!answers) return FALSE;
        // Index 4 gives 0xFF000014, so a colour in the application shows which question filled it.
        color = FXColor(0xFF000010 + index);
        return TRUE;
    }
};

// Replaces the application's factories for the theme and for icons with ones that leave a record.
// The theme is made while the display opens and copies answers then, so the flag has to be set
// before openDisplay or init.
class ThemedApp : public TestApp {
public:
    std::vector<FXint> asked;
    bool answers = true;
    struct icon_call {
        const void* data;
        FXuint size, opts;
        FXColor clr;
    };
    std::vector<icon_call> icons;
    ThemedApp() : TestApp(u"TestApp") {}
    FXTheme* createTheme(FXuint, FXuint, FXuint) override { return new RecordingTheme(&asked, answers); }
    // Returning null means no image is decoded, so a test may supply bytes that are not a real
    // picture. The record keeps the pointer, not the bytes.
    FXIcon* createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool) override {
        icons.push_back({data, size, opts, clr});
        return nullptr;
    }
};

TEST(AppDisplay, TheThemeIsAskedForTheColoursInOrderOnlyWhenItAnswersTheBase) {
    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    ThemedApp app;
    ASSERT_TRUE(app.openDisplay());
    // Index 5, the background, is asked before 4, the foreground, and 4 is asked twice.
    EXPECT_EQ(app.asked, (std::vector<FXint>{0, 1, 2, 3, 5, 4, 4, 6, 7}));
    EXPECT_EQ(app.getBaseColor(), 0xFF000010u);
    EXPECT_EQ(app.getBorderColor(), 0xFF000011u);
    EXPECT_EQ(app.getHiliteColor(), 0xFF000012u);
    EXPECT_EQ(app.getShadowColor(), 0xFF000013u);
    EXPECT_EQ(app.getForeColor(), 0xFF000014u);
    EXPECT_EQ(app.getBackColor(), 0xFF000015u);
    EXPECT_EQ(app.getSelforeColor(), 0xFF000016u);
    EXPECT_EQ(app.getSelbackColor(), 0xFF000017u);
    EXPECT_EQ(app.getTipbackColor(), 0xFFC0FFFFu) << "tooltip colours are not the theme's";
    EXPECT_TRUE(app.icons.empty()) << "no start-up icon was loaded";
}

TEST(AppDisplay, AThemeWithoutABaseColourIsAskedNothingMore) {
    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    ThemedApp app;
    app.answers = false;
    ASSERT_TRUE(app.openDisplay());
    // The refused base colour ends the questions, and the other colours keep what they had.
    EXPECT_EQ(app.asked, std::vector<FXint>{0});
    EXPECT_EQ(app.getBorderColor(), 0xFF000000u);
}

TEST(AppDisplay, TheStartupIconIsHandedToCreateIconWithItsLength) {
    testsupport::temp_dir dir;
    // The eight bytes of the PNG signature and 17 characters of filler make the 25.
    const std::string png("\x89PNG\r\n\x1a\n-not-decoded-here", 25);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(dir.file("main16.png"), std::ios::binary) << png;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    // load_startup_images looks in the current directory, so the test moves there for the call and
    // straight back.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    load_startup_images();
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_NE(startup_icon_data, nullptr);

    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    ThemedApp app;
    ASSERT_TRUE(app.openDisplay());
    ASSERT_EQ(app.icons.size(), 1u);
    EXPECT_EQ(app.icons[0].data, startup_icon_data);
    EXPECT_EQ(app.icons[0].size, png.size());
    EXPECT_EQ(app.icons[0].opts, 8u);
    EXPECT_EQ(app.icons[0].clr, 0xFF000000u);
    // The images are global; left loaded, they would break the test that expects no icon call if
    // it ran afterwards.
    free_startup_images();
}

// One application started on the given settings text. The members are destroyed from the bottom
// up: the application first, then the screen it draws on, then the home directory.
struct settings_run {
    private_home home;
    // Held by pointer, like the application, so that construction can wait until the settings file
    // is written.
    std::unique_ptr<grtest::standin_screen> screen;
    std::unique_ptr<ThemedApp> app;
    explicit settings_run(const std::string& text) {
        home.write_settings("TestApp", text);
        screen = std::make_unique<grtest::standin_screen>(grtest::standard_config("16", 320, 200));
        app = std::make_unique<ThemedApp>();
        command_line cl({"prog"});
        app->init(cl.argc, cl.argv.data());
    }
};

TEST(AppSettings, ColoursOfTheSettingsReplaceTheThemesOneByOne) {
    settings_run run("[SETTINGS]\nbasecolor=#102030\n");
    EXPECT_EQ(run.app->getBaseColor(), FXRGB(0x10, 0x20, 0x30));
    EXPECT_EQ(run.app->getHiliteColor(), 0xFF000012u) << "the theme's, not one computed from the base";
    EXPECT_EQ(run.app->getShadowColor(), 0xFF000013u);
}

TEST(AppSettings, SpeedsAndColoursAreReadWithTheCurrentValuesAsDefaults) {
    settings_run run(
        "[SETTINGS]\nclickspeed=250\ntiptime=5000\ndragdelta=-3\nwheellines=5\n"
        "tipbackcolor=#FF0000\nmaxcolors=64\n");
    EXPECT_EQ(run.app->getClickSpeed(), 250u);
    EXPECT_EQ(run.app->getTooltipTime(), 5000u);
    EXPECT_EQ(run.app->getDragDelta(), -3);
    EXPECT_EQ(run.app->getWheelLines(), 5);
    EXPECT_EQ(run.app->getTipbackColor(), FXRGB(255, 0, 0));
    EXPECT_EQ(run.app->getMaxColors(), 64u);
    EXPECT_EQ(run.app->getRootWindow()->getVisual()->getMaxColors(), 64u);
    // Keys the file lacks keep what they had.
    EXPECT_EQ(run.app->getTypingSpeed(), 800u);
    EXPECT_EQ(run.app->getScrollSpeed(), 80u);
    // Not in the file, so the theme's colour stays, not the constructor's.
    EXPECT_EQ(run.app->getBorderColor(), 0xFF000011u);
}

// The full form is a bracketed name and six numbers; the first three are size, weight and slant,
// and the fifth is the set width. With two numbers the whole entry is dropped, so not even the
// name Sans or the size 90 is taken.
TEST(AppSettings, TheNormalFontTakesAWellFormedDescriptionOnly) {
    {
        settings_run run("[SETTINGS]\nnormalfont=\"[Sans] 90 700 1 0 5 0\"\n");
        FXFont* f = run.app->getNormalFont();
        EXPECT_EQ(narrow(f->getName()), "Sans");
        EXPECT_EQ(f->getSize(), 90u);
        EXPECT_EQ(f->getWeight(), 700u);
        EXPECT_EQ(f->getSlant(), 1u);
        EXPECT_EQ(f->getSetWidth(), 5u);
    }
    // The block above has ended the first application; a second settings_run beside it would be a
    // second FXApp, which is fatal.
    gr_screen_reset_for_tests();
    settings_run run("[SETTINGS]\nnormalfont=\"[Sans] 90 700\"\n");
    EXPECT_EQ(narrow(run.app->getNormalFont()->getName()), "helvetica");
    EXPECT_EQ(run.app->getNormalFont()->getSize(), 110u);
}

}  // namespace
