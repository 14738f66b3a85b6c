// The browser view over the toy browser: filling on the first update and
// on notices, the cursor, clicks into activation, marks and context menus,
// sorting, walking, scrolling an item into view, detaching, and the look.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/testsupport/headless_app.h"
#include "views/FXQBrowserView.h"
#include "views/tests/toy_browser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using toy::Item;

// Needed early because ToyItem holds a pointer to it; ToyItem::paint calls into the view and so is
// defined after both classes.
class ToyView;

// Coloured by number; the cursor gets a black frame when the view has the focus.
class ToyItem : public FXQBrowserViewItem {
public:
    ToyItem(FXQBrowserViewGroup* g, FXQBrowserItem* copy, ToyView* v) : FXQBrowserViewItem(g, copy), view(v) {}
    ToyView* view;
    // With the flag cleared, position lays the item out again after a resize or a recalc but not
    // after a plain move.
    void layout() override { flags &= ~TERMINAL_NEEDLAYOUT; }
    void paint(FXDCWindow& dc, const FXQRect& clip) override;
};

// Two groups by odd and even numbers; items 40 x 20 in a row, groups 30 px apart.
class ToyView : public FXQBrowserView {
public:
    ToyView(FXComposite* p, FXQBrowser* b, FXuint opts) : FXQBrowserView(p, b, opts) {}
    // The bits of each propagateChanges call in order, so tests can see how notices were merged.
    std::vector<FXuint> changes;
    // Counts populate calls, which tells a rebuild from a mere cursor move.
    int fills = 0;
    int offerMenu = 0;  // 0 none, else entries to add
    int menuAsks = 0;
    // The item of the latest menu request, null when the request concerned no item.
    FXQBrowserViewItem* menuItem = nullptr;
    std::vector<int> keys;  // sort keys by position of creation, when set

    // Odd numbers get key 2 and even ones key 1; adding 1 keeps the even key from being a null
    // pointer.
    const void* getGroupKey(const FXQBrowserItem* i) override {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(toy::num(i) % 2 + 1));
    }
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* g, FXQBrowserItem* copy) override {
        return new ToyItem(g, copy, this);
    }
    void populate(const FXQBrowserItem* parent, FXbool recursive) override {
        ++fills;
        FXQBrowserView::populate(parent, recursive);
    }
    void propagateChanges(FXuint bits) override {
        changes.push_back(bits);
        FXQBrowserView::propagateChanges(bits);
    }
    // Compares tags alone and answers 0 for equal ones, leaving their order to the sort, which is
    // what the stability test looks at. The third argument goes unused.
    FXint compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint) override {
        const int ka = a->item->tag, kb = b->item->tag;
        return ka < kb ? -1 : ka > kb ? 1 : 0;
    }
    // The answer tells the view whether there is anything to pop up: with offerMenu at 0 the pane
    // stays empty and the result is false.
    FXbool fillContextMenu(FXMenuPane* pane, FXQBrowserViewItem* item, FXbool) override {
        ++menuAsks;
        menuItem = item;
        for (int i = 0; i < offerMenu; ++i) new FXMenuCommand(pane, FXWString(u"Entry"));
        return offerMenu > 0;
    }
    // Places the children first and leaves the rest to the base layout. Items 1 and 3 land at x 10
    // and 60 in a group 110 wide, and the next group starts at y 30.
    void layout() override {
        FXint gy = 0;
        for (FXQTerminal* g : getRootContainer()->getChildren()) {
            FXint ix = 0;
            // Positions are relative to the group, so item 2 at y 5 in the second group appears at
            // y 35 in the view. The cast relies on the root holding nothing but groups.
            for (FXQTerminal* t : static_cast<FXQContainer*>(g)->getChildren()) t->position(10 + 50 * ix++, 5, 40, 20);
            g->position(0, gy, 50 * ix + 10, 30);
            gy += 30;
        }
        FXQBrowserView::layout();
    }
    // Lists the numbers in walking order, group after group, so one comparison covers grouping,
    // sorting and contents.
    std::vector<int> shown() {
        std::vector<int> out;
        for (FXQViewPosition p = first(); !p.atEnd; p = next(p)) out.push_back(toy::num(p.viewItem()->item));
        return out;
    }
    // Looks the item up by equality through a temporary, because the view holds copies and not the
    // objects a test made.
    ToyItem* viewItem(int n) {
        Item it(n);
        FXQViewPosition p = findItem(&it);
        return static_cast<ToyItem*>(p.viewItem());
    }
    using FXQBrowserView::cursorItem;
};

void ToyItem::paint(FXDCWindow& dc, const FXQRect& clip) {
    static const FXColor colours[] = {FXRGB(200, 0, 0), FXRGB(0, 160, 0), FXRGB(0, 0, 200), FXRGB(200, 200, 0)};
    // Item 1 is green, 2 blue and 3 yellow, which the screenshot test relies on.
    dc.setForeground(colours[toy::num(item) % 4]);
    dc.fillRectangle(clip.x, clip.y, clip.w, clip.h);
    // Drawn after the fill, which would otherwise cover the frame.
    if (view->hasCursor(this)) {
        dc.setForeground(FXRGB(0, 0, 0));
        dc.drawRectangle(0, 0, width - 1, height - 1);
    }
}

// Holds a browser and a target around a view that each test creates through make, since the view's
// options differ from test to test.
struct View : tktest::shell_test {
    View() : shell_test(320, 240) {}
    toy::Browser browser;
    toy::Recorder target;
    ToyView* view = nullptr;
    void make(FXuint opts = 0, bool folder = true) {
        Item zero(0);
        // Set silently and before the view exists, so the first fill already lists the children of
        // item 0: 1, 2 and 3.
        if (folder) browser.setFolderItem(&zero, FALSE);
        view = new ToyView(&shell, &browser, opts);
        view->setTarget(&target);
        view->setSelector(9);
        settle(*view);
        view->position(0, 0, 200, 150);
        pump();
    }
    ~View() override {
        // A test that deletes the view itself sets the pointer to null. Doing this in the
        // destructor body means browser and target are still alive.
        if (view) {
            view->destroy();
            delete view;
        }
    }
    // One update walk, then whatever it left to do.
    void pump() {
        h.run_until_idle();
        h.app().refresh();
        h.finish_walk();
        h.run_until_idle();
    }
    // The centre of an item's on-screen area.
    void centre(int n, FXint& x, FXint& y) {
        ToyItem* t = view->viewItem(n);
        FXQPoint p;
        t->toWindow(p);
        // Half of the 40 x 20 item. The view's own offset in the shell is not added, so this holds
        // while the view sits at 0,0 as make places it.
        x = p.x + 20;
        y = p.y + 10;
    }
    // The time decides whether two clicks make a double click, so tests that click more than once
    // pass it explicitly.
    void click(int n, FXuint state = 0, FXuint time = 0) {
        FXint x, y;
        centre(n, x, y);
        h.press(1, x, y, time, state);
        h.release(1, x, y, state);
        pump();
    }
};

TEST_F(View, TheFirstUpdateFillsAndCurrentItemNoticesMoveTheCursorWithoutRebuilding) {
    make();
    ASSERT_FALSE(view->changes.empty());
    EXPECT_EQ(view->changes.front(), 0xFFFFFFFFu) << "every bit pending at first";
    EXPECT_EQ(view->fills, 1);
    EXPECT_EQ(view->shown(), (std::vector<int>{1, 3, 2}));  // odd group first
    // With no current item in the browser, the cursor starts on the first item shown.
    EXPECT_EQ(toy::num(view->getCursorItem()->item), 1);

    Item two(2);
    browser.setCurrentItem(&two, TRUE);
    pump();
    EXPECT_EQ(view->changes.back(), 0x20u);
    EXPECT_EQ(view->fills, 1) << "no rebuild for the current item";
    EXPECT_EQ(view->getCursorItem(), view->viewItem(2));

    // An equal item that is another object: neither cursor move nor repaint.
    ToyItem* before = static_cast<ToyItem*>(view->getCursorItem());
    // Called directly with the current item unchanged, so the cursor must stay on the very same
    // view item.
    view->propagateChanges(0x20);
    EXPECT_EQ(view->getCursorItem(), before);
}

TEST_F(View, NoticesBeforeAnUpdateArriveOnceOred) {
    make();
    // Taken after make, so the notices of the first fill are left out of the count.
    const std::size_t n = view->changes.size();
    browser.notifyChanged(0x10);
    browser.notifyChanged(0x20);
    browser.notifyChanged(0x80);
    pump();
    ASSERT_EQ(view->changes.size(), n + 1);
    // The three notices are merged into one call: 0x10 | 0x20 | 0x80 is 0xB0.
    EXPECT_EQ(view->changes.back(), 0xB0u);
    EXPECT_EQ(view->fills, 2) << "0x10 rebuilds";
}

// With this option the view lists what lies under the current item, so activating 1 shows 11 and
// 12, and activating 2 shows 21.
TEST_F(View, ShowingTheCurrentItemListsItsChildrenAndNeverDrawsItSelected) {
    make(BROWSERVIEW_SHOWCURRENT);
    EXPECT_EQ(view->getNumItems(), 0) << "no current item: nothing shown";
    Item one(1);
    browser.activateItem(&one, 0, TRUE);
    pump();
    EXPECT_EQ(view->shown(), (std::vector<int>{11, 12}));
    Item two(2);
    browser.activateItem(&two, 0, TRUE);
    pump();
    EXPECT_EQ(view->shown(), (std::vector<int>{21}));
    // An item of the view that is the current item is not drawn selected.
    browser.setFolderItem(&two, FALSE);
    // Belongs to no group; isSelected is asked about the item it carries and not about its place
    // in the view.
    FXQBrowserViewItem probe(nullptr, two.clone());
    browser.activateItem(&two, 0, FALSE);
    // Checked first, so the false answer below must come from the rule about the current item and
    // not from an empty selection.
    ASSERT_TRUE(browser.isItemSelected(&two));
    EXPECT_FALSE(view->isSelected(&probe)) << "the current item";
    Item one2(1);
    FXQBrowserViewItem other(nullptr, one2.clone());
    browser.handle(&target, FXSEL(SEL_COMMAND, FXQBrowser::ID_SELECT_ITEM), &one2);
    EXPECT_TRUE(view->isSelected(&other)) << "another selected item";
}

// Clicking 3 makes it the folder, and the view refills with that folder's children, of which there
// are none.
TEST_F(View, OpeningContainersMakesTheActivatedContainerTheFolder) {
    make(BROWSERVIEW_OPENCONTAINERS);
    click(3);
    EXPECT_EQ(toy::num(browser.getFolderItem()), 3);
    EXPECT_EQ(view->getNumItems(), 0) << "3 has no children";
}

TEST_F(View, ClicksActivateMarkAndDoubleClick) {
    make();
    target.answer = 0;  // clicks go on to activation and marking
    // Empty space activates nothing.
    h.press(1, 190, 140);
    h.release(1, 190, 140);
    pump();
    // The two groups end at y 60, so a press at 190,140 hits no item.
    EXPECT_EQ(browser.getCurrentItem(), nullptr);

    // The times steer the three clicks: 1100 is close enough to 1000 to count as a double click,
    // and 5000 is far enough from both to count as a new single click.
    click(3, 0, 1000);
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 3);
    EXPECT_TRUE(browser.isItemSelected(view->viewItem(3)->item));

    // A second press soon after: only the double click goes out.
    target.heard.clear();
    click(3, 0, 1100);
    int doubles = 0;
    for (const toy::Heard& heard : target.heard) {
        EXPECT_NE(heard.type, SEL_CLICKED);
        doubles += heard.type == SEL_DOUBLECLICKED;
    }
    // Exactly one double click may come from the second press, and the loop has made sure that no
    // plain click came with it.
    EXPECT_EQ(doubles, 1);

    // Marking mode: the mark flips, then the item is activated.
    browser.setSelectionMode(BROWSER_MARKSELECT);
    click(2, 0, 5000);
    EXPECT_TRUE(browser.isItemMarked(view->viewItem(2)->item));
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 2);
}

TEST_F(View, NoSelectLeavesLeftClicksAlone) {
    make(BROWSERVIEW_NOSELECT);
    // Marking mode is on so that a click which got through would show both as a mark and as a
    // current item.
    browser.setSelectionMode(BROWSER_MARKSELECT);
    click(1);
    EXPECT_EQ(browser.getCurrentItem(), nullptr);
    EXPECT_FALSE(browser.isItemMarked(view->viewItem(1)->item));
    EXPECT_FALSE(view->hasCursor(view->viewItem(1)));
    // The option ignores the click without making the item look disabled.
    EXPECT_TRUE(view->isEnabled(view->viewItem(1)));
}

// A right click makes item 2 current and then asks once for its menu. The same request sent as a
// command has no pointer position and falls back to the cursor item, then to the view's corner.
TEST_F(View, RightReleaseActivatesThenAsksForTheContextMenu) {
    make();
    FXint x, y;
    centre(2, x, y);
    // Nothing offered: no pane pops up, the empty one stays until the next request.
    h.press(3, x, y);
    h.release(3, x, y);
    pump();
    EXPECT_EQ(toy::num(browser.getCurrentItem()), 2);
    EXPECT_EQ(view->menuAsks, 1);
    EXPECT_EQ(view->menuItem, view->viewItem(2));
    // The pane exists as soon as it has been offered for filling, even though it is not shown.
    ASSERT_NE(view->getContextMenu(), nullptr);
    EXPECT_FALSE(view->getContextMenu()->shown());

    // Offered: it pops up at the pointer.
    view->offerMenu = 2;
    h.press(3, x, y);
    h.release(3, x, y);
    pump();
    FXMenuPane* pane = view->getContextMenu();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->shown());
    EXPECT_EQ(pane->getX(), x);
    EXPECT_EQ(pane->getY(), y);

    // Without an event: at the cursor item's top-left corner.
    EXPECT_EQ(view->handle(&shell, FXSEL(SEL_COMMAND, FXQBrowserView::ID_CONTEXT_MENU), nullptr), 1);
    FXQPoint corner;
    view->getCursorItem()->toWindow(corner);
    EXPECT_EQ(view->getContextMenu()->getX(), corner.x);
    EXPECT_EQ(view->getContextMenu()->getY(), corner.y);
    view->offerMenu = 0;
    EXPECT_EQ(view->handle(&shell, FXSEL(SEL_COMMAND, FXQBrowserView::ID_CONTEXT_MENU), nullptr), 0);

    // Without an event and without a cursor item: at the view's own corner.
    view->offerMenu = 1;
    // Moves the view off 0,0 so that its corner cannot be mistaken for a default position.
    view->position(20, 10, 200, 150);
    pump();
    view->setCursorItem(nullptr);
    EXPECT_EQ(view->handle(&shell, FXSEL(SEL_COMMAND, FXQBrowserView::ID_CONTEXT_MENU), nullptr), 1);
    // With no cursor item the menu request carries a null item, which fillContextMenu has to
    // accept.
    EXPECT_EQ(view->menuItem, nullptr);
    EXPECT_EQ(view->getContextMenu()->getX(), 20);
    EXPECT_EQ(view->getContextMenu()->getY(), 10);
}

// The view passes the query on, so its result follows the browser: 0 without a current item, 1
// with one, and the text goes to the original asker.
TEST_F(View, TheHelpQueryGoesToTheBrowser) {
    make();
    toy::Recorder asker;
    EXPECT_EQ(view->handle(&asker, FXSEL(SEL_UPDATE, 29), nullptr), 0);
    Item two(2);
    browser.setCurrentItem(&two, FALSE);
    EXPECT_EQ(view->handle(&asker, FXSEL(SEL_UPDATE, 29), nullptr), 1);
    ASSERT_EQ(asker.heard.size(), 1u);
    EXPECT_EQ(asker.heard[0].type, SEL_COMMAND);
    EXPECT_TRUE(asker.text == FXWString(icu::UnicodeString::fromUTF8("item 2")));
}

TEST_F(View, SortingIsStableInBothDirections) {
    make();
    // One group: a b c d with keys 2 1 2 1, made in that order.
    view->clear();
    // All numbers are odd, so they share one group and the sort alone decides the order.
    const int numbers[] = {11, 13, 15, 17}, keys[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        auto* copy = new Item(numbers[i]);
        copy->tag = keys[i];
        view->addItem(copy);
    }
    view->sortItems();
    EXPECT_EQ(view->shown(), (std::vector<int>{13, 17, 11, 15}));
    // Filled afresh, so the second sort also starts from the order of creation and does not lean
    // on the first result.
    view->clear();
    for (int i = 0; i < 4; ++i) {
        auto* copy = new Item(numbers[i]);
        copy->tag = keys[i];
        view->addItem(copy);
    }
    view->setSortDirection(-1);
    view->sortItems();
    // Key 2 comes first, but 11 stays ahead of 15 and 13 ahead of 17. Merely reversing the
    // ascending result would give 15, 11, 17, 13.
    EXPECT_EQ(view->shown(), (std::vector<int>{11, 15, 13, 17}));
}

TEST_F(View, WalkingAcrossGroupsAndOverDisabledItems) {
    make();
    // Groups: {1, 3} then {2}.
    FXQViewPosition p = view->first();
    EXPECT_EQ(toy::num(p.viewItem()->item), 1);
    // Two steps lead from 1 over 3 into the second group, so the walk must cross the boundary by
    // itself.
    p = view->next(view->next(p));
    EXPECT_EQ(toy::num(p.viewItem()->item), 2);
    EXPECT_TRUE(view->next(p).atEnd);
    EXPECT_EQ(toy::num(view->prev(view->end()).viewItem()->item), 2);
    // Stepping back from the first item stays there instead of leaving the list.
    EXPECT_EQ(view->prev(view->first()), view->first());

    Item one(1), two(2);
    // With 1 and 2 disabled, 3 is the one enabled item, and the cursor is put on it.
    browser.enableItem(&one, FALSE, FALSE);
    browser.enableItem(&two, FALSE, FALSE);
    view->setCursorItem(view->viewItem(3));
    EXPECT_EQ(view->prevEnabled().viewItem(), view->viewItem(1)) << "the first item even when disabled";
    EXPECT_TRUE(view->nextEnabled().atEnd) << "nothing enabled after 3";
    view->setCursorItem(nullptr);
    // Without a cursor item the search gives the first position, although item 1 is disabled.
    EXPECT_EQ(view->nextEnabled(), view->first());
}

TEST_F(View, ArrowsPickTheNeighbourInTheGrid) {
    make();
    view->setCursorItem(view->viewItem(1));  // row 0, column 0
    // Item 1 covers x 10 to 50 and y 5 to 25. Item 3 starts at x 60 in the same row and item 2 at
    // y 35 below, each with a gap of 10.
    EXPECT_EQ(view->itemInDirection(NAV_RIGHT).viewItem(), view->viewItem(3));
    EXPECT_EQ(view->itemInDirection(NAV_DOWN).viewItem(), view->viewItem(2));
    EXPECT_TRUE(view->itemInDirection(NAV_LEFT).atEnd);
}

TEST_F(View, MakingAnItemVisibleScrollsByTheExcessOrToZero) {
    make();
    // Claims content of 1000 x 1000 so the view has room to scroll; the three small items would
    // not fill it.
    struct Wide : ToyView {
        using ToyView::ToyView;
        FXint getContentWidth() override { return 1000; }
        Pos getContentHeight() override { return 1000; }
    };
    // Replaces the view from make in the order the fixture uses, and stores the new one in the
    // same pointer so the fixture cleans it up.
    view->destroy();
    delete view;
    view = new Wide(&shell, &browser, 0);
    settle(*view);
    view->position(0, 0, 90, 100);
    pump();
    const FXint vw = view->getViewportWidth();
    // Item 3 ends at x 100, so a viewport that wide would need no scrolling and prove nothing.
    ASSERT_LT(vw, 100);
    ToyItem* three = view->viewItem(3);  // x 60..100 in the content
    view->makeItemVisible(three);
    // Scrolls no further than needed: a viewport 75 wide would give -25 and put the item's right
    // edge flush with the viewport's.
    EXPECT_EQ(view->getXPosition(), -(100 - vw)) << "left by the excess";
    FXQPoint p;
    three->toWindow(p);
    EXPECT_EQ(p.x + three->width, vw);
    // Left of 0 after that: back so that it starts at 0; that rule wins.
    view->setPosition(-80, 0);
    view->makeItemVisible(view->viewItem(1));  // x 10 in content, -70 on screen
    // The item starts at 10, so a position of -10 brings its left edge to exactly 0.
    EXPECT_EQ(view->getXPosition(), -10);
}

TEST_F(View, AfterDestroyNoNoticesArrive) {
    make();
    view->destroy();
    // destroy must take the view off the browser's list, since the browser goes on sending notices
    // to whatever is on it.
    EXPECT_TRUE(browser.getViews().empty());
    const std::size_t n = view->changes.size();
    browser.notifyChanged(0xFFFFFFFFu);
    Item one(1);
    browser.activateItem(&one, 0, TRUE);
    pump();
    EXPECT_EQ(view->changes.size(), n);
    delete view;
    // Cleared so that the fixture's destructor does not destroy and delete the view again.
    view = nullptr;
}

TEST_F(View, TwoGroupsOfColouredItemsWithTheFocusedCursor) {
    make();
    view->setBackColor(FXRGB(255, 255, 255));
    // The shell is told it has the focus before the view asks for it, because the cursor frame is
    // drawn just for a focused view.
    shell.handle(&shell, FXSEL(SEL_FOCUSIN, 0), nullptr);
    view->setFocus();
    pump();
    ASSERT_TRUE(view->hasCursor(view->viewItem(1)));
    view->update();
    pump();
    grtest::save_screenshot(h.screen());
    auto at = [&](FXint x, FXint y) {
        // The mask keeps the upper 5, 6 and 5 bits of the channels, so a 16-bit screen's rounding
        // does not fail the comparison.
        return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)) & 0xF8FCF8u;
    };
    // Item 1 (cursor) at 10,5 in group 0: green with a black frame.
    EXPECT_EQ(at(30, 15), 0x00A000u & 0xF8FCF8u);
    EXPECT_EQ(at(10, 5), 0u) << "the cursor frame";
    // Item 3 beside it: yellow; item 2 in the second group: blue.
    EXPECT_EQ(at(80, 15), (FXRGB(200, 200, 0)) & 0xF8FCF8u);
    // Item 2 covers y 35 to 55 in the window, 30 from its group plus 5 inside it, so 30,45 is its
    // centre.
    EXPECT_EQ(at(30, 45), (FXRGB(0, 0, 200)) & 0xF8FCF8u);
    // Both groups end by x 110 and y 60, so nothing but the view's back colour is drawn here.
    EXPECT_EQ(at(150, 100), 0xF8FCF8u) << "background";
}

}  // namespace
