// The integer input dialog as the text editor's go-to command uses it: the
// field shows the current value selected, Return takes a whole number in
// range and refuses anything else with a beep, cancel leaves the value
// alone, and the dialog is drawn on the desktop.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXInputDialog.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/dialog_script.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dialogtest::Script;
constexpr FXuint kEscape = 0xFF1B;

class InputDialogTest : public testing::Test {
protected:
    // The shell is made in the body rather than as a member initialiser, because it needs the
    // application held by h, and h is ready only once all members are initialised.
    InputDialogTest() {
        h.app().setAnimSpeed(0);
        owner = new FXShell(&h.app(), 0, 0, 0, 10, 10);
        tktest::bring_up(*owner);
    }
    // The destructor body runs before the members are destroyed, so the shell is deleted while the
    // application in h still exists.
    ~InputDialogTest() override { delete owner; }
    // The comma expression calls use_shipped_font() for its effect and stores 0. Members are
    // initialised in declaration order, so the font is set up before h builds the application;
    // moving this line below h would reverse that.
    int font = (tktest::use_shipped_font(), 0);
    tktest::headless_app h{dialogtest::screen(800, 600, "16")};
    FXShell* owner;
    Script script{h};

    // Runs the dialog and comes back only when it has ended, so a test queues its step with
    // script.then() first. The value goes in as the number to show and comes out as the answer.
    FXbool ask(FXint& value, FXint lo = 1, FXint hi = 2147483647) {
        return FXInputDialog::getInteger(value, owner, u"Goto Line", u"&Goto line number:", NULL, lo, hi);
    }
};

TEST_F(InputDialogTest, ShowsTheValueSelectedAndTakesATypedNumber) {
    FXint value = 12;
    // Queued now, run while ask() below has the dialog up. Capturing by reference works because
    // the locals outlive that call.
    script.then([&] {
        FXTextField* field = script.field();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(fieldtest::utf8(field->getText()), "12");
        // The text "12" has positions 0 and 1, so these two checks cover the whole of it.
        EXPECT_TRUE(field->isPosSelected(0));
        EXPECT_TRUE(field->isPosSelected(1));
        // The label is looked up without its '&': the mark has left the text and survives as the
        // hot offset.
        FXLabel* label = script.find<FXLabel>([](FXLabel* l) { return l->getText() == u"Goto line number:"; });
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getHotOffset(), 0);  // the G is underlined
        EXPECT_EQ(script.dialog()->getTitle(), FXWString(u"Goto Line"));
        // Typing replaces the selected "12". Had the selection been lost, the old digits would
        // remain beside the new ones and the result would not be 42.
        script.type(u"42");
        h.key(true, KEY_Return);
    });
    EXPECT_TRUE(ask(value));
    EXPECT_EQ(value, 42);
    // Proves that the expectations inside the step were really evaluated.
    EXPECT_TRUE(script.ran());
}

TEST_F(InputDialogTest, CancelLeavesTheValue) {
    for (const char* how : {"escape", "close", "cancel button"}) {
        FXint value = 12;
        // A std::string makes the comparisons below compare characters; on the bare pointers ==
        // would compare addresses.
        const std::string h_ = how;
        script.then([&] {
            // The field must differ from the value before leaving, or an unchanged 12 would not
            // show that the edit was dropped.
            script.type(u"7");
            if (h_ == "escape")
                h.key(true, kEscape);
            else if (h_ == "close")
                script.dialog()->handle(&h.app(), FXSEL(SEL_CLOSE, 0), NULL);
            else
                script.dialog()->handle(&h.app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
        });
        EXPECT_FALSE(ask(value)) << how;
        EXPECT_EQ(value, 12) << how;
    }
}

TEST_F(InputDialogTest, ReturnRefusesAnythingButAWholeNumberInRange) {
    // The value column is read only for accepted texts; the refused rows fill it with 0.
    struct Case {
        const char16_t* text;
        FXint lo, hi;
        bool accepted;
        FXint value;
    } cases[] = {
        {u"0", 1, 2147483647, false, 0},
        {u"-3", 1, 2147483647, false, 0},
        {u"2147483648", 1, 2147483647, false, 0},
        {u"4294967338", 1, 2147483647, false, 0},  // 42 once wrapped to 32 bits
        {u"abc", 1, 2147483647, false, 0},
        {u"", 1, 2147483647, false, 0},
        {u"4x", 1, 2147483647, false, 0},
        {u" 4", 1, 2147483647, false, 0},
        {u"-", 1, 2147483647, false, 0},
        {u"2147483647", 1, 2147483647, true, 2147483647},
        {u"4", 5, 9, false, 0},
        {u"10", 5, 9, false, 0},
        {u"5", 5, 9, true, 5},
        {u"9", 5, 9, true, 9},
        {u"+7", 5, 9, true, 7},
        {u"-2147483647", -2147483647, 0, true, -2147483647},
    };
    for (const Case& c : cases) {
        const std::string name = fieldtest::utf8(FXWString(c.text));
        FXint value = 7;
        // Neither 0 nor 1, the two counts expected below, so a step that never ran fails the
        // check.
        int rings = -1;
        bool stayedUp = false, selected = false;
        script.then([&] {
            FXTextField* field = script.field();
            field->setText(c.text);
            // Cursor and anchor together at 0 leave nothing selected, so a selection found after
            // Return was made by the refusal.
            field->setCursorPos(0);
            field->setAnchorPos(0);
            fieldtest::bell_counter bell;
            h.key(true, KEY_Return);
            rings = bell.rings();
            stayedUp = script.dialog()->shown();
            // An empty text has no position to test and counts as selected, which also keeps
            // length() - 1 from becoming -1. Otherwise the first and last characters stand for the
            // whole.
            selected = field->getText().isEmpty() ||
                       (field->isPosSelected(0) && field->isPosSelected(field->getText().length() - 1));
            // After a refusal the dialog is still running, and ask() would not return without this
            // Escape.
            if (stayedUp) h.key(true, kEscape);
        });
        const FXbool answer = ask(value, c.lo, c.hi);
        EXPECT_EQ(bool(answer), c.accepted) << name;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << name;
            EXPECT_EQ(rings, 0) << name;
        } else {
            EXPECT_EQ(value, 7) << name;
            EXPECT_EQ(rings, 1) << name;
            EXPECT_TRUE(stayedUp) << name;
            EXPECT_TRUE(selected) << name;
        }
    }
}

TEST_F(InputDialogTest, OpensAroundThePointerOnTheScreen) {
    struct Case {
        FXint x, y;
    } cases[] = {{400, 300}, {795, 595}, {2, 2}};
    for (const Case& c : cases) {
        // The pointer has to be in place before the dialog opens, since the placement is taken
        // from it.
        h.motion(c.x, c.y);
        FXint value = 3;
        FXint fx = 0, fy = 0, fw = 0, fhgt = 0;
        script.then([&] {
            FXWindow* frame = script.frame();
            ASSERT_NE(frame, nullptr);
            // The geometry is copied while the dialog is up; the checks after ask() use only these
            // copies.
            fx = frame->getX();
            fy = frame->getY();
            fw = frame->getWidth();
            fhgt = frame->getHeight();
            h.key(true, kEscape);
        });
        ask(value);
        EXPECT_GE(fx, 0) << c.x;
        EXPECT_GE(fy, 0) << c.y;
        EXPECT_LE(fx + fw, 800) << c.x;
        EXPECT_LE(fy + fhgt, 600) << c.y;
        // Around the pointer: the pointer lies inside the frame unless the
        // screen's edge pushed the frame off it.
        if (c.x == 400) {
            EXPECT_LE(fx, c.x);
            EXPECT_GE(fx + fw, c.x);
            EXPECT_LE(fy, c.y);
            EXPECT_GE(fy + fhgt, c.y);
        }
    }
}

}  // namespace
