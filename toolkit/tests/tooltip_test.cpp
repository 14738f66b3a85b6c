// Tooltips: the wait before showing, the display time and its two options,
// the popped state that keeps the wait from starting again, hiding on a
// window without a tip, placement near the pointer and at the screen's
// edges, the size and look of the tip, a tooltip made before the
// application's settings are read, and tips over a modal dialog.
#include "graphics/events/event_wait.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/screen/screen.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXTooltip.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_app.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

using tktest::headless_app;

namespace {

// The loop's clock is ours: a wait with nothing to read moves it on by the
// time-out instead of sleeping, so timers fire in order without real time
// passing.
FXlong fakeNow = 1000000;

bool fakeWait(GrEvent& ev, timeval* timeout) {
    timeval zero{};
    if (gr_wait_event(ev, &zero)) return true;
    if (timeout) fakeNow += FXlong(timeout->tv_sec) * 1000000 + timeout->tv_usec;
    return false;
}

struct FakeClock {
    FakeClock() {
        fxLoopClock = [] { return fakeNow; };
        fxLoopWait = fakeWait;
    }
    ~FakeClock() {
        fxLoopClock = fxMonotonicMicroseconds;
        fxLoopWait = gr_wait_event;
    }
};

struct TestFont {
    TestFont() { tktest::use_test_font(); }
};

constexpr FXuint kPause = 20;   // ms
constexpr FXuint kTime = 100;   // ms

// A window that answers every tip query with its text, empty or not.
class Teller : public FXFrame {
public:
    FXWString text;
    Teller(FXComposite* p, FXint x, FXint y, FXint w, FXint h) : FXFrame(p, LAYOUT_EXPLICIT, x, y, w, h) {}
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        if (sel == FXSEL(SEL_UPDATE, ID_QUERY_TIP)) {
            sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &text);
            return 1;
        }
        return FXFrame::onDefault(sender, sel, ptr);
    }
};

class TooltipTest : public testing::Test {
protected:
    TestFont font_;
    FakeClock clock_;
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 320, 240};
    FXLabel* tipped;
    FXLabel* plain;
    FXLabel* corner;
    Teller* teller;
    FXTooltip* tip = nullptr;

    TooltipTest() {
        tipped = new FXLabel(&shell, u"tipped", nullptr, LAYOUT_EXPLICIT, 10, 10, 80, 20);
        tipped->setTipText(u"hello tip");
        plain = new FXLabel(&shell, u"plain", nullptr, LAYOUT_EXPLICIT, 10, 50, 80, 20);
        corner = new FXLabel(&shell, u"corner", nullptr, LAYOUT_EXPLICIT, 250, 200, 70, 40);
        corner->setTipText(u"a tip at the corner of the screen");
        teller = new Teller(&shell, 10, 90, 80, 20);
        tktest::bring_up(shell);
        h.app().setTooltipPause(kPause);
        h.app().setTooltipTime(kTime);
        // Test values, not to be saved.
        h.app().getRegistry()->setModified(FALSE);
        h.run_until_idle();
    }
    ~TooltipTest() override { delete tip; }

    FXTooltip* make(FXuint opts) {
        tip = new FXTooltip(&h.app(), opts);
        tip->create();
        h.run_until_idle();
        return tip;
    }
    void pointAt(FXint x, FXint y) {
        gr_mouse_set_position_for_tests(x, y);
        h.motion(x, y);
        h.run_until_idle();
    }
    // Lets ms pass and runs what became due, then the walk.
    void wait(FXint ms) {
        fakeNow += FXlong(ms) * 1000;
        h.app().refresh();
        h.run_until_idle();
    }
    bool showing() const { return tip->shown() && tip->isMapped(); }
};

TEST_F(TooltipTest, ShowsAfterThePauseNearThePointerAndHidesAfterTheTime) {
    make(TOOLTIP_NORMAL);
    EXPECT_FALSE(showing()) << "hidden once created";
    pointAt(30, 20);
    EXPECT_TRUE(tip->isPopped());
    wait(kPause - 1);
    EXPECT_FALSE(showing());
    wait(1);
    ASSERT_TRUE(showing());
    EXPECT_EQ(tip->getText(), FXWString(u"hello tip"));
    const FXint fh = tip->getFont()->getFontHeight();
    EXPECT_EQ(tip->getWidth(), tip->getFont()->getTextWidth(FXWString(u"hello tip")) + 10);
    EXPECT_EQ(tip->getHeight(), fh + 4);
    EXPECT_GT(tip->getX(), 30 - tip->getWidth());
    EXPECT_GT(tip->getY(), 20) << "below the pointer";
    EXPECT_LT(tip->getY(), 20 + 40);

    wait(kTime - 1);
    EXPECT_TRUE(showing());
    wait(1);
    EXPECT_FALSE(showing());
    // Still on the label: it stays down until the pointer goes elsewhere.
    pointAt(40, 22);
    wait(kPause + kTime);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(tip->isPopped());
}

TEST_F(TooltipTest, MovingWithinTheWindowDoesNotRestartTheWait) {
    make(TOOLTIP_NORMAL);
    pointAt(30, 20);
    wait(kPause / 2);
    pointAt(60, 25);
    wait(kPause / 2);
    EXPECT_TRUE(showing());
}

TEST_F(TooltipTest, AWindowWithoutATipHidesItAndEndsThePoppedState) {
    make(TOOLTIP_PERMANENT);
    pointAt(30, 20);
    wait(kPause);
    ASSERT_TRUE(showing());
    pointAt(30, 60);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(tip->isPopped());
    // Back on the tipped label the wait starts again.
    pointAt(30, 20);
    EXPECT_FALSE(showing());
    wait(kPause);
    EXPECT_TRUE(showing());
}

TEST_F(TooltipTest, TheOptionsDecideHowLongItStays) {
    struct row {
        const char* what;
        FXuint opts;
        FXint stays;  // ms shown, -1 for ever
    };
    // "hello tip" has 9 characters.
    const row rows[] = {
        {"normal", TOOLTIP_NORMAL, FXint(kTime)},
        {"permanent", TOOLTIP_PERMANENT, -1},
        {"variable", TOOLTIP_VARIABLE, FXint(kTime / 4 + kTime * 9 / 64)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        delete tip;
        make(r.opts);
        pointAt(30, 60);
        pointAt(30, 20);
        wait(kPause);
        ASSERT_TRUE(showing());
        if (r.stays < 0) {
            wait(100 * kTime);
            EXPECT_TRUE(showing());
            continue;
        }
        wait(r.stays - 1);
        EXPECT_TRUE(showing());
        wait(1);
        EXPECT_FALSE(showing());
    }
}

TEST_F(TooltipTest, AnEmptyTipShowsNothing) {
    make(TOOLTIP_NORMAL);
    pointAt(30, 100);
    EXPECT_TRUE(tip->isPopped()) << "the window answered";
    wait(kPause + 1);
    EXPECT_FALSE(showing());
    teller->text = u"now";
    pointAt(30, 60);
    pointAt(30, 100);
    wait(kPause);
    EXPECT_TRUE(showing());
    EXPECT_EQ(tip->getText(), FXWString(u"now"));
}

TEST_F(TooltipTest, NearTheRightAndBottomEdgesItMovesToFit) {
    make(TOOLTIP_PERMANENT);
    for (FXint x : {255, 290, 319}) {
        SCOPED_TRACE(x);
        pointAt(30, 60);
        pointAt(x, 235);
        wait(kPause);
        ASSERT_TRUE(showing());
        EXPECT_GE(tip->getX(), 0);
        EXPECT_LE(tip->getX() + tip->getWidth(), 320);
        EXPECT_GE(tip->getY(), 0);
        EXPECT_LE(tip->getY() + tip->getHeight(), 235) << "above the pointer";
    }
}

TEST_F(TooltipTest, ItIsAFrameOfTheTipColoursOverTheRestThatNeverTakesTheFocus) {
    make(TOOLTIP_PERMANENT);
    EXPECT_TRUE(tip->doesOverrideRedirect());
    EXPECT_TRUE(tip->doesSaveUnder());
    EXPECT_FALSE(tip->canFocus());
    EXPECT_EQ(tip->getBackColor(), FXColor(0xFFC0FFFF));
    EXPECT_EQ(tip->getTextColor(), FXColor(0xFF000000));
    pointAt(30, 20);
    wait(kPause);
    ASSERT_TRUE(showing());
    h.run_until_idle();
    const FXint x = tip->getX(), y = tip->getY();
    EXPECT_EQ(grtest::screen_pixel(h.screen(), x, y), 0u) << "the frame";
    EXPECT_EQ(grtest::screen_pixel(h.screen(), x + tip->getWidth() - 1, y + tip->getHeight() - 1), 0u);
    const uint32_t back = grtest::screen_pixel(h.screen(), x + 2, y + 2);
    EXPECT_GE(back & 0xFF, 0xF0u) << "the tip background";
    EXPECT_GE((back >> 8) & 0xFF, 0xF0u);
    EXPECT_NEAR(double((back >> 16) & 0xFF), 0xC0, 8);
    // The first ink of the text, in the columns of its first glyph.
    FXint first = -1;
    for (FXint dx = 1; dx < tip->getWidth() - 1 && first < 0; ++dx)
        for (FXint dy = 1; dy < tip->getHeight() - 1; ++dy)
            if (grtest::screen_pixel(h.screen(), x + dx, y + dy) == 0u) first = dx;
    EXPECT_EQ(first, 5 + fonttest::glyph_bearing) << "the text starts five pixels in";
    EXPECT_FALSE(tip->hasFocus());
}

TEST_F(TooltipTest, ItShowsOverAModalDialog) {
    make(TOOLTIP_PERMANENT);
    FXShell dialog(&h.app(), 0, 100, 100, 150, 80);
    auto* label = new FXLabel(&dialog, u"in dialog", nullptr, LAYOUT_EXPLICIT, 10, 10, 100, 20);
    label->setTipText(u"dialog tip");
    tktest::bring_up(dialog);
    h.run_until_idle();

    // Steps run from timers inside the modal loop.
    struct Probe : FXObject {
        headless_app* h;
        FXTooltip* tip;
        FXShell* dialog;
        bool shown = false, accepted = false;
        FXWString text;
        FXint onDefault(FXObject*, FXSelector sel, void*) override {
            if (FXSELTYPE(sel) != SEL_TIMEOUT) return 0;
            if (FXSELID(sel) == 1) {
                gr_mouse_set_position_for_tests(130, 120);
                h->motion(130, 120);
            } else {
                shown = tip->shown() && tip->isMapped();
                accepted = h->app().acceptsInput(tip);
                text = tip->getText();
                h->app().stopModal(dialog, 1);
            }
            return 1;
        }
    } probe;
    probe.h = &h;
    probe.tip = tip;
    probe.dialog = &dialog;
    h.app().addTimeout(1, &probe, 1);
    h.app().addTimeout(FXint(kPause) + 10, &probe, 2);
    EXPECT_EQ(h.app().runModalFor(&dialog), 1);
    EXPECT_TRUE(probe.shown);
    EXPECT_TRUE(probe.accepted) << "the modal filter lets the tooltip through";
    EXPECT_EQ(probe.text, FXWString(u"dialog tip"));
}

// Made before the application reads its settings, as one program does: it
// works once the application is created, with the pause from the settings.
TEST(TooltipBeforeInit, WorksOnceTheApplicationIsCreated) {
    TestFont font;
    FakeClock clock;
    apptest::private_home home;
    // The system-wide settings directory: the home directory is looked up
    // once per process.
    mkdir(home.dir.file("system").c_str(), 0700);
    std::ofstream(home.dir.file("system/TipApp")) << "[SETTINGS]\ntippause=30\ntiptime=500\n";
    setenv("GR_HEADLESS", "kbd=none", 1);
    {
        grtest::standin_screen screen(grtest::standard_config("16", 320, 240));
        TestApp app(u"TipApp");
        auto* tip = new FXTooltip(&app, TOOLTIP_NORMAL);
        int argc = 1;
        char name[] = "tipapp";
        char* argv[] = {name, nullptr};
        app.init(argc, argv);
        EXPECT_EQ(app.getTooltipPause(), 30u);
        FXShell shell(&app, 0, 0, 0, 200, 100);
        auto* label = new FXLabel(&shell, u"label", nullptr, LAYOUT_EXPLICIT, 10, 10, 80, 20);
        label->setTipText(u"early");
        app.create();
        shell.show();
        auto run = [&] {
            app.refresh();
            while (app.peekEvent()) app.runOneEvent();
        };
        run();
        EXPECT_FALSE(tip->shown());
        gr_mouse_set_position_for_tests(30, 20);
        GrEvent ev;
        ev.type = gr_event_motion;
        ev.x = 30;
        ev.y = 20;
        ev.window = gr_window_at(30, 20, false);
        app.dispatchEvent(ev);
        run();
        fakeNow += 29 * 1000;
        run();
        EXPECT_FALSE(tip->shown());
        fakeNow += 1000;
        run();
        EXPECT_TRUE(tip->shown() && tip->isMapped());
        EXPECT_EQ(tip->getText(), FXWString(u"early"));
    }
    unsetenv("GR_HEADLESS");
    gr_screen_reset_for_tests();
}

}  // namespace
