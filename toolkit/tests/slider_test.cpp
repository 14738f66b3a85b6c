// Sliders: default sizes, head placement and the value from a drag, presses
// with their auto-repeat, middle-button jumps, keys, setters and value
// messages, tick marks, the stream form and the classic look on screen.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSlider.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace slider_test {

using tktest::headless_app;

namespace {

// The slider with its pending timer in view.
struct Slider : FXSlider {
    // LAYOUT_EXPLICIT is added to whatever the test asks for, so the shell's layout keeps the
    // given place and size and the pixel arithmetic of the tests holds. Pads are 0 unless given.
    Slider(FXComposite* p, FXObject* tgt, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl = 0,
           FXint pr = 0, FXint pt = 0, FXint pb = 0)
        : FXSlider(p, tgt, 0, opts | LAYOUT_EXPLICIT, x, y, w, h, pl, pr, pt, pb) {}
    // Null while no auto-repeat is waiting. The tests read the timer's message to learn the
    // direction of the repeat and its due time to learn the delay.
    FXTimer* pending() const { return timer; }
};

// Records what the slider tells its target; takes the offered presses when
// told to.
struct Recorder : FXObject {
    // One message as it arrived: its type and the value it carried. The sender is not kept, so a
    // test with several sliders must clear the notes or compare values only.
    struct note {
        FXuint type;
        FXint value;
    };
    std::vector<note> notes;
    FXbool takeInput = FALSE;
    // The value travels in the pointer itself, not behind it, hence the cast through intptr_t.
    // Value messages are recorded and answered 1 whatever takeInput says; anything else, such as a
    // press or key offered to the target first, gets takeInput as its answer, and a 1 there keeps
    // the slider from acting on it.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_CHANGED || type == SEL_COMMAND) {
            notes.push_back({type, FXint(reinterpret_cast<std::intptr_t>(ptr))});
            return 1;
        }
        return takeInput;
    }
    // Keeps the order of arrival within one type. How changed and command messages interleave is
    // lost, so tests check that by asking for the commands before the release is sent.
    std::vector<FXint> values(FXuint type) const {
        std::vector<FXint> out;
        for (const note& n : notes)
            if (n.type == type) out.push_back(n.value);
        return out;
    }
};

using Values = std::vector<FXint>;

class SliderTest : public tktest::shell_test {
protected:
    Recorder rec;

    // A horizontal slider 115 wide without pads or frame: values 0..100
    // sit one pixel apart from x 2.
    Slider* make(FXuint opts = SLIDER_NORMAL, FXint w = 115, FXint h = 20) {
        // The shell owns the slider as its child, so no test deletes it. Sliders made in the same
        // test lie on top of each other at (10, 10), which does no harm because messages are
        // handed to the object directly.
        auto* s = new Slider(&shell, &rec, opts, 10, 10, w, h);
        settle(*s);
        return s;
    }
    // A pointer message at (x, y) of the slider.
    FXint send(FXObject* s, FXuint type, FXint x, FXint y = 5) {
        FXEvent ev;
        ev.win_x = x;
        ev.win_y = y;
        // The message skips any search for the window under the pointer, so points far outside,
        // such as x 1000 or -1000, reach the slider too. The result is the handler's own answer: 1
        // for taken, 0 for left to others.
        return s->handle(&h.app(), FXSEL(type, 0), &ev);
    }
    FXint key(FXObject* s, FXint code, bool press = true) {
        FXEvent ev;
        ev.code = code;
        return s->handle(&h.app(), FXSEL(press ? SEL_KEYPRESS : SEL_KEYRELEASE, 0), &ev);
    }
    void tick(Slider* s) {
        // A fatal assertion needs a function returning void and leaves only this helper; the
        // calling test carries on after it.
        ASSERT_NE(s->pending(), nullptr);
        // Runs the app at exactly the moment the timer falls due. A handler that arms the next
        // repeat does so from that moment, which makes the following due time predictable.
        tktest::fire_at(h.app(), s->pending()->due);
    }
};

TEST_F(SliderTest, DefaultSizesFollowTheStyleThePadsAndTheFrame) {
    struct row {
        FXuint opts;
        FXint w, h;
    };
    // The head's length plus 4 gives the size along the slider: 11 + 4 = 15 for the plain head and
    // 20 + 4 = 24 for the inside bar. Each tick band adds 4 across, so two bands turn 11 into 19.
    // Vertical rows swap the two sizes, except that an arrow head needs 16 across there and 22
    // when horizontal.
    const row rows[] = {
        {SLIDER_NORMAL, 15, 11},
        {SLIDER_ARROW_UP, 15, 22},
        {SLIDER_ARROW_DOWN, 15, 22},
        {SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM, 15, 19},
        {SLIDER_INSIDE_BAR, 24, 14},
        {SLIDER_INSIDE_BAR | SLIDER_TICKS_TOP, 24, 18},
        {SLIDER_VERTICAL, 11, 15},
        {SLIDER_VERTICAL | SLIDER_ARROW_DOWN, 16, 15},
        {SLIDER_VERTICAL | SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM, 19, 15},
        {SLIDER_VERTICAL | SLIDER_INSIDE_BAR, 14, 24},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.opts);
        Slider s(&shell, &rec, r.opts, 0, 0, 0, 0);
        EXPECT_EQ(s.getDefaultWidth(), r.w);
        EXPECT_EQ(s.getDefaultHeight(), r.h);
        // The four pads differ so that a mixed-up pair shows: left and right add 1 + 2 = 3 to the
        // width, top and bottom add 3 + 4 = 7 to the height.
        Slider framed(&shell, &rec, r.opts | FRAME_NORMAL, 0, 0, 0, 0, 1, 2, 3, 4);
        const FXint b2 = 2 * framed.getBorderWidth();
        // Without a real border the two checks below would pass even if the frame were left out of
        // the sum.
        ASSERT_GT(b2, 0);
        EXPECT_EQ(framed.getDefaultWidth(), r.w + 3 + b2);
        EXPECT_EQ(framed.getDefaultHeight(), r.h + 7 + b2);
    }
}

TEST_F(SliderTest, TheHeadSitsAtItsValueAndADragReachesExactlyBothEnds) {
    Slider* s = make();
    for (const FXint v : {0, 1, 37, 100}) {
        // The head is 11 long, so 115 - 4 - 11 = 100 pixels of travel serve 100 steps and value v
        // puts the head at 2 + v.
        s->setValue(v);
        EXPECT_EQ(s->getHeadPosition(), 2 + v) << v;
    }
    // Dragging the head by its middle.
    s->setValue(40);
    // At value 40 the head covers x 42 to 52, so the press holds it 5 pixels from its start. The
    // motion to 60 then puts the head at 55, which is value 53.
    EXPECT_EQ(send(s, SEL_LEFTBUTTONPRESS, 47), 1);
    EXPECT_TRUE(s->getFlags() & FLAG_PRESSED);
    send(s, SEL_MOTION, 60);
    EXPECT_EQ(s->getValue(), 53);
    EXPECT_EQ(s->getHeadPosition(), 55);
    // The head stops at the end of its travel however far the pointer goes, and the value must
    // come out as the exact end and not one short of it.
    send(s, SEL_MOTION, 1000);
    EXPECT_EQ(s->getValue(), 100);
    EXPECT_EQ(s->getHeadPosition(), 102);
    send(s, SEL_MOTION, -1000);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(s->getHeadPosition(), 2);
    send(s, SEL_MOTION, 1000);
    send(s, SEL_LEFTBUTTONRELEASE, 1000);
    EXPECT_EQ(s->getValue(), 100);
    EXPECT_EQ(s->getHeadPosition(), 102) << "the release leaves the head where the drag put it";
    // Every change during the drag is reported as it happens, while the command comes once, with
    // the final value, on release.
    EXPECT_EQ(rec.values(SEL_CHANGED), (Values{53, 100, 0, 100}));
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{100});

    // Between two pixels the drag rounds to the nearest value, and the
    // release puts the head exactly on it.
    s->setRange(0, 30);
    s->setValue(0);
    // The head starts at 2, so this holds it 1 pixel in and the motion to 40 places it at 39,
    // which is 37 pixels of travel.
    send(s, SEL_LEFTBUTTONPRESS, 3);
    send(s, SEL_MOTION, 40);
    EXPECT_EQ(s->getValue(), 11) << "(30 x 37 + 50) / 100";
    EXPECT_EQ(s->getHeadPosition(), 39);
    send(s, SEL_LEFTBUTTONRELEASE, 40);
    // While dragged the head follows the pointer at 39; only the release snaps it to the place of
    // value 11, where 1100 / 30 gives 36.
    EXPECT_EQ(s->getHeadPosition(), 38) << "2 + 100 x 11 / 30";
}

TEST_F(SliderTest, NoTravelAVerticalSliderAndAnEmptyRange) {
    // At its default size the head cannot travel: it sits at the low pixel
    // and a drag gives the low end.
    Slider* stub = make(SLIDER_NORMAL, 15, 11);
    EXPECT_EQ(stub->getValue(), 50);
    // The travel is 15 - 4 - 11 = 0, so a value worked out from the head's place must not divide
    // by it.
    EXPECT_EQ(stub->getHeadPosition(), 2);
    send(stub, SEL_LEFTBUTTONPRESS, 5);
    send(stub, SEL_MOTION, 9);
    EXPECT_EQ(stub->getValue(), 0);
    send(stub, SEL_LEFTBUTTONRELEASE, 9);

    // Vertical: the high end at the top.
    Slider* up = make(SLIDER_VERTICAL, 20, 115);
    // With 100 pixels of travel counted from the top, the head sits at 102 - v: value 25 gives 77.
    up->setValue(100);
    EXPECT_EQ(up->getHeadPosition(), 2);
    up->setValue(0);
    EXPECT_EQ(up->getHeadPosition(), 102);
    up->setValue(25);
    EXPECT_EQ(up->getHeadPosition(), 77);
    // The press at y 80 holds the head, which starts at 77, 3 pixels in. Moving to 13 puts it at
    // 10, and 102 - 10 = 92.
    send(up, SEL_LEFTBUTTONPRESS, 5, 80);
    send(up, SEL_MOTION, 5, 13);
    EXPECT_EQ(up->getValue(), 92);

    // One value: every setter yields it and the head stays at the low pixel.
    Slider* one = make();
    // High minus low is 0 here, so the head's place cannot be found by dividing by the range.
    one->setRange(5, 5);
    EXPECT_EQ(one->getValue(), 5);
    EXPECT_EQ(one->getHeadPosition(), 2);
    one->setValue(99);
    EXPECT_EQ(one->getValue(), 5);
    one->setValue(-99);
    EXPECT_EQ(one->getValue(), 5);
    FXint iv = 70;
    // This message takes a pointer to the integer and has to clamp just as setValue does.
    one->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETINTVALUE), &iv);
    EXPECT_EQ(one->getValue(), 5);
    EXPECT_EQ(one->getHeadPosition(), 2);
}

TEST_F(SliderTest, APressBesideTheHeadStepsThenRepeatsAfterTheDelayAtTheSpeed) {
    // Delay and speed are in milliseconds, while the due times checked below are in microseconds:
    // 30 becomes 30000, and the next repeat comes 5000 later.
    h.app().setScrollDelay(30);
    h.app().setScrollSpeed(5);
    Slider* s = make();
    s->setIncrement(10);
    s->setValue(25);
    const FXlong start = tktest::manual_clock::now;
    // The head starts at 27 for value 25, so x 5 lies before it and asks for a step down of 10.
    EXPECT_EQ(send(s, SEL_LEFTBUTTONPRESS, 5), 1);
    EXPECT_EQ(s->getValue(), 15) << "one step at once";
    // The flag stays off for as long as the button is held and is back after the release, as
    // checked further down.
    EXPECT_FALSE(s->getFlags() & FLAG_UPDATE);
    ASSERT_NE(s->pending(), nullptr);
    EXPECT_EQ(s->pending()->message, FXuint(FXSlider::ID_AUTODEC));
    EXPECT_EQ(s->pending()->due, start + 30000);
    tick(s);
    EXPECT_EQ(s->getValue(), 5);
    ASSERT_NE(s->pending(), nullptr);
    EXPECT_EQ(s->pending()->due, start + 35000);
    // From 5 a step of 10 would reach -5. The value stops at 0, and since no further step is
    // possible no new timer is set.
    tick(s);
    EXPECT_EQ(s->getValue(), 0) << "stops exactly at the low end";
    EXPECT_EQ(s->pending(), nullptr);
    EXPECT_EQ(rec.values(SEL_CHANGED), (Values{15, 5, 0}));
    // Steps by auto-repeat count as changes only. The command waits for the release, so a target
    // that listens to commands alone hears one value per press.
    EXPECT_TRUE(rec.values(SEL_COMMAND).empty());
    send(s, SEL_LEFTBUTTONRELEASE, 5);
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{0});
    EXPECT_TRUE(s->getFlags() & FLAG_UPDATE);

    // Right of the head: up, and the release drops the timer.
    rec.notes.clear();
    // From value 0 the press steps up once to 10. Letting go before the delay has passed must
    // remove the waiting timer, or the value would move on with no button held.
    send(s, SEL_LEFTBUTTONPRESS, 100);
    EXPECT_EQ(s->getValue(), 10);
    ASSERT_NE(s->pending(), nullptr);
    EXPECT_EQ(s->pending()->message, FXuint(FXSlider::ID_AUTOINC));
    send(s, SEL_LEFTBUTTONRELEASE, 100);
    EXPECT_EQ(s->pending(), nullptr);
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{10});

    // On the head: nothing changes and nothing is reported.
    rec.notes.clear();
    // Three pixels into the head is a grab for dragging: the slider is marked pressed, but with no
    // motion there is no step, no timer, and no command on release.
    send(s, SEL_LEFTBUTTONPRESS, s->getHeadPosition() + 3);
    EXPECT_EQ(s->pending(), nullptr);
    EXPECT_TRUE(s->getFlags() & FLAG_PRESSED);
    send(s, SEL_LEFTBUTTONRELEASE, s->getHeadPosition() + 3);
    EXPECT_FALSE(s->getFlags() & FLAG_PRESSED);
    EXPECT_TRUE(rec.notes.empty());

    // Above the head of a vertical slider: up.
    Slider* v = make(SLIDER_VERTICAL, 20, 115);
    v->setValue(50);
    // At value 50 the head starts at y 52, so y 10 is above it. Pixels shrink while the value
    // grows, which is why the timer must be the increasing one.
    send(v, SEL_LEFTBUTTONPRESS, 5, 10);
    EXPECT_EQ(v->getValue(), 51);
    ASSERT_NE(v->pending(), nullptr);
    EXPECT_EQ(v->pending()->message, FXuint(FXSlider::ID_AUTOINC));
    send(v, SEL_LEFTBUTTONRELEASE, 5, 10);
}

TEST_F(SliderTest, TheMiddleButtonCentresTheHeadOnThePointerAndDragsOn) {
    Slider* s = make();
    s->setValue(10);
    // The head is 11 long and is placed with its middle, 5 pixels in, under the pointer: it goes
    // from 12 straight to 55, with no stepping and no timer.
    EXPECT_EQ(send(s, SEL_MIDDLEBUTTONPRESS, 60), 1);
    EXPECT_EQ(s->getValue(), 53) << "head at 60 - 5";
    EXPECT_EQ(s->getHeadPosition(), 55);
    EXPECT_TRUE(s->getFlags() & FLAG_PRESSED);
    EXPECT_FALSE(s->getFlags() & FLAG_UPDATE);
    // The jump leaves the head held at its middle, so the motion to 80 puts it at 75, value 73, as
    // in a drag with the left button.
    send(s, SEL_MOTION, 80);
    EXPECT_EQ(s->getValue(), 73);
    send(s, SEL_MIDDLEBUTTONRELEASE, 80);
    EXPECT_EQ(rec.values(SEL_CHANGED), (Values{53, 73}));
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{73});

    // A jump onto the value it already has reports nothing.
    rec.notes.clear();
    // The head is at 75, so pressing at 80 centres it where it already is. With no change made,
    // the release has no command to send either.
    send(s, SEL_MIDDLEBUTTONPRESS, s->getHeadPosition() + 5);
    send(s, SEL_MIDDLEBUTTONRELEASE, s->getHeadPosition() + 5);
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(SliderTest, ATargetThatTakesInputOrADisabledSliderLeavesTheValue) {
    Slider* s = make();
    s->setValue(40);
    rec.takeInput = TRUE;
    // The answer 1 comes from the target, which is offered each press, key and release first. The
    // value and the timer must stay untouched although the slider reports the message as taken.
    EXPECT_EQ(send(s, SEL_LEFTBUTTONPRESS, 5), 1);
    EXPECT_EQ(send(s, SEL_MIDDLEBUTTONPRESS, 90), 1);
    EXPECT_EQ(key(s, KEY_Right), 1);
    EXPECT_EQ(send(s, SEL_LEFTBUTTONRELEASE, 5), 1);
    EXPECT_EQ(s->getValue(), 40);
    EXPECT_EQ(s->pending(), nullptr);
    EXPECT_TRUE(rec.notes.empty());

    rec.takeInput = FALSE;
    // Disabled, the slider answers 0 to all of these, so the messages remain free for someone
    // else, unlike in the block above.
    s->disable();
    EXPECT_EQ(send(s, SEL_LEFTBUTTONPRESS, 5), 0);
    EXPECT_EQ(send(s, SEL_MIDDLEBUTTONPRESS, 90), 0);
    EXPECT_EQ(send(s, SEL_MOTION, 90), 0);
    EXPECT_EQ(key(s, KEY_Right), 0);
    EXPECT_EQ(key(s, KEY_Right, false), 0);
    EXPECT_EQ(send(s, SEL_LEFTBUTTONRELEASE, 5), 0);
    EXPECT_EQ(s->getValue(), 40);
    EXPECT_EQ(s->pending(), nullptr);
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(SliderTest, ArrowKeysStepInTheSlidersDirectionAndTheNextReleaseReports) {
    Slider* s = make();
    s->setValue(99);
    // The answer is 1 only when the key changed the value, so the same arrow gives 0 once the
    // value stands at 100.
    EXPECT_EQ(key(s, KEY_Right), 1);
    EXPECT_EQ(s->getValue(), 100);
    EXPECT_EQ(rec.values(SEL_CHANGED), Values{100});
    EXPECT_TRUE(rec.values(SEL_COMMAND).empty()) << "keys send no command";
    EXPECT_EQ(key(s, KEY_KP_Right), 0) << "at the end the key travels on";
    EXPECT_EQ(key(s, KEY_Up), 0) << "not this slider's direction";
    EXPECT_EQ(s->getValue(), 100);
    // The changed mark stays until a release.
    send(s, SEL_LEFTBUTTONRELEASE, 5);
    // The key press left its change unreported as a command, so this release sends it even though
    // no button press came before. Sending it clears the mark, and the second release stays
    // silent.
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{100});
    send(s, SEL_LEFTBUTTONRELEASE, 5);
    EXPECT_EQ(rec.values(SEL_COMMAND), Values{100}) << "once";
    EXPECT_EQ(key(s, KEY_KP_Left), 1);
    EXPECT_EQ(s->getValue(), 99);

    // Steps near the top of the integers end at the high end, and a
    // negative increment steps the other way within the range.
    s->setRange(INT_MAX - 5, INT_MAX);
    s->setValue(INT_MAX - 1);
    // INT_MAX - 1 + 10 does not fit an FXint, so the step has to be limited before or without a
    // plain addition; a wrapped sum would land at the low end.
    s->setIncrement(10);
    EXPECT_EQ(key(s, KEY_Right), 1);
    EXPECT_EQ(s->getValue(), INT_MAX);
    // Right with an increment of -3 lowers the value from INT_MAX to INT_MAX - 3, still above the
    // low end of INT_MAX - 5.
    s->setIncrement(-3);
    EXPECT_EQ(key(s, KEY_Right), 1);
    EXPECT_EQ(s->getValue(), INT_MAX - 3);
    s->setRange(0, 100);
    s->setIncrement(1);
    s->setValue(99);

    // Up raises a vertical slider's value, moving its head up as a press
    // above the head does.
    Slider* v = make(SLIDER_VERTICAL, 20, 115);
    v->setValue(50);
    struct row {
        FXint code, value;
        FXint answer;
    };
    // The rows depend on their order, each starting from the value the one before it left: 50, 51,
    // 52, 51, 50. Left is not a direction of a vertical slider, so it answers 0 and the value
    // stays at 50.
    const row rows[] = {
        {KEY_Up, 51, 1}, {KEY_KP_Up, 52, 1}, {KEY_Down, 51, 1}, {KEY_KP_Down, 50, 1}, {KEY_Left, 50, 0},
    };
    for (const row& r : rows) {
        const FXint head = v->getHeadPosition();
        EXPECT_EQ(key(v, r.code), r.answer) << r.code;
        EXPECT_EQ(v->getValue(), r.value) << r.code;
        if (r.code == KEY_Up) {
            EXPECT_LT(v->getHeadPosition(), head) << "the head moves up";
        }
    }

    // Releases: the arrows of the direction are taken, other keys are not.
    EXPECT_EQ(key(s, KEY_Left, false), 1);
    // For releases the answer depends only on the key and the slider's direction, not on whether a
    // value changed.
    EXPECT_EQ(key(s, KEY_Up, false), 0);
    EXPECT_EQ(key(v, KEY_KP_Down, false), 1);
    EXPECT_EQ(key(v, KEY_Right, false), 0);
}

TEST_F(SliderTest, SettersAndValueMessages) {
    Slider* s = make();
    // A negative tick step is stored as 0.
    s->setTickDelta(-3);
    EXPECT_EQ(s->getTickDelta(), 0);
    s->setSliderStyle(SLIDER_INSIDE_BAR);
    EXPECT_EQ(s->getSliderStyle(), FXuint(SLIDER_INSIDE_BAR));
    EXPECT_EQ(s->getHeadSize(), 20);
    // An odd head size of 15 makes a reset visible: a real change of style puts back the size that
    // goes with it, 20 for the inside bar and 11 for the plain head. LAYOUT_EXPLICIT in the next
    // call is no style bit, so the style counts as unchanged and 15 survives.
    s->setHeadSize(15);
    s->setSliderStyle(FXuint(SLIDER_INSIDE_BAR) | LAYOUT_EXPLICIT);
    EXPECT_EQ(s->getHeadSize(), 15) << "the same style changes nothing";
    s->setSliderStyle(SLIDER_NORMAL);
    EXPECT_EQ(s->getHeadSize(), 11);
    EXPECT_EQ(s->getLayoutHints(), FXuint(LAYOUT_EXPLICIT)) << "other options kept";

    struct real_case {
        FXdouble in;
        FXint out;
    };
    // Fractions are cut off, so 7.9 gives 7. A double beyond the integers has no defined
    // conversion in C++, so 1e20 must be clamped to the range, here 0 to 100, before it is turned
    // into an FXint.
    const real_case reals[] = {{7.9, 7}, {-0.5, 0}, {1e20, 100}, {-1e20, 0}};
    for (const real_case& c : reals) {
        FXdouble d = c.in;
        EXPECT_EQ(s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETREALVALUE), &d), 1);
        EXPECT_EQ(s->getValue(), c.out) << c.in;
    }
    // Unlike the integer and real messages, this one carries the value in the pointer itself.
    s->handle(&h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(std::intptr_t(42)));
    EXPECT_EQ(s->getValue(), 42);
    FXint iv = 150;
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETINTVALUE), &iv);
    EXPECT_EQ(s->getValue(), 100);
    FXdouble got = 0;
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_GETREALVALUE), &got);
    EXPECT_EQ(got, 100.0);
    // Both ends are cut towards zero, giving -10 and 20, and the value of 100 from the step above
    // has to drop to 20.
    FXdouble realRange[2] = {-10.7, 20.9};
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETREALRANGE), realRange);
    FXint intRange[2] = {0, 0};
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_GETINTRANGE), intRange);
    EXPECT_EQ(intRange[0], -10);
    EXPECT_EQ(intRange[1], 20);
    EXPECT_EQ(s->getValue(), 20) << "the value re-clamped";
    FXint newRange[2] = {30, 40};
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETINTRANGE), newRange);
    // The array from before now receives the answer. The new low end also pulls the value up from
    // 20 to 30.
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_GETREALRANGE), realRange);
    EXPECT_EQ(realRange[0], 30.0);
    EXPECT_EQ(realRange[1], 40.0);
    EXPECT_EQ(s->getValue(), 30);
    EXPECT_TRUE(rec.notes.empty()) << "setters tell the target nothing";
}

TEST_F(SliderTest, ANegativeRangeEndsTheProgram) {
    Slider* s = make();
    // The statement runs in a child process, so the test itself survives. The expected text is a
    // regular expression matched against the error output, hence the escaped full stop.
    EXPECT_DEATH(s->setRange(10, 5), "FXSlider::setRange: trying to set negative range\\.");
}

TEST_F(SliderTest, TipAndHelpGoToTheAskerOnlyWhenSetAndAllowed) {
    Slider* s = make();
    // Plays the sender of the query: the slider answers by sending its text back to whoever asked,
    // and the query's own result says whether it did.
    struct Asker : FXObject {
        FXWString got;
        FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == ID_SETSTRINGVALUE)
                got = *static_cast<FXWString*>(ptr);
            return 1;
        }
    } asker;
    EXPECT_EQ(s->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), nullptr), 0);
    s->setTipText(u"tip");
    s->setHelpText(u"help");
    // A text alone is not enough. With both flags off the slider gives nothing away, and only text
    // and flag together yield an answer.
    s->clearFlags(FLAG_TIP | FLAG_HELP);
    EXPECT_EQ(s->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), nullptr), 0);
    s->addFlags(FLAG_TIP | FLAG_HELP);
    EXPECT_EQ(s->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), nullptr), 1);
    EXPECT_EQ(asker.got, FXWString(u"tip"));
    EXPECT_EQ(s->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), nullptr), 1);
    EXPECT_EQ(asker.got, FXWString(u"help"));
}

TEST(SliderStream, SaveAndLoadKeepTheEightValuesAndTheTexts) {
    headless_app h;
    FXWindow* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    auto* s = new FXSlider(static_cast<FXShell*>(shell), nullptr, 0, SLIDER_VERTICAL | SLIDER_TICKS_TOP);
    // The range must come before the value: under the range a new slider starts with, 123 would be
    // cut to 100.
    s->setRange(-5, 500);
    s->setValue(123);
    s->setIncrement(7);
    s->setTickDelta(25);
    s->setSlotColor(FXRGB(1, 2, 3));
    s->setHeadSize(13);
    s->setSlotSize(9);
    s->setHelpText(u"Help text");
    s->setTipText(u"Tip");

    // The copy is built from the stream alone, so a field left out of saving or loading shows up
    // as a default. The settings above are chosen to differ from the defaults for that reason.
    auto* loaded = dynamic_cast<FXSlider*>(tktest::stream_round_trip(h.app(), s));
    ASSERT_NE(loaded, nullptr);
    FXint lo = 0, hi = 0;
    loaded->getRange(lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 500);
    EXPECT_EQ(loaded->getValue(), 123);
    EXPECT_EQ(loaded->getIncrement(), 7);
    EXPECT_EQ(loaded->getTickDelta(), 25);
    EXPECT_EQ(loaded->getSlotColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loaded->getHeadSize(), 13);
    EXPECT_EQ(loaded->getSlotSize(), 9);
    EXPECT_EQ(loaded->getHelpText(), FXWString(u"Help text"));
    EXPECT_EQ(loaded->getTipText(), FXWString(u"Tip"));
    EXPECT_EQ(loaded->getSliderStyle(), FXuint(SLIDER_VERTICAL | SLIDER_TICKS_TOP));
    // The copy is disposed of separately, while the original goes with its shell below.
    tktest::delete_loaded(loaded);
    delete shell;
}

// The tick marks drawn on a white image: the columns of row 0 that are
// black, each checked to be a 1 x 4 mark.
std::vector<FXint> tick_columns(FXApp* app, FXSlider* s, FXint w) {
    // The image is 8 rows high, twice the length of a mark, so the rows below stay white and show
    // where a mark ends.
    FXImage image(app, nullptr, 0, w, 8);
    image.create();
    FXDCWindow dc(&image);
    dc.setForeground(FXRGB(255, 255, 255));
    dc.fillRectangle(0, 0, w, 8);
    s->drawHorzTicks(dc, 0, 0, w, 8);
    // White as the screen's format keeps it.
    const FXColor white = dc.getPixel(0, 7) & 0xFFFFFF;
    std::vector<FXint> out;
    for (FXint x = 0; x < w; ++x) {
        // Only true black counts as a mark; the rows below are then checked to be black down to
        // row 3 and white again at row 4.
        if ((dc.getPixel(x, 0) & 0xFFFFFF) != 0) continue;
        out.push_back(x);
        for (FXint y = 1; y < 4; ++y) EXPECT_EQ(dc.getPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        EXPECT_EQ(dc.getPixel(x, 4) & 0xFFFFFF, white) << x;
    }
    return out;
}

TEST_F(SliderTest, TickMarksStandAtTheHeadPositionsOfEveryStepAndTheLoopAlwaysEnds) {
    Slider* s = make(SLIDER_TICKS_TOP, 115, 25);
    // Ten steps share 100 pixels, so the marks stand 10 apart from x 2. The last is at 102
    // although the image is 120 wide, because the travel is that of the slider's own 115 pixels.
    s->setRange(0, 10);
    EXPECT_EQ(tick_columns(&h.app(), s, 120), (Values{2, 12, 22, 32, 42, 52, 62, 72, 82, 92, 102}));
    // Marks stand at 0, 4 and 8; the next, 12, lies past the range, so the high end gets none of
    // its own.
    s->setTickDelta(4);
    EXPECT_EQ(tick_columns(&h.app(), s, 120), (Values{2, 42, 82}));
    // No step: no marks (a step of 0 would never end).
    s->setTickDelta(0);
    // With a tick step of 0 the increment serves as the step, so both have to be 0 to leave no
    // step at all.
    s->setIncrement(0);
    EXPECT_TRUE(tick_columns(&h.app(), s, 120).empty());
    s->setIncrement(-2);
    EXPECT_TRUE(tick_columns(&h.app(), s, 120).empty());
    // One value: no marks.
    s->setIncrement(1);
    s->setRange(3, 3);
    EXPECT_TRUE(tick_columns(&h.app(), s, 120).empty());
    // A range up to the largest integer: the step past it ends the loop.
    s->setRange(0, INT_MAX);
    s->setTickDelta(1000000000);
    // Marks at 0, 1000000000 and 2000000000 are followed by a sum that no FXint holds. What is
    // tested is that the call returns, so its columns are not compared.
    tick_columns(&h.app(), s, 120);
    s->setRange(INT_MAX - 1, INT_MAX);
    s->setTickDelta(1);
    // The second mark stands on INT_MAX itself, where adding even 1 overflows, and both marks must
    // still appear exactly once.
    EXPECT_EQ(tick_columns(&h.app(), s, 120), (Values{2, 102}));
}

// A plain theme on a deep screen, so that the classic look shows exact
// colours.
struct classic_look {
    // The maker is a global, so the look must exist before the app that is to use it and is taken
    // back in the destructor, or later tests would inherit the plain theme.
    classic_look() {
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    ~classic_look() { fxThemeXPMaker = nullptr; }
};

struct classic_bench {
    // Order matters: members are built from top to bottom, so the theme maker is in place before
    // the app starts, and it is removed only after the app is gone.
    classic_look look;
    headless_app h{{"32", 320, 240}};
    FXShell* shell;
    classic_bench() {
        fxPaintMethod = &FXWindow::paint;
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    // Runs before the members are destroyed, so the app still exists while the shell and its
    // sliders go.
    ~classic_bench() { delete shell; }
    FXSlider* slider(FXuint opts, FXint x, FXint y, FXint w, FXint hgt) {
        auto* s = new FXSlider(shell, nullptr, 0, opts | LAYOUT_EXPLICIT, x, y, w, hgt);
        tktest::bring_up(*s);
        // The slider joins a shell that is already up, so the layout is run again and the painting
        // finished before a pixel is read.
        shell->recalc();
        h.run_until_idle();
        return s;
    }
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        // Adding the window's own place is enough only for direct children of a shell that stands
        // at (0, 0).
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    }
};

// Drops the top byte, which a pixel read from the screen does not carry.
FXColor rgb(FXColor c) { return c & 0xFFFFFF; }

TEST(SliderClassic, ADisabledSliderShowsSlotAndFrameButNoHead) {
    classic_bench b;
    FXSlider* s = b.slider(FRAME_LINE, 10, 10, 117, 20);
    s->setSlotColor(FXRGB(200, 0, 0));
    s->setValue(50);
    b.h.run_until_idle();
    // The head (x 53..63) stands over the slot's middle row.
    const FXint slotMid = 1 + (18 - 5) / 2 + 2;
    // The frame takes 1 pixel and leaves 18 rows, so a slot 5 thick starts at row 7 and its middle
    // is row 9. Red is the low byte of a colour, so (200, 0, 0) reads as 0x0000C8.
    EXPECT_EQ(b.at(s, 30, slotMid), 0x0000C8u) << "the slot";
    EXPECT_NE(b.at(s, 58, slotMid), 0x0000C8u) << "the head covers the slot";
    EXPECT_EQ(b.at(s, 0, 0), rgb(s->getBorderColor())) << "the frame";
    s->disable();
    b.h.run_until_idle();
    EXPECT_EQ(b.at(s, 58, slotMid), 0x0000C8u) << "no head";
    EXPECT_EQ(b.at(s, 0, 0), rgb(s->getBorderColor()));
    // Row 3 lies above the slot within the place the head had, so plain background here means no
    // part of the head was left behind.
    EXPECT_EQ(b.at(s, 58, 3), rgb(s->getBackColor()));
}

TEST(SliderClassic, TheFourHeadShapesOnEightBits) {
    headless_app h({"8", 320, 200});
    FXShell shell(&h.app(), 0, 0, 0, 320, 200);
    tktest::bring_up(shell);
    // The order matters to the checks below: across and down are indexed by the same shapes, 1
    // being the up arrow and 3 the inside bar.
    const FXuint shapes[4] = {SLIDER_NORMAL, SLIDER_ARROW_UP, SLIDER_ARROW_DOWN, SLIDER_INSIDE_BAR};
    std::vector<FXSlider*> across, down;
    for (int i = 0; i < 4; ++i) {
        auto* s = new FXSlider(&shell, nullptr, 0, shapes[i] | SLIDER_TICKS_BOTTOM | LAYOUT_EXPLICIT, 10,
                               10 + 40 * i, 150, 30);
        s->setRange(0, 10);
        s->setValue(3 + 2 * i);
        tktest::bring_up(*s);
        across.push_back(s);
        auto* v = new FXSlider(&shell, nullptr, 0, shapes[i] | SLIDER_VERTICAL | LAYOUT_EXPLICIT,
                               180 + 35 * i, 10, 25, 150);
        v->setValue(20 * (i + 1));
        tktest::bring_up(*v);
        down.push_back(v);
    }
    shell.recalc();
    h.run_until_idle();
    grtest::save_screenshot(h.screen());

    auto at = [&](FXWindow* w, FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    };
    const uint32_t white = 0xFFFFFF, black = 0x000000;
    // Taken from the screen and not from the slider's setting, since a palette of 8 bits may show
    // the back colour as a neighbouring one.
    const uint32_t back = at(across[0], 1, 1);
    // Plain: a double raised box; the outer top-left line is the hilite.
    FXSlider* plain = across[0];
    const FXint px = plain->getHeadPosition();
    const FXint ay = 0;  // no frame and no pad
    EXPECT_EQ(at(plain, px, ay + 5), white);
    EXPECT_EQ(at(plain, px + 10, ay + 5), black) << "outer right line in the border colour";
    // Arrow up: hilite up the left side, border along the bottom, back
    // colour beside the point.
    FXSlider* up = across[1];
    const FXint ux = up->getHeadPosition();
    const FXint uh = 30 - 4;  // area height: all but the tick band
    EXPECT_EQ(at(up, ux, ay + uh - 3), white);
    EXPECT_EQ(at(up, ux + 5, ay + uh - 1), black);
    EXPECT_EQ(at(up, ux, ay + 1), back) << "beside the point";
    // Arrow down: the point at the bottom.
    FXSlider* dn = across[2];
    const FXint dx = dn->getHeadPosition();
    EXPECT_EQ(at(dn, dx + 5, ay), white) << "flat top in the hilite colour";
    EXPECT_EQ(at(dn, dx, ay + uh - 2), back) << "beside the point";
    // Inside bar: the groove's hilite line through the middle of the head.
    FXSlider* bar = across[3];
    // The inside bar's head is 20 long, so its middle falls between x 9 and 10: the shadow is on
    // the first and the hilite on the second.
    const FXint bx = bar->getHeadPosition();
    EXPECT_EQ(at(bar, bx + 10, ay + 2 + 8), white);
    EXPECT_NE(at(bar, bx + 9, ay + 2 + 8), white) << "the groove's shadow beside it";
    EXPECT_EQ(at(bar, 5, 28), back) << "the tick band of the bar, which shows no marks";
    // Tick marks below: 11 of them along the bottom band.
    int marks = 0;
    // A column counts when both the first and the last row of the band, 26 and 29, are black. The
    // range 0 to 10 with a step of 1 gives 11 marks.
    for (FXint x = 0; x < 150; ++x) marks += at(plain, x, 26) == black && at(plain, x, 29) == black;
    EXPECT_EQ(marks, 11);
    // Vertical arrow left: hilite along the top edge, border down the right.
    FXSlider* left = down[1];
    // On a vertical slider the up-arrow style points left. These sliders have no tick band, so the
    // head reaches the last column, 24.
    const FXint ly = left->getHeadPosition();
    EXPECT_EQ(at(left, 20, ly), white);
    EXPECT_EQ(at(left, 24, ly + 5), black);
}

}  // namespace

}  // namespace slider_test
