// Combo boxes: where a committed text goes in each insert mode, the keys
// that choose items or open the list, clicks on the list and on a static
// box's text, where the list opens on the screen and how it closes, the
// item operations and the text they leave, the field's update queries, the
// layout, and misuse.
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace combo_box_test {

using fieldtest::bell_counter;
using fieldtest::utf8;
using tktest::headless_app;

namespace {

// Drives combo boxes in a headless application and checks what they show and what they tell their
// target. Every test builds a bench, which sets up the application, a shell and a recording
// target, and hands out boxes already settled in the shell. Input goes in by different paths:
// key() calls one window's handler directly, click() sends pointer events through the application,
// and messages to the box's button open and close the list. The target's log gathers until take()
// empties it, so a check covers whatever came since the last take().
constexpr FXuint MSG = 11;
constexpr FXint KEY_BackSpace = 0xFF08;
constexpr FXint KEY_Delete = 0xFF1C;
constexpr FXint KEY_Escape = 0xFF1B;

// Records what the box tells it: the type and the text of the changes and
// commands, and how often the update query came; answers the update query
// as told.
struct Target : FXObject {
    std::vector<std::pair<FXuint, std::string>> log;
    int updates = 0;
    FXint updateAnswer = 0;
    // Being the default handler, it sees whatever the box sends without a message map. Types other
    // than the three recorded ones are answered 0, as not handled.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_UPDATE) {
            ++updates;
            return updateAnswer;
        }
        if (type == SEL_CHANGED || type == SEL_COMMAND) {
            EXPECT_EQ(FXSELID(sel), MSG);
            // The message carries the text as a bare pointer, so it is copied into the log at
            // once.
            log.emplace_back(type, utf8(FXWString(static_cast<const FXwchar*>(ptr))));
            return 1;
        }
        return 0;
    }
    // Swapping leaves the log empty, so calling it with the result unused is also the way to drop
    // what the preparation of a check produced.
    std::vector<std::pair<FXuint, std::string>> take() {
        std::vector<std::pair<FXuint, std::string>> out;
        out.swap(log);
        return out;
    }
};

// The log of one choice by the user: the change comes first, then the command, both with the same
// text. Comparing against it also fails on a message too many.
std::vector<std::pair<FXuint, std::string>> chosen(const std::string& text) {
    return {{SEL_CHANGED, text}, {SEL_COMMAND, text}};
}

// An 800 x 600 screen filled by one shell, in the plain look.
struct bench {
    // The options are worked out before the application is built from them, so the test font and
    // the theme maker are in place by the time it starts.
    bench() : h(options()) {
        shell = new FXShell(&h.app(), 0, 0, 0, 800, 600);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~bench() {
        // The focus is cleared while the shell's windows still exist, so the application is not
        // left with one of them as its focus window. Boxes that a test did not delete go with the
        // shell.
        h.app().setFocusWindow(nullptr);
        delete shell;
        // The maker is a global that options() set; resetting it keeps the plain theme from
        // leaking into later tests.
        fxThemeXPMaker = nullptr;
    }
    bench(const bench&) = delete;
    bench& operator=(const bench&) = delete;

    static tktest::headless_options options() {
        tktest::use_test_font();
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
        return {"16", 800, 600};
    }
    // Makes a box with a fixed place and size, so tests can count in pixels. The shell owns it,
    // but a test may delete it earlier to make room for the next. The items are added before
    // settling, and none of this makes an item current by an explicit call.
    FXComboBox* combo(FXuint opts = 0, FXint x = 100, FXint y = 100, FXint w = 150, FXint ht = 22,
                      std::vector<const char16_t*> items = {u"a", u"b", u"c"}) {
        auto* c = new FXComboBox(shell, 10, 4, &target, MSG, opts | FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT, x, y,
                                 w, ht);
        for (const char16_t* item : items) c->appendItem(item);
        tktest::settle(h, *shell, *c);
        return c;
    }
    // The shell active with the box's field focused, as a click would leave
    // them.
    void focus(FXComboBox* c) {
        // The order goes from outside in: the shell takes the focus, is told that it has it, and
        // only then is the field inside the box focused.
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
        c->getTextField()->setFocus();
        h.run_until_idle();
    }
    // Hands the key press straight to one window and returns that window's answer, 1 for used and
    // 0 for left alone. Nothing is passed on to a parent or a grab, so a test that wants the next
    // window to see the key has to send it there itself.
    FXint key(FXWindow* w, FXint code, FXuint state = 0, const FXWString& text = FXWString()) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        ev.state = state;
        ev.text = text;
        return w->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    // Gives a window's own point in root coordinates, which is what the simulated pointer events
    // and the popup's position are measured in.
    std::pair<FXint, FXint> root_of(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return {rx, ry};
    }
    // A click at a point of a window, the pointer moved there first where
    // the graphics layer reads it too.
    void click(FXWindow* w, FXint x, FXint y) {
        const auto [rx, ry] = root_of(w, x, y);
        gr_mouse_set_position_for_tests(rx, ry);
        h.motion(rx, ry);
        h.press(1, rx, ry);
        h.release(1, rx, ry);
        h.run_until_idle();
    }
    // Closes the list by the counterpart of the ID_POST message with which the tests open it, then
    // lets the resulting events run out.
    void close(FXComboBox* c) {
        c->getButton()->handle(&h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
        h.run_until_idle();
    }

    // The destructor's body deletes the shell before any member goes, so the application and the
    // target both outlive the boxes that refer to them.
    headless_app h;
    tktest::manual_clock clock;
    FXShell* shell;
    Target target;
};

std::vector<std::string> items(FXComboBox* c) {
    std::vector<std::string> out;
    for (FXint i = 0; i < c->getNumItems(); ++i) out.push_back(utf8(c->getItemText(i)));
    return out;
}

TEST(ComboInsert, ACommittedTextGoesWhereTheModeSaysAndTheCurrentItemStays) {
    struct row {
        const char* what;
        FXuint mode;
        bool current;  // item 1 current, else none
        std::vector<std::string> after;
        FXint currentAfter;
    };
    // With item 1 current, a text put at or before index 1 pushes "b" along: "before" and "first"
    // both leave the current index at 2. "After" inserts at index 2 and "last" at index 3, so 1
    // stays; "replace" swaps the text at index 1 in place. With no current item, the three modes
    // that need one leave the list as it was, while "last" still appends.
    const row rows[] = {
        {"no replace", COMBOBOX_NO_REPLACE, true, {"a", "b", "c"}, 1},
        {"the lowest insert bit alone", 0x00010000, true, {"a", "b", "c"}, 1},
        {"replace", COMBOBOX_REPLACE, true, {"a", "new", "c"}, 1},
        {"before", COMBOBOX_INSERT_BEFORE, true, {"a", "new", "b", "c"}, 2},
        {"after", COMBOBOX_INSERT_AFTER, true, {"a", "b", "new", "c"}, 1},
        {"first", COMBOBOX_INSERT_FIRST, true, {"new", "a", "b", "c"}, 2},
        {"last", COMBOBOX_INSERT_LAST, true, {"a", "b", "c", "new"}, 1},
        {"replace, no current item", COMBOBOX_REPLACE, false, {"a", "b", "c"}, -1},
        {"before, no current item", COMBOBOX_INSERT_BEFORE, false, {"a", "b", "c"}, -1},
        {"after, no current item", COMBOBOX_INSERT_AFTER, false, {"a", "b", "c"}, -1},
        {"last, no current item", COMBOBOX_INSERT_LAST, false, {"a", "b", "c", "new"}, -1},
    };
    bench b;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXComboBox* c = b.combo(r.mode);
        b.focus(c);
        // The item is chosen before the text is set, since choosing an item overwrites the field's
        // text; the other way round "new" would be lost.
        c->setCurrentItem(r.current ? 1 : -1);
        c->setText(u"new");
        b.target.take();
        // Return is what commits the text. The log was emptied just before, so the pair found
        // below comes from this key alone.
        EXPECT_EQ(b.key(c, KEY_Return), 1);
        EXPECT_EQ(items(c), r.after);
        EXPECT_EQ(c->getCurrentItem(), r.currentAfter) << "the box does not make the new item current";
        EXPECT_EQ(b.target.take(), chosen("new"));
        EXPECT_EQ(c->getTextField()->getCursorPos(), 3) << "the caret after the text";
        EXPECT_EQ(utf8(c->getText()), "new");
        // Each row gets a fresh box at the same place, so the items inserted by one mode do not
        // carry over to the next.
        delete c;
    }
}

TEST(ComboKeys, UpAndDownChooseItemsAndWithAltOrControlDownOpensTheList) {
    bench b;
    FXComboBox* c = b.combo();
    b.focus(c);
    // Starting from no current item, Down takes the first. The setter itself logs nothing, or the
    // exact comparison below would fail.
    c->setCurrentItem(-1);
    EXPECT_EQ(b.key(c, KEY_Down), 1);
    EXPECT_EQ(c->getCurrentItem(), 0);
    EXPECT_EQ(utf8(c->getText()), "a");
    EXPECT_EQ(b.target.take(), chosen("a"));

    c->setCurrentItem(-1);
    EXPECT_EQ(b.key(c, KEY_Up), 1);
    EXPECT_EQ(c->getCurrentItem(), 2) << "Up with none takes the last";
    EXPECT_EQ(b.target.take(), chosen("c"));
    // The ends do not wrap. From item 2, Down stays at 2 and still reports "c"; the keypad's Up
    // then goes to item 1 and reports "b".
    EXPECT_EQ(b.key(c, KEY_Down), 1);
    EXPECT_EQ(b.target.take(), chosen("c")) << "Down at the last chooses it again";
    EXPECT_EQ(b.key(c, KEY_KP_Up), 1);
    EXPECT_EQ(b.target.take(), chosen("b"));

    c->setCurrentItem(0);
    EXPECT_EQ(b.key(c, KEY_Up), 1);
    EXPECT_EQ(c->getCurrentItem(), 0);
    EXPECT_EQ(b.target.take(), chosen("a")) << "Up at item 0 chooses it again";

    for (const FXuint modifier : {FXuint(ALTMASK), FXuint(CONTROLMASK)}) {
        SCOPED_TRACE(modifier);
        EXPECT_EQ(b.key(c, KEY_Down, modifier), 1);
        EXPECT_TRUE(c->isPaneShown()) << "opened instead";
        EXPECT_EQ(c->getCurrentItem(), 0);
        EXPECT_TRUE(b.target.take().empty());
        // Closed again within the loop, so that the second modifier also starts from a closed
        // list.
        b.close(c);
        EXPECT_FALSE(c->isPaneShown());
    }

    // An empty list: nothing to choose.
    c->clearItems();
    // The keys still count as used, with answer 1, although there is nothing to choose and nothing
    // to report.
    EXPECT_EQ(b.key(c, KEY_Down), 1);
    EXPECT_EQ(b.key(c, KEY_Up), 1);
    EXPECT_TRUE(b.target.take().empty());
}

TEST(ComboKeys, InAStaticBoxDownOpensAndUpMovesTheFocus) {
    bench b;
    // Stands above the box, at y 50 against 100, to give the focus somewhere to go when Up leaves
    // the box.
    auto* above = new FXTextField(b.shell, 5, nullptr, 0, TEXTFIELD_NORMAL | LAYOUT_EXPLICIT, 100, 50, 80, 22);
    tktest::settle(b.h, *b.shell, *above);
    FXComboBox* c = b.combo(COMBOBOX_STATIC);
    b.focus(c);
    c->setCurrentItem(1);
    EXPECT_EQ(b.key(c, KEY_Down), 1);
    EXPECT_TRUE(c->isPaneShown());
    EXPECT_EQ(c->getCurrentItem(), 1);
    b.close(c);
    // Opening and closing may have moved the focus, so it is put back before the next key.
    b.focus(c);
    EXPECT_EQ(b.key(c, KEY_Up), 0) << "nothing above the field inside the box";
    // The box declined the key, so the test offers it to the shell by hand, as key() reaches one
    // window only. The shell then looks for a neighbour above and finds the other field.
    EXPECT_EQ(b.key(b.shell, KEY_Up), 1);
    EXPECT_EQ(c->getCurrentItem(), 1) << "no item changes";
    EXPECT_TRUE(above->hasFocus()) << "the focus moved on";
    EXPECT_TRUE(b.target.take().empty());
}

TEST(ComboList, AClickedRowIsChosenAndClosesTheList) {
    bench b;
    FXComboBox* c = b.combo();
    b.focus(c);
    c->setCurrentItem(0);
    // Posts the list as the button would, without depending on where the button lies.
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    b.h.run_until_idle();
    ASSERT_TRUE(c->isPaneShown());
    EXPECT_TRUE(c->getTextField()->hasFocus()) << "the field takes the focus on opening";
    EXPECT_FALSE(c->getTextField()->hasSelection());

    FXList* list = c->getList();
    const FXint rowHeight = list->getItemHeight(0);
    // The middle of the third row: two whole rows and half of one. Rows 16 high would give 2 * 16
    // + 8 = 40. The assertion after it makes sure that the point hits item 2 before the click
    // relies on it.
    FXint y = 2 * rowHeight + rowHeight / 2;
    ASSERT_EQ(list->getItemAt(10, y), 2);
    b.click(list, 10, y);
    EXPECT_EQ(utf8(c->getText()), "c");
    EXPECT_EQ(b.target.take(), chosen("c"));
    EXPECT_FALSE(c->isPaneShown());
    EXPECT_TRUE(c->getTextField()->hasSelection()) << "all selected once closed with the focus";
    // The text is "c", one character long, so an anchor at 0 and a caret at 1 span all of it.
    EXPECT_EQ(c->getTextField()->getAnchorPos(), 0);
    EXPECT_EQ(c->getTextField()->getCursorPos(), 1);
}

// The box looks its text up among the items at the moment it opens, so the current item is checked
// right after the message, without waiting for events.
TEST(ComboList, AStaticBoxOpensOnTheItemWithExactlyItsText) {
    bench b;
    FXComboBox* c = b.combo(COMBOBOX_STATIC, 100, 100, 150, 22, {u"a", u"B", u"b", u"b"});
    c->setCurrentItem(0);
    // Sets the text apart from the current item: the item stays 0, "a", while the field says "b".
    // Searching from the top then passes "B" at index 1 and stops at index 2, ahead of the equal
    // item at 3.
    c->setText(u"b");
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    EXPECT_EQ(c->getCurrentItem(), 2) << "case matters; the first match wins";
    EXPECT_TRUE(b.target.take().empty()) << "without notification";
    b.close(c);

    // No item has this text, so the 2 expected below is the one left by the first opening.
    c->setText(u"none");
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    EXPECT_EQ(c->getCurrentItem(), 2) << "no match leaves the current item";
    b.close(c);
}

TEST(ComboList, WithNoFocusOpeningLeavesTheFocusWhereItWas) {
    bench b;
    auto* other = new FXTextField(b.shell, 5, nullptr, 0, TEXTFIELD_NORMAL | LAYOUT_EXPLICIT, 300, 50, 80, 22);
    tktest::settle(b.h, *b.shell, *other);
    FXComboBox* c = b.combo(COMBOBOX_NOFOCUS);
    EXPECT_FALSE(c->canFocus());
    // Does what focus() does, but ends on the other field, because the point is that the box's own
    // field is not focused when the list opens.
    b.shell->setFocus();
    b.shell->handle(&b.h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    other->setFocus();
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    EXPECT_TRUE(c->isPaneShown());
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(c->getTextField()->hasFocus());
    b.close(c);
    // An editable box that has the focus selects its text on closing; here the focus is elsewhere,
    // so nothing may be selected.
    EXPECT_FALSE(c->getTextField()->hasSelection());
}

TEST(ComboStatic, ClicksOnTheTextOpenAndCloseAndEditingKeysBeep) {
    bench b;
    FXComboBox* c = b.combo(COMBOBOX_STATIC);
    EXPECT_FALSE(c->isEditable());
    c->setCurrentItem(1);
    b.focus(c);
    FXTextField* f = c->getTextField();
    // The same point is clicked twice: the first click opens the list, and the second, made while
    // it is open, closes it.
    b.click(f, 10, 10);
    EXPECT_TRUE(c->isPaneShown());
    b.click(f, 10, 10);
    EXPECT_FALSE(c->isPaneShown());

    b.focus(c);
    // Drops anything logged so far, so that the empty log checked at the end speaks for the
    // editing keys only.
    b.target.take();
    {
        // Four keys follow and four rings are expected, one for each. Return is among them: in a
        // static box it commits nothing, so neither the items nor the log may change.
        bell_counter bells;
        b.key(c, 'x', 0, u"x");
        b.key(c, KEY_Delete);
        b.key(c, KEY_BackSpace);
        b.key(c, KEY_Return);
        EXPECT_EQ(bells.rings(), 4);
    }
    EXPECT_EQ(utf8(c->getText()), "b");
    EXPECT_EQ(items(c), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(b.target.take().empty());
}

TEST(ComboPane, BelowTheBoxAsWideAsItOrAboveNearTheBottomAndEscapeClosesIt) {
    bench b;
    struct row {
        const char* what;
        FXint y;
        bool above;
    };
    // At y 560 a box 22 high ends at 582 on a screen of 600, leaving 18 pixels below, too few for
    // the list, so it has to open upwards.
    for (const row& r : {row{"room below", 100, false}, row{"near the bottom", 560, true}}) {
        SCOPED_TRACE(r.what);
        FXComboBox* c = b.combo(0, 120, r.y, 150, 22);
        b.focus(c);
        // The box's corner is taken in root coordinates, since the pane is a window of the root
        // and reports its position there.
        const auto [cx, cy] = b.root_of(c, 0, 0);
        c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
        b.h.run_until_idle();
        FXPopup* pane = c->getPane();
        ASSERT_TRUE(pane->shown());
        EXPECT_EQ(pane->getX(), cx);
        EXPECT_EQ(pane->getWidth(), 150);
        EXPECT_GT(pane->getHeight(), 0);
        // Above, the pane's bottom edge meets the box's top edge; below, its top edge meets the
        // box's bottom edge, 22 further down. Either way there is no gap and no overlap.
        if (r.above)
            EXPECT_EQ(pane->getY() + pane->getHeight(), cy);
        else
            EXPECT_EQ(pane->getY(), cy + 22);

        // Keys go to the button's grab while open; Escape closes through
        // the popup.
        b.h.key(true, KEY_Escape);
        // The release is sent too, so that the key does not stay down for the next row.
        b.h.key(false, KEY_Escape);
        b.h.run_until_idle();
        EXPECT_FALSE(pane->shown());
        EXPECT_EQ(b.key(c, KEY_Escape), 0) << "closed, the box leaves Escape alone";
        delete c;
    }
}

TEST(ComboItems, TheTextFollowsTheCurrentItem) {
    bench b;
    FXComboBox* c = b.combo(0, 100, 100, 150, 22, {u"a", u"b", u"c", u"d"});
    c->setCurrentItem(3);
    EXPECT_EQ(utf8(c->getText()), "d");
    // Removing the last item while it is current moves the current index back from 3 to 2, and the
    // field has to follow.
    c->removeItem(3);
    EXPECT_EQ(c->getCurrentItem(), 2);
    EXPECT_EQ(utf8(c->getText()), "c") << "the item the list made current";
    c->setCurrentItem(1);
    c->removeItem(1);
    // Compared with whatever item the list made current, so the check does not fix which neighbour
    // that is.
    EXPECT_EQ(utf8(c->getText()), utf8(c->getItemText(c->getCurrentItem())));
    c->setItemText(c->getCurrentItem(), u"renamed");
    EXPECT_EQ(utf8(c->getText()), "renamed");
    // Renaming another item must not touch the field; only a change to the current item shows
    // there.
    c->setItemText(0, u"other");
    EXPECT_EQ(utf8(c->getText()), "renamed") << "not the current item";
    c->setCurrentItem(-1);
    EXPECT_EQ(utf8(c->getText()), "");
    c->setCurrentItem(0);
    c->clearItems();
    EXPECT_EQ(c->getNumItems(), 0);
    EXPECT_EQ(utf8(c->getText()), "");
    c->appendItem(u"only");
    c->setCurrentItem(0);
    // Removing the sole item leaves no neighbour to move to, so the index becomes -1 and the field
    // is emptied.
    c->removeItem(0);
    EXPECT_EQ(c->getCurrentItem(), -1);
    EXPECT_EQ(utf8(c->getText()), "") << "nothing left to show";

    int data = 0;
    c->appendItem(u"x", &data);
    c->prependItem(u"w");
    // The list grows from x to w, x and then to w, v, x. The data pointer given with "x" moves
    // with it from index 0 to 2.
    c->insertItem(1, u"v");
    EXPECT_EQ(items(c), (std::vector<std::string>{"w", "v", "x"}));
    EXPECT_EQ(c->getItemData(2), &data);
    c->replaceItem(0, u"u");
    EXPECT_EQ(utf8(c->getItem(0)), "u");
    // This is the test's first look at the log, so it covers every operation above, the changes of
    // the current item included.
    EXPECT_TRUE(b.target.take().empty()) << "item operations tell nobody";
}

TEST(ComboItemsDeathTest, ANullFontEndsTheProgram) {
    bench b;
    FXComboBox* c = b.combo();
    // The statement runs in a child process, so the box here is untouched and the bench is taken
    // down normally. The text is a pattern, hence the escaped full stops.
    EXPECT_DEATH(c->setFont(nullptr), "FXComboBox::setFont: NULL font specified\\.");
}

TEST(ComboUpdate, TheFieldsQueriesReachTheTargetOnlyWhileTheListIsClosed) {
    bench b;
    FXComboBox* c = b.combo();
    FXTextField* f = c->getTextField();
    // Queries that came while the box was being set up are not counted.
    b.target.updates = 0;
    b.target.updateAnswer = 1;
    // The query is handed to the box as if its field had sent it. The box returns the target's
    // answer unchanged, shown once with 1 and once with 0.
    EXPECT_EQ(c->handle(f, FXSEL(SEL_UPDATE, FXComboBox::ID_TEXT), nullptr), 1);
    EXPECT_EQ(b.target.updates, 1);
    b.target.updateAnswer = 0;
    EXPECT_EQ(c->handle(f, FXSEL(SEL_UPDATE, FXComboBox::ID_TEXT), nullptr), 0);
    EXPECT_EQ(b.target.updates, 2);
    // The target would answer 1, so the 0 below can only be the box's own answer while the list is
    // open.
    b.target.updateAnswer = 1;
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    EXPECT_EQ(c->handle(f, FXSEL(SEL_UPDATE, FXComboBox::ID_TEXT), nullptr), 0);
    EXPECT_EQ(b.target.updates, 2) << "not asked while open";
    b.close(c);
}

TEST(ComboLayout, FieldAndButtonInsideTheFrameAndThePaneAsWideAsTheBox) {
    bench b;
    FXComboBox* c = b.combo(0, 100, 100, 150, 22);
    FXTextField* f = c->getTextField();
    FXMenuButton* button = c->getButton();
    // The frame takes 2 pixels on each side and the button 15. The field gets 150 - 15 - 4 = 131
    // wide and 22 - 4 = 18 high; the button starts at 2 + 131 = 133 and ends at 148, where the
    // right frame begins.
    EXPECT_EQ((std::vector<FXint>{f->getX(), f->getY(), f->getWidth(), f->getHeight()}),
              (std::vector<FXint>{2, 2, 150 - 15 - 4, 18}));
    EXPECT_EQ((std::vector<FXint>{button->getX(), button->getY(), button->getWidth(), button->getHeight()}),
              (std::vector<FXint>{2 + 150 - 15 - 4, 2, 15, 18}));
    EXPECT_EQ(c->getPane()->getWidth(), 150);
    EXPECT_EQ(c->getPane()->getHeight(), c->getPane()->getDefaultHeight());
    // The default width has room for the wider of the field and the list, and adds the button and
    // both frame sides; the height takes the taller of field and button.
    EXPECT_EQ(c->getDefaultWidth(), std::max(f->getDefaultWidth(), c->getPane()->getDefaultWidth()) + 15 + 4);
    EXPECT_EQ(c->getDefaultHeight(), std::max(f->getDefaultHeight(), 15) + 4);
    EXPECT_EQ(button->getXOffset(), 2);
    EXPECT_EQ(button->getYOffset(), 2);

    // The style: static makes the field read-only, and back.
    c->setComboStyle(COMBOBOX_STATIC | COMBOBOX_NOFOCUS);
    EXPECT_EQ(c->getComboStyle(), COMBOBOX_STATIC) << "COMBOBOX_NOFOCUS is not a style bit";
    EXPECT_FALSE(c->isEditable());
    c->setComboStyle(COMBOBOX_INSERT_LAST);
    EXPECT_TRUE(c->isEditable());
    EXPECT_EQ(c->getComboStyle(), COMBOBOX_INSERT_LAST);

    // Colours reach the field and the list; the box keeps its own back
    // colour.
    const FXColor own = c->FXWindow::getBackColor();
    c->setBackColor(FXRGB(1, 2, 3));
    EXPECT_EQ(c->getBackColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(c->getList()->getBackColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(c->FXWindow::getBackColor(), own);
}

TEST(ComboLife, ThePaneComesAndGoesWithTheBoxAndDisablingReachesThePartsAlone) {
    bench b;
    FXComboBox* c = b.combo();
    FXPopup* pane = c->getPane();
    EXPECT_NE(pane->id(), nullptr) << "created with the box";
    EXPECT_EQ(pane->getParent(), b.h.root()) << "a popup of its own on the root";
    // Only the server side goes: the objects stay valid, their ids turn null, and create() below
    // gives the pane an id again.
    c->destroy();
    EXPECT_EQ(pane->id(), nullptr);
    EXPECT_EQ(c->getTextField()->id(), nullptr);
    c->create();
    EXPECT_NE(pane->id(), nullptr);
    tktest::settle(b.h, *b.shell, *c);

    // Reads each window's own flag, so a part counts as disabled only if disable() was passed on
    // to it.
    auto enabled = [](FXWindow* w) { return (w->getFlags() & FLAG_ENABLED) != 0; };
    c->disable();
    EXPECT_FALSE(enabled(c));
    EXPECT_FALSE(enabled(c->getTextField()));
    EXPECT_FALSE(enabled(c->getButton()));
    EXPECT_TRUE(enabled(c->getList())) << "the list is left alone";
    c->enable();
    EXPECT_TRUE(enabled(c->getTextField()));
    EXPECT_TRUE(enabled(c->getButton()));

    // Values set and read through messages are the field's.
    FXWString text(u"typed");
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &text), 1);
    EXPECT_EQ(utf8(c->getText()), "typed");
    FXint n = 42;
    // The number is passed by pointer and shows up in the field as its decimal text.
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXComboBox::ID_SETINTVALUE), &n), 1);
    EXPECT_EQ(utf8(c->getText()), "42");

    // Deleting the box takes the pane and its list along (the sanitizer
    // would report them otherwise); the open pane goes down first.
    c->getButton()->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), nullptr);
    delete c;
    // Events still queued for the deleted windows have to run out without reaching them.
    b.h.run_until_idle();
}

TEST(ComboStream, ThePartsComeBackInTheirPlaces) {
    bench b;
    FXComboBox* c = b.combo(COMBOBOX_STATIC);
    // The target belongs to the bench and is dropped first, so that the stream does not have to
    // carry it.
    c->setTarget(nullptr);
    auto* copy = dynamic_cast<FXComboBox*>(tktest::stream_round_trip(b.h.app(), c));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComboStyle(), COMBOBOX_STATIC);
    // The copy's links are compared with the copy's own parts, so a pointer left on the original
    // would fail here.
    ASSERT_NE(copy->getTextField(), nullptr);
    EXPECT_EQ(copy->getTextField()->getParent(), copy);
    EXPECT_EQ(copy->getButton()->getParent(), copy);
    EXPECT_EQ(copy->getButton()->getMenu(), copy->getPane());
    EXPECT_EQ(copy->getList()->getParent(), copy->getPane());
    EXPECT_EQ(copy->getPane()->getOwner(), copy);
    // What the load made besides the windows: the fonts and the cursors of
    // the copied tree (the root's copy holds the pane).
    std::set<FXObject*> made = {copy->getFont(), copy->getList()->getFont()};
    // The copy's parent is the copied shell and that one's parent the copied root, from which the
    // walk reaches every window loaded, the pane included.
    std::vector<FXWindow*> walk = {copy->getParent()->getParent()};
    while (!walk.empty()) {
        FXWindow* w = walk.back();
        walk.pop_back();
        // A set is used because windows can share a cursor, and each one may be deleted only once.
        made.insert(w->getDefaultCursor());
        made.insert(w->getDragCursor());
        for (FXWindow* child = w->getFirst(); child; child = child->getNext()) walk.push_back(child);
    }
    made.erase(copy->getDefaultCursor());  // delete_loaded's
    made.erase(nullptr);
    // The objects were gathered beforehand because the windows that lead to them are gone after
    // this. They are deleted last, when no loaded window refers to them any more.
    tktest::delete_loaded(copy);
    for (FXObject* o : made) delete o;
}

}  // namespace

}  // namespace combo_box_test
