// The browser model with a toy tree: what views and target hear from the
// item sets, activation under each selection mode, marks, the folder and
// current items, the help query, and the registry of browsers.
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "views/tests/toy_browser.h"

#include <gtest/gtest.h>

namespace {

using toy::Heard;
using toy::Item;

constexpr FXuint N = FXQDocument::ID_NOTIFY;
// The value only has to come back in what the target hears, which tells its messages from the
// view's N.
constexpr FXuint MSG = 7;

// Gives each test a browser with one recorder as view and another as target, so the two kinds of
// notice can be checked apart.
struct Model : ::testing::Test {
    // Declared before the recorders, so it is destroyed after them and outlives the view attached
    // to it.
    toy::Browser browser;
    toy::Recorder view, target;
    void SetUp() override {
        view.attach(&browser);
        browser.setTarget(&target, MSG);
    }
    // Empties both records but leaves the browser's state, so the next expectations cover just the
    // calls that follow.
    void forget() {
        view.heard.clear();
        target.heard.clear();
    }
    // Keeps the order of getItems, so a comparison checks the order of the selection as well as
    // its members.
    std::vector<int> selection() const {
        std::vector<int> out;
        for (auto* i : browser.getSelection().getItems()) out.push_back(toy::num(i));
        return out;
    }
};

// A test-only door into the protected item sets.
struct OpenBrowser : toy::Browser {
    using FXQBrowser::selection;
};

// The records are compared whole, so a missing, extra or reordered notice fails. The last argument
// of each set call says whether notices go out.
TEST(ItemSets, EachCallTellsViewsAndTargetWhatTheTableSays) {
    OpenBrowser b;
    toy::Recorder view, target;
    view.attach(&b);
    b.setTarget(&target, MSG);
    Item one(1), two(2), three(3), otherOne(1);
    auto& set = b.selection;

    set.add(&one, TRUE);
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_SELECTED, N, 1}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, 1}}));

    view.heard.clear();
    target.heard.clear();
    set.add(&otherOne, TRUE);  // equal to a stored copy
    EXPECT_TRUE(view.heard.empty());
    EXPECT_TRUE(target.heard.empty());
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(set.getItems().front(), &one) << "the set keeps a copy";

    set.add(&two, TRUE);
    set.add(&three, TRUE);
    view.heard.clear();
    target.heard.clear();
    set.remove(&two, TRUE);
    // Removing a single item is expected to reach the view as SEL_SELECTED, while retainOnly and
    // clear below send SEL_DESELECTED. The target gets SEL_CHANGED in both cases.
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_SELECTED, N, 2}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, 2}}));

    // Put back silently, 2 now stands last: the set runs 1, 3, 2. Keeping 3 must therefore report
    // 1 and then 2.
    set.add(&two, FALSE);
    view.heard.clear();
    target.heard.clear();
    set.retainOnly(&three, TRUE);
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_DESELECTED, N, 1}, {SEL_DESELECTED, N, 2}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, 1}, {SEL_CHANGED, MSG, 2}}));

    // Only 3 was left, so 1 is stored after it, and that is the order clear has to report.
    set.add(&one, FALSE);
    view.heard.clear();
    target.heard.clear();
    set.clear(TRUE);  // insertion order: 3 then 1; the target gets no data
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_DESELECTED, N, 3}, {SEL_DESELECTED, N, 1}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, -1}, {SEL_CHANGED, MSG, -1}}));
    EXPECT_EQ(set.size(), 0u);
}

// An item whose equals answers 2 ("lies inside") is not equal.
struct Inside : Item {
    using Item::Item;
    FXint equals(const FXQBrowserItem*) const override { return 2; }
    // The set stores clones, so the clone has to be an Inside as well for this equals to be the
    // one that is asked.
    FXQBrowserItem* clone() const override { return new Inside(*this); }
};

TEST(ItemSets, OnlyAnAnswerOfOneIsEquality) {
    OpenBrowser b;
    Inside a(1), other(2);
    b.selection.add(&a, FALSE);
    b.selection.add(&other, FALSE);
    // Code that took any nonzero answer for equality would drop the second item and end with a
    // size of 1.
    EXPECT_EQ(b.selection.size(), 2u);
    EXPECT_FALSE(b.selection.contains(&other));
}

// Each row activates item 1 with no modifier and then item 2 with the row's state, and checks what
// is selected and current afterwards. In mode 0x0C, Control adds 2 to the selected 1, giving {1,
// 2}; without it 2 replaces 1. In modes 0x04 and 0x10 nothing is selected, yet the current item
// still moves to 2.
TEST_F(Model, ActivationUnderEachSelectionMode) {
    struct Row {
        FXuint mode;
        FXuint state;
        bool disable2;
        std::vector<int> selection;
        int current;
        bool answer;
    } rows[] = {
        {2, 0, false, {2}, 2, true},
        {0x0C, BROWSER_CONTROL, false, {1, 2}, 2, true},
        {0x0C, 0, false, {2}, 2, true},
        {0x04, 0, false, {}, 2, true},
        {0x01, 0, false, {2}, 2, true},
        {0x10, 0, false, {}, 2, true},
        {0x0C, 0, true, {1}, 1, false},
    };
    for (const Row& r : rows) {
        // A new browser for each row keeps the selection and disabled items of one row out of the
        // next.
        toy::Browser b;
        b.setSelectionMode(r.mode);
        Item one(1), two(2);
        // Disabled before anything is activated, so the second activation is refused and item 1
        // stays both selected and current.
        if (r.disable2) b.enableItem(&two, FALSE, FALSE);
        ASSERT_TRUE(b.activateItem(&one, 0, TRUE));
        // Mode 0x0C keeps item 1 only when its own activation selected it.
        EXPECT_EQ(b.activateItem(&two, r.state, TRUE), r.answer) << "mode " << r.mode;
        std::vector<int> sel;
        for (auto* i : b.getSelection().getItems()) sel.push_back(toy::num(i));
        EXPECT_EQ(sel, r.selection) << "mode " << r.mode << " state " << r.state;
        EXPECT_EQ(toy::num(b.getCurrentItem()), r.current) << "mode " << r.mode;
    }
}

// In the starting mode toggling is refused and leaves no mark. In marking mode the same call sets
// the mark and, when repeated, takes it off again.
TEST_F(Model, MarksNeedMarkingMode) {
    Item one(1);
    EXPECT_FALSE(browser.toggleItemMark(&one, 0, TRUE));
    EXPECT_FALSE(browser.isItemMarked(&one));
    browser.setSelectionMode(BROWSER_MARKSELECT);
    forget();
    EXPECT_TRUE(browser.toggleItemMark(&one, 0, TRUE));
    EXPECT_TRUE(browser.isItemMarked(&one));
    // Looks at the last notice alone; 0x80 is the change bit expected for marks.
    EXPECT_EQ(view.heard.back(), (Heard{SEL_CHANGED, N, 0x80}));
    EXPECT_TRUE(browser.toggleItemMark(&one, 0, TRUE));
    EXPECT_FALSE(browser.isItemMarked(&one));
}

TEST_F(Model, ChangingTheModeEmptiesSilentlyAndActivatesTheCurrentItemAgain) {
    Item one(1);
    // Leaves item 1 current, which is what the mode change further down has to activate again.
    browser.activateItem(&one, 0, TRUE);
    forget();
    // Setting the mode already in force must return without touching the selection, or a notice
    // would show up here.
    browser.setSelectionMode(2);  // the same mode
    EXPECT_TRUE(view.heard.empty());
    EXPECT_TRUE(target.heard.empty());

    browser.setSelectionMode(BROWSER_BROWSESELECT);
    // No deselect notice: the set was emptied silently; then the current item
    // is activated again with notices (no current-item change: equal item).
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_SELECTED, N, 1}}));
    EXPECT_EQ(selection(), std::vector<int>{1});
}

// sameOne is another object with the same number, so this checks that the current item is compared
// by equality and not by address.
TEST_F(Model, DeselectingKeepsAnEqualCurrentItemAndClearsAnyOther) {
    Item one(1), sameOne(1), two(2);
    browser.setCurrentItem(&one, FALSE);
    browser.handle(&view, FXSEL(SEL_DESELECTED, 0), &sameOne);
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 1);
    EXPECT_TRUE(view.heard.empty());
    // Item 2 is not the current item, yet a deselect message for it clears item 1 as current and
    // tells the view with bit 0x20.
    browser.handle(&view, FXSEL(SEL_DESELECTED, 0), &two);
    EXPECT_EQ(browser.getCurrentItem(), nullptr);
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_CHANGED, N, 0x20}}));
}

TEST_F(Model, DisablingASelectedItemAlwaysDeselectsItWithNotices) {
    Item one(1);
    browser.activateItem(&one, 0, FALSE);
    ASSERT_EQ(selection(), std::vector<int>{1});
    forget();
    // The last argument asks for no notice, so 0x10 is not heard here, but the deselection it
    // causes still reaches both view and target.
    browser.enableItem(&one, FALSE, FALSE);
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_SELECTED, N, 1}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, 1}}));
    EXPECT_FALSE(browser.isItemEnabled(&one));
    EXPECT_FALSE(browser.activateItem(&one, 0, TRUE));
    forget();
    // With notices on, enabling the item is heard as the single change bit 0x10.
    browser.enableItem(&one, TRUE, TRUE);
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_CHANGED, N, 0x10}}));
    EXPECT_TRUE(browser.isItemEnabled(&one));
}

// An equal folder must change nothing, even when it is another object; a different one drops both
// the current item and the selection.
TEST_F(Model, NewFolderClearsCurrentSilentlyAndSelectionWithNotices) {
    Item zero(0), sameZero(0), one(1), two(2);
    browser.setFolderItem(&zero, TRUE);
    // Activated silently, so there is a current and selected item to lose when the folder changes.
    browser.activateItem(&one, 0, FALSE);
    forget();
    browser.setFolderItem(&sameZero, TRUE);
    EXPECT_TRUE(view.heard.empty());
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 1);

    browser.setFolderItem(&two, TRUE);
    // Order matters: the deselection of item 1 comes before the 0x20 change. The target hears just
    // the emptied selection, with -1 for no data.
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_DESELECTED, N, 1}, {SEL_CHANGED, N, 0x20}}));
    EXPECT_EQ(target.heard, (std::vector<Heard>{{SEL_CHANGED, MSG, -1}}));
    EXPECT_EQ(browser.getCurrentItem(), nullptr);
    EXPECT_EQ(toy::num(browser.getFolderItem()), 2);
}

TEST_F(Model, SelectedMessageMakesCurrentAndSelects) {
    Item one(1);
    browser.handle(&view, FXSEL(SEL_SELECTED, 0), &one);
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 1);
    EXPECT_EQ(selection(), std::vector<int>{1});
    // The selection notice goes out ahead of the one for the current item.
    EXPECT_EQ(view.heard, (std::vector<Heard>{{SEL_SELECTED, N, 1}, {SEL_CHANGED, N, 0x20}}));
}

// The query returns 0 and sends nothing while there is no current item. Once there is one, it
// returns 1 and sends the text back to the asker as a command.
TEST_F(Model, HelpQueryAnswersWithTheCurrentItemsText) {
    toy::Recorder asker;
    EXPECT_EQ(browser.handle(&asker, FXSEL(SEL_UPDATE, 10004), nullptr), 0);
    EXPECT_TRUE(asker.heard.empty());
    Item one(1);
    browser.setCurrentItem(&one, FALSE);
    EXPECT_EQ(browser.handle(&asker, FXSEL(SEL_UPDATE, 10004), nullptr), 1);
    ASSERT_EQ(asker.heard.size(), 1u);
    EXPECT_EQ(asker.heard[0].type, SEL_COMMAND);
    EXPECT_EQ(asker.heard[0].id, 20u);
    EXPECT_TRUE(asker.text == FXWString(icu::UnicodeString::fromUTF8("item 1")));
}

TEST(Registry, EveryLiveBrowserOnceAndTheDeadGone) {
    // Counts are taken relative to this, so browsers alive elsewhere in the process do not upset
    // the test.
    const std::size_t before = FXQBrowser::numBrowsers();
    toy::Recorder va, vb;
    // On the heap, so that it can be destroyed halfway through while b lives on.
    auto* a = new toy::Browser;
    toy::Browser b;
    va.attach(a);
    vb.attach(&b);
    vb.attach(&b);  // twice attached, told once
    EXPECT_EQ(FXQBrowser::numBrowsers(), before + 2);
    FXQBrowser::notifyAllBrowsers(0x100);
    EXPECT_EQ(va.heard, (std::vector<Heard>{{SEL_CHANGED, N, 0x100}}));
    EXPECT_EQ(vb.heard, (std::vector<Heard>{{SEL_CHANGED, N, 0x100}}));
    delete a;
    EXPECT_EQ(FXQBrowser::numBrowsers(), before + 1);
    FXQBrowser::notifyAllBrowsers(0x100);
    // va heard nothing new because its browser is gone, while vb has now heard two rounds.
    EXPECT_EQ(va.heard.size(), 1u);
    EXPECT_EQ(vb.heard.size(), 2u);
    // b is still registered, so the silence that follows comes from the detached view.
    vb.detach();
    FXQBrowser::notifyAllBrowsers(0x100);
    EXPECT_EQ(vb.heard.size(), 2u);
}

// The browser's document is a toolkit document: labels aimed at it show its
// title and file name, and its own notices still reach its views.
TEST(BrowserDocument, AnswersTheTitleAndFileNameQueriesOfLabels) {
    tktest::headless_app h;
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 200, 100);
    FXQDocument doc;
    doc.setTitle(u"Disk 1");
    doc.setFilename(u"/images/disk1.img");
    // The placeholder shows whether the reply arrived: a query that set nothing would leave the
    // question mark and fail below.
    auto* title = new FXLabel(shell, u"?", NULL, 0);
    auto* file = new FXLabel(shell, u"?", NULL, 0);
    // The label is passed as the sender, and the document answers by setting the sender's text.
    EXPECT_EQ(doc.handle(title, FXSEL(SEL_UPDATE, FXDocument::ID_TITLE), nullptr), 1);
    EXPECT_EQ(doc.handle(file, FXSEL(SEL_UPDATE, FXDocument::ID_FILENAME), nullptr), 1);
    EXPECT_EQ(title->getText(), FXWString(u"Disk 1"));
    EXPECT_EQ(file->getText(), FXWString(u"/images/disk1.img"));
    toy::Recorder view;
    // Views join and leave through these two messages, so each one must change the document's
    // list.
    doc.handle(&view, FXSEL(SEL_CREATE, 0), nullptr);
    ASSERT_EQ(doc.getViews().size(), 1u);
    doc.handle(&view, FXSEL(SEL_DESTROY, 0), nullptr);
    EXPECT_TRUE(doc.getViews().empty());
}

}  // namespace
