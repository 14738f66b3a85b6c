// Tree lists: adding and removing items and what becomes current, the
// selection modes, extending a selection over collapsed branches, the
// reports and their order, finding, sorting, expanding, misuse, layout,
// painting with lines and boxes, the mouse, the keys, typing ahead,
// tooltips and the stream form.
#include "graphics/fonts/tests/font_files.h"
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXVisual.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTreeList.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fxcolors.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tree_list_test {

using tktest::headless_app;
using tktest::headless_options;

namespace {

// Glyphs 7 pixels apart on lines 12 pixels high: items are 16 high.
void use_twelve_pixel_font() {
    // The coordinates written into the tests below come from this face. A caption of two
    // characters is 14 pixels wide, and with 12 pixel lines the expanded rows start at y = 0, 16,
    // 32, 48, 64 and 80. Other metrics here would send clicks and pixel probes to the wrong rows.
    qmfw::Face f = fonttest::hand_face(1, 400, false,
                                       " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    f.lineHeight = 12;
    f.ascent = 10;
    fonttest::use_faces({f});
}

// Microseconds, as fxMonotonicMicroseconds, which it stands in for. It moves when a test adds to
// it and is not set back between tests, so a test may rely on differences but not on its value.
// The times passed with mouse presses are separate numbers.
FXlong fakeNow = 1000000;

// Takes a void pointer because reports carry their item that way. The item must still exist: after
// a removal the logged pointer can no longer be named, which is why Recorder keeps the names of
// deleted items itself.
std::string name(const void* item) {
    // The word doubles as the expected value in the find table, where a search without a result
    // has to compare equal to text.
    if (!item) return "none";
    std::string s;
    static_cast<const FXTreeItem*>(item)->getText().toUTF8String(s);
    return s;
}


// Records what reaches it; answers 1 to the message types it is told to.
struct Recorder : FXObject {
    struct entry {
        FXuint type;
        FXuint id;
        void* data;
    };
    std::vector<entry> log;
    std::map<FXuint, FXint> answers;
    FXWString lastText;
    std::vector<std::string> deleted;  // names taken before the items go
    // Logs first and answers afterwards, so a message shows up in the log whether or not it is
    // answered. An answer of 0 leaves the list to its own default action, as with a double click
    // that toggles expansion.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        log.push_back({FXSELTYPE(sel), FXSELID(sel), ptr});
        if (FXSELTYPE(sel) == SEL_DELETED) deleted.push_back(name(ptr));
        // Tip and help queries are answered by sending the text back to the asker with this
        // message. The string is copied, since the pointer is good just for the duration of the
        // call.
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == ID_SETSTRINGVALUE)
            lastText = *static_cast<FXWString*>(ptr);
        // find rather than the index operator: a type nobody set an answer for gives 0 and leaves
        // no entry behind.
        auto it = answers.find(FXSELTYPE(sel));
        return it == answers.end() ? 0 : it->second;
    }
    // The item reports (types 32 to 51), in order.
    std::vector<std::pair<FXuint, void*>> reports() const {
        std::vector<std::pair<FXuint, void*>> out;
        // Both ends of the range count. Paint, timer and other messages outside it stay in log but
        // do not disturb the comparisons of order.
        for (const entry& e : log)
            if (e.type >= SEL_COMMAND && e.type <= SEL_DRAGGED) out.push_back({e.type, e.data});
        return out;
    }
    std::vector<FXuint> types() const {
        std::vector<FXuint> out;
        for (const auto& r : reports()) out.push_back(r.first);
        return out;
    }
};

// The shape the directory tree gives its items: its own drawing (counted
// here) and its own answer to whether it can expand.
struct TestItem : FXTreeItem {
    using FXTreeItem::FXTreeItem;
    // TRUE by default, so even an item without children, such as R2, counts as able to expand and
    // makes the list claim the Return key until a test clears it.
    FXbool expandable = TRUE;
    // Mutable because draw is const. A test that counts must set it to zero after the last idle
    // run, since ordinary repaints add to it too.
    mutable FXint draws = 0;
    FXbool isExpandable() const override { return expandable; }
    void draw(const FXTreeList* list, FXDCWindow& dc, FXint w, FXint h) const override {
        ++draws;
        FXTreeItem::draw(list, dc, w, h);
    }
};

// A list whose items are TestItems and whose removals leave a trace. Because createItem makes
// them, the static casts to TestItem in the tests hold for items added by text; an item built by
// hand with new FXTreeItem must not be cast that way. The message identifier is fixed at 7, which
// the test of setCurrentItem looks for.
struct TestList : FXTreeList {
    std::vector<std::string> removed;
    TestList(FXComposite* p, FXObject* tgt, FXuint opts, FXint w, FXint h)
        : FXTreeList(p, 5, tgt, 7, opts | LAYOUT_EXPLICIT, 0, 0, w, h) {}
    FXTreeItem* createItem(const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr) override {
        return new TestItem(text, oi, ci, ptr);
    }
    // The name is taken before the base class runs, as the item is gone afterwards. Children
    // removed through this virtual function are therefore noted after their parent, while their
    // SEL_DELETED reports arrive before the parent's.
    void removeItem(FXTreeItem* item, FXbool notify = FALSE) override {
        if (item) {
            std::string s;
            item->getText().toUTF8String(s);
            removed.push_back(s);
        }
        FXTreeList::removeItem(item, notify);
    }
    using FXTreeList::lookup;
    // Zero at the top and negative once scrolled down: -20 means the content has moved up by 20
    // pixels.
    FXint posY() const { return pos_y; }
};

// R1 (A (A1, A2), B), R2 in a list at the screen's origin.
class TreeTest : public testing::Test {
public:
    // options runs inside the initialiser of h, so the font is chosen before the application
    // exists. The shell and the list come after it because both need the application.
    explicit TreeTest(const std::string& layout = "16", FXint listHeight = 150, bool shippedFont = false)
        : h(options(layout, shippedFont)) {
        // Set before the list is made, so that the timers it starts are measured on the test's
        // clock from the beginning.
        fxLoopClock = [] { return fakeNow; };
        tktest::bring_up(shell);
        list = new TestList(&shell, &rec, TREELIST_EXTENDEDSELECT, 200, listHeight);
        R1 = list->addItemLastText(NULL, u"R1");
        A = list->addItemLastText(R1, u"A");
        A1 = list->addItemLastText(A, u"A1");
        A2 = list->addItemLastText(A, u"A2");
        B = list->addItemLastText(R1, u"B");
        R2 = list->addItemLastText(NULL, u"R2");
        // The list is added to a shell that is already up, so it has to be brought up separately,
        // after its items are in.
        tktest::bring_up(*list);
        h.app().setFocusWindow(&shell);
        list->setFocus();
        h.run_until_idle();
        // Building the tree and giving it the focus may send messages of their own. With the log
        // emptied here a test sees just what it causes itself.
        rec.log.clear();
    }
    // The body of a destructor runs before the members go, so the real clock is back by the time
    // the shell and the application are taken down.
    ~TreeTest() override { fxLoopClock = fxMonotonicMicroseconds; }
    // Static because it is called while the members are still being built. Besides filling in the
    // options it installs the font, so it has to be called before the application is made.
    static headless_options options(const std::string& layout, bool shippedFont) {
        if (shippedFont)
            tktest::use_shipped_font();
        else
            use_twelve_pixel_font();
        headless_options o;
        o.layout = layout;
        return o;
    }
    // R1 and A are the two items of the fixture with children, so expanding them shows six rows.
    // The layout call then gives the items their coordinates: R1 at y = 0, A at 16, A1 at 32, A2
    // at 48, B at 64 and R2 at 80. Tests that click or probe pixels depend on these.
    void expandAll() {
        list->expandTree(R1);
        list->expandTree(A);
        list->layout();
        h.run_until_idle();
    }
    // Exchanges the selection mode bits and keeps the rest of the style, so lines and boxes a test
    // has switched on survive.
    void setMode(FXuint mode) { list->setListStyle((list->getListStyle() & ~TREELIST_SELECTMODE_MASK) | mode); }
    // Clears the flag on the items themselves. Going through deselectItem would not do in browse
    // mode, where it leaves the item selected. getBelow also enters collapsed branches, so hidden
    // items are cleared as well.
    void clearSelection() {
        for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow()) i->setSelected(FALSE);
    }
    // Names the selected items from top to bottom with a space between them, for example "A1 A2
    // B", including those inside collapsed branches. An empty string means that nothing is
    // selected.
    std::string selected() const {
        std::string out;
        for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow())
            if (i->isSelected()) out += (out.empty() ? "" : " ") + name(i);
        return out;
    }
    // The time is in the event's own units and does not touch fakeNow. Two clicks close together
    // count as a double click, so tests that want separate clicks pass times some thousands apart,
    // such as 1000 and then 3000.
    void click(FXint x, FXint y, FXuint state = 0, FXuint time = 1000) {
        h.press(1, x, y, time, state);
        h.release(1, x, y, state);
    }
    // Sends the release too, so that no key is left down for the next step of a test.
    void key(FXuint code, FXuint state = 0, FXuint character = 0) {
        h.key(true, code, state, character);
        h.key(false, code, state, character);
    }

    // Declared before the shell, which is built with its application, and so destroyed after it.
    // The order of these members matters.
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 240, 180};
    Recorder rec;
    // A plain pointer to a child of the shell. A test that deletes the list sets this to null.
    TestList* list = nullptr;
    // Set by the constructor. After removeItem or clearItems the pointers of the removed items
    // must not be used again.
    FXTreeItem *R1, *A, *A1, *A2, *B, *R2;
};

// Structure.

TEST_F(TreeTest, AddingMakesOnlyTheFirstTopLevelItemCurrent) {
    EXPECT_EQ(list->getCurrentItem(), R1);
    // The second list reports to the same recorder. Its first item arrives with notify set and has
    // to bring three reports in this order: inserted, made current, then selected, the last
    // because the mode is browse.
    TestList browse(&shell, &rec, TREELIST_BROWSESELECT, 100, 100);
    FXTreeItem* first = browse.addItemLastText(NULL, u"x", NULL, NULL, NULL, TRUE);
    EXPECT_EQ(browse.getCurrentItem(), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(rec.types(), (std::vector<FXuint>{SEL_INSERTED, SEL_CHANGED, SEL_SELECTED}));
    // From here the order grows as y x, then y z x, then w y z x. The item that came first, x,
    // stays current although it ends up last.
    FXTreeItem* second = browse.addItemFirstText(NULL, u"y", NULL, NULL, NULL, TRUE);
    browse.addItemAfterText(second, u"z");
    browse.addItemBeforeText(second, u"w");
    EXPECT_EQ(browse.getCurrentItem(), first);
    EXPECT_EQ(name(browse.getFirstItem()), "w");
    EXPECT_EQ(name(browse.getFirstItem()->getNext()), "y");
    EXPECT_EQ(name(browse.getFirstItem()->getNext()->getNext()), "z");
    EXPECT_EQ(browse.getNumItems(), 4);
}

TEST_F(TreeTest, RemovingHandsCurrentToASiblingNeverToTheParent) {
    // A1 has a next sibling, and that one takes over. Below, C2 is the last child, so the choice
    // falls back to the one before it, C1; once C1 goes too there is no sibling left and nothing
    // is current.
    list->setCurrentItem(A1);
    list->removeItem(A1);
    EXPECT_EQ(list->getCurrentItem(), A2);

    list->addItemLastText(R2, u"C1");
    FXTreeItem* c2 = list->addItemLastText(R2, u"C2");
    list->setCurrentItem(c2);
    list->removeItem(c2);
    EXPECT_EQ(name(list->getCurrentItem()), "C1");
    list->removeItem(list->getCurrentItem());
    EXPECT_EQ(list->getCurrentItem(), nullptr);

    // A1 went in the first step, so A2 is now the only child of A.
    list->setCurrentItem(A2);
    list->removeItem(A2);
    EXPECT_EQ(list->getCurrentItem(), nullptr) << "the only child goes; its parent stays but is not made current";
    EXPECT_EQ(A->getFirst(), nullptr);
}

TEST_F(TreeTest, RemovingABranchReportsChildrenFirstThroughTheVirtualRemove) {
    // The current item lies two levels inside the branch that is removed. It has to be given up
    // with the branch, and R2, though still there, does not become current in its place.
    list->setCurrentItem(A1);
    list->removeItem(R1, TRUE);
    // The two lists show the same removal from two sides. Reports come after an item's children
    // are done, so R1 is last; the calls of removeItem are noted on entry, so R1 is first.
    EXPECT_EQ(rec.deleted, (std::vector<std::string>{"A1", "A2", "A", "B", "R1"}));
    EXPECT_EQ(list->removed, (std::vector<std::string>{"R1", "A", "A1", "A2", "B"}));
    EXPECT_EQ(list->getCurrentItem(), nullptr);
    EXPECT_EQ(list->getFirstItem(), R2);

    // Without this the names from the first removal would still be in front of "R2".
    list->removed.clear();
    list->clearItems();
    EXPECT_EQ(list->removed, (std::vector<std::string>{"R2"}));
    EXPECT_EQ(list->getFirstItem(), nullptr);
    EXPECT_EQ(list->getLastItem(), nullptr);
}

TEST_F(TreeTest, ReparentMovesTheBranchToTheEndSilently) {
    list->reparentItem(A, R2);
    EXPECT_EQ(R2->getLast(), A);
    EXPECT_EQ(A->getParent(), R2);
    EXPECT_EQ(R1->getFirst(), B);
    EXPECT_EQ(A->getFirst(), A1) << "the children move along";
    // A null parent means the top level. There too the item goes to the end, behind R2.
    list->reparentItem(A, NULL);
    EXPECT_EQ(list->getLastItem(), A);
    EXPECT_EQ(R2->getFirst(), nullptr);
    EXPECT_TRUE(rec.reports().empty());
}

// Selection.

TEST_F(TreeTest, SelectionModesTable) {
    // One call on one item. onSelected chooses the item: B, which starts selected, or A, which
    // does not. answer is the value the call returns, which is not the same as whether something
    // changed: deselecting in browse mode answers true and leaves B selected.
    struct row {
        FXuint mode;
        const char* op;
        bool onSelected;
        bool answer;
        const char* after;  // selected items afterwards; B starts selected
        std::vector<FXuint> reports;
    };
    const FXuint E = TREELIST_EXTENDEDSELECT, S = TREELIST_SINGLESELECT, Br = TREELIST_BROWSESELECT,
                 M = TREELIST_MULTIPLESELECT;
    // In single mode, selecting A while B is selected must report the deselection of B before the
    // selection of A and leave just "A". In extended mode the same call adds A to B, and selecting
    // B a second time answers false without a report. The rows with modes 0, 0x500000 and 0x700000
    // answer true but change and report nothing.
    const std::vector<row> rows = {
        {0, "select", false, true, "B", {}},
        {0, "deselect", true, true, "B", {}},
        {0, "toggle", false, true, "B", {}},
        {0x500000, "select", false, true, "B", {}},
        {0x700000, "toggle", true, true, "B", {}},
        {E, "select", false, true, "A B", {SEL_SELECTED}},
        {E, "select", true, false, "B", {}},
        {E, "deselect", true, true, "", {SEL_DESELECTED}},
        {E, "deselect", false, false, "B", {}},
        {E, "toggle", false, true, "A B", {SEL_SELECTED}},
        {M, "toggle", true, true, "", {SEL_DESELECTED}},
        {M, "select", false, true, "A B", {SEL_SELECTED}},
        {S, "select", false, true, "A", {SEL_DESELECTED, SEL_SELECTED}},
        {S, "deselect", true, true, "", {SEL_DESELECTED}},
        {S, "toggle", true, true, "", {SEL_DESELECTED}},
        {S, "toggle", false, true, "A", {SEL_DESELECTED, SEL_SELECTED}},
        {Br, "select", false, true, "A", {SEL_DESELECTED, SEL_SELECTED}},
        {Br, "deselect", true, true, "B", {}},
        {Br, "toggle", true, true, "B", {}},
        {Br, "toggle", false, true, "A", {SEL_DESELECTED, SEL_SELECTED}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + r.op + (r.onSelected ? " selected" : " unselected"));
        // The order matters: first the mode, then the selection set directly on the items, and
        // last the log is emptied, so that nothing from the set-up is taken for a report of the
        // call under test.
        setMode(r.mode);
        clearSelection();
        B->setSelected(TRUE);
        rec.log.clear();
        FXTreeItem* item = r.onSelected ? B : A;
        FXbool answer = std::string(r.op) == "select"     ? list->selectItem(item, TRUE)
                        : std::string(r.op) == "deselect" ? list->deselectItem(item, TRUE)
                                                          : list->toggleItem(item, TRUE);
        // Both sides are made bool, since FXbool is an integer type and the table says just yes or
        // no.
        EXPECT_EQ(bool(answer), r.answer);
        EXPECT_EQ(selected(), r.after);
        EXPECT_EQ(rec.types(), r.reports);
    }
}

TEST_F(TreeTest, ExtendingWalksCollapsedBranchesAndShrinksBack) {
    // The point of the test is lost if A is open: A1 and A2 have to be reached although they are
    // not shown.
    ASSERT_FALSE(A->isExpanded());
    list->selectItem(R1);
    // The range is counted from the anchor. With R1 as anchor, extending to R2 covers all six
    // items; going back to A keeps R1 and A and gives up the four below.
    list->setAnchorItem(R1);
    EXPECT_TRUE(list->extendSelection(R2, TRUE));
    EXPECT_EQ(selected(), "R1 A A1 A2 B R2");
    rec.log.clear();
    EXPECT_TRUE(list->extendSelection(A, TRUE));
    EXPECT_EQ(selected(), "R1 A");
    std::vector<std::string> deselected;
    for (const auto& r : rec.reports()) {
        EXPECT_EQ(r.first, FXuint(SEL_DESELECTED));
        deselected.push_back(name(r.second));
    }
    // The deselections are reported from top to bottom, without any selection report in between
    // for the items that stay.
    EXPECT_EQ(deselected, (std::vector<std::string>{"A1", "A2", "B", "R2"}));
    EXPECT_EQ(list->getExtentItem(), A);
    EXPECT_EQ(list->getAnchorItem(), R1);
    EXPECT_FALSE(list->extendSelection(A)) << "nothing changes when the extent is the item already";
}

TEST_F(TreeTest, SetCurrentReportsCloseOpenChangeThenTheBrowseSelection) {
    setMode(TREELIST_BROWSESELECT);
    // Without notify, but in browse mode this also selects A1. That is why its deselection is
    // among the reports of the next call.
    list->setCurrentItem(A1);
    rec.log.clear();
    list->setCurrentItem(R2, TRUE);
    const auto reports = rec.reports();
    std::vector<std::string> seen;
    for (const auto& r : reports) seen.push_back(std::to_string(r.first) + ":" + name(r.second));
    // The item left behind is closed before the new one is opened and made current. The browse
    // selection follows after SEL_CHANGED, again with the old item first. A target that acts on
    // SEL_CHANGED therefore sees the selection before it has moved.
    EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(SEL_CLOSED) + ":A1", std::to_string(SEL_OPENED) + ":R2",
                                              std::to_string(SEL_CHANGED) + ":R2",
                                              std::to_string(SEL_DESELECTED) + ":A1",
                                              std::to_string(SEL_SELECTED) + ":R2"}));
    for (const Recorder::entry& e : rec.log) EXPECT_EQ(e.id, 7u) << "reports carry the list's identifier";
}

TEST_F(TreeTest, TheReturnKeyIsClaimedOnlyForItemsThatCanExpand) {
    tktest::message_log log;
    tktest::LoggedWindow button(&shell, &log, 210, 150, 20, 20);
    tktest::bring_up(button);
    button.addFlags(FLAG_DEFAULT);
    h.run_until_idle();
    // Added at the top level after the fixture's items, and not made current, because the list
    // already has a current item. R2 still says it can expand, so moving between the two switches
    // the claim on Return.
    TestItem* leaf = static_cast<TestItem*>(list->addItemLastText(NULL, u"leaf"));
    leaf->expandable = FALSE;
    list->setCurrentItem(R2);
    EXPECT_TRUE(list->getFlags() & FLAG_WANTRETURN);
    h.run_until_idle();
    // Counted after an idle run, so that paints still pending from bringing the button up are not
    // mistaken for the redraw caused by the change.
    const FXint paints = button.paints;
    list->setCurrentItem(leaf);
    EXPECT_FALSE(list->getFlags() & FLAG_WANTRETURN);
    h.run_until_idle();
    EXPECT_GT(button.paints, paints) << "the default button is redrawn when Return changes hands";
    // Set on the item directly, which the list is not told of. Making R2 current and then leaf
    // again lets the list look at the item anew; expandable is still FALSE, so the claim now rests
    // on the expanded state alone.
    leaf->setExpanded(TRUE);
    list->setCurrentItem(R2);
    list->setCurrentItem(leaf);
    EXPECT_TRUE(list->getFlags() & FLAG_WANTRETURN) << "an expanded item keeps Return";
}

// Finding, sorting, expanding.

TEST_F(TreeTest, FindItemTable) {
    // start is a pointer to a member because the items belong to the fixture object; a null one
    // means that the search is started without an item.
    struct row {
        const char16_t* text;
        FXTreeItem* TreeTest::*start;
        FXuint flags;
        const char* expect;
    };
    // The start item itself is tried first, so an empty prefix from B finds B. The search stays
    // among siblings: "A" from B needs wrapping or the backward flag to be found, and "A1" from A
    // is not found even with wrapping, because it is a child. Without a start, the search begins
    // at the first top-level item, or at the last when it goes backward. Without SEARCH_PREFIX the
    // whole caption has to match.
    const std::vector<row> rows = {
        {u"A", &TreeTest::A, SEARCH_PREFIX, "A"},
        {u"A", &TreeTest::B, SEARCH_PREFIX, "none"},
        {u"A", &TreeTest::B, SEARCH_PREFIX | SEARCH_WRAP, "A"},
        {u"A", &TreeTest::B, SEARCH_PREFIX | SEARCH_BACKWARD, "A"},
        {u"b", &TreeTest::A, SEARCH_IGNORECASE, "B"},
        {u"b", &TreeTest::A, 0, "none"},
        {u"A1", &TreeTest::A, SEARCH_PREFIX | SEARCH_WRAP, "none"},
        {u"", &TreeTest::B, SEARCH_PREFIX, "B"},
        {u"R", nullptr, SEARCH_PREFIX | SEARCH_BACKWARD, "R2"},
        {u"R", nullptr, SEARCH_PREFIX, "R1"},
        {u"R", &TreeTest::R2, SEARCH_PREFIX | SEARCH_WRAP, "R2"},
    };
    for (const row& r : rows) {
        FXTreeItem* start = r.start ? this->*(r.start) : nullptr;
        SCOPED_TRACE(std::string("from ") + name(start) + " flags " + std::to_string(r.flags));
        EXPECT_EQ(name(list->findItem(FXWString(r.text), start, r.flags)), r.expect);
    }
    // With no items there is nothing to start from, and even an empty text with wrapping has to
    // end with null.
    TestList empty(&shell, &rec, 0, 50, 50);
    EXPECT_EQ(empty.findItem(u"", NULL, SEARCH_PREFIX | SEARCH_WRAP), nullptr);
}

TEST_F(TreeTest, SortingIsStableAndIgnoresCase) {
    auto captions = [&](FXTreeItem* first) {
        std::string out;
        for (FXTreeItem* i = first; i; i = i->getNext()) out += name(i);
        return out;
    };
    list->clearItems();
    // A and a compare equal, as do b and B, so their order of adding decides: b A a B becomes A a
    // b B. Sorted downwards it is b B A a, where the pairs keep that same order and are not
    // reversed.
    for (const char16_t* c : {u"b", u"A", u"a", u"B"}) list->addItemLastText(NULL, c);
    list->sortItems();
    EXPECT_EQ(captions(list->getFirstItem()), "AabB");
    EXPECT_EQ(name(list->getLastItem()), "B");
    // Sorting relinks the items, so the backward links and the list's last item have to be right
    // as well as the forward chain.
    EXPECT_EQ(list->getLastItem()->getPrev()->getNext(), list->getLastItem()) << "links stay consistent";
    list->setSortFunc(FXTreeList::descending);
    list->clearItems();
    for (const char16_t* c : {u"b", u"A", u"a", u"B"}) list->addItemLastText(NULL, c);
    list->sortItems();
    EXPECT_EQ(captions(list->getFirstItem()), "bBAa");

    // A longer chain against a reference stable sort.
    list->clearItems();
    FXTreeItem* parent = list->addItemLastText(NULL, u"p");
    const char* words[] = {"q", "e", "Q", "a", "z", "E", "m", "a", "b", "y", "x", "A", "c"};
    for (const char* w : words) list->addItemLastText(parent, FXWString(w));
    // Static because the comparison is handed over as a plain function, and a lambda that captures
    // cannot be turned into one. Static values outlive a run of the test, hence the two
    // assignments below.
    static int calls;
    static void* seen;
    calls = 0;
    seen = nullptr;
    list->setSortFunc([](const FXTreeItem* a, const FXTreeItem* b, void* d) {
        ++calls;
        seen = d;
        return FXTreeList::ascending(a, b, d);
    });
    // Just its address is used, to show that the sort data reaches the comparison unchanged; the
    // value is not read.
    int token;
    list->setSortData(&token);
    // Everything still outstanding is settled first and the flag then cleared by hand. Without
    // that, FLAG_RECALC could be left over from adding the items and would say nothing about the
    // sort.
    list->setCurrentItem(parent);
    h.run_until_idle();
    list->clearFlags(FLAG_RECALC);
    list->sortChildItems(parent);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(seen, &token);
    EXPECT_FALSE(list->getFlags() & FLAG_RECALC) << "a collapsed item's children sort without a new layout";
    // The thirteen words with equal ones in the order they were added: both a before A, e before
    // E, q before Q.
    EXPECT_EQ(captions(parent->getFirst()), "aaAbceEmqQxyz");
    EXPECT_EQ(name(parent->getLast()), "z");
}

TEST_F(TreeTest, ExpandSubtreeFollowsOnlyTheHasItemsBit) {
    // A has two real children but not the bit, while B has the bit and one child. The subtree
    // expansion opens R1, where it starts, and B, and passes A by, which gives two reports.
    B->setHasItems(TRUE);
    list->addItemLastText(B, u"B1");
    list->expandSubtree(R1, TRUE);
    EXPECT_TRUE(R1->isExpanded());
    EXPECT_TRUE(B->isExpanded());
    EXPECT_FALSE(A->isExpanded());
    EXPECT_EQ(rec.types(), (std::vector<FXuint>{SEL_EXPANDED, SEL_EXPANDED}));
    // With this style the list calls an item expanded whatever the item's own flag says, so A,
    // left closed above, answers yes too.
    list->setListStyle(TREELIST_AUTOSELECT);
    for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow()) EXPECT_TRUE(list->isItemExpanded(i));
}

// Misuse.

TEST_F(TreeTest, MissingArgumentsAreFatal) {
    // The fixture runs no thread of its own, so the child is a plain fork.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // A setting of the whole test program, so the former value is kept and put back at the end for
    // the tests that follow.
    GTEST_FLAG_SET(death_test_style, "fast");
    using Call = void (*)(FXTreeList*);
    struct row {
        Call call;
        const char* message;
    };
    // Static so that the table's lambdas can reach it without capturing, which they must not do if
    // they are to convert to Call.
    static FXTreeItem* some;
    some = R1;
    const std::vector<row> rows = {
        {[](FXTreeList* l) { l->addItemFirst(NULL, NULL); }, "addItemFirst: item is NULL"},
        {[](FXTreeList* l) { l->addItemLast(NULL, NULL); }, "addItemLast: item is NULL"},
        {[](FXTreeList* l) { l->addItemAfter(some, NULL); }, "addItemAfter: item is NULL"},
        {[](FXTreeList* l) { l->addItemAfter(NULL, new FXTreeItem(u"x")); }, "addItemAfter: other item is NULL"},
        {[](FXTreeList* l) { l->addItemBefore(some, NULL); }, "addItemBefore: item is NULL"},
        {[](FXTreeList* l) { l->addItemBefore(NULL, new FXTreeItem(u"x")); }, "addItemBefore: other item is NULL"},
        {[](FXTreeList* l) { l->reparentItem(NULL, NULL); }, "reparentItem: item is NULL"},
        {[](FXTreeList* l) { l->setItemText(NULL, u"x"); }, "setItemText: item is NULL"},
        {[](FXTreeList* l) { l->getItemText(NULL); }, "getItemText: item is NULL"},
        {[](FXTreeList* l) { l->setItemOpenIcon(NULL, NULL); }, "setItemOpenIcon: item is NULL"},
        {[](FXTreeList* l) { l->getItemOpenIcon(NULL); }, "getItemOpenIcon: item is NULL"},
        {[](FXTreeList* l) { l->setItemClosedIcon(NULL, NULL); }, "setItemClosedIcon: item is NULL"},
        {[](FXTreeList* l) { l->getItemClosedIcon(NULL); }, "getItemClosedIcon: item is NULL"},
        {[](FXTreeList* l) { l->setItemData(NULL, NULL); }, "setItemData: item is NULL"},
        {[](FXTreeList* l) { l->getItemData(NULL); }, "getItemData: item is NULL"},
        {[](FXTreeList* l) { l->isItemSelected(NULL); }, "isItemSelected: item is NULL"},
        {[](FXTreeList* l) { l->isItemCurrent(NULL); }, "isItemCurrent: item is NULL"},
        {[](FXTreeList* l) { l->isItemExpanded(NULL); }, "isItemExpanded: item is NULL"},
        {[](FXTreeList* l) { l->isItemLeaf(NULL); }, "isItemLeaf: item is NULL"},
        {[](FXTreeList* l) { l->isItemEnabled(NULL); }, "isItemEnabled: item is NULL"},
        {[](FXTreeList* l) { l->isItemOpen(NULL); }, "isItemOpen: item is NULL"},
        {[](FXTreeList* l) { l->isItemVisible(NULL); }, "isItemVisible: item is NULL"},
        {[](FXTreeList* l) { l->enableItem(NULL); }, "enableItem: item is NULL"},
        {[](FXTreeList* l) { l->disableItem(NULL); }, "disableItem: item is NULL"},
        {[](FXTreeList* l) { l->selectItem(NULL); }, "selectItem: item is NULL"},
        {[](FXTreeList* l) { l->deselectItem(NULL); }, "deselectItem: item is NULL"},
        {[](FXTreeList* l) { l->toggleItem(NULL); }, "toggleItem: item is NULL"},
        {[](FXTreeList* l) { l->openItem(NULL); }, "openItem: item is NULL"},
        {[](FXTreeList* l) { l->closeItem(NULL); }, "closeItem: item is NULL"},
        {[](FXTreeList* l) { l->collapseTree(NULL); }, "collapseTree: tree is NULL"},
        {[](FXTreeList* l) { l->expandTree(NULL); }, "expandTree: tree is NULL"},
        {[](FXTreeList* l) { l->setFont(NULL); }, "setFont: NULL font specified"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // The call runs in a forked child, so neither the list nor the items of this process
        // change. The message is matched as a pattern against what the child writes to its error
        // output, and it has to name the function that was misused.
        EXPECT_DEATH(r.call(list), std::string("FXTreeList::") + r.message);
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// Layout and painting.

TEST_F(TreeTest, LayoutMeasures) {
    EXPECT_EQ(list->getFont()->getFontHeight(), 12);
    // 80 is five rows of 16. It does not follow the number of items: the fixture's list has six
    // and the one below has none.
    EXPECT_EQ(list->getDefaultHeight(), 80);
    TestList empty(&shell, &rec, 0, 50, 50);
    empty.create();
    EXPECT_EQ(empty.getDefaultHeight(), 80);

    // "R1" takes two glyphs of 7 pixels, with 4 pixels on either side: 22 in total. An icon next
    // to text adds its own 10 pixels and 8 more, which makes 40. An icon without text needs 14.
    EXPECT_EQ(R1->getWidth(list), 4 + 14 + 4);
    EXPECT_EQ(R1->getHeight(list), 16);
    FXIcon icon(&h.app(), NULL, 0, 0, 10, 20);
    FXTreeItem withIcon(u"R1", &icon, NULL);
    EXPECT_EQ(withIcon.getWidth(list), 4 + 10 + 14 + 4 + 8);
    // The taller of the two decides: the icon's 20 pixels against 16 for the text, and the icon
    // gets no margin on top of that.
    EXPECT_EQ(withIcon.getHeight(list), 20);
    FXTreeItem iconOnly(u"", NULL, &icon);
    EXPECT_EQ(iconOnly.getWidth(list), 4 + 10);

    expandAll();
    EXPECT_EQ(list->getContentHeight(), 6 * 16);
    // Each level moves an item 16 pixels to the right, and each row is 16 pixels lower than the
    // one before.
    const std::vector<std::pair<FXTreeItem*, std::pair<FXint, FXint>>> places = {
        {R1, {0, 0}}, {A, {16, 16}}, {A1, {32, 32}}, {A2, {32, 48}}, {B, {16, 64}}, {R2, {0, 80}}};
    for (const auto& p : places) {
        EXPECT_EQ(p.first->getX(), p.second.first) << name(p.first);
        EXPECT_EQ(p.first->getY(), p.second.second) << name(p.first);
    }
    list->setListStyle(list->getListStyle() | TREELIST_ROOT_BOXES);
    // The result is not needed. Asking for the content size makes the list measure again, so that
    // the positions read next belong to the new style; root boxes push the whole tree 12 pixels to
    // the right.
    list->getContentWidth();
    EXPECT_EQ(R1->getX(), 12);
    EXPECT_EQ(A1->getX(), 44);
    EXPECT_EQ(list->getItemAt(150, 40), A1) << "x plays no part";
    // The last row, R2, covers y = 80 to 95, so 96 is the first position below the items.
    EXPECT_EQ(list->getItemAt(0, 96), nullptr);
}

// Colours as the screen shows them, within what the depth can hold.
bool near(uint32_t shown, FXColor want, int tolerance) {
    // Compares the three low bytes one at a time and leaves the top byte out. With a tolerance of
    // 8, a channel of 200 accepts 192 but not 191.
    for (int s = 0; s < 24; s += 8) {
        const int a = int((shown >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

class TreePaintTest : public TreeTest, public testing::WithParamInterface<const char*> {
protected:
    // The list is 60 pixels high, less than the 96 pixels of its six expanded rows, so that there
    // is something to scroll.
    TreePaintTest() : TreeTest(GetParam(), 60) {}
    // A screen of 8 bits per pixel has far fewer shades, so its nearest colour can be well off; at
    // 16 bits a step of a 5 bit channel is about 8.
    int tolerance() const { return std::string(GetParam()) == "8" ? 48 : 8; }
    uint32_t at(FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); }
};

TEST_P(TreePaintTest, BoxesLinesSelectionAndFocus) {
    list->setListStyle(TREELIST_EXTENDEDSELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES);
    list->setBackColor(FXRGB(255, 255, 255));
    list->setLineColor(FXRGB(0, 0, 0));
    list->expandTree(R1);
    B->setHasItems(TRUE);
    list->layout();
    h.run_until_idle();
    const int tol = tolerance();
    const FXColor back = FXRGB(255, 255, 255);
    // A, collapsed, at (16, 16): its box at (lx - 4, mid - 4) = (6, 20).
    EXPECT_TRUE(near(at(6, 20), FXRGB(176, 194, 211), tol)) << "corner";
    // The box is 9 pixels square, from (6, 20) to (14, 28), with its centre at (10, 24). The
    // probes below take its top edge, the bar through the middle, the upright two pixels above it,
    // and the fill just inside the top and bottom, which runs from white to beige.
    EXPECT_TRUE(near(at(10, 20), FXRGB(120, 152, 181), tol)) << "border";
    EXPECT_TRUE(near(at(10, 24), FXRGB(0, 0, 0), tol)) << "the bar";
    EXPECT_TRUE(near(at(10, 22), FXRGB(0, 0, 0), tol)) << "the plus's upright";
    EXPECT_TRUE(near(at(7, 21), FXRGB(255, 255, 255), tol)) << "white at the top";
    EXPECT_TRUE(near(at(7, 27), FXRGB(192, 183, 166), tol)) << "beige at the bottom";
    // B has no children but the has-items bit: a box too.
    EXPECT_TRUE(near(at(10, 40), FXRGB(0, 0, 0), tol));
    // Top-level items get neither box nor lines: R1's row is plain
    // beside its caption.
    for (FXint x = 24; x < 150; ++x) EXPECT_TRUE(near(at(x, 8), back, tol)) << x;

    list->expandTree(A);
    list->layout();
    h.run_until_idle();
    // This pixel now shows the fill, which is no longer pure white below the top of the box, hence
    // the wider tolerance.
    EXPECT_TRUE(near(at(10, 22), FXRGB(255, 255, 255), 60)) << "the minus has no upright";
    EXPECT_TRUE(near(at(10, 24), FXRGB(0, 0, 0), tol));
    // A1 at (32, 32), a leaf under A: its line at lx = 26 alternates pixel
    // by pixel, and A's own line (A has a next sibling) runs at x = 10.
    EXPECT_NE(near(at(26, 33), back, tol), near(at(26, 34), back, tol));
    // Exactly one of two neighbouring pixels is the background, which is what a dotted line means.
    // Comparing the two with each other leaves open on which of them the pattern starts.
    EXPECT_NE(near(at(27, 40), back, tol), near(at(28, 40), back, tol));
    EXPECT_NE(near(at(10, 33), back, tol), near(at(10, 34), back, tol));

    // Scrolled by one pixel the dots move with the items.
    std::vector<bool> column;
    // Notes which pixels of the line beside A1 are background. After the scroll the pixel from y
    // has to be found at y - 1; a pattern fixed to the window instead of the items would come out
    // inverted.
    for (FXint y = 33; y < 50; ++y) column.push_back(near(at(26, y), back, tol));
    list->setPosition(0, -1);
    list->update();
    h.run_until_idle();
    // If the list refused to scroll, the comparison below would be made at the wrong offset, so
    // the test stops here.
    ASSERT_EQ(list->posY(), -1);
    for (FXint y = 33; y < 50; ++y) EXPECT_EQ(near(at(26, y - 1), back, tol), column[size_t(y - 33)]) << y;
    // Back to the top, since the probes that follow use the unscrolled rows again.
    list->setPosition(0, 0);

    // Selected caption box, disabled text, focus rectangle.
    list->setSelBackColor(FXRGB(0, 0, 255));
    list->selectItem(A1);
    list->disableItem(A2);
    A1->setFocus(TRUE);
    // Red occurs nowhere else in the list, so a red pixel on A1's top row belongs to the focus
    // rectangle, and one on A2 would be text drawn as if the item were enabled.
    list->setTextColor(FXRGB(255, 0, 0));
    list->update();
    h.run_until_idle();
    EXPECT_TRUE(near(at(32, 40), FXRGB(0, 0, 255), tol)) << "selection box left of the caption";
    // One hit anywhere along the top edge will do, because the dots leave gaps and their phase is
    // not tested here.
    bool focusDot = false;
    for (FXint x = 31; x < 49; ++x) focusDot |= near(at(x, 32), FXRGB(255, 0, 0), tol);
    EXPECT_TRUE(focusDot) << "a dotted rectangle in the text colour";
    // A2 is disabled: its caption has to show the shadow colour made from the background and no
    // trace of the normal text colour. The columns are those of its two glyphs.
    bool shadowInk = false, textInk = false;
    for (FXint y = 48; y < 64; ++y)
        for (FXint x = 34; x < 48; ++x) {
            shadowInk |= near(at(x, y), makeShadowColor(back), tol);
            textInk |= near(at(x, y), FXRGB(255, 0, 0), tol);
        }
    EXPECT_TRUE(shadowInk);
    EXPECT_FALSE(textInk);
}

TEST_P(TreePaintTest, ABandRepaintsOnlyTheRowsReachingIntoIt) {
    expandAll();
    // expandAll has already painted the rows, so the counters start again from here.
    for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow()) static_cast<TestItem*>(i)->draws = 0;
    {
        FXDCWindow dc(list);
        // The band covers y = 33 to 62. It cuts into A1, at 32 to 47, and A2, at 48 to 63; A ends
        // at 31 and B starts at 64, so neither of those may be drawn.
        FXRectangle band(0, 33, 150, 30);
        list->paint(dc, band);
    }
    std::string drawn;
    for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow())
        if (static_cast<TestItem*>(i)->draws) drawn += name(i) + " ";
    EXPECT_EQ(drawn, "A1 A2 ");
}

INSTANTIATE_TEST_SUITE_P(Depths, TreePaintTest, testing::Values("8", "16"));

TEST_F(TreeTest, EmptyListPaintsTheBackColour) {
    list->clearItems();
    list->setBackColor(FXRGB(10, 200, 10));
    list->update();
    h.run_until_idle();
    // One point where the first row used to be and one far from any item: the background has to
    // cover both.
    EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), 5, 5), FXRGB(10, 200, 10), 8));
    EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), 150, 100), FXRGB(10, 200, 10), 8));
}

// Mouse.

TEST_F(TreeTest, BoxClicksExpandAndCollapse) {
    list->setListStyle(TREELIST_EXTENDEDSELECT | TREELIST_SHOWS_BOXES | TREELIST_SHOWS_LINES);
    list->expandTree(R1);
    list->layout();
    h.run_until_idle();
    rec.log.clear();
    // The middle of A's box. The second click comes at 3000, long enough after the first at 1000
    // not to make a double click.
    click(10, 24);
    EXPECT_TRUE(A->isExpanded());
    click(10, 24, 0, 3000);
    EXPECT_FALSE(A->isExpanded());
    // The exact list also shows what is missing: a click on the box brings no SEL_CLICKED,
    // SEL_COMMAND or selection report.
    EXPECT_EQ(rec.types(), (std::vector<FXuint>{SEL_EXPANDED, SEL_COLLAPSED}));
    EXPECT_EQ(list->getCurrentItem(), R1) << "a box click does not move the current item";
    // 3 stands for the box, 2 for the caption and 0 for neither. The box runs from 6 to 14 across
    // and 20 to 28 down with its edges included, so x = 5 and y = 29 fall just outside.
    EXPECT_EQ(list->hitItem(A, 6, 24), 3);
    EXPECT_EQ(list->hitItem(A, 14, 28), 3);
    EXPECT_EQ(list->hitItem(A, 5, 24), 0);
    EXPECT_EQ(list->hitItem(A, 10, 29), 0);
    EXPECT_EQ(list->hitItem(A, 20, 24), 2);
}

TEST_F(TreeTest, DoubleAndTripleClicks) {
    list->expandTree(R1);
    list->layout();
    h.run_until_idle();
    rec.log.clear();
    // Two presses 100 apart on A's row count as a double click. The first pair still gives an
    // ordinary click and command, and the second ends with a command as well.
    h.press(1, 20, 24, 100);
    h.release(1, 20, 24);
    h.press(1, 20, 24, 200);
    h.release(1, 20, 24);
    std::vector<FXuint> clicks;
    // Selection, current item and expansion reports are left out, since just the order of clicks
    // and commands is checked.
    for (FXuint t : rec.types())
        if (t == SEL_CLICKED || t == SEL_DOUBLECLICKED || t == SEL_COMMAND) clicks.push_back(t);
    EXPECT_EQ(clicks, (std::vector<FXuint>{SEL_CLICKED, SEL_COMMAND, SEL_DOUBLECLICKED, SEL_COMMAND}));
    EXPECT_TRUE(A->isExpanded()) << "an unanswered double click toggles expansion";

    list->collapseTree(R1);
    list->layout();
    h.run_until_idle();
    // The subtree expansion goes by this bit, so without it B would stay closed after the triple
    // click.
    B->setHasItems(TRUE);
    for (FXuint t : {1000u, 1100u, 1200u}) {
        h.press(1, 5, 8, t);
        h.release(1, 5, 8);
    }
    EXPECT_TRUE(R1->isExpanded());
    EXPECT_TRUE(B->isExpanded()) << "a triple click expands the subtree";

    rec.answers[SEL_DOUBLECLICKED] = 1;
    // R1 has just been expanded and R2 has moved down. Asking for the height brings the positions
    // up to date before R2's is read.
    list->getContentHeight();
    const FXint r2 = R2->getY() + 8;
    const FXbool before = R2->isExpanded();
    h.press(1, 5, r2, 5000);
    h.release(1, 5, r2);
    h.press(1, 5, r2, 5100);
    h.release(1, 5, r2);
    EXPECT_EQ(list->getCurrentItem(), R2);
    EXPECT_EQ(R2->isExpanded(), before) << "an answered double click is left to the target";
}

TEST_F(TreeTest, ClicksSelectByMode) {
    expandAll();
    setMode(TREELIST_SINGLESELECT);
    click(40, 40);
    EXPECT_EQ(selected(), "A1");
    // Two seconds after the first click, so it is a new click on a selected item and not the
    // second half of a double click.
    click(40, 40, 0, 3000);
    EXPECT_EQ(selected(), "") << "single: a click on a selected item deselects it";
    setMode(TREELIST_BROWSESELECT);
    click(40, 40, 0, 6000);
    click(40, 40, 0, 9000);
    EXPECT_EQ(selected(), "A1") << "browse: it stays";

    setMode(TREELIST_EXTENDEDSELECT);
    // Changing the mode does not clear what is selected, so the A1 left from browse mode has to go
    // first.
    clearSelection();
    click(40, 40, 0, 12000);
    EXPECT_EQ(selected(), "A1");
    // The plain click made A1 the anchor. y = 72 lies in B's row, so Shift selects the range A1 to
    // B. The later clicks hit A2 at 56, R2 at 88 and A at 24.
    click(20, 72, SHIFTMASK, 15000);
    EXPECT_EQ(selected(), "A1 A2 B");
    click(40, 56, CONTROLMASK, 18000);
    EXPECT_EQ(selected(), "A1 B") << "Control click on a selected item deselects it";
    click(5, 88, CONTROLMASK, 21000);
    EXPECT_EQ(selected(), "A1 B R2");
    click(20, 24, 0, 24000);
    EXPECT_EQ(selected(), "A") << "a plain click selects only the item";
}

TEST_F(TreeTest, DragStartAndRightButtonScrolling) {
    expandAll();
    A1->setDraggable(TRUE);
    list->selectItem(A1);
    // A target has to accept the drag by answering this report; then the following motion is
    // reported as SEL_DRAGGED and the release as SEL_ENDDRAG.
    rec.answers[SEL_BEGINDRAG] = 1;
    h.press(1, 36, 40, 100);
    // Moves 20 pixels away from the press before the first check, so that it counts as a drag and
    // not as an unsteady click.
    h.motion(36, 60);
    const auto t0 = rec.types();
    EXPECT_NE(std::find(t0.begin(), t0.end(), SEL_BEGINDRAG), t0.end());
    h.motion(36, 70);
    const auto t = rec.types();
    EXPECT_NE(std::find(t.begin(), t.end(), SEL_DRAGGED), t.end());
    h.release(1, 36, 70);
    const auto t2 = rec.types();
    EXPECT_NE(std::find(t2.begin(), t2.end(), SEL_ENDDRAG), t2.end());

    // Eight rows of 16 make 128 pixels in a list 40 high. Moved to x = 210 it lies to the right of
    // the first list, so that the pointer at 230 reaches it.
    TestList* small = new TestList(&shell, &rec, 0, 100, 40);
    for (int i = 0; i < 8; ++i) small->addItemLastText(NULL, u"row");
    small->setX(210);
    tktest::bring_up(*small);
    h.run_until_idle();
    h.press(3, 230, 30);
    // The content follows the pointer: 20 pixels up with the button held gives a position of -20.
    h.motion(230, 10);
    EXPECT_EQ(small->posY(), -20);
    h.release(3, 230, 10);
    h.motion(230, 30);
    EXPECT_EQ(small->posY(), -20) << "scrolling ends with the button";
}

TEST_F(TreeTest, AutoSelectFollowsThePointerAndPressesSelectNothing) {
    list->setListStyle(TREELIST_AUTOSELECT | TREELIST_BROWSESELECT);
    list->layout();
    h.run_until_idle();
    // No branch was expanded here, yet y = 40 is A1's row and 72 is B's, because this style shows
    // the whole tree open.
    h.motion(30, 40);
    EXPECT_EQ(list->getCurrentItem(), A1) << "every item is shown expanded";
    h.motion(30, 72);
    EXPECT_EQ(list->getCurrentItem(), B);
    clearSelection();
    list->setListStyle(TREELIST_AUTOSELECT);
    h.press(1, 30, 40, 100);
    h.release(1, 30, 40);
    EXPECT_EQ(selected(), "");
}

// Keys.

TEST_F(TreeTest, KeysTable) {
    // from and expect name fixture items through member pointers. aExpanded is the state A has to
    // be in afterwards, or -1 where it does not matter.
    struct row {
        const char* what;
        FXint code;
        FXTreeItem* TreeTest::*from;
        FXTreeItem* TreeTest::*expect;  // the current item afterwards
        bool collapseAFirst;
        int aExpanded;  // -1: not checked
    };
    // Left on an open branch closes it, on a child goes to the parent, and on a top-level item
    // steps to the one before. Right opens a closed branch, enters an open one, and on a leaf
    // steps down to the next row. Down skips the children of a collapsed A and lands on B.
    const std::vector<row> rows = {
        {"Up", KEY_Up, &TreeTest::B, &TreeTest::A2, false, -1},
        {"KP Up", KEY_KP_Up, &TreeTest::A, &TreeTest::R1, false, -1},
        {"Down", KEY_Down, &TreeTest::A2, &TreeTest::B, false, -1},
        {"KP Down", KEY_KP_Down, &TreeTest::R1, &TreeTest::A, false, -1},
        {"Down, collapsed", KEY_Down, &TreeTest::A, &TreeTest::B, true, -1},
        {"Left", KEY_Left, &TreeTest::A1, &TreeTest::A, false, -1},
        {"Left top level", KEY_KP_Left, &TreeTest::R2, &TreeTest::R1, false, -1},
        {"Left collapses", KEY_Left, &TreeTest::A, &TreeTest::A, false, 0},
        {"Right expands", KEY_Right, &TreeTest::A, &TreeTest::A, true, 1},
        {"Right enters", KEY_KP_Right, &TreeTest::A, &TreeTest::A1, false, 1},
        {"Right on a leaf", KEY_Right, &TreeTest::A2, &TreeTest::B, false, -1},
        {"Home", KEY_Home, &TreeTest::B, &TreeTest::R1, false, -1},
        {"End", KEY_KP_End, &TreeTest::R1, &TreeTest::R2, false, -1},
        {"Return toggles", KEY_Return, &TreeTest::A, &TreeTest::A, true, 1},
        {"KP plus", 0xFFAB, &TreeTest::A, &TreeTest::A, true, 1},
        {"KP minus", 0xFFAD, &TreeTest::A, &TreeTest::A, false, 0},
        {"KP minus on collapsed", 0xFFAD, &TreeTest::A, &TreeTest::A, true, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Earlier rows may have closed A, so the tree is opened again before the row's own
        // condition is set up.
        expandAll();
        if (r.collapseAFirst) list->collapseTree(A);
        list->setCurrentItem(this->*(r.from));
        rec.log.clear();
        key(FXuint(r.code));
        EXPECT_EQ(list->getCurrentItem(), this->*(r.expect));
        if (r.aExpanded >= 0) {
            EXPECT_EQ(bool(A->isExpanded()), bool(r.aExpanded));
        }
        const auto types = rec.types();
        // The keypad's plus and minus change the expansion without ending in a command; the other
        // keys of the table have to finish with SEL_COMMAND.
        if (r.code != 0xFFAB && r.code != 0xFFAD) {
            ASSERT_FALSE(types.empty());
            EXPECT_EQ(types.back(), FXuint(SEL_COMMAND));
        }
    }

    // Multiply expands the subtree; Page Down scrolls and keeps the item.
    expandAll();
    // Both branches are closed first. Multiply then opens R1 and B, which has the has-items bit,
    // but not A, whose children do not set that bit.
    list->collapseTree(R1);
    list->collapseTree(A);
    B->setHasItems(TRUE);
    list->setCurrentItem(R1);
    key(0xFFAA);
    EXPECT_TRUE(R1->isExpanded());
    EXPECT_TRUE(B->isExpanded());
    EXPECT_FALSE(A->isExpanded());
    TestList* small = new TestList(&shell, &rec, 0, 100, 40);
    for (int i = 0; i < 8; ++i) small->addItemLastText(NULL, u"row");
    small->setX(210);
    tktest::bring_up(*small);
    h.run_until_idle();
    FXTreeItem* current = small->getCurrentItem();
    // The key is handed straight to the second list, which is first told that it has the focus, so
    // the fixture's list does not get it.
    small->handle(&h.app(), FXSEL(SEL_FOCUS_SELF, 0), NULL);
    FXEvent ev;
    ev.code = KEY_Next;
    small->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    // The position is negative going down, so one page forward is minus the page size.
    EXPECT_EQ(small->posY(), -small->verticalScrollbar()->getPage());
    EXPECT_EQ(small->getCurrentItem(), current);
}

TEST_F(TreeTest, ExtendedSelectionFollowsShiftAndControlOnKeys) {
    expandAll();
    // Makes A1 current without selecting it. The first Down then selects just A2, which also
    // becomes the start of the range that Shift extends to B.
    list->setCurrentItem(A1);
    key(KEY_Down);
    EXPECT_EQ(selected(), "A2");
    key(KEY_Down, SHIFTMASK);
    EXPECT_EQ(selected(), "A2 B");
    key(KEY_Down, CONTROLMASK);
    EXPECT_EQ(selected(), "A2 B") << "Control moves without selecting";
    EXPECT_EQ(list->getCurrentItem(), R2);
    key(0x20, CONTROLMASK);
    EXPECT_EQ(selected(), "A2 B R2") << "Control Space toggles";
}

TEST_F(TreeTest, TypingAheadAmongSiblings) {
    expandAll();
    list->setCurrentItem(A1);
    FXEvent ev;
    // The character is put into both code and text, and the state is cleared again because one
    // event object serves all the calls.
    auto type = [&](char16_t c) {
        ev.code = FXint(c);
        ev.state = 0;
        ev.text = FXWString(c);
        list->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    };
    type(u'A');
    EXPECT_EQ(list->getCurrentItem(), A1) << "the current item is searched first";
    // The two characters have to be joined to "A2". Taken alone, the 2 would be the start of
    // neither A1 nor A2 and the current item would stay where it is.
    fakeNow += 500000;
    type(u'2');
    EXPECT_EQ(list->getCurrentItem(), A2);
    // More time than the typing pause allows; the idle run then lets its timer fire. Without both
    // steps the next letter would be added to "A2".
    fakeNow += 900000;
    h.run_until_idle();
    EXPECT_TRUE(list->lookup.isEmpty()) << "the typing pause ends the text";
    type(u'a');
    EXPECT_EQ(list->getCurrentItem(), A2) << "no case folding";
    fakeNow += 900000;
    h.run_until_idle();
    // R1 and R2 begin with this letter but sit one level up from A2, so they are not found.
    type(u'R');
    EXPECT_EQ(list->getCurrentItem(), A2) << "only siblings are searched";
    ev.code = 0x61;
    ev.state = CONTROLMASK;
    // A letter with Control held is not typing. The answer 0 leaves the key for others, such as
    // shortcuts.
    EXPECT_EQ(list->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev), 0);
}

TEST_F(TreeTest, PendingTimersGoWithTheList) {
    FXEvent ev;
    ev.code = 'R';
    ev.text = FXWString(u'R');
    // The key starts the typing timer and the motion after it the one for the tip, so two timers
    // are pending when the list is deleted.
    list->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    h.motion(150, 40);
    delete list;
    list = nullptr;
    fakeNow += 5000000;
    h.run_until_idle();  // a timer left behind would reach the deleted list
    SUCCEED();
}

// Tips and visibility.

TEST_F(TreeTest, TooltipNamesTheItemUnderThePointer) {
    expandAll();
    h.motion(150, 40);
    // The query goes by the pointer's position and not by the last motion event, so both have to
    // agree. x = 150 is well to the right of the caption; the row alone decides.
    gr_mouse_set_position_for_tests(150, 40);
    Recorder asker;
    EXPECT_EQ(list->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 0) << "not before the pause";
    // Moves past the tip pause, and the idle run lets the timer fire that allows the tip.
    fakeNow += 500000;
    h.run_until_idle();
    // The list answers by sending the text to asker, where it arrives in lastText; the 1 says that
    // it did.
    ASSERT_EQ(list->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 1);
    std::string tip;
    asker.lastText.toUTF8String(tip);
    EXPECT_EQ(tip, "A1");
    list->setListStyle(TREELIST_AUTOSELECT);
    EXPECT_EQ(list->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 0);

    list->setHelpText(u"help");
    list->addFlags(FLAG_HELP);
    ASSERT_EQ(list->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), NULL), 1);
    EXPECT_EQ(asker.lastText, FXWString(u"help"));

    list->setListStyle(TREELIST_EXTENDEDSELECT);
    list->layout();
    EXPECT_FALSE(list->isItemVisible(R1)) << "an item at the very top counts as not visible";
    EXPECT_TRUE(list->isItemVisible(A));
}

// Saving.

TEST_F(TreeTest, StreamRoundTrip) {
    expandAll();
    // Made with new because A is going to own it. The same icon serves as open and closed one,
    // with both ownership bits set.
    FXIcon* icon = new FXIcon(&h.app(), NULL, 0, 0, 4, 4);
    list->setItemOpenIcon(A, icon);
    list->setItemClosedIcon(A, icon);
    A->setIconOwned(TREEITEM_OPENICONOWNED | TREEITEM_CLOSEDICONOWNED);
    list->selectItem(B);
    list->disableItem(A2);
    list->setCurrentItem(A1);
    list->setAnchorItem(B);
    list->setIndent(11);
    list->setNumVisible(3);
    list->setLineColor(FXRGB(1, 2, 3));
    list->setHelpText(u"tree");
    // Any pointer that is not null will do: it shows further down that the user data is not
    // written to the stream and comes back as null.
    list->setItemData(A, &fakeNow);
    FXMemoryStream out(&h.app());
    out.open(NULL, FXStreamSave);
    out.saveObject(list);
    FXuchar* data = NULL;
    FXuint size = 0;
    // The buffer now belongs to the test, which frees it below, after the loading stream has been
    // closed.
    out.takeBuffer(data, size);
    out.close();

    FXMemoryStream in(&h.app());
    in.open(data, size, FXStreamLoad);
    FXObject* object = NULL;
    in.loadObject(object);
    ASSERT_EQ(in.status(), FXStreamOK);
    in.close();
    FXTreeList* copy = dynamic_cast<FXTreeList*>(object);
    ASSERT_NE(copy, nullptr);
    std::string shape;
    // One entry per item with its name, its parent and its state bits. Equal strings mean the same
    // order, the same nesting and the same selected, disabled and expanded flags.
    for (FXTreeItem* i = copy->getFirstItem(); i; i = i->getBelow())
        shape += name(i) + "(" + name(i->getParent()) + ")" + std::to_string(i->getState()) + " ";
    std::string original;
    for (FXTreeItem* i = list->getFirstItem(); i; i = i->getBelow())
        original += name(i) + "(" + name(i->getParent()) + ")" + std::to_string(i->getState()) + " ";
    EXPECT_EQ(shape, original);
    FXTreeItem* a = copy->getFirstItem()->getFirst();
    EXPECT_NE(a->getOpenIcon(), nullptr);
    EXPECT_EQ(a->getOpenIcon(), a->getClosedIcon()) << "one icon, one object";
    EXPECT_EQ(a->getData(), nullptr);
    EXPECT_EQ(name(copy->getCurrentItem()), "A1");
    EXPECT_EQ(name(copy->getAnchorItem()), "B");
    EXPECT_EQ(copy->getIndent(), 11);
    EXPECT_EQ(copy->getNumVisible(), 3);
    EXPECT_EQ(copy->getLineColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(copy->getHelpText(), FXWString(u"tree"));
    EXPECT_EQ(copy->getSortFunc(), nullptr);
    EXPECT_EQ(copy->getSortData(), nullptr);
    std::free(data);
    // What the load made goes: the copied window tree with the items (which
    // own their icon), then what the windows only refer to.
    FXWindow* root = copy;
    while (root->getParent()) root = root->getParent();
    // These are read before the windows are deleted, because copy goes with its root and cannot be
    // asked afterwards.
    FXCursor* cursor = copy->getDefaultCursor();
    FXCursor* dragCursor = copy->getDragCursor();
    FXVisual* visual = copy->getVisual();
    FXObject* target = copy->getTarget();
    FXFont* font = copy->getFont();
    delete root;
    delete cursor;
    // Both cursors may be one object, which must not be deleted twice.
    if (dragCursor != cursor) delete dragCursor;
    delete visual;
    delete target;
    delete font;
}

// For a person, in the programs' own font: the fixture expanded with lines
// and root boxes, a picture on a plain, a selected and a disabled item.
class TreeScreenshot : public TreeTest {
protected:
    // Uses the shipped font, whose metrics differ from the 12 pixel one, so the tests of this
    // class have to work out their rows from the items instead of using fixed numbers.
    TreeScreenshot() : TreeTest("16", 150, true) {}
};

TEST_F(TreeScreenshot, ExpandedWithLinesBoxesAndOneSelectedItem) {
    list->setListStyle(TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES);
    list->setBackColor(FXRGB(255, 255, 255));
    expandAll();
    B->setHasItems(TRUE);
    std::vector<FXuchar> pixels;  // red, green, blue per pixel
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool edge = y == 0 || y == 9;
            // Ten by ten pixels, red with a dark blue line at the top and at the bottom, so that a
            // picture placed one row too high or too low is noticed.
            pixels.insert(pixels.end(), {FXuchar(edge ? 0 : 200), FXuchar(edge ? 0 : 40), FXuchar(edge ? 128 : 40)});
        }
    FXIcon icon(&h.app(), pixels.data(), 0, 0, 10, 10);
    icon.create();
    // R2 is the plain item, A2 becomes the selected one and B the disabled one. The icon lives in
    // the test itself, so no ownership bit is set.
    for (FXTreeItem* item : {R2, A2, B}) list->setItemClosedIcon(item, &icon);
    list->disableItem(B);
    // In browse mode this selects A2 as well.
    list->setCurrentItem(A2);
    list->layout();
    list->update();
    h.run_until_idle();
    EXPECT_FALSE(grtest::save_screenshot(h.screen()).empty());
    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); };
    // The row height comes from the shipped font, so it is asked for rather than assumed.
    const FXint rh = R1->getHeight(list);
    // R1's box with root boxes: (x - indent + 2 - 4, y + h/2 - 4), centre black.
    const FXint bx = R1->getX() - 8 + 2 - 4, by = R1->getY() + rh / 2 - 4;
    EXPECT_TRUE(near(at(bx, by), FXRGB(176, 194, 211), 8));
    EXPECT_TRUE(near(at(bx + 4, by + 4), FXRGB(0, 0, 0), 8));
    // R2's picture, 2 pixels in and centred in its row.
    const FXint r2h = R2->getHeight(list);
    const FXint iy = R2->getY() + (r2h - 10) / 2;
    // The picture starts at x + 2, so x + 6 is its fifth column. Row 5 is in the red part and row
    // 0, probed next, is the blue line at the top.
    EXPECT_TRUE(near(at(R2->getX() + 6, iy + 5), FXRGB(200, 40, 40), 8));
    EXPECT_TRUE(near(at(R2->getX() + 6, iy), FXRGB(0, 0, 128), 8));
    // A2, selected: the selection box starts 3 pixels before the caption.
    EXPECT_TRUE(near(at(A2->getX() + 2 + 10 + 10 - 2, A2->getY() + 1), h.app().getSelbackColor(), 8));
}

}  // namespace

}  // namespace tree_list_test
