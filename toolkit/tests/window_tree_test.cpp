// Windows as nodes of the tree: constructors, keys, links, lookups and
// what a deleted window leaves behind.
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXVisual.h"
#include "toolkit/FXWindow.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Small trees of real windows, built on the stack under a test application, are checked through
// their public getters after each change. A shell made here with no owner hangs directly below the
// root window, while a plain window hangs below the one passed to it. The fixture gives each test
// a fresh application and its root. Windows are locals declared parent first, so they are
// destroyed children first and all before the application. Sibling order is read by one helper
// that follows the links in both directions, so a test of the order also tests the back links.
struct TestShell : FXWindow {
    TestShell(FXApp* a, FXWindow* own, FXint x = 0, FXint y = 0, FXint w = 10, FXint h = 10)
        : FXWindow(a, own, 0, x, y, w, h) {}
};

// Inserting each window of the backward walk at the front turns that walk into forward order, so
// the two lists can be compared directly. A mismatch is recorded without stopping, and the caller
// still gets the forward order.
std::vector<FXWindow*> children(const FXWindow* w) {
    std::vector<FXWindow*> out;
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) out.push_back(c);
    std::vector<FXWindow*> back;
    for (FXWindow* c = w->getLast(); c; c = c->getPrev()) back.insert(back.begin(), c);
    EXPECT_EQ(out, back) << "the backward links agree";
    return out;
}

class WindowTree : public testing::Test {
protected:
    TestApp app{u"TestApp"};
    // Must stay below app: members are initialised in order of declaration, and this one asks app
    // for its root.
    FXWindow* root = app.getRootWindow();
};

TEST_F(WindowTree, ConstructorsSetTheLinksFlagsAndDefaults) {
    // Width 0 and height -3 are both below the smallest size, so each is raised to 1.
    TestShell shell(&app, nullptr, 5, 6, 0, -3);
    EXPECT_EQ(shell.getParent(), root);
    EXPECT_EQ(shell.getOwner(), nullptr);
    // Compare with the child's 0x64 further down: the two values differ only in the bit 0x800,
    // which the shell has and the child has not.
    EXPECT_EQ(shell.getFlags(), 0x864u);
    EXPECT_EQ(shell.getVisual(), app.getDefaultVisual());
    EXPECT_EQ(shell.getWidth(), 1) << "sizes below 1 are 1";
    EXPECT_EQ(shell.getHeight(), 1);
    EXPECT_EQ(shell.getX(), 5);
    EXPECT_EQ(shell.getBackColor(), app.getBaseColor());
    EXPECT_EQ(shell.getDefaultCursor(), app.getDefaultCursor(DEF_ARROW_CURSOR));
    EXPECT_EQ(shell.getDragCursor(), app.getDefaultCursor(DEF_ARROW_CURSOR));
    EXPECT_EQ(shell.getAccelTable(), nullptr);

    FXWindow child(&shell, LAYOUT_FILL_X | 0x40 | 0x1000, 1, 2, 30, 40);
    EXPECT_EQ(child.getParent(), &shell);
    // A window built from a parent reports that parent as its owner too, unlike a shell, whose
    // owner is passed separately and may be null.
    EXPECT_EQ(child.getOwner(), &shell);
    EXPECT_EQ(child.getFlags(), 0x64u);
    EXPECT_EQ(child.getVisual(), shell.getVisual());
    EXPECT_EQ(child.getLayoutHints(), LAYOUT_FILL_X) << "0x40 lies outside the hints";
    EXPECT_EQ(child.getShell(), &shell);
    EXPECT_EQ(child.getRoot(), root);

    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getKey(), 1u);
    EXPECT_EQ(root->getOptions(), LAYOUT_EXPLICIT);
    EXPECT_TRUE(root->doesSaveUnder());
    EXPECT_FALSE(shell.doesSaveUnder());
}

// Keys count from 1 but indices from 0, so c has key 3 and index 2. A window that is no child, the
// shell itself included, gives index -1, and an index outside 0 to 2 gives null.
TEST_F(WindowTree, ChildrenAreAppendedWithKeysCountingOnFromTheirPredecessor) {
    TestShell shell(&app, nullptr);
    FXWindow a(&shell), b(&shell), c(&shell);
    EXPECT_EQ(children(&shell), (std::vector<FXWindow*>{&a, &b, &c}));
    EXPECT_EQ(a.getKey(), 1u);
    EXPECT_EQ(b.getKey(), 2u);
    EXPECT_EQ(c.getKey(), 3u);
    EXPECT_EQ(shell.numChildren(), 3);
    EXPECT_EQ(shell.indexOfChild(&c), 2);
    EXPECT_EQ(shell.indexOfChild(nullptr), -1);
    EXPECT_EQ(shell.indexOfChild(&shell), -1);
    EXPECT_EQ(shell.childAtIndex(1), &b);
    EXPECT_EQ(shell.childAtIndex(3), nullptr);
    EXPECT_EQ(shell.childAtIndex(-1), nullptr);
}

TEST_F(WindowTree, RelinkingMovesAWindowAmongItsSiblings) {
    TestShell shell(&app, nullptr);
    FXWindow a(&shell), b(&shell), c(&shell);
    // The rows build on each other: every order starts from the one the row before left behind.
    // Row three takes a, b, c and puts a after c, giving b, c, a; row four then brings a back to
    // the front. Reordering or dropping a row changes what the later ones must expect.
    struct row {
        FXWindow* moved;
        bool before;
        FXWindow* sibling;
        std::vector<FXWindow*> order;
    } rows[] = {
        {&c, true, &a, {&c, &a, &b}},
        {&c, true, nullptr, {&a, &b, &c}},  // before none: the end
        {&a, false, &c, {&b, &c, &a}},
        {&a, false, nullptr, {&a, &b, &c}},  // after none: the front
        {&b, true, &b, {&a, &b, &c}},        // itself: nothing
    };
    for (const row& r : rows) {
        if (r.before)
            r.moved->linkBefore(r.sibling);
        else
            r.moved->linkAfter(r.sibling);
        EXPECT_EQ(children(&shell), r.order);
    }
    EXPECT_TRUE(shell.getFlags() & FLAG_DIRTY) << "relinking asks for a layout";
}

TEST_F(WindowTree, AncestryQueries) {
    TestShell shell(&app, nullptr), other(&app, nullptr);
    FXWindow child(&shell), grandchild(&child), cousin(&other);
    // containsChild counts the window itself, whereas isChildOf is strict: grandchild is no child
    // of itself. Both answer false for null.
    EXPECT_TRUE(shell.containsChild(&grandchild));
    EXPECT_TRUE(shell.containsChild(&shell));
    EXPECT_FALSE(shell.containsChild(&cousin));
    EXPECT_FALSE(shell.containsChild(nullptr));
    EXPECT_TRUE(grandchild.isChildOf(&shell));
    EXPECT_FALSE(grandchild.isChildOf(&grandchild));
    EXPECT_FALSE(grandchild.isChildOf(nullptr));
    // A window counts as its own ancestor here, so the answer is child itself. Windows under
    // different shells meet only at the root, and a single null argument also yields the root.
    EXPECT_EQ(FXWindow::commonAncestor(&grandchild, &child), &child);
    EXPECT_EQ(FXWindow::commonAncestor(&grandchild, &cousin), root);
    EXPECT_EQ(FXWindow::commonAncestor(&grandchild, nullptr), root);
    EXPECT_EQ(FXWindow::commonAncestor(nullptr, nullptr), nullptr);
    // A shell's shell is itself; a child of a child finds the shell above.
    TestShell owned(&app, &grandchild);
    // The search for the shell stops at the nearest one, owned, and does not go on through its
    // owner grandchild to the outer shell.
    FXWindow ownedChild(&owned);
    EXPECT_EQ(ownedChild.getShell(), &owned);
    EXPECT_EQ(owned.getOwner(), &grandchild);
}

TEST_F(WindowTree, TheChildAtAPointIsTheLastShownOneThere) {
    TestShell shell(&app, nullptr, 0, 0, 100, 50);
    // under covers x 10 to 39 and y 10 to 29, over covers x 20 to 49 and y 15 to 34, so (25, 20)
    // lies in both and the later sibling wins. hidden is last and fills the shell, but is not
    // shown; if it were counted, it would answer for every point inside.
    FXWindow under(&shell, 0, 10, 10, 30, 20), over(&shell, 0, 20, 15, 30, 20), hidden(&shell, 0, 0, 0, 100, 50);
    under.show();
    over.show();
    EXPECT_EQ(shell.getChildAt(25, 20), &over);
    EXPECT_EQ(shell.getChildAt(12, 12), &under);
    EXPECT_EQ(shell.getChildAt(90, 40), nullptr);
    EXPECT_EQ(shell.getChildAt(100, 0), nullptr) << "outside the window";
    EXPECT_EQ(shell.getChildAt(-1, 0), nullptr);
    over.hide();
    EXPECT_EQ(shell.getChildAt(25, 20), &under);
}

TEST_F(WindowTree, ADeletedWindowLeavesTheTreeAndTheApplicationsRoles) {
    TestShell shell(&app, nullptr);
    FXWindow a(&shell);
    // On the heap, unlike its siblings, so that it can be deleted in the middle of the test while
    // a and c live on and must be linked to each other.
    FXWindow* b = new FXWindow(&shell);
    FXWindow c(&shell);
    b->setAccelTable(new FXAccelTable);
    // The role is set directly. Deleting b has to clear it, or the application would keep a
    // pointer to freed memory.
    app.activeWindow = b;
    delete b;
    EXPECT_EQ(children(&shell), (std::vector<FXWindow*>{&a, &c}));
    EXPECT_EQ(app.getActiveWindow(), nullptr);
    EXPECT_TRUE(shell.getFlags() & FLAG_DIRTY);
}

TEST_F(WindowTree, ResizeLaysOutOnlyAWindowWiderThanOnePixel) {
    TestShell shell(&app, nullptr);
    FXWindow w(&shell);
    // The height is 5 in both calls, so the width alone decides: at 1 the window stays dirty, at 2
    // the layout runs and clears the flag.
    w.resize(1, 5);
    EXPECT_EQ(w.getWidth(), 1);
    EXPECT_EQ(w.getHeight(), 5);
    EXPECT_TRUE(w.getFlags() & FLAG_DIRTY);
    w.resize(2, 5);
    EXPECT_FALSE(w.getFlags() & FLAG_DIRTY);
}

}  // namespace
