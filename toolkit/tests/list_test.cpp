// Lists: the four selection modes under the pointer, what the target is
// told, disabled rows, the keys, row geometry and scrolling, rows that draw
// themselves, sorting, index errors, and the list as a drop-down shows it.
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXDC.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace list_test {

using tktest::headless_app;

namespace {

// What the list told its target, with the index it carried (0 for the
// input events it passed on).
struct Note {
    FXuint type;
    FXint index;
    // Lets whole vectors of notes be compared in one expectation.
    bool operator==(const Note& o) const { return type == o.type && index == o.index; }
};

// Found by googletest through the argument's namespace, so a failed comparison prints type and
// index instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Note& n) { return os << "{" << n.type << ", " << n.index << "}"; }

// The target of the list under test. It has no handlers of its own, so what the list sends ends up
// in onDefault, which writes it down in order of arrival.
struct Recorder : FXObject {
    std::vector<Note> notes;
    FXuint takes = SEL_NONE;  // a type the target answers, so the list stops
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        // For these types ptr does not hold a row number, so the index is noted as 0. For the rest
        // the list passes the row number itself in the pointer, and the cast gets it back,
        // including -1 for no row.
        const bool input = type == SEL_LEFTBUTTONPRESS || type == SEL_LEFTBUTTONRELEASE || type == SEL_KEYPRESS ||
                           type == SEL_KEYRELEASE || type == SEL_RIGHTBUTTONPRESS || type == SEL_RIGHTBUTTONRELEASE ||
                           type == SEL_FOCUSIN || type == SEL_FOCUSOUT || type == SEL_UPDATE;
        // Updates and focus changes are dropped before they are noted; otherwise they would turn
        // up in the tests that compare the complete list of notes. Returning here also means that
        // takes has no effect on them.
        if (type == SEL_UPDATE || type == SEL_FOCUSIN || type == SEL_FOCUSOUT) return 0;
        notes.push_back({type, input ? 0 : FXint(reinterpret_cast<std::intptr_t>(ptr))});
        // Nonzero tells the sender that the message was handled, which is how a test makes the
        // target claim a press.
        return type == takes;
    }
    // Picks out the notes of the given types in the order they arrived; the order of the types in
    // the call does not matter. Name each type once, because a repeated type would add its notes
    // twice.
    std::vector<Note> of(std::initializer_list<FXuint> types) const {
        std::vector<Note> out;
        for (const Note& n : notes)
            for (FXuint t : types)
                if (n.type == t) out.push_back(n);
        return out;
    }
};

// Wraps the font call in a constructor so that it can run as a member initialiser.
struct TestFont {
    TestFont() { tktest::use_test_font(); }
};

// A shell with one list at its top-left corner; rows are named "row N".
class ListFixture : public testing::Test {
protected:
    // Must stay above h: members are initialised in declaration order, and the font has to be
    // chosen before the application is built.
    TestFont font_;
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 300, 220};
    Recorder rec;
    FXList* list = nullptr;
    FXuint clock = 10000;  // press times, far enough apart for single clicks
    FXint fh = 0;

    ListFixture() {
        tktest::bring_up(shell);
        h.run_until_idle();
    }

    // Replaces the current list by a fresh one, so a test may call it once per table row. Pointers
    // to the earlier list or its items are invalid afterwards. It waits for the layout to settle
    // before it returns, so positions and heights can be used at once.
    FXList* make(FXuint opts, FXint rows, FXint w = 200, FXint hgt = 140, FXint nvis = 0) {
        // On the first call list is null and the delete does nothing.
        delete list;
        list = new FXList(&shell, nvis, &rec, 7, opts | LAYOUT_EXPLICIT, 0, 0, w, hgt);
        for (FXint i = 0; i < rows; ++i) list->appendItem(name(i));
        tktest::bring_up(*list);
        shell.recalc();
        h.run_until_idle();
        fh = list->getFont()->getFontHeight();
        // Filling and showing the list may already have told the target something; from here on
        // the notes hold only what the test itself causes.
        rec.notes.clear();
        return list;
    }
    // The letter counts up from 'a', so name(0) is "row a" and name(3) is "row d". The 20 rows
    // used at most end at 't', which also keeps the names in alphabetical order.
    static FXWString name(FXint i) {
        const std::u16string s = u"row " + std::u16string(1, char16_t(u'a' + i));
        return FXWString(s.c_str());
    }
    // The height of a text row: the font's height plus 4. It does not hold for lists with a taller
    // row of their own class.
    FXint rowH() const { return fh + 4; }
    // The middle of a row in viewport coordinates. The vertical position is zero or negative when
    // scrolled: with rows of 14 and a position of -14, row 3 is at 42 + 7 - 14 = 35.
    FXint rowY(FXint row) const { return row * rowH() + rowH() / 2 + list->getYPosition(); }
    void press(FXint row, FXuint state = 0) {
        // Moving the clock by 1000 before each press keeps two clicks on one row from being taken
        // for a double click.
        clock += 1000;
        h.press(1, 20, rowY(row), clock, state);
    }
    void release(FXint row, FXuint state = 0) { h.release(1, 20, rowY(row), state); }
    void click(FXint row, FXuint state = 0) {
        press(row, state);
        release(row, state);
    }
    // Asks row by row, so the result is in ascending order whatever the order of selection was.
    std::vector<FXint> selected() const {
        std::vector<FXint> out;
        for (FXint i = 0; i < list->getNumItems(); ++i)
            if (list->isItemSelected(i)) out.push_back(i);
        return out;
    }
    // Hands the key straight to the list's handler, without the event loop and without the list
    // having the focus. The return value is the handler's: 1 when the list used the key, 0 when it
    // left it.
    FXint key(FXint code, FXuint state = 0) {
        FXEvent ev;
        ev.code = code;
        ev.state = state;
        return list->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
};

TEST_F(ListFixture, EachSelectionModeAnswersClicksAsItShould) {
    struct step {
        FXint row;
        FXuint state;
        // Any negative value means a plain click, so rows that do not drag can leave it out.
        FXint dragTo = -1;  // press on row, move to dragTo, release there
    };
    struct row {
        const char* what;
        FXuint mode;
        std::vector<step> steps;
        std::vector<FXint> selected;
    };
    // Steps are {row, state} or {row, state, dragTo}. In the first entry the plain click sets the
    // anchor at 1 and the Shift click on 3 selects everything between, giving 1, 2, 3. In the
    // second, Control adds 3 and then takes 1 away again, leaving 3.
    const row rows[] = {
        {"extended, Shift extends from the anchor", LIST_EXTENDEDSELECT, {{1, 0}, {3, SHIFTMASK}}, {1, 2, 3}},
        {"extended, Control toggles", LIST_EXTENDEDSELECT, {{1, 0}, {3, CONTROLMASK}, {1, CONTROLMASK}}, {3}},
        {"extended, a plain click keeps one", LIST_EXTENDEDSELECT, {{1, 0}, {3, CONTROLMASK}, {3, 0}}, {3}},
        {"single, the last one", LIST_SINGLESELECT, {{1, 0}, {3, 0}}, {3}},
        {"single, a second click deselects", LIST_SINGLESELECT, {{1, 0}, {1, 0}}, {}},
        {"browse, the selection follows the drag", LIST_BROWSESELECT, {{1, 0, 3}}, {3}},
        {"browse, a second click keeps it", LIST_BROWSESELECT, {{2, 0}, {2, 0}}, {2}},
        {"multiple, clicks toggle", LIST_MULTIPLESELECT, {{1, 0}, {3, 0}, {1, 0}}, {3}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        make(r.mode, 5);
        for (const step& s : r.steps) {
            if (s.dragTo < 0) {
                click(s.row, s.state);
                continue;
            }
            press(s.row, s.state);
            // The drag goes by way of row 2 with the button held, so the selection has to let go
            // of an intermediate row and not just jump from first to last.
            h.motion(20, rowY(2), LEFTBUTTONMASK);
            h.motion(20, rowY(s.dragTo), LEFTBUTTONMASK);
            release(s.dragTo, s.state);
        }
        EXPECT_EQ(selected(), r.selected);
        // The current row is the last one touched even when that click deselected it: two
        // single-mode clicks on row 1 leave nothing selected and row 1 current.
        EXPECT_EQ(list->getCurrentItem(), r.steps.back().dragTo >= 0 ? r.steps.back().dragTo : r.steps.back().row);
    }
}

TEST_F(ListFixture, AClickTellsTheTargetWhatChangedThenThatItWasClicked) {
    make(LIST_BROWSESELECT, 5);
    // Selected without notifying, so the click on row 2 has a row to deselect and the notes start
    // with the click.
    list->selectItem(0);
    click(2);
    const std::vector<Note> want = {{SEL_CHANGED, 2},   {SEL_DESELECTED, 0}, {SEL_SELECTED, 2},
                                    {SEL_CLICKED, 2},   {SEL_COMMAND, 2}};
    EXPECT_EQ(rec.of({SEL_CHANGED, SEL_SELECTED, SEL_DESELECTED, SEL_CLICKED, SEL_DOUBLECLICKED, SEL_COMMAND}),
              want);
    EXPECT_EQ(rec.of({SEL_LEFTBUTTONPRESS, SEL_LEFTBUTTONRELEASE}).size(), 2u) << "the target sees the buttons first";

    // A second click soon after at the same place is a double click.
    rec.notes.clear();
    // Goes round press(), which would advance the clock by 1000. Here the second press comes only
    // 100 after the first, at the same point.
    h.press(1, 20, rowY(2), clock + 100);
    h.release(1, 20, rowY(2));
    // The double click takes the place of the click; the command is sent both times.
    EXPECT_EQ(rec.of({SEL_CLICKED, SEL_DOUBLECLICKED, SEL_COMMAND}),
              (std::vector<Note>{{SEL_DOUBLECLICKED, 2}, {SEL_COMMAND, 2}}));
}

TEST_F(ListFixture, ATargetThatTakesThePressStopsTheList) {
    make(LIST_EXTENDEDSELECT, 5);
    // The recorder now answers 1 to the press, and the list must then leave the event alone.
    rec.takes = SEL_LEFTBUTTONPRESS;
    click(3);
    // Row 0 became current when the list was filled, so 0 means that the click on row 3 had no
    // effect.
    EXPECT_EQ(list->getCurrentItem(), 0);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(rec.of({SEL_CHANGED, SEL_SELECTED, SEL_CLICKED, SEL_COMMAND}).empty());
}

TEST_F(ListFixture, TheProgrammingInterfaceNotifiesOnlyWhenAsked) {
    make(LIST_EXTENDEDSELECT, 5);
    EXPECT_EQ(list->getCurrentItem(), 0) << "the first row of an empty list becomes current";
    // These five calls leave out the notify argument. They also set the stage for the second half:
    // row 4 is replaced by "new" and row 2 is current.
    list->selectItem(1);
    list->setCurrentItem(2);
    list->deselectItem(1);
    list->removeItem(4);
    list->appendItem(u"new");
    EXPECT_TRUE(rec.notes.empty());

    // The same kinds of change with notification. The notes must come in call order, each with the
    // index that was passed in.
    list->selectItem(1, TRUE);
    list->setCurrentItem(3, TRUE);
    list->deselectItem(1, TRUE);
    list->removeItem(0, TRUE);
    list->insertItem(1, u"in", nullptr, nullptr, TRUE);
    const std::vector<Note> want = {{SEL_SELECTED, 1}, {SEL_CHANGED, 3}, {SEL_DESELECTED, 1}, {SEL_DELETED, 0},
                                    {SEL_INSERTED, 1}};
    EXPECT_EQ(rec.notes, want);
    EXPECT_EQ(list->getCurrentItem(), 3) << "row 3 moved up to 2, then down to 3 by the insertion";
    // The rows are now b, in, c, d, new, so index 3 holds "row d", the row made current before the
    // removal.
    EXPECT_EQ(list->getItemText(3), name(3));
    rec.notes.clear();
    // The index is brought to -1 before it is stored and reported, so the target sees -1 and not
    // -3.
    list->setCurrentItem(-3, TRUE);
    EXPECT_EQ(list->getCurrentItem(), -1) << "any negative index is none";
    EXPECT_EQ(rec.notes, (std::vector<Note>{{SEL_CHANGED, -1}}));
}

TEST_F(ListFixture, DisabledRowsBecomeCurrentButAreNeverSelectedByTheUser) {
    for (FXuint mode : {LIST_EXTENDEDSELECT, LIST_SINGLESELECT, LIST_BROWSESELECT, LIST_MULTIPLESELECT}) {
        SCOPED_TRACE(mode);
        make(mode, 5);
        EXPECT_TRUE(list->disableItem(2));
        EXPECT_FALSE(list->disableItem(2)) << "already disabled";
        click(2);
        EXPECT_EQ(list->getCurrentItem(), 2);
        EXPECT_FALSE(list->isItemSelected(2));
        EXPECT_TRUE(rec.of({SEL_COMMAND}).empty()) << "no command for a disabled row";
        // The list still uses up the key, although it selects nothing.
        EXPECT_EQ(key(' '), 1);
        EXPECT_FALSE(list->isItemSelected(2));
        // Up goes to row 1 and Down comes back, so the disabled row is entered by key as well as
        // by click. In browse mode, where the selection follows the keys, it must still stay
        // unselected.
        key(KEY_Up);
        key(KEY_Down);
        EXPECT_EQ(list->getCurrentItem(), 2);
        EXPECT_FALSE(list->isItemSelected(2));
        // Only the user's input respects the disabled state; selectItem() does not look at it.
        EXPECT_TRUE(list->selectItem(2)) << "a direct call selects it";
        EXPECT_TRUE(list->isItemSelected(2));
    }
    // The row's own state and the list's calls are one state.
    list->retrieveItem(1)->setEnabled(FALSE);
    EXPECT_FALSE(list->isItemEnabled(1));
    EXPECT_TRUE(list->enableItem(1));
    EXPECT_TRUE(list->retrieveItem(1)->isEnabled());
    EXPECT_FALSE(list->enableItem(1));
}

TEST_F(ListFixture, NavigationKeysMoveTheCurrentRowAndInBrowseModeTheSelection) {
    // A height of five rows of 14, which makes a page five rows long.
    make(LIST_BROWSESELECT, 20, 200, 5 * 14);
    // The viewport height above and the page size below are based on rows of 14, so the test stops
    // here if the font gives another height.
    ASSERT_EQ(rowH(), 14);
    const FXint page = 5;
    struct row {
        FXint code;
        FXint current;
    };
    // Each entry starts from the row the one before it ended on, so the order matters. Up at row 0
    // and Down at row 19 stay put; the page keys go 0, 5, 10 and back.
    const row rows[] = {
        {KEY_Down, 1}, {KEY_Down, 2}, {KEY_Up, 1},     {KEY_Up, 0},          {KEY_Up, 0},
        {KEY_End, 19}, {KEY_Down, 19}, {KEY_Home, 0},  {KEY_Next, page},     {KEY_Next, 2 * page},
        {KEY_Prior, page}, {KEY_Prior, 0}, {KEY_KP_Down, 1}, {KEY_KP_End, 19},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(key(r.code), 1);
        EXPECT_EQ(list->getCurrentItem(), r.current);
        EXPECT_EQ(selected(), std::vector<FXint>{r.current});
        EXPECT_TRUE(list->isItemVisible(r.current)) << "scrolled into view";
    }
    EXPECT_EQ(key('q'), 0) << "other keys are left to others";

    // Through the event loop, to the focused list.
    list->setFocus();
    h.key(true, KEY_Up);
    h.key(false, KEY_Up);
    EXPECT_EQ(list->getCurrentItem(), 18);
}

TEST_F(ListFixture, SpaceTogglesInMultipleModeAndSelectsInTheOthers) {
    struct row {
        FXuint mode;
        std::vector<FXint> afterOne, afterTwo;
    };
    const row rows[] = {
        {LIST_MULTIPLESELECT, {1}, {}},
        {LIST_SINGLESELECT, {1}, {1}},
        {LIST_EXTENDEDSELECT, {1}, {1}},
        {LIST_BROWSESELECT, {1}, {1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        make(r.mode, 5);
        // Makes the row current without selecting it. If it were selected here, the first space in
        // multiple mode would clear it and afterOne would be empty.
        list->setCurrentItem(1);
        EXPECT_EQ(key(' '), 1);
        EXPECT_EQ(selected(), r.afterOne);
        EXPECT_EQ(key(' '), 1);
        EXPECT_EQ(selected(), r.afterTwo);
    }
}

TEST_F(ListFixture, RowsAreAsHighAsTheTallestAndThePointerFindsThemAtAnyOffset) {
    make(LIST_EXTENDEDSELECT, 20, 200, 70);
    EXPECT_EQ(list->getItemHeight(0), fh + 4);
    EXPECT_EQ(list->getContentHeight(), 20 * (fh + 4));

    // The list view's item list: 255 rows high by default, rows or none.
    for (FXint rows : {0, 3}) {
        // The default height is the number of visible rows times the text row height, 255 * 14 =
        // 3570 with this font. It does not depend on how many rows exist, so an empty list must
        // give the same.
        auto* tall = new FXList(&shell, 255, nullptr, 0, 0);
        for (FXint i = 0; i < rows; ++i) tall->appendItem(name(i));
        EXPECT_EQ(tall->getDefaultHeight(), 255 * (fh + 4)) << rows << " rows";
        delete tall;
    }

    struct row {
        FXint scroll;  // rows scrolled
        FXint y;       // viewport point
        FXint index;
    };
    // The row is (scrolled distance + y) / 14: for {3, 15, 4} that is (42 + 15) / 14 = 4. The
    // content is 280 high and the viewport 70, so scrolling ends at 210, or 15 rows; asking for 16
    // gives the same row as 15.
    const row rows[] = {
        {0, 0, 0}, {0, 13, 0}, {0, 14, 1}, {0, 69, 4}, {3, 0, 3}, {3, 15, 4}, {15, 69, 19}, {16, 69, 19},
    };
    for (const row& r : rows) {
        list->setPosition(0, -r.scroll * 14);
        EXPECT_EQ(list->getItemAt(5, r.y), r.index) << r.scroll << " rows scrolled, y " << r.y;
    }
    list->setPosition(0, 0);
    // The rows take up 0 to 279, so 280 is the first point past them.
    EXPECT_EQ(list->getItemAt(5, 20 * 14), -1) << "below the last row";
    make(LIST_EXTENDEDSELECT, 3, 200, 70);
    EXPECT_EQ(list->getItemAt(5, 3 * 14), -1);
    // Dividing -1 by the row height truncates to 0 in C++, so a point above the first row has to
    // be told apart from row 0.
    EXPECT_EQ(list->getItemAt(5, -1), -1);

    // A taller row makes every row taller.
    list->appendItem(new FXListItem(u"tall"));
    struct Tall : FXListItem {
        Tall() : FXListItem(u"t") {}
        // One row reporting 30 is enough to raise the common height, though the other four would
        // be content with a text row.
        FXint getHeight(const FXList*) const override { return 30; }
    };
    list->appendItem(new Tall);
    // The new heights count only after the pending layout has run.
    h.run_until_idle();
    EXPECT_EQ(list->getItemHeight(0), 30);
    EXPECT_EQ(list->getItemAt(5, 31), 1);
    EXPECT_EQ(list->getContentHeight(), 5 * 30);
    // The visible rows of the default height stay text rows.
    list->setNumVisible(255);
    // The default height goes on using the text row height, so the row of 30 does not enlarge it.
    EXPECT_EQ(list->getDefaultHeight(), 255 * (fh + 4));
}

TEST_F(ListFixture, MakeItemVisibleScrollsTheLeast) {
    make(LIST_EXTENDEDSELECT, 20, 200, 70);  // five rows of 14 fit
    struct row {
        FXint from;   // vertical position before
        FXint index;  // row to show
        FXint to;     // vertical position after
    };
    // A row below the view ends at the bottom edge: row 5 spans 70 to 84, so the position becomes
    // 70 - 84 = -14. A row above goes to the top edge: row 3 starts at 42, giving -42. Partly
    // visible rows follow the same rule: row 6 ends at 98, and 70 - 98 = -28.
    const row rows[] = {
        {0, 2, 0},         // already shown
        {0, 5, -14},       // one row below: to the bottom edge
        {0, 19, -210},     // the last row at the bottom
        {-210, 3, -42},    // above: to the top edge
        {-20, 1, -14},     // partly above
        {-20, 6, -28},     // partly below
    };
    for (const row& r : rows) {
        // Each entry sets its own starting position, so the entries do not depend on one another.
        list->setPosition(0, r.from);
        list->makeItemVisible(r.index);
        EXPECT_EQ(list->getYPosition(), r.to) << "row " << r.index << " from " << r.from;
    }
}

// A row that paints itself in one colour and says how high it is.
struct Swatch : FXListItem {
    FXColor colour;
    FXint height;
    // Counts the calls to draw(), so a test can tell that the row's own painting was used.
    mutable int draws = 0;
    Swatch(FXColor c, FXint hgt) : FXListItem(u"swatch"), colour(c), height(hgt) {}
    // Fills the whole rectangle the list hands over, so a pixel in the middle of the row shows its
    // colour.
    void draw(const FXList*, FXDC& dc, FXint x, FXint y, FXint w, FXint hgt) override {
        ++draws;
        dc.setForeground(colour);
        dc.fillRectangle(x, y, w, hgt);
    }
    FXint getHeight(const FXList*) const override { return height; }
};

TEST_F(ListFixture, ARowOfItsOwnClassDrawsItselfAndSetsTheRowHeight) {
    make(LIST_EXTENDEDSELECT, 0, 200, 140);
    auto* a = new Swatch(FXRGB(255, 0, 0), 24);
    auto* b = new Swatch(FXRGB(0, 255, 0), 24);
    list->appendItem(a);
    list->appendItem(b);
    list->appendItem(u"text");
    shell.recalc();
    h.run_until_idle();
    // The swatches ask for 24, more than a text row, and set the height for the text row below
    // them too.
    EXPECT_EQ(list->getItemHeight(0), 24);
    EXPECT_GT(a->draws, 0);
    // The pixel has red in its lowest byte. The mask drops the low three bits of each channel, so
    // full red compares as 0xF8 even where the screen stores colours more coarsely.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 50, 12) & 0xF8F8F8, 0x0000F8u);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 50, 24 + 12) & 0xF8F8F8, 0x00F800u);
    EXPECT_EQ(list->getItemAt(5, 30), 1);
}

TEST_F(ListFixture, SortingMovesTheSelectionWithTheRowsAndKeepsTheIndexes) {
    make(LIST_EXTENDEDSELECT, 0);
    // The number is kept in the item's data pointer as well as in its name, so the order can be
    // read back without parsing texts.
    for (FXint v : {3, 1, 4, 0, 2}) list->appendItem(name(v), nullptr, reinterpret_cast<void*>(std::intptr_t(v)));
    list->selectItem(0);  // "row d", value 3
    list->setCurrentItem(1);
    list->setAnchorItem(4);
    // A comparison with context, as a column sort has: a key and a direction.
    auto value = [](const FXListItem* i) { return FXint(reinterpret_cast<std::intptr_t>(i->getData())); };
    // The second pass sorts the result of the first, so the selected row has to move twice.
    for (FXint order : {-1, 1}) {
        SCOPED_TRACE(order);
        // Answers whether a belongs before b. With order -1 that is true when a is the smaller,
        // which gives 0 to 4; with 1 the larger goes first.
        list->sortItems([&](const FXListItem* a, const FXListItem* b) {
            const FXint c = value(a) < value(b) ? -1 : value(a) > value(b) ? 1 : 0;
            return c == order;
        });
        std::vector<FXint> got;
        for (FXint i = 0; i < 5; ++i) got.push_back(value(list->retrieveItem(i)));
        EXPECT_EQ(got, order < 0 ? (std::vector<FXint>{0, 1, 2, 3, 4}) : (std::vector<FXint>{4, 3, 2, 1, 0}));
        // Value 3 is at index 3 in ascending order and at index 1 in descending order.
        EXPECT_EQ(selected(), std::vector<FXint>{order < 0 ? 3 : 1}) << "the row with value 3 stays selected";
        // The current row and the anchor are positions, not rows: they stay at 1 and 4 whichever
        // items the sort puts there.
        EXPECT_EQ(list->getCurrentItem(), 1);
        EXPECT_EQ(list->getAnchorItem(), 4);
        for (FXint i = 0; i < 5; ++i)
            EXPECT_EQ(list->retrieveItem(i)->hasFocus(), i == 1) << "the focus mark stays at the current index";
    }
    // The plain sort function, without context.
    list->setSortFunc([](const FXListItem* a, const FXListItem* b) { return compare(a->getText(), b->getText()); });
    list->sortItems();
    EXPECT_EQ(list->getItemText(0), name(0));
    EXPECT_EQ(list->getItemText(4), name(4));
}

TEST_F(ListFixture, RemovingABadIndexWarnsAndChangesNothing) {
    make(LIST_EXTENDEDSELECT, 3);
    // Well past the end, exactly the number of rows, and below zero.
    for (FXint bad : {5, 3, -1}) {
        testing::internal::CaptureStderr();
        list->removeItem(bad, TRUE);
        // The whole captured text is compared, so any additional output would fail too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "FXList::removeItem: index out of range.\n");
        EXPECT_EQ(list->getNumItems(), 3);
        EXPECT_TRUE(rec.notes.empty());
    }
}

TEST(ListDeathTest, EveryOtherIndexOperationIsFatalOutsideTheRows) {
    // In this style the child process starts the test program afresh and runs only this test up to
    // the death statement, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct row {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*call)(FXList&);
    };
    const row rows[] = {
        {"getItemText", [](FXList& l) { l.getItemText(5); }},
        {"setItemText", [](FXList& l) { l.setItemText(5, u"x"); }},
        {"getItemData", [](FXList& l) { l.getItemData(3); }},
        {"setItemData", [](FXList& l) { l.setItemData(-1, nullptr); }},
        {"getItemIcon", [](FXList& l) { l.getItemIcon(5); }},
        {"retrieveItem", [](FXList& l) { l.retrieveItem(5); }},
        {"replaceItem", [](FXList& l) { l.replaceItem(5, u"x"); }},
        {"insertItem", [](FXList& l) { l.insertItem(5, u"x"); }},
        {"selectItem", [](FXList& l) { l.selectItem(5); }},
        {"deselectItem", [](FXList& l) { l.deselectItem(5); }},
        {"isItemSelected", [](FXList& l) { l.isItemSelected(5); }},
        {"isItemCurrent", [](FXList& l) { l.isItemCurrent(5); }},
        {"enableItem", [](FXList& l) { l.enableItem(5); }},
        {"disableItem", [](FXList& l) { l.disableItem(5); }},
        {"setCurrentItem", [](FXList& l) { l.setCurrentItem(5); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The application, shell and list are built inside the statement, so they exist only in
        // the child process. The pattern ties the message to the operation by name.
        EXPECT_DEATH(
            {
                tktest::use_test_font();
                headless_app h;
                FXShell shell(&h.app(), 0, 0, 0, 100, 100);
                FXList* list = new FXList(&shell, 0);
                for (const char16_t* t : {u"a", u"b", u"c"}) list->appendItem(t);
                r.call(*list);
            },
            std::string("^FXList::") + r.name + ": index out of range\\.\n");
    }
}

TEST_F(ListFixture, InADropDownTheRowsFollowThePointerAndAClickChooses) {
    // The options a combo box gives its list: browse, no horizontal bar,
    // filling its pane.
    make(0x00210C00, 8, 120, 5 * 14);
    // Wider than the 120 of the list, so a missing horizontal bar is due to the options and not to
    // rows that fit.
    list->appendItem(u"a row far wider than the list itself is");
    shell.recalc();
    h.run_until_idle();
    EXPECT_EQ(list->getListStyle(), LIST_BROWSESELECT);
    // Steps of 3 over rows of 14 touch each of the five visible rows several times, with no button
    // held.
    for (FXint y = 0; y < 5 * 14; y += 3) {
        gr_mouse_set_position_for_tests(20, y);
        h.motion(20, y);
    }
    EXPECT_TRUE(selected().empty()) << "moving alone chooses nothing";
    click(2);
    EXPECT_EQ(rec.of({SEL_CLICKED}), (std::vector<Note>{{SEL_CLICKED, 2}}));
    EXPECT_EQ(selected(), std::vector<FXint>{2});
    EXPECT_FALSE(list->horizontalScrollbar()->shown());
    // Nine rows of 14 need 126 and the viewport has 70.
    EXPECT_TRUE(list->verticalScrollbar()->shown());
    // The static combo box's scroll style.
    list->setScrollStyle(0x18000);
    h.run_until_idle();
    EXPECT_FALSE(list->horizontalScrollbar()->shown());
}

}  // namespace

}  // namespace list_test
