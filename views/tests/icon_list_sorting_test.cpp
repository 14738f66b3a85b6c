// The icon list's columns stretched over the width, items compared and
// sorted by a column, the sort column chosen again and again, the
// header's arrows, the context menu, and the keyboard in every style.
#include "toolkit/FXMenuCascade.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fxkeysyms.h"
#include "views/tests/icon_list_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Numbers of the items of folder 0 in the list's order.
std::vector<int> order(FXQIconList& list) {
    std::vector<int> out;
    for (FXQViewPosition p = list.first(); !p.atEnd; p = list.next(p)) out.push_back(toy::num(p.viewItem()->item));
    return out;
}

// A browser that remembers what was activated, counts its walks and puts
// one entry of its own into an item's menu.
class KeyBrowser : public ListBrowser {
public:
    std::vector<int> activated;
    std::vector<FXuint> states;
    int walks = 0;
    iterator* createIterator(const FXQBrowserItem* parent) override {
        ++walks;
        return ListBrowser::createIterator(parent);
    }
    FXbool activateItem(const FXQBrowserItem* item, FXuint state, FXbool notify) override {
        activated.push_back(toy::num(item));
        states.push_back(state);
        return ListBrowser::activateItem(item, state, notify);
    }
    FXbool fillContextMenu(FXMenuPane* pane, const FXQBrowserItem*) override {
        new FXMenuCommand(pane, u"Open");
        return TRUE;
    }
};

class SortFixture : public ListFixture {
protected:
    using ListFixture::ListFixture;
    // The list goes before the browser it shows.
    ~SortFixture() override {
        if (list) {
            list->destroy();
            delete list;
            list = nullptr;
        }
    }
    KeyBrowser keyed;
    // A list over keyed's folder 0 instead of the fixture's browser.
    TestList* makeKeyed(FXint w, FXint hgt, FXuint opts = 0) {
        Item zero(0);
        keyed.setFolderItem(&zero, FALSE);
        list = new TestList(&shell, &keyed, opts, icons);
        tune(*list);
        tktest::settle(h, shell, *list);
        list->position(0, 0, w, hgt);
        pump();
        return list;
    }
    FXQColumnDescription& column(FXint id) { return *list->getHeader()->getColumn(list->getHeader()->findColumn(id)); }
    FXint widthOf(FXint id) { return list->getHeader()->getColumnWidth(list->getHeader()->findColumn(id)); }
};

// ------------------------------------------------------------------ stretching

// Columns 1 and 2 of a list with nothing but them (and the hidden check-box
// column) shown, laid out before the test sets the widths by hand.
class Stretching : public SortFixture {
protected:
    void tune(TestList& l) override { l.fill = false; }
    FXint available() { return list->getViewportWidth() - list->verticalScrollbar()->getDefaultWidth(); }
    void columns(FXint w1, FXint min1, bool s1, FXint w2, FXint min2, bool s2) {
        FXQHeader* hd = list->getHeader();
        for (FXint id : {0, 3}) column(id).flags |= COLUMN_HIDDEN;
        const FXint w[] = {w1, w2}, m[] = {min1, min2};
        const bool s[] = {s1, s2};
        for (FXint k = 0; k < 2; ++k) {
            FXQColumnDescription& r = column(k + 1);
            r.minWidth = m[k];
            r.flags = s[k] ? (r.flags | COLUMN_STRETCH) : (r.flags & ~FXuint(COLUMN_STRETCH));
            hd->setItemSize(hd->findColumn(k + 1), w[k]);
        }
        hd->recalc();
    }
    FXint visibleTotal() {
        FXint t = 0;
        for (FXint i = 0; i < list->getHeader()->getNumItems(); ++i) t += list->getHeader()->getColumnWidth(i);
        return t;
    }
};

TEST_F(Stretching, ColumnsShareTheWidthAndEndAtTheEdge) {
    struct Case {
        FXint w1, min1;
        bool s1;
        FXint w2, min2;
        bool s2;
        FXint a;  // the available width
        FXint r1, r2;
        bool endsAtEdge;
    };
    const std::vector<Case> cases = {
        {100, 50, true, 300, 50, true, 600, 150, 450, true},
        {200, 180, true, 200, 50, true, 300, 180, 120, true},  // the first pinned, the second fitted
        {120, 0, false, 80, 0, false, 500, 120, 80, false},
        {0, 30, true, 120, 0, false, 500, 380, 120, true},  // dragged to 0: the fit alone
    };
    for (const Case& c : cases) {
        make(400, 200);
        list->position(0, 0, c.a + list->verticalScrollbar()->getDefaultWidth(), 200);
        pump();
        ASSERT_EQ(available(), c.a);
        columns(c.w1, c.min1, c.s1, c.w2, c.min2, c.s2);
        const FXint before = list->getStretchedWidth();
        const FXint checkBoxes = list->getHeader()->getItemSize(0);
        list->stretchColumns();
        EXPECT_EQ(widthOf(1), c.r1) << c.w1 << "/" << c.w2 << " in " << c.a;
        EXPECT_EQ(widthOf(2), c.r2) << c.w1 << "/" << c.w2 << " in " << c.a;
        // The hidden check-box column takes nothing, whatever is left.
        EXPECT_EQ(list->getHeader()->getItemSize(0), checkBoxes);
        if (c.endsAtEdge) {
            EXPECT_EQ(visibleTotal(), c.a);
            EXPECT_EQ(list->getStretchedWidth(), c.a);
            // Again at the same width: the widths stay.
            list->stretchColumns();
            EXPECT_EQ(widthOf(1), c.r1);
            EXPECT_EQ(widthOf(2), c.r2);
        } else {
            EXPECT_EQ(list->getStretchedWidth(), before);
        }
        list->destroy();
        delete list;
        list = nullptr;
    }
}

TEST_F(Stretching, AtTheSameWidthOnlyTheLastColumnIsFitted) {
    make(400, 200);
    const FXint a = available();
    columns(100, 20, true, 100, 20, true);
    list->stretchColumns();
    ASSERT_EQ(visibleTotal(), a);
    // A column dragged narrower: no proportional step, the last one takes it.
    list->getHeader()->setItemSize(list->getHeader()->findColumn(1), 50);
    list->stretchColumns();
    EXPECT_EQ(widthOf(1), 50);
    EXPECT_EQ(widthOf(2), a - 50);
    EXPECT_EQ(visibleTotal(), a);
}

// ------------------------------------------------------------------- comparing

using Comparing = SortFixture;

TEST_F(Comparing, TextsNumbersMarksAndTags) {
    struct Case {
        FXint id;
        FXuint options;
        std::vector<std::string> texts;  // for items 11, 12, 13 in turn
        std::vector<int> marked;
        std::vector<std::int32_t> tags;
        std::vector<int> ascending, descending;  // descending: sorted again from ascending
    };
    const std::vector<Case> cases = {
        {1, FXQIconList::COLUMN_COMPARE_NUMBERS, {"9", "10", "100"}, {}, {}, {11, 12, 13}, {13, 12, 11}},
        {1, 0, {"9", "10", "100"}, {}, {}, {12, 13, 11}, {11, 13, 12}},
        // Capital Z first; equal items keep their order both ways.
        {1, 0, {"a", "Z", "a"}, {}, {}, {12, 11, 13}, {11, 13, 12}},
        {1, 0, {"ab", "a", "abc"}, {}, {}, {12, 11, 13}, {13, 11, 12}},  // a prefix first
        {FXQIconItem::CHECK_COLUMN, 0, {}, {11}, {}, {12, 13, 11}, {11, 12, 13}},
        {1, FXQIconList::COLUMN_COMPARE_TAGS, {}, {}, {5, -1, 0}, {12, 13, 11}, {11, 13, 12}},
    };
    for (const Case& c : cases) {
        make();
        for (size_t k = 0; k < c.texts.size(); ++k) list->viewItem(11 + int(k))->setText(c.id, text(c.texts[k]));
        for (size_t k = 0; k < c.tags.size(); ++k) list->viewItem(11 + int(k))->item->tag = FXuint(c.tags[k]);
        for (int n : c.marked) {
            Item it(n);
            browser.markItem(&it, TRUE, FALSE);
        }
        column(c.id).flags |= c.options | COLUMN_SORTABLE;
        // The check-box column is the sort column from the start: the first
        // request sorts it ascending.
        list->sortByColumnId(c.id);
        EXPECT_EQ(list->sortDirection, 1);
        EXPECT_EQ(order(*list), c.ascending) << c.id << " " << c.options;
        list->sortByColumnId(c.id);
        EXPECT_EQ(list->sortDirection, -1);
        EXPECT_EQ(order(*list), c.descending) << c.id << " " << c.options << " descending";
        for (int n : c.marked) {
            Item it(n);
            browser.markItem(&it, FALSE, FALSE);
        }
        list->destroy();
        delete list;
        list = nullptr;
    }
}

// ------------------------------------------------------------- the sort column

using SortColumn = SortFixture;

TEST_F(SortColumn, AgainReversesAndAColumnKeepsItsLastDirection) {
    make();
    for (FXint id : {1, 2}) column(id).flags |= FXQIconList::COLUMN_COMPARE_NUMBERS;
    list->sortByColumnId(1);
    EXPECT_EQ(list->sortColumn, list->getHeader()->findColumn(1));
    EXPECT_EQ(list->sortDirection, 1);
    EXPECT_EQ(order(*list), (std::vector<int>{11, 12, 13}));
    list->sortByColumnId(1);  // the current sort column again
    EXPECT_EQ(list->sortDirection, -1);
    EXPECT_EQ(order(*list), (std::vector<int>{13, 12, 11}));
    list->sortByColumnId(2);  // another column, never sorted: ascending
    EXPECT_EQ(list->sortDirection, 1);
    EXPECT_EQ(column(2).order, 1);
    list->sortByColumnId(1);  // back: as it was last
    EXPECT_EQ(list->sortDirection, -1);
    EXPECT_EQ(order(*list), (std::vector<int>{13, 12, 11}));
    list->sortByColumnId(42);  // no such column: nothing
    EXPECT_EQ(list->sortColumn, list->getHeader()->findColumn(1));
}

TEST_F(SortColumn, TheHeaderShowsTheArrowOnTheSortColumnOnly) {
    make();
    FXQHeader* hd = list->getHeader();
    const FXint one = hd->findColumn(1), two = hd->findColumn(2);
    list->sortByColumnId(1);
    list->handle(hd, FXSEL(SEL_UPDATE, FXQIconList::ID_HEADER), nullptr);
    EXPECT_EQ(hd->getArrowDir(one), 1);
    EXPECT_EQ(hd->getArrowDir(two), 2);
    EXPECT_EQ(hd->getArrowDir(0), 2);
    list->sortByColumnId(1);
    // The update walk asks the header's target on its own.
    pump();
    EXPECT_EQ(hd->getArrowDir(one), 0);
    EXPECT_EQ(hd->getArrowDir(two), 2);
}

TEST_F(SortColumn, HeaderCommandsSortOnlySortableColumns) {
    make();
    FXQHeader* hd = list->getHeader();
    column(2).flags &= ~FXuint(COLUMN_SORTABLE);
    auto index = [](FXint i) { return reinterpret_cast<void*>(std::intptr_t(i)); };
    EXPECT_EQ(list->handle(hd, FXSEL(SEL_COMMAND, FXQIconList::ID_HEADER), index(hd->findColumn(2))), 1);
    EXPECT_EQ(list->sortColumn, 0);
    list->handle(hd, FXSEL(SEL_COMMAND, FXQIconList::ID_HEADER), index(hd->findColumn(1)));
    EXPECT_EQ(list->sortColumn, hd->findColumn(1));
}

TEST_F(SortColumn, AShownOrHiddenColumnIsMeasuredOnlyWhenNeverMeasured) {
    make();
    const int calls = list->naturalCalls;
    const FXint measured = column(1).minWidth;
    ASSERT_GT(measured, 0);
    column(2).minWidth = -1;
    list->getHeader()->setItemSize(list->getHeader()->findColumn(2), 0);
    list->handle(list->getHeader(), FXSEL(SEL_CHANGED, FXQIconList::ID_HEADER), reinterpret_cast<void*>(std::intptr_t(-1)));
    EXPECT_EQ(list->naturalCalls - calls, 3);  // three items, one column
    EXPECT_EQ(column(1).minWidth, measured);
    EXPECT_GT(widthOf(2), 0);
    // Any other data recalculates the groups and measures nothing.
    list->handle(list->getHeader(), FXSEL(SEL_CHANGED, FXQIconList::ID_HEADER), nullptr);
    EXPECT_EQ(list->naturalCalls - calls, 3);
    EXPECT_TRUE(list->group(0)->flags & FXQTerminal::TERMINAL_NEEDLAYOUT);
}

// --------------------------------------------------------------- context menu

class ContextMenu : public SortFixture {
protected:
    ContextMenu() : SortFixture(false, 400, 300) {}
    // Right release at the point; the menu the list pops up, if any.
    FXMenuPane* rightClick(FXint x, FXint y) {
        h.release(3, x, y);
        pump();
        return list->getContextMenu() && list->getContextMenu()->shown() ? list->getContextMenu() : nullptr;
    }
    struct Entry {
        std::string kind, caption;
        FXuint id = 0;
        bool radio = false;
    };
    static std::vector<Entry> entries(FXWindow* pane) {
        std::vector<Entry> out;
        for (FXWindow* w = pane->getFirst(); w; w = w->getNext()) {
            Entry e;
            if (auto* c = dynamic_cast<FXMenuCommand*>(w)) {
                e = {"command", utf8(c->getText()), c->getSelector(), bool(c->getCheckRadio())};
            } else if (auto* c = dynamic_cast<FXMenuCascade*>(w)) {
                e = {"cascade", utf8(c->getText())};
            } else if (dynamic_cast<FXMenuSeparator*>(w)) {
                e.kind = "separator";
            }
            out.push_back(e);
        }
        return out;
    }
    static FXMenuPane* cascadePane(FXWindow* pane, int index) {
        return static_cast<FXMenuPane*>(static_cast<FXMenuCascade*>(pane->childAtIndex(index))->getMenu());
    }
};

TEST_F(ContextMenu, TheBackgroundOffersStylesSortingAndRefresh) {
    makeKeyed(300, 200);
    list->addViewStyle(FXQIconList::STYLE_DETAILS);
    list->addViewStyle(FXQIconList::STYLE_LARGE_ICONS);
    column(3).flags |= FXQIconList::COLUMN_NOT_IN_SORT_MENU;
    column(1).order = 0;
    list->sortByColumnId(2);
    FXMenuPane* menu = rightClick(150, 180);
    ASSERT_NE(menu, nullptr);
    const std::vector<Entry> top = entries(menu);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].kind + " " + top[0].caption, "cascade View");
    EXPECT_EQ(top[1].kind, "separator");
    EXPECT_EQ(top[2].kind + " " + top[2].caption, "cascade Sort by");
    EXPECT_EQ(top[3].kind + " " + top[3].caption, "command Refresh");
    EXPECT_EQ(top[3].id, FXuint(FXQIconList::ID_REFRESH));

    // The panes are shown and updated like any other window.
    FXMenuPane* styles = cascadePane(menu, 0);
    FXMenuPane* sorts = cascadePane(menu, 2);
    for (FXMenuPane* p : {styles, sorts}) {
        for (FXWindow* w = p->getFirst(); w; w = w->getNext()) w->handle(p, FXSEL(SEL_UPDATE, 0), nullptr);
    }
    std::vector<Entry> s = entries(styles);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].caption, "Large icons");
    EXPECT_EQ(s[0].id, 59u);
    EXPECT_FALSE(s[0].radio);
    EXPECT_EQ(s[1].caption, "Details");
    EXPECT_EQ(s[1].id, 61u);
    EXPECT_TRUE(s[1].radio);
    // Sortable columns not kept out of the menu: the name column is not
    // sortable, column 3 is kept out.
    std::vector<Entry> b = entries(sorts);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].caption, "Number");
    EXPECT_EQ(b[0].id, 63u);
    EXPECT_FALSE(b[0].radio);
    EXPECT_EQ(b[1].caption, "Size");
    EXPECT_TRUE(b[1].radio);

    // Choosing entries by their commands.
    list->handle(nullptr, FXSEL(SEL_COMMAND, FXint(FXQIconList::ID_VIEW_STYLE) + FXQIconList::STYLE_LARGE_ICONS), nullptr);
    EXPECT_EQ(list->getViewStyle(), FXQIconList::STYLE_LARGE_ICONS);
    list->handle(nullptr, FXSEL(SEL_COMMAND, FXQIconList::ID_SORT_BY + 1), nullptr);
    EXPECT_EQ(list->sortColumn, list->getHeader()->findColumn(1));
    // The name column is not sortable: its sort-by entry does nothing.
    EXPECT_EQ(list->handle(nullptr, FXSEL(SEL_COMMAND, FXQIconList::ID_SORT_BY + 0), nullptr), 1);
    EXPECT_EQ(list->sortColumn, list->getHeader()->findColumn(1));
}

TEST_F(ContextMenu, RefreshRebuildsEveryViewOfTheBrowser) {
    makeKeyed(300, 200);
    auto* other = new TestList(&shell, &keyed, 0, icons);
    tktest::settle(h, shell, *other);
    other->position(0, 200, 300, 80);
    pump();
    const int walks = keyed.walks;
    EXPECT_EQ(list->handle(nullptr, FXSEL(SEL_COMMAND, FXQIconList::ID_REFRESH), nullptr), 1);
    pump();
    EXPECT_EQ(keyed.walks - walks, 2);
    other->destroy();
    delete other;
}

TEST_F(ContextMenu, FewStylesNoBackgroundMenuAndItemsOnlyTheBrowsers) {
    makeKeyed(300, 200);
    list->addViewStyle(FXQIconList::STYLE_DETAILS);
    EXPECT_EQ(rightClick(150, 180), nullptr);  // one style: no menu
    list->addViewStyle(FXQIconList::STYLE_LIST);
    const FXQPoint row = at(list->viewItem(12));
    FXMenuPane* menu = rightClick(row.x + 5, row.y + 5);
    ASSERT_NE(menu, nullptr);
    const std::vector<Entry> e = entries(menu);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].caption, "Open");
}

TEST_F(ContextMenu, WithoutCascadesTheStylesGoIntoThePane) {
    makeKeyed(300, 200);
    list->addViewStyle(FXQIconList::STYLE_TILES);
    list->addViewStyle(FXQIconList::STYLE_LIST);
    for (FXint id : {1, 2, 3}) column(id).flags &= ~FXuint(COLUMN_SORTABLE);
    FXMenuPane pane(list);
    ASSERT_TRUE(list->fillContextMenu(&pane, nullptr, FALSE));
    const std::vector<Entry> e = entries(&pane);
    // No sortable column: no sort-by cascade.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].caption, "Tiles");
    EXPECT_EQ(e[1].caption, "List");
    EXPECT_EQ(e[2].kind, "separator");
    EXPECT_EQ(e[3].caption, "Refresh");
}

// -------------------------------------------------------------------- keyboard

// Twenty rows of 20 pixels in the details style under a vertical page of
// 100 pixels; row r is item 100 + r.
class Keys : public SortFixture {
protected:
    Keys() : SortFixture(false, 600, 300) {
        keyed.kids.clear();
        for (int r = 0; r < 20; ++r) keyed.kids.push_back(100 + r);
    }
    void open(FXuint opts = 0, FXint style = FXQIconList::STYLE_DETAILS) {
        makeKeyed(300, 200, opts);
        list->setViewStyle(style);
        pump();
        if (style == FXQIconList::STYLE_DETAILS) {
            list->position(0, 0, 300, 100 + list->getHeader()->getDefaultHeight());
            pump();
            ASSERT_EQ(list->verticalScrollbar()->getPage(), 100);
            ASSERT_EQ(list->getItemHeight(), 20);
        }
        list->setFocus();
        h.app().setFocusWindow(list);
        pump();
    }
    void cursorOn(int row) {
        Item it(100 + row);
        keyed.activateItem(&it, 0, TRUE);
        pump();
        keyed.activated.clear();
        keyed.states.clear();
        ASSERT_EQ(list->getCursorItem(), list->viewItem(100 + row));
    }
    // Without a notice: a rebuilt view would put its cursor on the first row.
    void disable(int from, int to, FXbool off = TRUE) {
        for (int r = from; r <= to; ++r) {
            Item it(100 + r);
            keyed.enableItem(&it, !off, FALSE);
        }
    }
    void noCursor() { list->setCursorItem(nullptr); }
    // The key's press answer, straight from the handler.
    FXint press(FXint code, FXuint state = 0) {
        FXEvent ev{};
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        ev.state = state;
        const FXint answer = list->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
        pump();
        return answer;
    }
    FXint release(FXint code) {
        FXEvent ev{};
        ev.type = SEL_KEYRELEASE;
        ev.code = code;
        return list->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &ev);
    }
    // A key through the event loop, as the keyboard delivers it.
    void type(FXuint code, FXuint state = 0) {
        h.key(true, code, state);
        h.key(false, code, state);
        pump();
    }
    int cursorRow() { return list->getCursorItem() ? toy::num(list->getCursorItem()->item) - 100 : -1; }
    FXlong y() { return list->getYPosition(); }
    FXlong bottom() { return -list->getContentHeight() + list->getViewportHeight(); }
};

TEST_F(Keys, PagesHomeAndEndInTheDetailsStyle) {
    struct Case {
        FXint key;
        int cursor;      // -1: none
        int firstOff, lastOff;  // disabled rows, none when firstOff is -1
        FXint answer;
        int target;      // the activated row, -1: nothing activated
        int after;       // the cursor row afterwards
    };
    const std::vector<Case> cases = {
        {KEY_Next, 2, -1, -1, 1, 6, 6},
        {KEY_Prior, 6, -1, -1, 1, 2, 2},
        {KEY_Next, 2, 3, 6, 1, 7, 7},
        {KEY_Next, 2, 3, 19, 1, 3, 2},  // the row after, disabled: refused
        {KEY_Next, -1, -1, -1, 0, -1, -1},
        {KEY_Prior, -1, -1, -1, 1, -1, -1},
        {KEY_Home, 5, 0, 1, 1, 2, 2},
        {KEY_End, -1, 0, 19, 1, 0, -1},  // every row disabled: the first, refused
        {0xFF9B, 2, -1, -1, 1, 6, 6},     // the keypad's Page Down
        {KEY_KP_Home, 5, -1, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        open();
        if (c.cursor >= 0)
            cursorOn(c.cursor);
        else
            noCursor();
        if (c.firstOff >= 0) disable(c.firstOff, c.lastOff);
        EXPECT_EQ(press(c.key), c.answer) << std::hex << c.key << std::dec << " from " << c.cursor;
        if (c.target < 0)
            EXPECT_TRUE(keyed.activated.empty()) << std::hex << c.key;
        else
            EXPECT_EQ(keyed.activated, std::vector<int>{100 + c.target}) << std::hex << c.key << std::dec << " from " << c.cursor;
        EXPECT_EQ(cursorRow(), c.after) << std::hex << c.key << std::dec << " from " << c.cursor;
        list->destroy();
        delete list;
        list = nullptr;
        keyed.activated.clear();
        disable(0, 19, FALSE);
        keyed.setCurrentItem(nullptr, FALSE);
    }
}

TEST_F(Keys, ArrowsStepAndScrollAtTheEnds) {
    open();
    noCursor();
    type(KEY_Down);  // no cursor: to the bottom
    EXPECT_EQ(y(), bottom());
    EXPECT_EQ(cursorRow(), -1);
    noCursor();
    type(KEY_Up);  // no cursor: the last row in the details style
    EXPECT_EQ(cursorRow(), 19);
    type(KEY_Down);  // on the last row: scrolled, the cursor stays
    EXPECT_EQ(cursorRow(), 19);
    EXPECT_EQ(y(), bottom());
    cursorOn(1);
    disable(0, 0);
    type(KEY_Up);  // the disabled first row is skipped: nothing above
    EXPECT_EQ(cursorRow(), 1);
    disable(0, 0, FALSE);
    cursorOn(0);
    list->setPosition(0, -60);
    type(KEY_Up);  // on the first row: scrolled to the top
    EXPECT_EQ(y(), 0);
    EXPECT_EQ(cursorRow(), 0);
    cursorOn(4);
    disable(5, 6);
    type(KEY_Down);
    EXPECT_EQ(cursorRow(), 7);
    type(KEY_KP_Up);
    EXPECT_EQ(cursorRow(), 4);
}

TEST_F(Keys, SpaceMarksOnlyInTheDetailsStyle) {
    keyed.setSelectionMode(BROWSER_SINGLESELECT | BROWSER_MARKSELECT);
    open();
    cursorOn(3);
    Item three(103);
    EXPECT_EQ(press(0x20), 1);
    EXPECT_TRUE(keyed.isItemMarked(&three));
    type(0x20);
    EXPECT_FALSE(keyed.isItemMarked(&three));
    list->setViewStyle(FXQIconList::STYLE_TILES);
    pump();
    EXPECT_EQ(press(0x20), 0);
    EXPECT_FALSE(keyed.isItemMarked(&three));
    EXPECT_EQ(release(0x20), 1);  // consumed on release all the same
}

TEST_F(Keys, LeftAndRightScrollByALineWhileTheVerticalBarShows) {
    open();
    list->getHeader()->setItemSize(list->getHeader()->findColumn(3), 600);  // wider than the view
    pump();
    ASSERT_TRUE(list->verticalScrollbar()->shown());
    const FXint line = list->horizontalScrollbar()->getLine();
    ASSERT_GT(line, 0);
    EXPECT_EQ(press(KEY_Right), 1);
    EXPECT_EQ(list->getXPosition(), -line);
    EXPECT_EQ(press(KEY_KP_Left), 1);
    EXPECT_EQ(list->getXPosition(), 0);
    EXPECT_TRUE(keyed.activated.empty());
}

TEST_F(Keys, TheArrowsMoveInTwoDimensionsInTheGridStyles) {
    keyed.kids.resize(12);
    for (FXint style : {FXQIconList::STYLE_LARGE_ICONS, FXQIconList::STYLE_TILES}) {
        open(0, style);
        list->position(0, 0, 560, 300);
        pump();
        noCursor();
        type(KEY_Up);  // no cursor: the first item
        ASSERT_EQ(cursorRow(), 0) << style;
        const FXQPoint p0 = at(list->viewItem(100));
        type(KEY_Right);
        const int right = cursorRow();
        EXPECT_EQ(at(list->viewItem(100 + right)).y, p0.y) << style;
        EXPECT_GT(at(list->viewItem(100 + right)).x, p0.x) << style;
        type(KEY_Down);
        EXPECT_GT(at(list->getCursorItem()).y, p0.y) << style;
        EXPECT_EQ(at(list->getCursorItem()).x, at(list->viewItem(100 + right)).x) << style;
        type(KEY_Left);
        EXPECT_LT(at(list->getCursorItem()).x, at(list->viewItem(100 + right)).x) << style;
        list->destroy();
        delete list;
        list = nullptr;
    }
}

TEST_F(Keys, WithoutSelectionTheKeysScrollByPages) {
    open(BROWSERVIEW_NOSELECT);
    list->getHeader()->setItemSize(list->getHeader()->findColumn(3), 600);
    pump();
    const FXint hpage = list->horizontalScrollbar()->getPage();
    const FXint vpage = list->verticalScrollbar()->getPage();  // less the horizontal bar now
    EXPECT_EQ(press(KEY_Down), 1);
    EXPECT_EQ(y(), -vpage);
    EXPECT_EQ(press(KEY_Next), 1);
    EXPECT_EQ(y(), -2 * vpage);
    EXPECT_EQ(press(KEY_Up), 1);
    EXPECT_EQ(y(), -vpage);
    EXPECT_EQ(press(KEY_Left), 1);  // lowers x by a page (clamped at the far end)
    EXPECT_LT(list->getXPosition(), 0);
    EXPECT_GE(list->getXPosition(), -hpage);
    EXPECT_EQ(press(KEY_Right), 1);
    EXPECT_EQ(list->getXPosition(), 0);
    EXPECT_EQ(press(0x20), 0);
    EXPECT_TRUE(keyed.activated.empty());
}

TEST_F(Keys, ModifiersReachTheBrowserAndReleasesAnswerByKey) {
    keyed.setSelectionMode(BROWSER_MULTIPLESELECT | BROWSER_EXTENDEDSELECT);
    open();
    cursorOn(2);
    type(KEY_Down, BROWSER_SHIFT);
    ASSERT_EQ(keyed.states, std::vector<FXuint>{BROWSER_SHIFT});
    Item two(102), three(103);
    EXPECT_TRUE(keyed.isItemSelected(&two));  // the selection extends
    EXPECT_TRUE(keyed.isItemSelected(&three));

    for (FXint code : std::vector<FXint>{KEY_Left, KEY_Up, KEY_Right, KEY_Down, KEY_Prior, KEY_Next, 0x20, KEY_KP_Left, KEY_KP_Up,
                       KEY_KP_Right, KEY_KP_Down, 0xFF9A, 0xFF9B})
        EXPECT_EQ(release(code), 1) << std::hex << code;
    for (FXint code : std::vector<FXint>{KEY_Home, KEY_End, KEY_KP_Home, KEY_KP_End, KEY_Return, 0x41})
        EXPECT_EQ(release(code), 0) << std::hex << code;
    EXPECT_EQ(press(0x41), 0);

    // A disabled list answers nothing and moves nothing.
    list->disable();
    EXPECT_EQ(press(KEY_Down), 0);
    EXPECT_EQ(release(KEY_Down), 0);
    EXPECT_EQ(cursorRow(), 3);
}

// ------------------------------------------------------------------ screenshot

class SortScreenshot : public SortFixture {
protected:
    SortScreenshot() : SortFixture(true, 480, 320) {}
};

TEST_F(SortScreenshot, SortedBySizeWithTheSortByMenuOpen) {
    keyed.kids = {11, 12, 13, 14, 15, 16};
    Item zero(0);
    keyed.setFolderItem(&zero, FALSE);
    list = new TestList(&shell, &keyed, 0, icons);
    list->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    tktest::settle(h, shell, *list);
    list->position(0, 0, 480, 320);
    pump();
    list->addViewStyle(FXQIconList::STYLE_DETAILS);
    list->addViewStyle(FXQIconList::STYLE_LARGE_ICONS);
    list->addViewStyle(FXQIconList::STYLE_LIST);
    for (int n : {12, 15}) list->viewItem(n)->setText(2, text("size " + std::to_string(n * 300)));
    list->sortByColumnId(2);
    list->sortByColumnId(2);  // descending, as text: 48, 4500, 42, 39, 3600, 33
    pump();
    EXPECT_EQ(order(*list), (std::vector<int>{16, 15, 14, 13, 12, 11}));
    EXPECT_EQ(list->getHeader()->getArrowDir(list->getHeader()->findColumn(2)), 0);

    FXMenuPane* menu = nullptr;
    h.release(3, 200, 170);
    pump();
    menu = list->getContextMenu();
    ASSERT_TRUE(menu && menu->shown());
    grtest::save_screenshot(h.screen(), "-menu");
    auto* sorts = static_cast<FXMenuCascade*>(menu->childAtIndex(2));
    // A click on the cascade opens its pane.
    FXint sx = 0, sy = 0;
    sorts->translateCoordinatesTo(sx, sy, sorts->getRoot(), sorts->getWidth() / 2, sorts->getHeight() / 2);
    h.motion(sx, sy);
    h.press(1, sx, sy);
    pump();
    FXWindow* pane = sorts->getMenu();
    ASSERT_TRUE(pane->shown());
    // The menu stays in front of the list, under its open pane.
    EXPECT_TRUE(menu->shown());
    FXint mx = 0, my = 0;
    menu->translateCoordinatesTo(mx, my, menu->getRoot(), 0, 0);
    // Its dark right edge, above the open pane.
    EXPECT_NE(pixel(mx + menu->getWidth() - 1, my + 3), masked(FXRGB(255, 255, 255)))
        << "the list shows where the menu is";
    // The sort-by pane opens at the cascade's right edge, its radio mark on "Size".
    FXint cx = 0, cy = 0;
    sorts->translateCoordinatesTo(cx, cy, sorts->getRoot(), sorts->getWidth(), 0);
    EXPECT_GE(pane->getX(), cx - 4);
    EXPECT_TRUE(static_cast<FXMenuCommand*>(pane->childAtIndex(1))->getCheckRadio());
    EXPECT_FALSE(static_cast<FXMenuCommand*>(pane->childAtIndex(0))->getCheckRadio());
    grtest::save_screenshot(h.screen(), "-sort-by");
}

}  // namespace
