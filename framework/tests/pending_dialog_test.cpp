// The pending-operations dialog on the GUI thread: its children and first
// texts under both programs' numbers, the panels, the cut operation name,
// the cancel road with and without the close decoration, and the
// remaining-time estimate on a clock set by hand.
#include "framework/FXQPendingDialog.h"
#include "framework/FXQTextView.h"
#include "framework/tests/pending_probe.h"
#include "framework/tests/quenmar_fixture.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using fwtest::hand_clock;
using fwtest::PendingProbe;
using fwtest::PictureCountingApp;
using fwtest::text_of;

// Drives the pending-operations dialog on the GUI thread and reads the results back from its
// widgets. Input arrives either as command messages, with a number packed into the data pointer by
// value(), or through the dialog's setters, and both must lead to the same state. Time comes from
// hand_clock::now, so a test has to set the clock before it creates a dialog, starts the timing or
// reports progress. The fixture keeps the dialogs that make() creates and takes them down before
// the application.
void* value(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

// Wraps the call in a constructor so that it can run as a member of the fixture, ahead of the
// members declared after it.
struct WithTestFont {
    WithTestFont() { tktest::use_test_font(); }
};

class PendingDialog : public testing::Test {
protected:
    // Members are built in the order of their declaration, so the font, the clock, the environment
    // and the texts are in place before the application starts. Keep the application after them.
    WithTestFont font;
    hand_clock clock;
    fwtest::app_env env;
    std::unique_ptr<test_message_table> messages =
        std::make_unique<test_message_table>(scourwell_messages, fwtest::pending_texts(scourwell_messages));
    std::unique_ptr<PictureCountingApp> app = env.start<PictureCountingApp>(u"prog");
    std::vector<PendingProbe*> made;

    ~PendingDialog() override {
        // The dialogs are bare pointers owned by the fixture. They go first, while the application
        // and the message table still exist, since members are destroyed only after this body has
        // run.
        for (PendingProbe* d : made) {
            d->destroy();
            delete d;
        }
        app->destroy();
    }
    // The dialog comes back created but not shown; tests that need a layout or visibility call
    // show() themselves.
    PendingProbe* make(FXuint options = 0x220000) {
        made.push_back(new PendingProbe(app->getRootWindow(), u"Pending", options));
        made.back()->create();
        return made.back();
    }
    void settle() {
        while (app->peekEvent()) app->runOneEvent();
    }
    // A progress report through the dialog's message, at second `at`.
    void report(PendingProbe* d, FXlong at, FXuint v) {
        // The clock is set before the message goes out, because the handler works out the elapsed
        // time while it handles the report.
        hand_clock::now = at;
        EXPECT_EQ(d->handle(nullptr, FXSEL(SEL_COMMAND, 66), value(v)), 1);
    }
};

TEST_F(PendingDialog, WithoutABannerChildrenTextsAndSize) {
    for (const message_profile* profile : {&scourwell_messages, &recover_messages}) {
        SCOPED_TRACE(profile == &recover_messages ? "recover" : "scourwell");
        const bool recover = profile == &recover_messages;
        messages.reset();
        messages = std::make_unique<test_message_table>(*profile, fwtest::pending_texts(*profile));
        // The counts of the first pass would otherwise add to those of the second, and each dialog
        // is to ask for the banner once.
        app->asked.clear();
        // The dialog takes its first start time from the clock when it is made. The first pass
        // leaves the clock at 45, so without this reset the second would measure 0 s instead of
        // 45.
        hand_clock::now = 0;
        PendingProbe* d = make(0xB20000);
        EXPECT_EQ(d->getDefaultWidth(), 370);
        EXPECT_EQ(d->getDefaultHeight(), 400);
        EXPECT_EQ(d->side(), nullptr);
        EXPECT_EQ(d->bannerOf(), nullptr);
        EXPECT_EQ(app->asked["banner.png"], 1);
        // count() looks without inserting, whereas the index operator would itself create an entry
        // for the name.
        EXPECT_EQ(app->asked.count("quenmar.png"), 0u) << "no logo is asked for without a banner";
        EXPECT_EQ(app->lastOptions, 0u);
        EXPECT_EQ(app->lastColour, 0u);
        const FXColor back = d->getBackColor();
        d->setPanelColor(0xFFCC6633);
        EXPECT_EQ(d->getBackColor(), back) << "no panel, nothing coloured";

        // The texts show as M and the message number, with the arguments after it, as in "M1085
        // 45". The checks therefore tell which message each program picks, not how it is worded.
        EXPECT_EQ(text_of(d->operation()->getText()), recover ? u"M1043" : u"M1106");
        EXPECT_EQ(text_of(d->caption()->getText()), recover ? u"M1044" : u"M1107");
        EXPECT_EQ(text_of(d->remaining()->getText()), recover ? u"M1045" : u"M1108");
        EXPECT_EQ(text_of(d->note()->getText()), recover ? u"M1042" : u"M1105");
        EXPECT_EQ(text_of(d->altNote()->getText()), recover ? u"M1046" : u"M1109");
        ASSERT_NE(d->cancelButtonOf(), nullptr);
        EXPECT_EQ(text_of(d->cancelButtonOf()->getText()), recover ? u"M1416" : u"M1494");

        // The switcher's panels in order, the step bar showing.
        EXPECT_EQ(d->switcher()->getFirst(), d->step());
        EXPECT_EQ(d->step()->getNext(), d->note());
        EXPECT_EQ(d->note()->getNext(), d->altNote());
        EXPECT_EQ(d->switcher()->getCurrent(), 0);
        EXPECT_EQ(d->switcher()->getHeight(), 30);
        EXPECT_EQ(d->overall()->getHeight(), 30);
        EXPECT_EQ(d->operation()->getTextStyle(), 3u);

        // The remaining time in the program's own texts.
        d->setOverallTotal(100);
        // Half of the work done after 45 s leaves 45 * 50 / 50 = 45 s, short enough for the text
        // that has seconds alone.
        report(d, 45, 50);
        EXPECT_EQ(text_of(d->remaining()->getText()), recover ? u"M1023 45" : u"M1085 45");
    }
}

TEST_F(PendingDialog, CommandsSettersAndGetters) {
    PendingProbe* d = make();
    FXWString name(u"Moving partition 2");
    FXWString text(u"Three <bold>operations</bold> are pending.");
    struct Step {
        FXuint id;
        void* data;
    };
    // Texts travel as the address of a string, numbers as the pointer value itself. Each total is
    // sent before its progress, because a progress above the total is cut down to it.
    for (const Step& s : {Step{61, &text}, Step{63, value(250)}, Step{62, value(100)}, Step{64, &name},
                          Step{67, value(1000)}, Step{66, value(400)}}) {
        EXPECT_EQ(d->handle(nullptr, FXSEL(SEL_COMMAND, s.id), s.data), 1) << s.id;
    }
    EXPECT_EQ(text_of(d->descriptionOf()->getText()), u"Three operations are pending.");
    EXPECT_EQ(d->getStepTotal(), 250u);
    EXPECT_EQ(d->getStepProgress(), 100u);
    EXPECT_EQ(text_of(d->operation()->getText()), u"Moving partition 2");
    EXPECT_EQ(d->getOverallTotal(), 1000u);
    EXPECT_EQ(d->getOverallProgress(), 400u);

    // The locked setters reach the same handlers; here, on the GUI thread,
    // the lock nests on the one it holds.
    d->setDescription(u"One operation is pending.");
    d->setStepTotal(10);
    d->setStepProgress(30);
    d->setOperation(u"Formatting");
    d->setOverallTotal(50);
    d->setOverallProgress(20);
    EXPECT_EQ(text_of(d->descriptionOf()->getText()), u"One operation is pending.");
    EXPECT_EQ(d->getStepTotal(), 10u);
    EXPECT_EQ(d->getStepProgress(), 10u) << "the bars clamp to their totals";
    EXPECT_EQ(text_of(d->operation()->getText()), u"Formatting");
    EXPECT_EQ(d->getOverallProgress(), 20u);
}

TEST_F(PendingDialog, EveryPanelPutsTheOperationTextBack) {
    PendingProbe* d = make();
    struct Case {
        const char* how;
        std::function<void()> select;
        FXint panel;
    };
    // The data of message 65 is the index of the panel. The order of the cases, 1, 2, 0, 2, 0,
    // makes each of them leave the panel that is showing.
    const Case cases[] = {
        {"note", [&] { d->showNotePanel(); }, 1},
        {"alternative note", [&] { d->showAltNotePanel(); }, 2},
        {"progress", [&] { d->showProgressPanel(); }, 0},
        {"message 2", [&] { d->handle(nullptr, FXSEL(SEL_COMMAND, 65), value(2)); }, 2},
        {"message 0", [&] { d->handle(nullptr, FXSEL(SEL_COMMAND, 65), value(0)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Set anew for each case, because the choice before it has already put the first text
        // back. A caller who wants both must likewise choose the panel first and name the
        // operation after it.
        d->setOperation(u"Copying partition 1");
        c.select();
        EXPECT_EQ(d->switcher()->getCurrent(), c.panel);
        EXPECT_EQ(text_of(d->operation()->getText()), u"M1106");
    }
}

TEST_F(PendingDialog, ALongOperationNameEndsInAnEllipsis) {
    PendingProbe* d = make();
    // Whether the name is cut depends on the width the label gets from the layout, so the dialog
    // has to be shown, and its waiting events run after each change of the text.
    d->show(PLACEMENT_SCREEN);
    settle();
    d->setOperation(u"Short");
    settle();
    EXPECT_EQ(d->operation()->getLabelState() & 1u, 0u);
    d->setOperation(u"Moving and resizing the partition with the long label \"Archive of the photographs "
                    u"of every summer\" on disk 3");
    settle();
    EXPECT_EQ(d->operation()->getLabelState() & 1u, 1u) << "cut, with \"...\" after the text";
    EXPECT_EQ(d->operation()->getNumLines(), 1);
    // The bound is the dialog's default width without a banner: a long name must be cut and must
    // not stretch the label beyond it.
    EXPECT_LE(d->operation()->getWidth(), 370);
}

TEST_F(PendingDialog, CancelOnlyWithTheCloseDecoration) {
    FXEvent escape;
    escape.code = 0xFF1B;

    // These options lack the close decoration, so the dialog has no cancel button, and a key
    // message returns 0, meaning not handled.
    PendingProbe* plain = make(0x220000);
    plain->show(PLACEMENT_SCREEN);
    EXPECT_EQ(plain->cancelButtonOf(), nullptr);
    EXPECT_EQ(plain->handle(plain, FXSEL(SEL_KEYPRESS, 0), &escape), 0) << "Escape is not handled";
    FXEvent letter;
    letter.code = 'a';
    letter.text = u"a";
    EXPECT_EQ(plain->handle(plain, FXSEL(SEL_KEYPRESS, 0), &letter), 0) << "nor any other key";
    EXPECT_EQ(plain->cancelCommands, 0);
    EXPECT_TRUE(plain->shown());
    plain->hide();

    PendingProbe* d = make(0xB20000);
    d->show(PLACEMENT_SCREEN);
    FXButton* button = d->cancelButtonOf();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTarget(), d);
    EXPECT_EQ(FXSELID(button->getSelector()), 59u);
    EXPECT_EQ(button->getWidth(), 80);
    EXPECT_EQ(button->getHeight(), 25);
    EXPECT_EQ(button->getIcon(), nullptr);

    EXPECT_EQ(d->handle(d, FXSEL(SEL_KEYPRESS, 0), &escape), 1);
    EXPECT_EQ(d->cancelCommands, 1) << "Escape gives the cancel command";
    // Sends the message a click would send, using the target and selector the button holds, so the
    // wiring of the button is checked as well as the handler.
    EXPECT_EQ(button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr), 1);
    EXPECT_EQ(d->cancelCommands, 2) << "so does the button";
    EXPECT_EQ(d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr), 1);
    EXPECT_EQ(d->cancelCommands, 3) << "and the frame's close button";
    EXPECT_TRUE(d->shown()) << "the base dialog stays up";
    EXPECT_FALSE(d->isCancelled()) << "the command alone cancels nothing";

    d->enableCancel(FALSE);
    EXPECT_FALSE(button->isEnabled());
    d->enableCancel(TRUE);
    EXPECT_TRUE(button->isEnabled());

    // The cancel command and the cancelled state are two things: the three commands above were
    // counted and left the flag alone, while cancel() sets it. Neither takes the dialog off the
    // screen.
    d->cancel();
    EXPECT_TRUE(d->isCancelled());
    EXPECT_TRUE(d->shown());
}

TEST_F(PendingDialog, RemainingTimeFollowsTheEstimate) {
    PendingProbe* d = make();
    d->setOverallTotal(100);
    hand_clock::now = 0;
    d->startTiming();
    struct Step {
        FXlong at;
        FXuint v;
        const char16_t* shown;
        const char* why;
    };
    // The estimate is elapsed * (total - done) / done, so 60 of 100 after 121 s gives 121 * 40 /
    // 60 = 80.7 s. A lower estimate shows at once, a higher one only when the last change is more
    // than 10 s old. The report at 125 is held back and does not restart that wait: at 132 it is
    // 11 s since the change at 121, and 132 * 45 / 55 = 108 s appears as 1 48. The steps build on
    // each other and cannot be reordered.
    const Step steps[] = {
        {1, 50, u"M1108", "neither lower nor more than 10 s after the start"},
        {120, 50, u"M1082 2 0", "first shown"},
        {121, 60, u"M1082 1 20", "80.7 s, lower: at once"},
        {125, 55, u"M1082 1 20", "102 s, higher and within 10 s"},
        {132, 55, u"M1082 1 48", "more than 10 s since the last change"},
        {500, 0, u"M1082 1 48", "a report of 0 moves only the bar"},
        {500, 100, u"M1082 1 48", "the total moves only the bar"},
        {500, 140, u"M1082 1 48", "above the total: only the bar"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        report(d, s.at, s.v);
        EXPECT_EQ(text_of(d->remaining()->getText()), s.shown);
        EXPECT_EQ(d->getOverallProgress(), std::min(s.v, 100u));
    }
}

TEST_F(PendingDialog, RemainingTimeTextsByRange) {
    PendingProbe* d = make();
    d->setOverallTotal(100);
    // Half done after `elapsed` seconds: the estimate is `elapsed`.
    struct Case {
        FXlong elapsed;
        const char16_t* shown;
    };
    // The limits belong to the smaller unit: exactly 86400 s is still 24 hours, 3600 s is still 60
    // minutes and 60 s is still plain seconds. The hours form drops the seconds: 7322 s is 2 h 2
    // min 2 s and shows as 2 2.
    const Case cases[] = {
        {90000, u"M1080"},     {86401, u"M1080"},      {86400, u"M1081 24 0"}, {7322, u"M1081 2 2"},
        {3601, u"M1081 1 0"},  {3600, u"M1082 60 0"},  {3599, u"M1082 59 59"}, {61, u"M1082 1 1"},
        {60, u"M1085 60"},     {45, u"M1085 45"},      {2, u"M1085 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        hand_clock::now = 1000;
        // Each case starts its own timing at 1000, so the elapsed time is that of the case alone.
        d->startTiming();
        report(d, 1000 + c.elapsed, 50);
        EXPECT_EQ(text_of(d->remaining()->getText()), c.shown);
    }
}

TEST_F(PendingDialog, StartingTheTimingAgainRestartsTheEstimate) {
    // No startTiming() comes before the first report; the dialog counts from the time it was made,
    // here 0.
    hand_clock::now = 0;
    PendingProbe* d = make();
    d->setOverallTotal(100);
    report(d, 120, 50);
    ASSERT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0");

    hand_clock::now = 500;
    // The restart moves the start time to 500 and leaves the label as it is. Counted from the old
    // start, the report at 502 would give 502 s, over eight minutes; counted from the new one it
    // gives 2 s.
    d->startTiming();
    report(d, 501, 50);
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0") << "one second after the restart: unchanged";
    report(d, 502, 50);
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1085 2") << "then counted from the restart";
}

TEST_F(PendingDialog, AClockThatWentBackLeavesTheLabelAlone) {
    hand_clock::now = 100;
    PendingProbe* d = make();
    d->setOverallTotal(100);
    report(d, 220, 50);
    ASSERT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0");
    // Back to the start: an estimate of 0, lower than the last, is not
    // shown, yet counts as the last change.
    report(d, 100, 50);
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0");
    // Before the start: below zero, again not shown.
    report(d, 90, 50);
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0");
    // The bar does not depend on the clock, so it takes the reported value even when the estimate
    // is unusable.
    EXPECT_EQ(d->getOverallProgress(), 50u);
    // The last change is now at 90: more than 10 s later a real estimate
    // shows, though it is higher than the last.
    report(d, 100, 50);
    // Elapsed time and estimate are 0 again, and the change at 90 is exactly 10 s old, not more.
    // One second later both conditions are met, and 1 * 50 / 50 = 1 s shows.
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1082 2 0");
    report(d, 101, 50);
    EXPECT_EQ(text_of(d->remaining()->getText()), u"M1085 1");
}

}  // namespace
