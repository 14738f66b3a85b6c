// Spinners: steps with and without wrapping (also over the whole 32-bit
// range), what the target hears from arrows, keys and typing, the arrows'
// update queries, the number styles, misuse, auto-repeat on the loop's
// clock, the layout with and without the field, and the stream.
#include "toolkit/FXSpinner.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXArrowButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/test_font.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace spinner_test {

using fieldtest::utf8;
using tktest::headless_app;

namespace {

// 2147483648 does not fit a 32-bit int, so the lowest value is written as a subtraction that stays
// inside the type at each step.
constexpr FXint LOWEST = -2147483647 - 1;
constexpr FXint HIGHEST = 2147483647;
constexpr FXuint MSG = 9;
constexpr FXint KEY_BackSpace = 0xFF08;

// Records what the spinner tells it, with the data word; takes the key
// types it is told to.
struct Target : FXObject {
    struct entry {
        FXuint type;
        FXint value;
        FXlong ms;  // on the loop's clock, since start
        // The time is left out on purpose: command() and changed() build entries with ms 0, and
        // these must match whatever the clock said. A test that cares about timing compares ms by
        // itself.
        bool operator==(const entry& o) const { return type == o.type && value == o.value; }
    };
    std::vector<entry> log;
    FXlong start = 0;
    FXuint takes = 0;
    // Commands and changes are logged and answered with 1. Any other type gets 0, unless it equals
    // a nonzero takes, in which case the 1 tells the spinner that the target has dealt with it.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_COMMAND || type == SEL_CHANGED) {
            EXPECT_EQ(FXSELID(sel), MSG);
            // The data word is the value itself and not a pointer to one, so it is cast back
            // through intptr_t, which also keeps negative values intact. The clock counts
            // microseconds, hence the division by 1000.
            log.push_back({type, FXint(reinterpret_cast<std::intptr_t>(ptr)),
                           (tktest::manual_clock::now - start) / 1000});
            return 1;
        }
        return takes && type == takes;
    }
    // Swapping empties the log, so each check sees only what arrived since the previous take().
    std::vector<entry> take() {
        std::vector<entry> out;
        out.swap(log);
        return out;
    }
};

std::ostream& operator<<(std::ostream& os, const Target::entry& e) {
    return os << (e.type == SEL_COMMAND ? "COMMAND " : e.type == SEL_CHANGED ? "CHANGED " : "other ") << e.value;
}

Target::entry command(FXint v) { return {SEL_COMMAND, v, 0}; }
Target::entry changed(FXint v) { return {SEL_CHANGED, v, 0}; }

// One headless application with a 320 x 240 shell and a recording target. Spinners are children of
// the shell and go with it, unless a test deletes them sooner.
struct bench {
    // options() runs while h is being initialised, so the test font and the theme maker are set
    // before the application exists. The start time is read only after the shell has settled.
    bench() : h(options()) {
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
        target.start = tktest::manual_clock::now;
    }
    // The body runs before any member is destroyed, so the shell and its spinners go while the
    // application and the target are still alive. The theme maker is a global and is cleared so
    // that it does not reach into later tests.
    ~bench() {
        h.app().setFocusWindow(nullptr);
        delete shell;
        fxThemeXPMaker = nullptr;
    }
    bench(const bench&) = delete;
    bench& operator=(const bench&) = delete;

    static tktest::headless_options options() {
        tktest::use_test_font();
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
        return {};
    }
    FXSpinner* spinner(FXuint opts = 0, FXint w = 80, FXint ht = 21) {
        auto* s = new FXSpinner(shell, 5, &target, MSG, opts | FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT, 20, 20,
                                w, ht);
        tktest::settle(h, *shell, *s);
        return s;
    }
    // The application is the sender here. That will do for commands, but the update queries need
    // the arrow itself as sender, so their test calls handle() directly.
    FXint send(FXWindow* w, FXuint type, FXuint id, void* data = nullptr) {
        return w->handle(&h.app(), FXSEL(type, id), data);
    }
    // Hands the event straight to the window's handler instead of going through the application's
    // keyboard dispatch. The type has to appear both in the event and in the selector.
    FXint key(FXWindow* w, FXint code, const FXWString& text = FXWString(), FXuint type = SEL_KEYPRESS) {
        FXEvent ev;
        ev.type = type;
        ev.code = code;
        ev.text = text;
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
    void focus(FXWindow* w) {
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
        w->setFocus();
        h.run_until_idle();
    }

    // Declared ahead of the application so that the manual clock is in place before it is built
    // and outlasts it.
    tktest::manual_clock clock;
    headless_app h;
    FXShell* shell;
    Target target;
};

// The text on show, which may differ from getValue(): after typing 250 into a 0 to 100 spinner the
// text is "250" and the value 100.
std::string shown(FXSpinner* s) { return utf8(s->getTextField()->getText()); }

struct step_row {
    const char* what;
    FXuint style;  // SPIN_ bits
    FXint lo, hi;  // used unless the style gives the full range
    FXint incr;
    FXint value;
    bool up;
    FXint result;
};

TEST(SpinnerSteps, EachWayOfSteppingGivesTheSameValue) {
    const FXint full = 0;
    // Wrapping counts in the number of values in the range. 0 to 9 holds 10, so 8 + 3 = 11 becomes
    // 1, and 1 - 3 = -2 becomes 8. -5 to 5 holds 11, so 3 + 4 = 7 becomes -4. The whole range
    // holds 4294967296 values, more than 32 bits can count: HIGHEST + HIGHEST = 4294967294 becomes
    // -2. Without wrapping, -2147483000 - 1000 would fall below LOWEST and stops there.
    const step_row rows[] = {
        {"cyclic up past the top", SPIN_CYCLIC, 0, 9, 3, 8, true, 1},
        {"cyclic down past the bottom", SPIN_CYCLIC, 0, 9, 3, 1, false, 8},
        {"plain up clamps", 0, 0, 9, 3, 8, true, 9},
        {"plain down clamps", 0, 0, 9, 3, 1, false, 0},
        {"cyclic top to bottom", SPIN_CYCLIC, 0, 100, 1, 100, true, 0},
        {"cyclic bottom to top", SPIN_CYCLIC, 0, 100, 1, 0, false, 100},
        {"negative range, cyclic", SPIN_CYCLIC, -5, 5, 4, 3, true, -4},
        {"whole range, cyclic up", SPIN_CYCLIC | SPIN_NOMIN | SPIN_NOMAX, full, full, 1, HIGHEST, true, LOWEST},
        {"whole range, cyclic down", SPIN_CYCLIC | SPIN_NOMIN | SPIN_NOMAX, full, full, 1, LOWEST, false, HIGHEST},
        {"whole range, plain up", SPIN_NOMIN | SPIN_NOMAX, full, full, 1, HIGHEST, true, HIGHEST},
        {"whole range, plain big step down", SPIN_NOMIN | SPIN_NOMAX, full, full, 1000, -2147483000, false, LOWEST},
        {"whole range, plain big step up", SPIN_NOMIN | SPIN_NOMAX, full, full, 1000, 2147483000, true, HIGHEST},
        {"whole range, huge cyclic step", SPIN_CYCLIC | SPIN_NOMIN | SPIN_NOMAX, full, full, HIGHEST, HIGHEST, true,
         -2},
        {"one value", SPIN_CYCLIC, 7, 7, 1, 7, true, 7},
    };
    bench b;
    for (const step_row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const bool byCommand : {false, true}) {
            SCOPED_TRACE(byCommand ? "arrow command" : "increment or decrement");
            FXSpinner* s = b.spinner(r.style);
            // A row whose style opens the range must not call setRange, since its lo and hi are
            // only zeros filling the columns. In the other rows the range comes before the value,
            // because setRange pulls the current value into the new bounds.
            if (!(r.style & (SPIN_NOMIN | SPIN_NOMAX))) s->setRange(r.lo, r.hi);
            s->setIncrement(r.incr);
            s->setValue(r.value);
            ASSERT_EQ(s->getValue(), r.value);
            b.target.take();
            if (byCommand) {
                EXPECT_EQ(b.send(s, SEL_COMMAND, r.up ? FXSpinner::ID_INCREMENT : FXSpinner::ID_DECREMENT), 1);
                // One step by command must reach the target exactly once, with the value after
                // wrapping or clamping.
                EXPECT_EQ(b.target.take(), std::vector<Target::entry>{command(r.result)});
            } else {
                r.up ? s->increment() : s->decrement();
                EXPECT_TRUE(b.target.log.empty()) << "the operations tell nobody";
            }
            EXPECT_EQ(s->getValue(), r.result);
            delete s;
        }
    }
}

TEST(SpinnerMessages, UpdateQueriesDisableTheArrowAtItsEndUnlessWrapping) {
    bench b;
    FXSpinner* s = b.spinner();
    // Asked as each arrow asks: the arrow is the sender.
    auto up = [&] {
        // The spinner answers a query by enabling or disabling its sender, so the result is read
        // from the arrow and not from the return value, which is 1 in both cases.
        EXPECT_EQ(s->handle(s->getUpButton(), FXSEL(SEL_UPDATE, FXSpinner::ID_INCREMENT), nullptr), 1);
        return s->getUpButton()->isEnabled();
    };
    auto down = [&] {
        EXPECT_EQ(s->handle(s->getDownButton(), FXSEL(SEL_UPDATE, FXSpinner::ID_DECREMENT), nullptr), 1);
        return s->getDownButton()->isEnabled();
    };
    s->setValue(50);
    EXPECT_TRUE(up());
    EXPECT_TRUE(down());
    s->setValue(100);
    EXPECT_FALSE(up()) << "at the top";
    EXPECT_TRUE(down());
    s->setValue(0);
    EXPECT_TRUE(up());
    EXPECT_FALSE(down()) << "at the bottom";
    s->setCyclic(TRUE);
    EXPECT_TRUE(down()) << "wrapping: never disabled";
    s->setValue(100);
    EXPECT_TRUE(up());

    // The update walk asks the same of the arrows themselves.
    s->setCyclic(FALSE);
    // The value is still 100 and wrapping is off again, so the walk alone has to disable the up
    // arrow, with no query sent by hand.
    b.h.app().refresh();
    b.h.run_until_idle();
    EXPECT_FALSE(s->getUpButton()->isEnabled());
    EXPECT_TRUE(s->getDownButton()->isEnabled());

    s->disable();
    // 50 lies away from both ends, so only the disabled state of the spinner can account for both
    // arrows being off.
    s->setValue(50);
    EXPECT_FALSE(up()) << "a disabled spinner disables both";
    EXPECT_FALSE(down());
    b.target.take();
    EXPECT_EQ(b.send(s, SEL_COMMAND, FXSpinner::ID_INCREMENT), 0);
    EXPECT_EQ(b.send(s, SEL_COMMAND, FXSpinner::ID_DECREMENT), 0);
    EXPECT_EQ(b.key(s, KEY_Up), 0);
    EXPECT_EQ(s->getValue(), 50);
    EXPECT_TRUE(b.target.log.empty());
}

TEST(SpinnerMessages, UpAndDownKeysStepAndATargetMayTakeTheKeysFirst) {
    bench b;
    FXSpinner* s = b.spinner();
    s->setValue(10);
    for (FXint code : {FXint(KEY_Up), FXint(KEY_KP_Up)}) EXPECT_EQ(b.key(s, code), 1);
    // From 10 the two up keys give 11 and 12, and the three down keys then give 11, 10 and 9. The
    // keypad codes must act like the plain ones.
    for (FXint code : {FXint(KEY_Down), FXint(KEY_KP_Down), FXint(KEY_Down)}) EXPECT_EQ(b.key(s, code), 1);
    EXPECT_EQ(b.target.take(), (std::vector<Target::entry>{command(11), command(12), command(11), command(10),
                                                           command(9)}));
    EXPECT_EQ(b.key(s, KEY_Up, FXWString(), SEL_KEYRELEASE), 1) << "the release of a step key is taken";
    EXPECT_EQ(shown(s), "9");

    b.target.takes = SEL_KEYPRESS;
    // The key is answered with 1 whether the spinner steps or the target takes it, so the
    // unchanged value is what tells the two apart.
    EXPECT_EQ(b.key(s, KEY_Up), 1);
    EXPECT_EQ(s->getValue(), 9) << "the target took it";
    b.target.takes = 0;

    // Values set through messages: the data word itself, or through a
    // pointer for the integer and range messages.
    EXPECT_EQ(b.send(s, SEL_COMMAND, ID_SETVALUE, reinterpret_cast<void*>(std::intptr_t(42))), 1);
    EXPECT_EQ(s->getValue(), 42);
    FXint v = 77;
    b.send(s, SEL_COMMAND, FXSpinner::ID_SETINTVALUE, &v);
    FXint got = 0;
    b.send(s, SEL_COMMAND, FXSpinner::ID_GETINTVALUE, &got);
    EXPECT_EQ(got, 77);
    FXint bounds[2] = {80, 90};
    // 77 lies below the new range of 80 to 90, so the value moves up to 80, again without a
    // message.
    b.send(s, SEL_COMMAND, FXSpinner::ID_SETINTRANGE, bounds);
    FXint back[2] = {0, 0};
    b.send(s, SEL_COMMAND, FXSpinner::ID_GETINTRANGE, back);
    EXPECT_EQ(back[0], 80);
    EXPECT_EQ(back[1], 90);
    EXPECT_EQ(s->getValue(), 80);
    EXPECT_TRUE(b.target.log.empty()) << "setting tells nobody";
}

TEST(SpinnerTyping, TypedNumbersAreClampedInTheValueAndShownAsTypedUntilEnter) {
    bench b;
    FXSpinner* s = b.spinner();
    b.focus(s->getTextField());
    s->setValue(7);
    // With the old "7" selected, the first digit replaces it. Otherwise the typed digits would
    // join the 7 already there.
    s->getTextField()->selectAll();
    for (const char16_t* c : {u"2", u"5", u"0"}) EXPECT_EQ(b.key(s, FXint(c[0]), FXWString(c)), 1);
    // A change goes out at each digit with the clamped value: "2" gives 2, "25" gives 25, and
    // "250" gives 100 because the range ends there.
    EXPECT_EQ(b.target.take(), (std::vector<Target::entry>{changed(2), changed(25), changed(100)}));
    EXPECT_EQ(s->getValue(), 100);
    EXPECT_EQ(shown(s), "250") << "the field keeps what was typed";

    EXPECT_EQ(b.key(s, KEY_Return), 1);
    EXPECT_EQ(shown(s), "100");
    EXPECT_EQ(b.target.take(), std::vector<Target::entry>{command(100)});

    // An emptied field leaves the value alone.
    s->getTextField()->selectAll();
    b.key(s, KEY_BackSpace);
    EXPECT_EQ(shown(s), "");
    EXPECT_EQ(s->getValue(), 100);
    EXPECT_TRUE(b.target.log.empty());

    // A new range pulls the value in silently.
    s->setRange(0, 100);
    s->setValue(5);
    s->setRange(10, 20);
    EXPECT_EQ(s->getValue(), 10);
    EXPECT_EQ(shown(s), "10");
    EXPECT_TRUE(b.target.log.empty());
}

TEST(SpinnerDisplay, TheLocaleNumberStyleUnlessPlainAndEnterAlwaysUsesIt) {
    bench b;
    FXSpinner* styled = b.spinner();
    FXSpinner* plain = b.spinner(SPIN_PLAIN);
    // 1234 and -4321 lie outside the default range of 0 to 100, so both spinners need a wider one
    // first.
    for (FXSpinner* s : {styled, plain}) s->setRange(-5000, 5000);
    styled->setValue(1234);
    plain->setValue(1234);
    EXPECT_EQ(shown(styled), "1,234");
    EXPECT_EQ(shown(plain), "1234");
    plain->setValue(-4321);
    EXPECT_EQ(shown(plain), "-4321");

    // A commit writes the locale's style even in a plain spinner.
    b.focus(plain->getTextField());
    b.key(plain, KEY_Return);
    EXPECT_EQ(shown(plain), "-4,321");

    // The integer field refuses the grouping comma itself.
    {
        // The beep is a bell character written to stderr, so capturing has to begin before the key
        // is sent.
        testing::internal::CaptureStderr();
        plain->getTextField()->setCursorPos(0);
        b.key(plain, ',', FXWString(u","));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find('\a'), std::string::npos) << "a beep";
    }
    EXPECT_EQ(shown(plain), "-4,321");
}

TEST(SpinnerDeathTest, ReversedRangeAndZeroIncrementEndTheProgram) {
    bench b;
    FXSpinner* s = b.spinner();
    // Each death check runs its statement in a child process, so the spinner here keeps its range
    // and increment and can still be used below.
    EXPECT_DEATH(s->setRange(5, 1), "FXSpinner::setRange: trying to set negative range\\.");
    EXPECT_DEATH(s->setIncrement(0), "FXSpinner::setIncrement: negative or zero increment specified\\.");
    EXPECT_DEATH(s->setIncrement(-3), "FXSpinner::setIncrement: negative or zero increment specified\\.");
    // Equal bounds are allowed; only a reversed range is refused. The value is pulled to the
    // single one left.
    s->setRange(3, 3);
    EXPECT_EQ(s->getValue(), 3);
}

TEST(SpinnerRepeat, HoldingTheUpArrowStepsOnTheLoopsClock) {
    bench b;
    FXSpinner* s = b.spinner();
    FXArrowButton* up = s->getUpButton();
    FXint rx = 0, ry = 0;
    // The pointer works in root coordinates, so a point inside the arrow is translated once and
    // used for both presses.
    up->translateCoordinatesTo(rx, ry, b.h.root(), 5, 4);
    auto at_ms = [&](FXlong ms) { tktest::manual_clock::now = b.target.start + ms * 1000; };

    at_ms(0);
    b.h.motion(rx, ry);
    b.h.press(1, rx, ry);
    // Fires each repeat at exactly its due time, up to and including 1000 ms. The press itself
    // does not step: the first step comes at 600 ms and the others every 80 ms, which makes six.
    // The loop also ends if the arrow has no timer left.
    while (up->getRepeatTimer() && up->getRepeatTimer()->due <= b.target.start + 1000000)
        tktest::fire_at(b.h.app(), up->getRepeatTimer()->due);
    at_ms(1000);
    b.h.release(1, rx, ry);
    std::vector<FXlong> times;
    std::vector<FXint> values;
    for (const Target::entry& e : b.target.take()) {
        EXPECT_EQ(e.type, SEL_COMMAND);
        times.push_back(e.ms);
        values.push_back(e.value);
    }
    EXPECT_EQ(times, (std::vector<FXlong>{600, 680, 760, 840, 920, 1000}));
    EXPECT_EQ(values, (std::vector<FXint>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s->getValue(), 6) << "nothing more at the release";

    // A short click: one step, at the release.
    b.target.start = tktest::manual_clock::now;
    // The start was just moved to the present, so times count from this press. 200 ms is short of
    // the 600 ms delay, so no repeat fires and the release makes the step from 6 to 7.
    at_ms(0);
    b.h.press(1, rx, ry);
    at_ms(200);
    b.h.release(1, rx, ry);
    const std::vector<Target::entry> click = b.target.take();
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0], command(7));
    EXPECT_EQ(click[0].ms, 200);
}

TEST(SpinnerLayout, FieldAndTwoHalfHeightArrowsOrArrowsAlone) {
    bench b;
    FXSpinner* s = b.spinner(0, 80, 21);
    auto rect = [](FXWindow* w) {
        return std::vector<FXint>{w->getX(), w->getY(), w->getWidth(), w->getHeight()};
    };
    // The frame takes 2 pixels on each side, leaving 76 x 17 inside. The arrows are 14 wide, so
    // the field gets 62. Each arrow is 17 / 2 = 8 high, and the lower one sits against the bottom
    // at 2 + 17 - 8 = 11.
    const FXint tw = 80 - 18;
    EXPECT_EQ(rect(s->getTextField()), (std::vector<FXint>{2, 2, tw, 17}));
    EXPECT_EQ(rect(s->getUpButton()), (std::vector<FXint>{2 + tw, 2, 14, 8}));
    EXPECT_EQ(rect(s->getDownButton()), (std::vector<FXint>{2 + tw, 11, 14, 8})) << "row 10 stays uncovered";
    EXPECT_EQ(s->getDefaultWidth(), s->getTextField()->getDefaultWidth() + 14 + 4);
    EXPECT_EQ(s->getDefaultHeight(), s->getTextField()->getDefaultHeight() + 4);
    EXPECT_TRUE(s->isTextVisible());

    // Hiding the text gives the arrows the whole inner width and takes the
    // field off the screen.
    s->setTextVisible(FALSE);
    b.h.run_until_idle();
    EXPECT_FALSE(s->isTextVisible());
    EXPECT_FALSE(s->getTextField()->shown());
    EXPECT_EQ(rect(s->getUpButton()), (std::vector<FXint>{2, 2, 76, 8}));
    EXPECT_EQ(rect(s->getDownButton()), (std::vector<FXint>{2, 11, 76, 8}));
    EXPECT_EQ(s->getDefaultWidth(), 14 + 4);
    s->setTextVisible(TRUE);
    b.h.run_until_idle();
    EXPECT_TRUE(s->isTextVisible());
    EXPECT_EQ(rect(s->getUpButton()), (std::vector<FXint>{2 + tw, 2, 14, 8}));

    // A height of 20 leaves 16 inside, which halves evenly, so here the lower arrow starts at 10
    // and no row is left uncovered.
    FXSpinner* arrowsOnly = b.spinner(SPIN_NOTEXT, 30, 20);
    EXPECT_FALSE(arrowsOnly->isTextVisible());
    EXPECT_EQ(rect(arrowsOnly->getUpButton()), (std::vector<FXint>{2, 2, 26, 8}));
    EXPECT_EQ(rect(arrowsOnly->getDownButton()), (std::vector<FXint>{2, 10, 26, 8}));
}

TEST(SpinnerStyle, StyleBitsWidenTheRangeButClearingThemRestoresNothing) {
    bench b;
    FXSpinner* s = b.spinner();
    s->setSpinnerStyle(SPIN_NOMIN | SPIN_CYCLIC | SPIN_PLAIN);
    EXPECT_EQ(s->getSpinnerStyle(), SPIN_NOMIN | SPIN_CYCLIC) << "SPIN_PLAIN is not a style bit";
    FXint lo, hi;
    s->getRange(lo, hi);
    EXPECT_EQ(lo, LOWEST);
    EXPECT_EQ(hi, 100);
    EXPECT_TRUE(s->isCyclic());
    // This drops SPIN_NOMIN while setting SPIN_NOMAX. The upper bound opens, but the lower one
    // stays at LOWEST, because clearing a bit does not bring the old bound back.
    s->setSpinnerStyle(SPIN_NOMAX);
    s->getRange(lo, hi);
    EXPECT_EQ(lo, LOWEST);
    EXPECT_EQ(hi, HIGHEST);
    s->setSpinnerStyle(0);
    s->getRange(lo, hi);
    EXPECT_EQ(lo, LOWEST);
    EXPECT_EQ(hi, HIGHEST);
}

TEST(SpinnerStream, RangeStepValueAndPartsComeBack) {
    bench b;
    FXSpinner* s = b.spinner(SPIN_CYCLIC);
    s->setRange(-10, 300);
    s->setIncrement(7);
    s->setValue(123);
    // The target is a local recorder belonging to the bench, so it is detached to keep it out of
    // the saved data.
    s->setTarget(nullptr);
    for (const FXbool swapped : {FALSE, TRUE}) {
        auto* copy = dynamic_cast<FXSpinner*>(tktest::stream_round_trip(b.h.app(), s, swapped));
        ASSERT_NE(copy, nullptr);
        FXint lo, hi;
        copy->getRange(lo, hi);
        EXPECT_EQ(lo, -10);
        EXPECT_EQ(hi, 300);
        EXPECT_EQ(copy->getIncrement(), 7);
        EXPECT_EQ(copy->getValue(), 123);
        EXPECT_TRUE(copy->isCyclic());
        ASSERT_NE(copy->getTextField(), nullptr);
        EXPECT_EQ(copy->getTextField()->getParent(), copy);
        EXPECT_EQ(copy->getUpButton()->getParent(), copy);
        EXPECT_EQ(copy->getDownButton()->getParent(), copy);
        // The load made a font and the field's cursor of its own.
        FXFont* font = copy->getFont();
        FXCursor* cursor = copy->getTextField()->getDefaultCursor();
        // The field may share the spinner's own cursor. Only a separate one is deleted here, so
        // that a shared one is not freed a second time.
        const bool ownCursor = cursor != copy->getDefaultCursor();
        // The font and cursor pointers had to be read before this call, since the copy is gone
        // afterwards. The objects themselves are deleted only once no window uses them.
        tktest::delete_loaded(copy);
        delete font;
        if (ownCursor) delete cursor;
    }
}

}  // namespace

}  // namespace spinner_test
