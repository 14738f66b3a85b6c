// The text field's geometry and input: positions and pixels both ways,
// scrolling to the caret, the key bindings (what the field sends itself),
// the mouse, focus by keyboard, the caret and its blinking, and drag
// selection with one auto-scroll timer at a time.
#include "graphics/input/mouse_testing.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/tests/text_field_fixture.h"
#include "tools/testsupport/event_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_field_input_test {

using fieldtest::bell_counter;
using fieldtest::bench;
using fieldtest::C;
using fieldtest::FieldProbe;
using fieldtest::TimerPeer;
using fieldtest::utf8;

// Records the commands the field sends itself before handling them as a
// text field does.
class SpyField : public FieldProbe {
    // The macro supplies the static metaClass and the handle() override that consults SpyFieldMap
    // first, which is how commands reach onSpy before the text field's own handlers.
    FXDECLARE(SpyField)
protected:
    // The toolkit's metaclass creates objects through a constructor without arguments, so this one
    // must exist although the tests use the one below.
    SpyField() {}

public:
    // LAYOUT_EXPLICIT is always added, so the shell keeps the field at (10, 10) with 120 by 20
    // pixels, the geometry the other bench fields have by default.
    SpyField(FXComposite* p, FXObject* tgt, FXuint opts)
        : FieldProbe(p, 10, tgt, 7, opts | LAYOUT_EXPLICIT, 10, 10, 120, 20) {}
    std::vector<FXuint> sent;
    // Only messages whose sender is the field itself are recorded, in the order sent and before
    // they take effect. The same message from outside, say from a test or a menu, is handled but
    // leaves no entry.
    FXint onSpy(FXObject* sender, FXSelector sel, void* ptr) {
        if (sender == this) sent.push_back(FXSELID(sel));
        // The handler is looked up in FXTextField's own table. Going through handle() would find
        // SpyFieldMap again and recurse without end. The result is dereferenced at once, so
        // FXTextField must have an entry for each command in the mapped range.
        return FXTextField::metaClass.search(sel)->func(this, sender, sel, ptr);
    }
};

// The range runs from one command id to another, so it depends on the order of the ids in
// FXTextField. A command outside it still works but never shows up in sent, and a key case
// expecting it would fail.
FXDEFMAP(SpyField) SpyFieldMap[] = {
    FXMAPFUNCS(SEL_COMMAND, FXTextField::ID_CURSOR_HOME, FXTextField::ID_TOGGLE_OVERSTRIKE, SpyField::onSpy),
};

// The base named here is FXTextField, not FieldProbe, so a message missing from SpyFieldMap is
// next looked up in the text field's table.
FXIMPLEMENT(SpyField, FXTextField, SpyFieldMap, ARRAYNUMBER(SpyFieldMap))

namespace {

// Bench fields sit at (10, 10) on a shell at the screen's origin: border 1,
// pads 2, so the text area of a 120-pixel field runs from 3 to 117.
constexpr FXint LL = 3;

TEST(TextFieldGeometry, PositionsAndPixelsRoundTripInBothAlignments) {
    bench b;
    for (FXuint justify : {JUSTIFY_LEFT, JUSTIFY_RIGHT}) {
        FXTextField* f = b.field(TEXTFIELD_NORMAL | justify);
        f->setText(u"abcd");
        // Right edge of the text area in the field's own coordinates: border 1 and pad 2 off the
        // width, so 120 gives 117.
        const FXint rr = f->getWidth() - 3;
        EXPECT_EQ(f->coord(0), justify == JUSTIFY_LEFT ? LL : rr - 4 * C);
        EXPECT_EQ(f->coord(4), justify == JUSTIFY_LEFT ? LL + 4 * C : rr);
        for (FXint pos = 0; pos <= 4; ++pos) {
            // index() must undo coord() exactly at the boundaries between units, whichever edge
            // the text is aligned to.
            EXPECT_EQ(f->index(f->coord(pos)), pos) << pos;
            EXPECT_TRUE(f->isPosVisible(pos)) << pos;
        }
        // Four units have five positions, 0 to 4, the last one after the final unit. 5 and -1 are
        // the nearest values that are no position at all.
        EXPECT_FALSE(f->isPosVisible(5));
        EXPECT_FALSE(f->isPosVisible(-1));
        // Both rounds place their field at the same spot, so the first has to go before the second
        // is made.
        delete f;
    }
}

TEST(TextFieldGeometry, AGlyphsMiddleBelongsToThePositionAfterItOnTheLeftAndBeforeItOnTheRight) {
    bench b;
    FXTextField* left = b.field();
    left->setText(u"abcd");
    // The two pixels on either side of a glyph's middle: the last one before it still means
    // position 0, the middle itself already means 1.
    EXPECT_EQ(left->index(LL + C / 2 - 1), 0);
    EXPECT_EQ(left->index(LL + C / 2), 1);
    // Pixels beyond the text give the nearest end, never a position outside 0 to 4.
    EXPECT_EQ(left->index(LL - 20), 0);
    EXPECT_EQ(left->index(500), 4);
    FXTextField* right = b.field(TEXTFIELD_NORMAL | JUSTIFY_RIGHT, 120, 10, 40);
    right->setText(u"abcd");
    const FXint rr = right->getWidth() - 3;
    // Counted from the right edge the tie falls the other way: the middle pixel belongs to
    // position 3, and only the next pixel to the right gives 4.
    EXPECT_EQ(right->index(rr - C / 2), 3);
    EXPECT_EQ(right->index(rr - C / 2 + 1), 4);
    EXPECT_EQ(right->index(rr + 1), 4);
    EXPECT_EQ(right->index(0), 0);

    // The mouse follows the same rule.
    FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + C / 2 - 1);
    left->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_EQ(left->getCursorPos(), 0);
    ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + C / 2);
    left->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_EQ(left->getCursorPos(), 1);
}

TEST(TextFieldGeometry, TypingPastTheRightEdgeKeepsTheCaretThereAndHomeScrollsBack) {
    bench b;
    // A width of 60 leaves a text area from 3 to 57, that is 54 pixels, which the twelve letters
    // must overflow for the test to mean anything.
    FXTextField* f = b.field(TEXTFIELD_NORMAL, 60);
    const FXint rr = 60 - 3;
    // The letters go in one at a time because the caret has to be inside the area after each
    // keystroke, not just at the end.
    for (char16_t c : std::u16string(u"abcdefghijkl")) {
        const char16_t text[] = {c, 0};
        b.type(f, text);
        EXPECT_LE(f->coord(f->getCursorPos()), rr);
        EXPECT_GE(f->coord(f->getCursorPos()), LL);
    }
    EXPECT_EQ(f->coord(f->getCursorPos()), rr) << "the caret rides the right edge";
    // The shift is zero or negative and is added to the left edge: coord(12) = LL + shift + 12 *
    // C. Setting that equal to rr gives this value.
    EXPECT_EQ(f->getShift(), (rr - LL) - 12 * C);
    b.key(f, 0xFF50);  // Home
    EXPECT_EQ(f->getShift(), 0);
    EXPECT_EQ(f->coord(0), LL);
}

TEST(TextFieldGeometry, AFieldWithoutRoomForTextNeverScrolls) {
    bench b;
    // The text area is zero pixels wide, so no shift could bring the caret into view. Typing, End
    // and setText must each leave the shift at 0.
    FXTextField* f = b.field(TEXTFIELD_NORMAL, 6);  // 6 - 2 borders - 4 pads
    for (const char16_t* s : {u"a", u"b", u"c"}) b.type(f, s);
    EXPECT_EQ(f->getShift(), 0);
    b.key(f, 0xFF57);  // End
    EXPECT_EQ(f->getShift(), 0);
    f->setText(u"a long text that does not fit");
    EXPECT_EQ(f->getShift(), 0);
}

// The pixels of a row band of the screen holding the colour.
int count_colour(bench& b, FXint x1, FXint x2, FXint y1, FXint y2, uint32_t colour) {
    int n = 0;
    // Both ranges leave out their upper bound, so neighbouring cells can be counted without
    // sharing a pixel.
    for (FXint y = y1; y < y2; ++y)
        for (FXint x = x1; x < x2; ++x) n += grtest::screen_pixel(b.h.screen(), uint32_t(x), uint32_t(y)) == colour;
    return n;
}

TEST(TextFieldGeometry, ARightAlignedPasswordFieldEndsItsBulletsAtTheRightEdge) {
    bench b;
    FXTextField* f = b.field(TEXTFIELD_NORMAL | TEXTFIELD_PASSWD | JUSTIFY_RIGHT);
    f->setText(u"abcd");
    b.h.run_until_idle();
    // 127, the right edge of the text area. The pixel counts below use screen coordinates, whereas
    // coord() answers in the field's own, hence the missing 10 on the next line.
    const FXint rr = 10 + 120 - 3;  // on the screen
    EXPECT_EQ(f->coord(0), 120 - 3 - 4 * C);
    const uint32_t ink = 0x000000;
    // Rows 11 to 28, inside the border, so that dark frame pixels are not taken for ink.
    const FXint top = 10 + 1, bottom = 10 + 20 - 1;
    // One cell of width C for each bullet, counted back from the edge: i = 0 starts at rr - 4 * C
    // and i = 3 ends at rr.
    for (FXint i = 0; i < 4; ++i) EXPECT_GT(count_colour(b, rr - (4 - i) * C, rr - (3 - i) * C, top, bottom, ink), 0) << i;
    EXPECT_EQ(count_colour(b, 10 + LL, rr - 4 * C, top, bottom, ink), 0) << "nothing left of the bullets";
    // Columns 127 and 128 are the right pad; column 129 is the border and is left out.
    EXPECT_EQ(count_colour(b, rr, 10 + 120 - 1, top, bottom, ink), 0) << "nothing right of the area";
}

TEST(TextFieldGeometry, ABulletWithoutWidthStillGivesPositionsWithinTheText) {
    // The second argument is 0 here, where the console key test passes C.
    bench b("16", 0);
    for (FXuint justify : {JUSTIFY_LEFT, JUSTIFY_RIGHT}) {
        FXTextField* f = b.field(TEXTFIELD_NORMAL | TEXTFIELD_PASSWD | justify);
        f->setText(u"abcd");
        // With no width the positions all share one pixel, so no particular answer can be
        // expected. The sweep, from left of the field to beyond its right edge, asks only for a
        // result from 0 to 4.
        for (FXint x = -50; x < 200; x += 7) {
            const FXint p = f->index(x);
            EXPECT_GE(p, 0);
            EXPECT_LE(p, 4);
        }
        delete f;
    }
}

// Keys.

struct key_case {
    const char* name;
    // The key value as the field sees it in the event; a plain character stands for itself.
    FXint code;
    FXuint state;
    // The text that comes with the key. It may be set for keys that must not insert it, as with
    // Tab and Alt+f.
    const char16_t* text;
    FXuint style;    // added to the field's options
    bool selection;  // units 1 to 3 selected, else the caret at 3 alone
    // The exact commands in order; empty when the key is refused or not bound.
    std::vector<FXuint> sent;
    // What handling the key returns: 1 also for an edit refused in a read-only field, 0 for a key
    // left to others.
    FXint answer;
    int bells;
};

using F = FXTextField;

TEST(TextFieldKeys, EachKeyBecomesTheCommandsOfItsBinding) {
    const FXuint SHIFT = SHIFTMASK, CTRL = CONTROLMASK, ALT = ALTMASK;
    const FXuint RO = TEXTFIELD_READONLY;
    // A plain movement drops the selection, moves, then marks; with Shift it moves and extends, so
    // the selection is never dropped first. In a read-only field, keys that would edit send
    // nothing and ring once yet still count as taken, while movement and copying work as usual.
    // Keys without a binding send nothing, ring nothing and answer 0.
    const key_case cases[] = {
        {"Right", 0xFF53, 0, u"", 0, true, {F::ID_DESELECT_ALL, F::ID_CURSOR_RIGHT, F::ID_MARK}, 1, 0},
        {"Shift+Right", 0xFF53, SHIFT, u"", 0, true, {F::ID_CURSOR_RIGHT, F::ID_EXTEND}, 1, 0},
        {"keypad Right", 0xFF98, 0, u"", 0, false, {F::ID_DESELECT_ALL, F::ID_CURSOR_RIGHT, F::ID_MARK}, 1, 0},
        {"Shift+Left", 0xFF51, SHIFT, u"", 0, false, {F::ID_CURSOR_LEFT, F::ID_EXTEND}, 1, 0},
        {"keypad Left", 0xFF96, 0, u"", 0, false, {F::ID_DESELECT_ALL, F::ID_CURSOR_LEFT, F::ID_MARK}, 1, 0},
        {"Home", 0xFF50, 0, u"", 0, false, {F::ID_DESELECT_ALL, F::ID_CURSOR_HOME, F::ID_MARK}, 1, 0},
        {"Shift+keypad Home", 0xFF95, SHIFT, u"", 0, false, {F::ID_CURSOR_HOME, F::ID_EXTEND}, 1, 0},
        {"End", 0xFF57, 0, u"", RO, false, {F::ID_DESELECT_ALL, F::ID_CURSOR_END, F::ID_MARK}, 1, 0},
        {"Shift+keypad End", 0xFF9C, SHIFT, u"", 0, false, {F::ID_CURSOR_END, F::ID_EXTEND}, 1, 0},
        {"BackSpace", 0xFF08, 0, u"", 0, false, {F::ID_BACKSPACE}, 1, 0},
        {"BackSpace on a selection", 0xFF08, 0, u"", 0, true, {F::ID_DELETE_SEL}, 1, 0},
        {"BackSpace read-only", 0xFF08, 0, u"", RO, false, {}, 1, 1},
        {"Delete", 0xFF1C, 0, u"", 0, false, {F::ID_DELETE}, 1, 0},
        {"Delete on a selection", 0xFF1C, 0, u"", 0, true, {F::ID_DELETE_SEL}, 1, 0},
        {"keypad Delete", 0xFF9F, 0, u"", 0, false, {F::ID_DELETE}, 1, 0},
        {"Delete read-only", 0xFF1C, 0, u"", RO, true, {}, 1, 1},
        {"X11's Delete value is no key here", 0xFFFF, 0, u"", 0, false, {}, 0, 0},
        {"Control+Insert", 0xFF63, CTRL, u"", RO, true, {F::ID_COPY_SEL}, 1, 0},
        {"Shift+Insert", 0xFF63, SHIFT, u"", 0, false, {F::ID_PASTE_SEL}, 1, 0},
        {"Shift+keypad Insert read-only", 0xFF9E, SHIFT, u"", RO, false, {}, 1, 1},
        {"Insert", 0xFF63, 0, u"", 0, false, {F::ID_TOGGLE_OVERSTRIKE}, 1, 0},
        {"Control+a", 'a', CTRL, u"", 0, false, {F::ID_SELECT_ALL}, 1, 0},
        {"Control+c", 'c', CTRL, u"", RO, true, {F::ID_COPY_SEL}, 1, 0},
        {"Control+v", 'v', CTRL, u"", 0, false, {F::ID_PASTE_SEL}, 1, 0},
        {"Control+v read-only", 'v', CTRL, u"", RO, false, {}, 1, 1},
        {"Control+x", 'x', CTRL, u"", 0, false, {F::ID_CUT_SEL}, 1, 0},
        {"Control+x read-only", 'x', CTRL, u"", RO, true, {}, 1, 1},
        {"a letter", 'z', 0, u"z", 0, false, {F::ID_INSERT_STRING}, 1, 0},
        {"c without Control is text", 'c', 0, u"c", 0, false, {F::ID_INSERT_STRING}, 1, 0},
        {"a letter over a selection", 'z', 0, u"z", 0, true, {F::ID_DELETE_SEL, F::ID_INSERT_STRING}, 1, 0},
        {"a letter in overstrike", 'z', 0, u"z", TEXTFIELD_OVERSTRIKE, false, {F::ID_OVERST_STRING}, 1, 0},
        {"a letter read-only", 'z', 0, u"z", RO, false, {}, 1, 1},
        {"a control character", 0x01, CTRL, u"\x01", 0, false, {}, 0, 0},
        {"a control character alone", 0x1B, 0, u"\x1B", 0, false, {}, 0, 0},
        {"Up", 0xFF52, 0, u"", 0, false, {}, 0, 0},
        {"Down", 0xFF54, 0, u"", 0, false, {}, 0, 0},
        {"Tab", 0xFF09, 0, u"\t", 0, false, {}, 0, 0},
        {"Alt+f", 'f', ALT, u"f", 0, false, {}, 0, 0},
        {"Control+z", 'z', CTRL, u"z", 0, false, {}, 0, 0},
    };
    bench b;
    for (const key_case& k : cases) {
        // A new field for each case, because the commands really run: a deletion or a switch to
        // overstrike would otherwise carry over into the next row.
        auto* f = new SpyField(b.shell, &b.target, TEXTFIELD_NORMAL | k.style);
        tktest::settle(b.h, *b.shell, *f);
        f->setText(u"abcdef");
        // The second argument is a length: start 1 and length 2 select units 1 and 2, which ends
        // at position 3.
        if (k.selection)
            f->setSelection(1, 2);
        else
            f->setCursorPos(3);
        // The anchor is set by hand so that movement and extension start from the same known place
        // in each case.
        f->setAnchorPos(k.selection ? 1 : 3);
        // Whatever the field sent itself during the setup is not part of the key's answer.
        f->sent.clear();
        bell_counter bells;
        EXPECT_EQ(b.key(f, k.code, k.state, FXWString(k.text)), k.answer) << k.name;
        EXPECT_EQ(bells.rings(), k.bells) << k.name;
        EXPECT_EQ(f->sent, k.sent) << k.name;
        delete f;
    }
}

TEST(TextFieldKeys, ATargetThatTakesTheKeyLeavesTheFieldAlone) {
    bench b;
    auto* f = new SpyField(b.shell, &b.target, TEXTFIELD_NORMAL);
    tktest::settle(b.h, *b.shell, *f);
    // The target is asked first. Its answer of 1 ends the key's handling, so the field neither
    // sends a command nor inserts the letter.
    b.target.answers[SEL_KEYPRESS] = 1;
    EXPECT_EQ(b.type(f, u"q"), 1);
    EXPECT_TRUE(f->sent.empty());
    EXPECT_TRUE(f->getText().isEmpty());
    f->disable();
    // With the old answer still in place, a 1 could come from the target; once it is cleared, the
    // 0 speaks for the disabled field.
    b.target.answers.clear();
    EXPECT_EQ(b.type(f, u"q"), 0) << "a disabled field takes no key";
}

TEST(TextFieldKeys, TheConsoleDeleteKeyReachesTheFieldAsDelete) {
    bench b("16", C, true);
    FXTextField* f = b.field();
    f->setText(u"xyz");
    f->setCursorPos(1);
    // Scancodes are not handed to a window as b.type does; they go through the application to
    // whichever window has the focus.
    b.focus(f);
    ASSERT_TRUE(f->hasFocus());
    b.h.type_scancodes({111, 111 | 0x80});  // Delete pressed and released
    // The input arrives through the event loop, so the condition runs the loop itself and is tried
    // again until one unit has gone.
    EXPECT_TRUE(testsupport::wait_until([&] {
        b.h.run_until_idle(1000);
        return f->getText().length() == 2;
    }));
    EXPECT_EQ(utf8(f->getText()), "xz");
    // The value the key table above binds to Delete, not X11's 0xFFFF, which the field ignores.
    EXPECT_EQ(b.h.app().getEvent().code, 0xFF1C);
    b.h.app().setFocusWindow(nullptr);
}

// Mouse.

TEST(TextFieldMouse, AClickPlacesTheCaretShiftClickExtendsADoubleClickSelectsAll) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"abcdef");
    f->setSelection(0, 2);
    // One pixel into the glyph after position 4, still before its middle, so the caret lands at 4.
    FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 4 * C + 1);
    EXPECT_EQ(f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 1);
    EXPECT_EQ(f->getCursorPos(), 4);
    EXPECT_EQ(f->getAnchorPos(), 4);
    EXPECT_FALSE(f->hasSelection());
    // The grab keeps motion and the release coming to the field even when the pointer leaves it.
    EXPECT_TRUE(f->grabbed());
    EXPECT_NE(f->getFlags() & FLAG_PRESSED, 0u);
    ev.type = SEL_LEFTBUTTONRELEASE;
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_FALSE(f->grabbed());
    EXPECT_EQ(f->getFlags() & FLAG_PRESSED, 0u);
    EXPECT_EQ(b.target.of(SEL_LEFTBUTTONRELEASE).size(), 1u) << "the target hears of the release afterwards";

    // With Shift the anchor stays at 4 from the last click and only the caret moves, to 1. The
    // selection then covers units 1 to 3, drawn backwards.
    ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 1 * C + 1, 1, SHIFTMASK);
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_EQ(f->getCursorPos(), 1);
    EXPECT_EQ(f->getAnchorPos(), 4);
    EXPECT_TRUE(f->isPosSelected(2));

    // The 2 is the click count. The double click puts the anchor at 0 and the caret at 6 wherever
    // it falls.
    ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 2 * C, 2);
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_EQ(f->getAnchorPos(), 0);
    EXPECT_EQ(f->getCursorPos(), 6);
    EXPECT_TRUE(f->hasSelection());
}

TEST(TextFieldMouse, ADragSelectsFromThePressToThePointer) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"abcdef");
    FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 1 * C);
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    // The pointer stays within the text area, so the caret follows it directly and no scrolling is
    // involved.
    ev = fieldtest::button_event(SEL_MOTION, LL + 4 * C);
    EXPECT_EQ(f->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev), 1);
    EXPECT_EQ(f->getAnchorPos(), 1);
    EXPECT_EQ(f->getCursorPos(), 4);
    EXPECT_TRUE(f->hasSelection());
}

TEST(TextFieldMouse, WithoutSelectingAClickFocusesAndGrabsButMovesNothing) {
    bench b;
    FXTextField* f = b.field(TEXTFIELD_NORMAL | TEXTFIELD_NOSELECT);
    f->setText(u"abcdef");
    f->setCursorPos(2);
    f->setAnchorPos(2);
    b.focus(b.shell);
    FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 5 * C);
    // The answer is 0 although the click has had effects: the focus and the grab are taken, but
    // caret and selection stay as they were.
    EXPECT_EQ(f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 0);
    EXPECT_TRUE(f->hasFocus());
    EXPECT_TRUE(f->grabbed());
    EXPECT_EQ(f->getCursorPos(), 2);
    EXPECT_FALSE(f->hasSelection());
    b.h.app().setFocusWindow(nullptr);
}

TEST(TextFieldMouse, TheMiddleButtonPastesThePrimarySelectionWhereItClicks) {
    bench b;
    FXTextField* A = b.field(TEXTFIELD_NORMAL | TEXTFIELD_NOSELECT);
    FXTextField* B = b.field(TEXTFIELD_NORMAL, 120, 10, 40);
    B->setText(u"--XY--");
    // Start 2, length 2: this selects "XY", which becomes the primary selection the other field
    // pastes.
    B->setSelection(2, 2);
    A->setText(u"abcd");
    FXEvent ev = fieldtest::button_event(SEL_MIDDLEBUTTONPRESS, LL + 2 * C);
    A->handle(&b.h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev);
    EXPECT_EQ(A->getCursorPos(), 2);
    // The press only places the caret; the paste happens on the release. Two units inserted at 2
    // leave the caret at 4.
    ev.type = SEL_MIDDLEBUTTONRELEASE;
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &ev), 1);
    EXPECT_EQ(utf8(A->getText()), "abXYcd") << "also when the left button may not select";
    EXPECT_EQ(A->getCursorPos(), 4);
}

TEST(TextFieldMouse, FocusReachedByTheKeyboardSelectsEverything) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"whole");
    b.focus(b.shell);
    // The event passed along with SEL_FOCUS_SELF says how the focus was reached. A button press
    // must not select, since the click sets the caret itself; a key such as Tab selects
    // everything.
    FXEvent click = fieldtest::button_event(SEL_LEFTBUTTONPRESS, 5);
    f->handle(&b.h.app(), FXSEL(SEL_FOCUS_SELF, 0), &click);
    EXPECT_TRUE(f->hasFocus());
    EXPECT_FALSE(f->hasSelection()) << "a click brings no selection";
    // The field has to lose the focus first, so that the second message is again a change of
    // focus.
    f->killFocus();
    FXEvent tab = fieldtest::key_event(0xFF09);
    EXPECT_EQ(f->handle(&b.h.app(), FXSEL(SEL_FOCUS_SELF, 0), &tab), 1);
    EXPECT_TRUE(f->hasSelection());
    EXPECT_EQ(f->getAnchorPos(), 0);
    EXPECT_EQ(f->getCursorPos(), 5);
    auto* noFocus = b.field(TEXTFIELD_NORMAL | TEXTFIELD_NOFOCUS, 120, 10, 40);
    EXPECT_EQ(noFocus->handle(&b.h.app(), FXSEL(SEL_FOCUS_SELF, 0), &tab), 0);
    EXPECT_FALSE(noFocus->hasSelection());
    b.h.app().setFocusWindow(nullptr);
}

// The caret.

uint32_t field_crc(bench& b, FXTextField* f) {
    // Covers the whole field, frame included. The field's position in its parent serves as a
    // screen position because the shell sits at the origin.
    return grtest::screen_crc(b.h.screen(), uint32_t(f->getX()), uint32_t(f->getY()),
                              uint32_t(f->getX() + f->getWidth()), uint32_t(f->getY() + f->getHeight()));
}

TEST(TextFieldCaret, ShownOnlyWhileFocusedAndEditableAsAnIBeamAtTheCaret) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"abcdef");
    f->setCursorPos(3);
    b.h.run_until_idle();
    EXPECT_EQ(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
    b.focus(f);
    EXPECT_NE(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
    const FXint xx = 10 + f->coord(3);
    // Rows 13 to 26, both included: the text area without border and pads, which the caret fills
    // from top to bottom.
    const FXint top = 10 + 1 + 2, bottom = 10 + 20 - 1 - 2 - 1;
    const uint32_t ink = 0x000000;
    // The stem stands one pixel left of the position's own pixel column.
    for (FXint y = top; y <= bottom; ++y) EXPECT_EQ(grtest::screen_pixel(b.h.screen(), xx - 1, y), ink) << y;
    // The bars at top and bottom run from xx - 3 to xx + 1, five pixels centred on the stem, so
    // they reach over the units on both sides.
    for (FXint x = xx - 3; x <= xx + 1; ++x) {
        EXPECT_EQ(grtest::screen_pixel(b.h.screen(), x, top), ink) << x;
        EXPECT_EQ(grtest::screen_pixel(b.h.screen(), x, bottom), ink) << x;
    }
    // The focus is dropped and given again because gaining it is what brings up the caret.
    f->setEditable(FALSE);
    f->killFocus();
    b.focus(f);
    EXPECT_EQ(f->getFlags() & F::FLAG_CARET_SHOWN, 0u) << "no caret in a read-only field";
    b.h.app().setFocusWindow(nullptr);
}

TEST(TextFieldCaret, HidingItRestoresTheUnitsOnBothSidesExactly) {
    bench b;
    for (bool selected : {false, true}) {
        FXTextField* f = b.field();
        f->setText(u"abcdef");
        b.focus(f);
        if (selected)
            f->setSelection(1, 2);  // the caret at the selection's end
        else
            f->setCursorPos(3);
        // The field must be painted with its caret before the first checksum, or there would be
        // nothing to compare with.
        b.h.run_until_idle();
        ASSERT_NE(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
        const uint32_t shown = field_crc(b, f);
        f->drawCursor(0);
        const uint32_t hidden = field_crc(b, f);
        EXPECT_NE(hidden, shown);
        // A full repaint while the caret is hidden gives the reference: erasing the caret must
        // leave the same pixels as never having drawn it.
        f->update();
        b.h.run_until_idle();
        EXPECT_EQ(field_crc(b, f), hidden) << "as a fresh paint without the caret, selected " << selected;
        f->drawCursor(F::FLAG_CARET_SHOWN);
        EXPECT_EQ(field_crc(b, f), shown);
        b.h.app().setFocusWindow(nullptr);
        delete f;
    }
}

TEST(TextFieldCaret, ItBlinksAtTheBlinkIntervalAndStopsWhenTheFocusGoes) {
    bench b;
    FXTextField* f = b.field();
    FXTextField* other = b.field(TEXTFIELD_NORMAL, 120, 10, 40);
    // Set before the field gets the focus, as the first blink timer starts at that moment.
    b.h.app().setBlinkSpeed(300);
    b.focus(f);
    EXPECT_EQ(TimerPeer::pending(b.h.app(), f, F::ID_BLINK), 1);
    const FXlong start = tktest::manual_clock::now;
    // The interval is in milliseconds and the clock in microseconds, hence the factor of 1000. One
    // millisecond early nothing may change; at 300 the caret goes, at 600 it returns.
    tktest::fire_at(b.h.app(), start + 299 * 1000);
    EXPECT_NE(f->getFlags() & F::FLAG_CARET_SHOWN, 0u) << "not yet";
    tktest::fire_at(b.h.app(), start + 300 * 1000);
    EXPECT_EQ(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
    tktest::fire_at(b.h.app(), start + 600 * 1000);
    EXPECT_NE(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
    EXPECT_EQ(TimerPeer::pending(b.h.app(), f, F::ID_BLINK), 1) << "one timer at a time";
    other->setFocus();
    // Losing the focus must take both the timer and the caret away, whichever half of the blink it
    // was in.
    EXPECT_EQ(TimerPeer::pending(b.h.app(), f, F::ID_BLINK), 0);
    EXPECT_EQ(f->getFlags() & F::FLAG_CARET_SHOWN, 0u);
    b.h.app().setFocusWindow(nullptr);
}

// Dragging outside the text area.

struct DragOutside : testing::Test {
    bench b;
    // Members are built in the order they are declared: the bench has to precede the field, and rr
    // has to precede room.
    FieldProbe* f = b.field(TEXTFIELD_NORMAL, 60);
    const FXint rr = 60 - 3;
    // The shift at which the end of the sixteen units meets the right edge; negative when the text
    // is wider than the 54 pixels of the area.
    const FXint room = (rr - LL) - 16 * C;  // where the scroll ends
    void SetUp() override {
        f->setText(u"abcdefghijklmnop");
        FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 2 * C);
        f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        // The pointer 10 pixels right of the text area.
        gr_mouse_set_position_for_tests(10 + rr + 10, 15);
        // Repeated motions outside the area must not pile up timers, so there are many of them.
        for (int i = 0; i < 50; ++i) {
            // The event's x of 67 is in the field's coordinates and matches the pointer's 77 on
            // the screen, since the field starts at 10.
            FXEvent move = fieldtest::button_event(SEL_MOTION, rr + 10);
            f->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &move);
        }
    }
    int pending() { return TimerPeer::pending(b.h.app(), f, F::ID_AUTOSCROLL); }
    void tick() {
        // Moves the clock on by exactly one scroll interval, turned from milliseconds into
        // microseconds.
        tktest::fire_at(b.h.app(), tktest::manual_clock::now + FXlong(b.h.app().getScrollSpeed()) * 1000);
    }
};

TEST_F(DragOutside, OneTimerScrollsOneStepPerTickUntilTheEnd) {
    EXPECT_EQ(pending(), 1) << "fifty motions, one timer";
    // Motion outside the area only starts the timer; the text itself moves on the first tick.
    EXPECT_EQ(f->getShift(), 0);
    FXint expect = 0;
    for (int step = 1; expect > room; ++step) {
        tick();
        // Each tick moves the text 10 pixels, with the last step cut short at room. Were room -34,
        // the shifts would be -10, -20, -30 and -34, and after the fourth no timer would be left.
        expect = std::max(expect - 10, room);
        EXPECT_EQ(f->getShift(), expect) << step;
        EXPECT_EQ(pending(), expect > room ? 1 : 0) << step;
    }
    // With the shift at room the end of the text lies on rr, so this is position 16: the caret has
    // followed the scroll.
    EXPECT_EQ(f->getCursorPos(), f->index(rr));
    EXPECT_TRUE(f->hasSelection());
}

TEST_F(DragOutside, TheReleaseAndALostGrabStopTheTimer) {
    FXEvent up = fieldtest::button_event(SEL_LEFTBUTTONRELEASE, rr + 10);
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &up);
    EXPECT_EQ(pending(), 0);
    // The release ended the first drag, so a new press and motion are needed to have a timer
    // running when the grab is lost.
    FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, LL + 2 * C);
    f->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    FXEvent move = fieldtest::button_event(SEL_MOTION, rr + 10);
    f->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &move);
    ASSERT_EQ(pending(), 1);
    b.shell->grab();  // someone else takes the pointer
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(f->getFlags() & FLAG_PRESSED, 0u);
    b.shell->ungrab();
}

TEST_F(DragOutside, AFieldDeletedDuringTheDragLeavesNoTimer) {
    ASSERT_EQ(pending(), 1);
    // Only the address is kept, to ask for timers by it after the object is gone.
    const void* gone = f;
    // The fixture never deletes f itself, and tick() and the check below use only the bench, so
    // the stale member is not touched again.
    delete f;
    EXPECT_EQ(TimerPeer::pending(b.h.app(), static_cast<const FXObject*>(gone), F::ID_AUTOSCROLL), 0);
    tick();  // would reach the deleted field
    tick();
}

}  // namespace

}  // namespace text_field_input_test
