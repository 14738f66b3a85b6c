// The directory tree over a file browser on a real temporary tree: lazy
// listing counted by a wrapping directory, the background refresh one item
// per loop pass, rebuilds that reopen what was open, selecting and
// following, links, the right button, F5, file-change notices and the
// comparison with the disk, what destroy hands back, and what a person sees.
#include "files/posix/posix_dir.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"
#include "views/FXQDirTreeList.h"
#include "views/FXQFileNotice.h"
#include "views/tests/counting_dir.h"
#include "views/tests/text_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using tktest::headless_app;
using tktest::headless_options;

namespace {

// The text the tree shows for an item, including what the browser's getDisplayName adds. A null
// item gives "none", so a missing row fails a comparison instead of crashing the test.
std::string label(const FXTreeItem* item) { return item ? bytes(item->getText()) : "none"; }

// The name from the file item behind the row, not its label, so a display suffix set on the
// browser does not change it. A null item, a row of another class and a row without a file item
// all give "none".
std::string ownName(const FXTreeItem* item) {
    auto* d = dynamic_cast<const FXQDirTreeItem*>(item);
    return d && d->getFileItem() ? bytes(d->getFileItem()->ownName()) : "none";
}

// Collects the names of the direct children in the order the tree holds them, so comparing the
// result checks the sorting as well. A null item gives an empty list, just as an item without
// children does.
std::vector<std::string> children(const FXTreeItem* item) {
    std::vector<std::string> out;
    for (const FXTreeItem* c = item ? item->getFirst() : nullptr; c; c = c->getNext()) out.push_back(ownName(c));
    return out;
}

// Searches one level by file name and returns the first match, or null when the name is absent or
// the parent is null. A rebuild replaces the items, so a pointer got here has to be looked up
// again afterwards.
FXQDirTreeItem* child(const FXTreeItem* parent, const std::string& name) {
    for (FXTreeItem* c = parent ? parent->getFirst() : nullptr; c; c = c->getNext())
        if (ownName(c) == name) return dynamic_cast<FXQDirTreeItem*>(c);
    return nullptr;
}

// A 16 x 16 picture with alpha: a folder (its front flap lighter when
// open), or a red mark in the lower left corner for overlays.
enum class picture { folder, open_folder, mark };
// Returns four bytes per pixel, row by row. The buffer starts as zeros, so whatever is not painted
// stays fully transparent.
std::vector<FXuchar> draw_picture(picture kind) {
    std::vector<FXuchar> px(16 * 16 * 4, 0);
    // Paints one opaque pixel without checking bounds: x and y must lie in 0 to 15. Pixel (7, 10)
    // starts at byte (10 * 16 + 7) * 4 = 668.
    auto put = [&](int x, int y, FXuchar r, FXuchar g, FXuchar b) {
        FXuchar* p = &px[size_t(y * 16 + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    // The mark covers x 0 to 5 and y 10 to 15 and leaves the rest transparent, so the folder
    // beneath shows beside it. The screen test relies on this: it expects red at (2, 12) and
    // folder colour at (10, 12).
    if (kind == picture::mark) {
        for (int y = 10; y < 16; ++y)
            for (int x = 0; x < 6; ++x) put(x, y, 220, 0, 0);
        return px;
    }
    // The folder's tab, drawn one row above the body, which spans x 1 to 14 and y 3 to 13.
    for (int x = 1; x < 7; ++x) put(x, 2, 128, 96, 0);
    for (int y = 3; y < 14; ++y)
        for (int x = 1; x < 15; ++x) {
            // The edge is tested before the flap, so the outline stays dark in both folder
            // pictures and the light flap fills rows 7 to 12. Pixel (7, 10) therefore tells open
            // from closed, while (7, 5) has the same colour in both.
            const bool edge = y == 3 || y == 13 || x == 1 || x == 14;
            const bool flap = kind == picture::open_folder && y >= 7;
            if (edge)
                put(x, y, 128, 96, 0);
            else if (flap)
                put(x, y, 255, 236, 140);
            else
                put(x, y, 240, 192, 0);
        }
    return px;
}

// A browser that hands out numbered watch handles and records their
// return, can answer the item menu, shows folder icons and an overlay when
// given them, and notes whether listing ran under the wait cursor.
class test_browser : public FXQFileBrowser {
public:
    test_browser(i_dir* root, FXApp* app) : FXQFileBrowser(root, app) {}

    // Handles in the order they were given out and in the order they came back. The two orders may
    // differ, so a test that compares the lists sorts them first.
    std::vector<void*> started, stopped;
    struct menu_call {
        std::string name;
        FXWindow* window;
        FXint x, y;
    };
    std::vector<menu_call> menus;
    FXbool menuAnswer = FALSE;
    FXIcon* folder = nullptr;
    FXIcon* openFolder = nullptr;
    FXIcon* overlay = nullptr;
    std::string overlayFor;
    FXWString suffix;
    // The highest wait count seen while an entry was being judged. Keeping the maximum lets a test
    // read it after the wait cursor has ended, when the count itself is back to zero.
    FXuint waitWhileListing = 0;

    // Builds the handle from the number already given out: 0x1000, then 0x1001 and so on. Handles
    // are thus distinct and not null, which lets a test tell a handle returned twice from two
    // handles returned once. They point at nothing and must not be dereferenced.
    void* startWatch(FXQFileBrowserItem*) override {
        void* handle = reinterpret_cast<void*>(std::uintptr_t(0x1000 + started.size()));
        started.push_back(handle);
        return handle;
    }
    void stopWatch(void* handle) override { stopped.push_back(handle); }
    // Notes the call before answering, so refused menus are recorded as well. The name is copied
    // into the record and stays readable after the item is gone.
    FXbool onItemMenu(FXQFileBrowserItem* item, FXWindow* window, FXint x, FXint y) override {
        menus.push_back({bytes(item->ownName()), window, x, y});
        return menuAnswer;
    }
    FXIcon* getIcon(FXQFileBrowserItem* item) override {
        return folder && item->isContainer() ? folder : FXQFileBrowser::getIcon(item);
    }
    FXIcon* getOpenIcon(FXQFileBrowserItem* item) override {
        return openFolder && item->isContainer() ? openFolder : FXQFileBrowser::getOpenIcon(item);
    }
    // Counts the questions, not the overlays found. The large-directory test uses it as a count of
    // refreshed items, since it expects exactly one question for each of them.
    int overlaysAsked = 0;
    FXIcon* getOverlayIcon(FXQFileBrowserItem* item) override {
        ++overlaysAsked;
        return overlay && bytes(item->ownName()) == overlayFor ? overlay : nullptr;
    }
    // The suffix is read at the moment of the call, so a row keeps the suffix that was set when
    // its label was last made. Tests change the suffix between steps to see which rows were
    // refreshed in which step.
    FXWString getDisplayName(FXQFileBrowserItem* item) override {
        return FXQFileBrowser::getDisplayName(item) + suffix;
    }
    // Serves as the hook into a listing, as entries are filtered here while it runs. The answer
    // itself is left to the base class; with another kind of application the count is simply not
    // taken.
    FXbool isVisible(i_dir* dir, i_dir::iterator* entry) override {
        if (auto* app = dynamic_cast<tktest::HeadlessApp*>(getApp()))
            waitWhileListing = std::max(waitWhileListing, app->getWaitCount());
        return FXQFileBrowser::isVisible(dir, entry);
    }
};

// The tree with its queues and watch list in view.
class probe_tree : public FXQDirTreeList {
public:
    using FXQDirTreeList::FXQDirTreeList;
    using FXQDirTreeList::refreshQueue;
    using FXQDirTreeList::scanQueue;
    using FXQDirTreeList::watches;
    // True while either chore is still registered. A queue can be inspected on its own, but a test
    // that destroys the tree also has to know that no chore is left to call back into it.
    FXbool hasChores() const { return refreshChore || scanChore; }
};

// A notice record over file items of the tree's own directories.
struct notice {
    std::unique_ptr<FXQFileBrowserItem> item, newItem;
    FXQFileNotice record;
};

class DirTree : public testing::Test {
protected:
    explicit DirTree(bool shippedFont = false) : h(options(shippedFont)), shell(&h.app(), 0, 0, 0, 320, 240) {}

    // Static because it runs in the constructor's initializer list, before h exists. The font is
    // chosen here, so the choice is made before the application is built from the returned
    // options.
    static headless_options options(bool shippedFont) {
        if (shippedFont)
            tktest::use_shipped_font();
        else
            tktest::use_test_font();
        headless_options o;
        o.layout = "16";
        return o;
    }

    void SetUp() override {
        // Parents stand before their children in the list, because mkdir makes one level at a
        // time. The names also test sorting: "Zeta" comes before "empty" in byte order, as capital
        // letters precede small ones.
        for (const char* d : {"sub", "sub/deep", "sub/deep/deeper", "empty", ".hidden", "Zeta"}) ::mkdir(t.file(d).c_str(), 0755);
        for (const char* f : {"sub/f1", "sub/f2", "sub/deep/a.txt", "notes.txt", ".hidden/x", "Zeta/z"})
            touch(t.file(f), f);
        // Both links are relative to the temporary directory. One leads to a directory that the
        // tree also shows as an item of its own; the other leads to a name that does not exist.
        ASSERT_EQ(::symlink("sub", t.file("link-sub").c_str()), 0);
        ASSERT_EQ(::symlink("missing", t.file("dangling").c_str()), 0);
        // The wrapper takes ownership of the posix_dir, and the directories opened through it
        // share the same counter and log. Both belong to the fixture and must outlive all of them.
        root = std::make_unique<counting_dir>(new posix_dir(t.path()), &calls, &log);
        browser = std::make_unique<test_browser>(root.get(), &h.app());
    }

    // Runs before the members are destroyed, so the tree goes while its browser and shell still
    // exist. Tests that delete the tree themselves set the pointer to null, which keeps it from
    // being deleted twice.
    void TearDown() override {
        if (tree) {
            tree->destroy();
            delete tree;
            tree = nullptr;
        }
    }

    // A tree on the shell, brought up and attached; its first update (every
    // change bit, as for every new window) builds the root. Without a
    // selection mode it selects as a list does by default.
    probe_tree* make(FXuint opts, FXint height = 200, FXint x = 0, FXint y = 0, bool update = true) {
        // make(0) thus gives an extended-selection tree, while make(TREELIST_BROWSESELECT) keeps
        // the mode that was asked for.
        if (!(opts & TREELIST_SELECTMODE_MASK)) opts |= TREELIST_EXTENDEDSELECT;
        // Overwrites the pointer without deleting an earlier tree, so a test that makes several
        // must delete each one before the next. LAYOUT_EXPLICIT keeps the given position and size,
        // on which the tests that compute pixel positions depend.
        tree = new probe_tree(&shell, browser.get(), opts | LAYOUT_EXPLICIT, x, y, 220, height);
        tktest::bring_up(shell);
        h.app().setFocusWindow(&shell);
        tree->setFocus();
        if (update) settle();
        return tree;
    }

    // Delivers the change bits the browser sent, through the update walk.
    void settle() {
        // Runs the updates but not the queued chores: after the first settle() of a plain tree the
        // root and its three children still wait in refreshQueue. Use pass() or drain() to get the
        // refreshes done.
        h.app().refresh();
        h.finish_walk();
    }

    // Input, repaints and update walks first, then one pass of the event
    // loop, which runs the first chore waiting.
    void pass() {
        h.run_until_idle();
        GrEvent ev;
        // FALSE asks not to wait for an event, so a pass with nothing to do returns at once
        // instead of blocking the test.
        if (h.app().getNextEvent(ev, FALSE)) h.app().dispatchEvent(ev);
    }

    // Passes until neither refreshes nor comparisons wait.
    void drain() {
        // The bound turns a queue that never empties into a failed assertion instead of a hang. It
        // must stay well above the longest queue in use, about a thousand items at one item per
        // pass. A failed assertion here leaves drain() but not the calling test.
        for (int i = 0; i < 100000 && (!tree->refreshQueue.empty() || !tree->scanQueue.empty()); ++i) pass();
        ASSERT_TRUE(tree->refreshQueue.empty() && tree->scanQueue.empty());
    }

    // How often the directory whose path ends in suffix was listed.
    int listings(const std::string& suffix) const {
        // Compares the ends of the paths, and directory paths end in a slash. So "/sub/" counts
        // the listings of sub alone, while "/" matches every directory and gives the total.
        int n = 0;
        for (const std::u16string& p : listed) {
            std::string s = bytes(FXWString(p.c_str()));
            if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) ++n;
        }
        return n;
    }

    // Opening raises the call counter but adds nothing to the listing log, since that is written
    // in entries(). Tests can use this helper without disturbing what listings() reports. The
    // caller owns the result.
    std::unique_ptr<i_dir> open(const char16_t* path) { return std::unique_ptr<i_dir>(root->open_dir(path)); }

    // A file item of name in the directory at path (relative to the root).
    std::unique_ptr<FXQFileBrowserItem> entry(const char16_t* path, const char16_t* name) {
        // The opened directory is closed when this returns, while the item is used afterwards. The
        // name need not exist on disk: tests pass names not made yet and names already deleted.
        std::unique_ptr<i_dir> dir = open(path);
        return std::make_unique<FXQFileBrowserItem>(dir.get(), FXWString(name));
    }

    // The item of a directory itself.
    std::unique_ptr<FXQFileBrowserItem> directory(const char16_t* path) {
        // Built without a name, so the item stands for the directory and not for an entry within
        // it. Notices about a directory's contents or its closing carry such an item.
        std::unique_ptr<i_dir> dir = open(path);
        return std::make_unique<FXQFileBrowserItem>(dir.get());
    }

    void send(FXint code, std::unique_ptr<FXQFileBrowserItem> item,
              std::unique_ptr<FXQFileBrowserItem> newItem = nullptr) {
        // The record and both items live only until this function returns. The views are therefore
        // told directly, and whoever receives the notice must not keep the pointers. A null item
        // is passed on as null, which one test uses to ask for the whole tree.
        FXQFileNotice record;
        record.code = code;
        record.item = item.get();
        record.newItem = newItem.get();
        browser->notifyViews(SEL_COMMAND, &record);
    }

    FXQDirTreeItem* top() const { return tree->getRootItem(); }
    // Looks the item up anew on each call, so it stays right across rebuilds, where a stored
    // pointer would refer to an item of the old tree. Before the first update there is no root and
    // the result is null.
    FXQDirTreeItem* sub() const { return child(top(), "sub"); }

    // The root filled by the first update, and sub open.
    void openSub(FXuint opts = 0) {
        // The root's children exist as soon as make() returns, because it delivers the first
        // update. The assertion ends only this helper, so the calling test goes on even if sub is
        // missing.
        make(opts);
        ASSERT_NE(sub(), nullptr);
        tree->expandTree(sub(), TRUE);
    }

    // The order of these members matters, as they are destroyed from last to first: the browser
    // goes before the shell and the application, then the directory it reads, then the log and
    // counter that directory writes to, and the files on disk last.
    testsupport::temp_dir t;
    int calls = 0;
    dir_log log;
    // An alias for the list within log, so it must be declared after log. Clearing it resets the
    // counts for the next step of a test.
    std::vector<std::u16string>& listed = log.listed;
    std::unique_ptr<counting_dir> root;
    headless_app h;
    FXShell shell;
    std::unique_ptr<test_browser> browser;
    probe_tree* tree = nullptr;
};

// Follows one directory through opening, closing without and with notice, and reopening. The
// listing log shows at which of these steps the disk was really read.
TEST_F(DirTree, DirectoriesAreListedOnlyWhenOpened) {
    make(0, 200, 0, 0, false);
    EXPECT_EQ(tree->getRootItem(), nullptr) << "nothing before the first update";
    EXPECT_EQ(tree->findItem(entry(u".", u"sub").get()), nullptr);
    EXPECT_TRUE(listed.empty());
    settle();
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(tree->getFirstItem(), top());
    EXPECT_TRUE(top()->isExpanded());
    EXPECT_EQ(children(top()), (std::vector<std::string>{"Zeta", "empty", "sub"}))
        << "containers only, in byte order, hidden entries left out";
    ASSERT_EQ(listed.size(), 1u) << "only the root was listed";
    EXPECT_EQ(listings("/"), 1);

    tree->expandTree(sub(), TRUE);
    EXPECT_EQ(listings("/sub/"), 1);
    EXPECT_TRUE(sub()->isExpanded());
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"deep"}));
    // The watch belongs to the open state: it appears with the opening, and a close with notice
    // hands it back further down.
    EXPECT_NE(sub()->getWatch(), nullptr);
    EXPECT_GT(browser->waitWhileListing, 0u) << "an opening lists under the wait cursor";

    // Closed without notice the children stay: opening lists nothing again
    // but marks, watches and sorts.
    tree->collapseTree(sub(), FALSE);
    ASSERT_FALSE(sub()->isExpanded());
    tree->expandTree(sub(), TRUE);
    EXPECT_EQ(listings("/sub/"), 1);
    EXPECT_TRUE(sub()->isExpanded());
    // The root and sub hold one watch each. Reopening sub while its old watch still stands must
    // not leave a second one in the list.
    EXPECT_EQ(tree->watches.size(), 2u);

    // Closed with notice the children go, and the next opening lists anew.
    tree->collapseTree(sub(), TRUE);
    EXPECT_EQ(sub()->getFirst(), nullptr);
    EXPECT_EQ(sub()->getWatch(), nullptr);
    EXPECT_EQ(browser->stopped.size(), 1u);
    tree->expandTree(sub(), TRUE);
    EXPECT_EQ(listings("/sub/"), 2);

    FXQDirTreeItem* empty = child(top(), "empty");
    // No pass has run yet, so the box has not been checked against the disk. The opening that
    // follows reads the directory, finds nothing to show, and takes back both the box and the open
    // state.
    ASSERT_TRUE(empty->hasItems()) << "a container shows the box at once";
    tree->expandTree(empty, TRUE);
    EXPECT_FALSE(empty->isExpanded());
    EXPECT_FALSE(empty->hasItems()) << "an empty directory loses its box";
    EXPECT_EQ(empty->getWatch(), nullptr);
}

// With files shown, containers still come first and the rest follows in byte order: "dangling",
// "link-sub", "notes.txt". A link to a directory sorts among the files, and without the files
// option it is left out altogether.
TEST_F(DirTree, OptionsDecideWhatAFilledDirectoryLists) {
    struct {
        FXuint opts;
        std::vector<std::string> root;
    } cases[] = {
        {0, {"Zeta", "empty", "sub"}},
        {DIRTREE_SHOWHIDDEN, {".hidden", "Zeta", "empty", "sub"}},
        {DIRTREE_SHOWFILES, {"Zeta", "empty", "sub", "dangling", "link-sub", "notes.txt"}},
        {DIRTREE_SHOWFILES | DIRTREE_SHOWHIDDEN, {".hidden", "Zeta", "empty", "sub", "dangling", "link-sub", "notes.txt"}},
    };
    for (const auto& c : cases) {
        make(c.opts);
        EXPECT_EQ(children(top()), c.root) << std::hex << c.opts;
        // The next round overwrites the pointer, so this tree has to go first. Setting it to null
        // keeps TearDown from deleting the last one again.
        tree->destroy();
        delete tree;
        tree = nullptr;
    }
}

TEST_F(DirTree, ALargeDirectoryShowsAtOnceAndIsRefreshedOneItemPerPass) {
    ::mkdir(t.file("many").c_str(), 0755);
    for (int i = 0; i < 1000; ++i) touch(t.file("many/e" + std::to_string(i)));
    make(DIRTREE_SHOWFILES);
    // Empties the queue of the root's own children first. The size checked after the opening then
    // counts the entries of "many" alone.
    drain();
    FXQDirTreeItem* many = child(top(), "many");
    ASSERT_NE(many, nullptr);
    listed.clear();
    tree->expandTree(many, TRUE);
    EXPECT_EQ(many->getNumChildren(), 1000) << "every entry at once";
    EXPECT_EQ(listings("/many/"), 1);
    EXPECT_EQ(tree->refreshQueue.size(), 1000u);
    FXQDirTreeItem* first = dynamic_cast<FXQDirTreeItem*>(many->getFirst());
    EXPECT_EQ(label(first), "e0");
    EXPECT_FALSE(first->hasItems());
    // One item per pass; a changed label shows which.
    browser->suffix = u"+";
    browser->overlaysAsked = 0;
    // Fifty passes refresh fifty items, which leaves 1000 - 50 = 950 waiting. If a pass took more
    // than one item, both this size and the number of marked labels at the end would be off.
    for (int i = 0; i < 50; ++i) pass();
    EXPECT_EQ(tree->refreshQueue.size(), 950u);
    // The rest keep their labels (and widths, so no relayout per item).
    browser->suffix = u"";
    drain();
    // The counter was reset after the opening, so it covers the 50 items refreshed with the suffix
    // and the 950 refreshed without it. A larger number would mean that some item was queued or
    // refreshed twice.
    EXPECT_EQ(browser->overlaysAsked, 1000) << "every item refreshed once";
    int marked = 0;
    for (FXTreeItem* c = many->getFirst(); c; c = c->getNext()) marked += label(c) == ownName(c) + "+";
    EXPECT_EQ(marked, 50);
}

TEST_F(DirTree, NewItemsShowTheMarkAndIconsAtOnceAndTheRefreshCorrectsThem) {
    std::vector<FXuchar> closedPx = draw_picture(picture::folder), openPx = draw_picture(picture::open_folder);
    FXIcon folder(&h.app(), closedPx.data(), 0, IMAGE_ALPHA, 16, 16), open(&h.app(), openPx.data(), 0, IMAGE_ALPHA, 16, 16);
    browser->folder = &folder;
    browser->openFolder = &open;
    make(0);
    FXQDirTreeItem* empty = child(top(), "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->hasItems());
    EXPECT_EQ(empty->getClosedIcon(), &folder);
    EXPECT_EQ(empty->getOpenIcon(), &open);
    browser->suffix = u" *";
    // The root comes first in the queue, then its children in listing order.
    std::vector<FXQDirTreeItem*> queued(tree->refreshQueue.begin(), tree->refreshQueue.end());
    // The root, "Zeta", "empty" and "sub". The queue is copied because passes shorten it, while
    // the items themselves stay valid as nothing rebuilds the tree in this loop.
    ASSERT_EQ(queued.size(), 4u);
    for (size_t i = 0; i < queued.size(); ++i) {
        pass();
        // After pass i exactly the items 0 to i carry the suffix. With i = 1 that is the root and
        // "Zeta", while "empty" and "sub" still show their old labels. This checks the order as
        // well as the pace.
        for (size_t j = 0; j < queued.size(); ++j)
            EXPECT_EQ(label(queued[j]) == ownName(queued[j]) + " *", j <= i) << i << " " << ownName(queued[j]);
    }
    EXPECT_TRUE(tree->refreshQueue.empty());
    EXPECT_FALSE(empty->hasItems()) << "nothing visible inside";
    EXPECT_TRUE(sub()->hasItems());
    // Zeta holds just the file z. This tree lists no files, yet z keeps the box on Zeta until the
    // text filter hides it.
    EXPECT_TRUE(child(top(), "Zeta")->hasItems()) << "a file the filter shows counts";
    browser->addFilters(u"Text (*.txt)");
    settle();
    drain();
    EXPECT_FALSE(child(top(), "Zeta")->hasItems()) << "z is filtered out";
}

// Changing the filters makes the tree build new items. What the user had set up must be carried
// over from the old items by directory, and directories that were closed must not be read.
TEST_F(DirTree, ARebuildReopensWhatWasOpenWithItsIconsAndMarks) {
    openSub();
    FXQDirTreeItem* deep = child(sub(), "deep");
    tree->expandTree(deep, TRUE);
    tree->expandTree(child(top(), "Zeta"), TRUE);
    tree->collapseTree(child(top(), "Zeta"), TRUE);
    // FALSE selects without notice, so the browser's current item is not moved. The selection
    // found after the rebuild must then come from the old tree and not from following the browser.
    tree->selectItem(deep, FALSE);
    drain();
    FXIcon marker(&h.app(), nullptr, 0, 0, 4, 4);
    // Set by hand on the item and unknown to the browser. It can reach the new item only by being
    // copied from the old one.
    deep->setClosedIcon(&marker);
    const size_t watchesBefore = browser->started.size();
    // The root, sub and deep. Zeta was opened too but has nothing this tree lists, so it took no
    // watch.
    ASSERT_EQ(watchesBefore, 3u);
    FXTreeItem* oldRoot = top();
    listed.clear();

    browser->addFilters(u"All (*)");
    settle();
    // The old root is kept for comparing addresses only; after the rebuild it must not be
    // dereferenced.
    ASSERT_NE(top(), oldRoot);
    EXPECT_EQ(tree->getFirstItem(), top());
    EXPECT_EQ(tree->getLastItem(), top());
    ASSERT_NE(sub(), nullptr);
    EXPECT_TRUE(sub()->isExpanded());
    deep = child(sub(), "deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->isExpanded());
    EXPECT_TRUE(deep->isSelected());
    EXPECT_EQ(deep->getClosedIcon(), &marker);
    EXPECT_FALSE(child(top(), "Zeta")->isExpanded());
    EXPECT_EQ(listed.size(), 3u) << "the root, sub and deep only";
    // Three watches came back and three new ones were started, so the watch list has the same
    // length as before but holds other handles.
    EXPECT_EQ(browser->stopped.size(), 3u) << "the old tree's watches went with it";
    EXPECT_EQ(tree->watches.size(), 3u);

    // A directory deleted in between is not reopened, and nothing else is.
    ::unlink(t.file("sub/deep/a.txt").c_str());
    ::rmdir(t.file("sub/deep/deeper").c_str());
    ::rmdir(t.file("sub/deep").c_str());
    ::mkdir(t.file("sub/kept").c_str(), 0755);
    ::mkdir(t.file("sub/kept/inside").c_str(), 0755);
    listed.clear();
    browser->addFilters(u"Other (*)");
    ASSERT_TRUE(browser->setCurrentFilter(1));
    settle();
    EXPECT_TRUE(sub()->isExpanded());
    EXPECT_EQ(children(sub()), std::vector<std::string>{"kept"});
    // "kept" has a directory inside and now stands where deep was, yet stays closed: the open
    // state belongs to the directory, not to a position among the children. Hence just two
    // listings, the root and sub.
    EXPECT_FALSE(child(sub(), "kept")->isExpanded());
    EXPECT_EQ(listed.size(), 2u);
    drain();
}

TEST_F(DirTree, SelectingMakesTheEntryCurrentAndCarriesATypedName) {
    openSub();
    FXQDirTreeItem* deep = child(sub(), "deep");
    tree->selectItem(sub(), TRUE);
    ASSERT_NE(browser->getCurrentItem(), nullptr);
    EXPECT_TRUE(browser->getCurrentItem()->equals(*sub()->getFileItem()));
    EXPECT_EQ(bytes(FXWString(browser->getCurrentDirectory(FALSE)->path())), t.path() + "/sub/");

    // Selecting a directory normally makes that directory current. A typed name is carried into it
    // instead, so "report" becomes "sub/deep/report". It is not carried without the TYPED flag,
    // nor in the third case, where the name is that of an existing directory.
    struct {
        const char16_t* typed;
        FXuint flags;
        const char* current;  // the browser's current item's path afterwards
        bool typedAfter;
    } cases[] = {
        {u"report", FXQFileBrowserItem::TYPED, "/sub/deep/report", true},
        {u"report", 0, "/sub/deep/", false},
        {u"empty", FXQFileBrowserItem::TYPED, "/sub/deep/", false},
    };
    for (const auto& c : cases) {
        // The previous round left deep selected. Clearing that without notice makes the selection
        // below a real change, one that is reported to the browser.
        tree->killSelection(FALSE);
        std::unique_ptr<FXQFileBrowserItem> typed = entry(u".", c.typed);
        typed->setFlags(c.flags);
        browser->setCurrentItem(typed.get(), FALSE);
        tree->selectItem(deep, TRUE);
        FXQFileBrowserItem* now = browser->getCurrentItem();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(bytes(now->getPath()), t.path() + c.current) << bytes(FXWString(c.typed));
        EXPECT_EQ((now->getFlags() & FXQFileBrowserItem::TYPED) != 0, c.typedAfter) << bytes(FXWString(c.typed));
    }
}

// With extended or multiple selection a deselected item leaves the browser without a current item.
// In single and browse selection the browser keeps the item it had.
TEST_F(DirTree, DeselectingReachesTheBrowserUnlessOneItemAtMostIsSelected) {
    struct {
        FXuint mode;
        bool cleared;
    } cases[] = {
        {TREELIST_EXTENDEDSELECT, true},
        {TREELIST_MULTIPLESELECT, true},
        {TREELIST_SINGLESELECT, false},
        {TREELIST_BROWSESELECT, false},
    };
    for (const auto& c : cases) {
        openSub(c.mode);
        // The messages are sent straight to the tree's handler, which tests its reaction apart
        // from the mouse and keyboard handling that would normally cause them.
        tree->handle(tree, FXSEL(SEL_SELECTED, 0), sub());
        ASSERT_NE(browser->getCurrentItem(), nullptr);
        tree->handle(tree, FXSEL(SEL_DESELECTED, 0), sub());
        EXPECT_EQ(browser->getCurrentItem() == nullptr, c.cleared) << std::hex << c.mode;
        tree->destroy();
        delete tree;
        tree = nullptr;
    }
}

TEST_F(DirTree, TheTreeFollowsTheBrowsersCurrentItem) {
    // Only 60 pixels high, while a.txt ends up as the seventh row, below the root, Zeta, empty,
    // sub, deep and deeper. Nothing below the root is open yet, so following must open sub and
    // deep on the way.
    make(DIRTREE_SHOWFILES | TREELIST_BROWSESELECT, 60);
    std::unique_ptr<FXQFileBrowserItem> a = entry(u"sub/deep", u"a.txt");
    browser->setCurrentItem(a.get(), TRUE);
    settle();
    ASSERT_NE(sub(), nullptr);
    FXQDirTreeItem* deep = child(sub(), "deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(sub()->isExpanded());
    EXPECT_TRUE(deep->isExpanded());
    FXQDirTreeItem* row = child(deep, "a.txt");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tree->getCurrentItem(), row);
    EXPECT_TRUE(row->isSelected());
    // Row positions are brought up to date by the layout. getY() is the place in the content and
    // getYPosition() the scroll offset, so their sum is the place in the window that the next two
    // checks compare with its height.
    tree->layout();
    EXPECT_GT(row->getY() + tree->getYPosition(), 0) << "scrolled into view";
    EXPECT_LE(row->getY() + tree->getYPosition() + row->getHeight(tree), tree->getViewportHeight());

    // A name not made yet selects its directory.
    std::unique_ptr<FXQFileBrowserItem> fresh = entry(u"sub", u"new.txt");
    browser->setCurrentItem(fresh.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), sub());

    // An unreachable item changes nothing.
    std::unique_ptr<FXQFileBrowserItem> far = entry(u"sub/deep", u"a.txt");
    far->setFlags(FXQFileBrowserItem::UNREACHABLE);
    browser->setCurrentItem(far.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), sub());

    // A followed container is opened.
    tree->collapseTree(deep, TRUE);
    // The item is deep itself, not something inside it. Its children were dropped by the collapse
    // above, so following has to list it again before it can be open.
    std::unique_ptr<FXQFileBrowserItem> there = entry(u"sub", u"deep");
    browser->setCurrentItem(there.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), deep);
    EXPECT_TRUE(deep->isExpanded());
    EXPECT_EQ(children(deep), (std::vector<std::string>{"deeper", "a.txt"}));

    // An entry the tree does not list is not followed.
    std::unique_ptr<FXQFileBrowserItem> hidden = entry(u".", u".hidden");
    browser->setCurrentItem(hidden.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), deep);
}

TEST_F(DirTree, ADirectoryThatNeedsALoginIsNeitherOpenedNorFollowedInto) {
    make(TREELIST_BROWSESELECT);
    const std::string locked = t.path() + "/sub/";
    // Widens the path byte by byte, which is right as long as the temporary path is plain ASCII.
    // The text must match the directory's path exactly, with the closing slash, or the listing is
    // not refused.
    log.locked.assign(locked.begin(), locked.end());
    // The refused listing returns no iterator and sets an error. The tree must treat this like an
    // opening that failed: the directory stays closed and loses its box.
    tree->expandTree(sub(), TRUE);
    EXPECT_FALSE(sub()->isExpanded());
    EXPECT_FALSE(sub()->hasItems());

    FXTreeItem* before = tree->getCurrentItem();
    std::unique_ptr<FXQFileBrowserItem> fresh = entry(u"sub", u"new.txt");
    browser->setCurrentItem(fresh.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), before) << "a new name behind a login selects nothing";
    // An error left on the directory could be taken for the result of a later call, so the tree
    // has to reset it after reading it.
    EXPECT_EQ(sub()->getFileItem()->getLocation()->error, 0u) << "the error read is cleared";

    // With the lock gone the same kind of notice works, which shows that the earlier refusal left
    // no lasting mark on the item.
    log.locked.clear();
    std::unique_ptr<FXQFileBrowserItem> other = entry(u"sub", u"other.txt");
    browser->setCurrentItem(other.get(), TRUE);
    settle();
    EXPECT_EQ(tree->getCurrentItem(), sub());
}

TEST_F(DirTree, ALinkOpensItsTargetsItemAndADanglingLinkStaysClosed) {
    make(DIRTREE_SHOWFILES);
    // Stands in for the application: it records the type and pointer of whatever the tree passes
    // on and reports it as handled.
    struct answering : FXObject {
        std::vector<std::pair<FXuint, void*>> got;
        FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
            got.push_back({FXSELTYPE(sel), ptr});
            return 1;
        }
    } target;
    tree->setTarget(&target);
    FXQDirTreeItem* link = child(top(), "link-sub");
    FXQDirTreeItem* dangling = child(top(), "dangling");
    ASSERT_TRUE(link && dangling);
    EXPECT_TRUE(link->isExpandable());
    EXPECT_FALSE(dangling->isExpandable());
    EXPECT_FALSE(child(top(), "notes.txt")->isExpandable());

    target.got.clear();
    // Opening the link makes sub current and opens that item instead, so the directory is not
    // shown twice. The link's own row stays closed.
    EXPECT_EQ(tree->handle(tree, FXSEL(SEL_EXPANDED, 0), link), 1);
    EXPECT_FALSE(link->isExpanded());
    EXPECT_EQ(tree->getCurrentItem(), sub());
    EXPECT_TRUE(sub()->isExpanded());
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].second, sub()) << "the target hears of the item that was opened";

    target.got.clear();
    // The answering target returns 1 for anything it gets. A result of 0 together with an empty
    // record shows that the failed opening was not passed on.
    EXPECT_EQ(tree->handle(tree, FXSEL(SEL_EXPANDED, 0), dangling), 0);
    EXPECT_FALSE(dangling->isExpanded());
    EXPECT_TRUE(target.got.empty());
    EXPECT_EQ(h.app().getWaitCount(), 0u) << "the wait cursor ended";
    // The target is a local object and ends with this test, before TearDown destroys the tree.
    // Without this the tree would keep a pointer to it.
    tree->setTarget(nullptr);
}

TEST_F(DirTree, TheRightButtonSelectsAsTheLeftAndAsksForTheItemMenu) {
    make(TREELIST_SINGLESELECT);
    struct recording : FXObject {
        std::vector<FXuint> types;
        FXint onDefault(FXObject*, FXSelector sel, void*) override {
            types.push_back(FXSELTYPE(sel));
            return 0;
        }
    } target;
    tree->setTarget(&target);
    // Lets layout and painting finish first, as the row positions read below are valid only after
    // that.
    h.run_until_idle();
    FXQDirTreeItem* empty = child(top(), "empty");
    ASSERT_NE(empty, nullptr);
    // The middle of the row in window coordinates: its place in the content, plus the scroll
    // offset, plus half its height.
    const FXint y = empty->getY() + tree->getYPosition() + empty->getHeight(tree) / 2;
    const FXint x = empty->getX() + 30;

    FXEvent ev;
    ev.win_x = x;
    ev.win_y = y;
    ev.click_count = 1;
    // The press selects first and asks for the menu afterwards, so the browser already has the new
    // current item when the question comes. The handler's result is the browser's answer, here
    // FALSE.
    EXPECT_EQ(tree->handle(&h.app(), FXSEL(SEL_RIGHTBUTTONPRESS, 0), &ev), 0) << "no menu: unhandled";
    EXPECT_EQ(tree->getCurrentItem(), empty);
    EXPECT_TRUE(empty->isSelected());
    ASSERT_EQ(browser->menus.size(), 1u);
    EXPECT_EQ(browser->menus[0].name, "empty");
    EXPECT_EQ(browser->menus[0].window, tree);
    EXPECT_EQ(browser->menus[0].x, x);
    EXPECT_EQ(browser->menus[0].y, y);
    EXPECT_TRUE(browser->getCurrentItem()->equals(*empty->getFileItem()));
    // The release acts as a left release: the click is reported.
    target.types.clear();
    EXPECT_EQ(tree->handle(&h.app(), FXSEL(SEL_RIGHTBUTTONRELEASE, 0), &ev), 1);
    EXPECT_NE(std::find(target.types.begin(), target.types.end(), FXuint(SEL_CLICKED)), target.types.end());
    EXPECT_TRUE(empty->isSelected());

    browser->menuAnswer = TRUE;
    FXQDirTreeItem* sub_ = sub();
    ev.win_y = sub_->getY() + tree->getYPosition() + 2;
    EXPECT_EQ(tree->handle(&h.app(), FXSEL(SEL_RIGHTBUTTONPRESS, 0), &ev), 1);
    EXPECT_EQ(tree->getCurrentItem(), sub_);
    EXPECT_TRUE(sub_->isSelected()) << "the menu's release ended the press";
    ev.click_count = 2;
    // A press with a click count of 2 goes without a question to the browser, so the number of
    // menus stays at two.
    EXPECT_EQ(tree->handle(&h.app(), FXSEL(SEL_RIGHTBUTTONPRESS, 0), &ev), 0) << "only single presses";
    EXPECT_EQ(browser->menus.size(), 2u);

    // The same through the screen: a right click on Zeta's row.
    browser->menuAnswer = FALSE;
    // Ends the double press above, so that the tree is not still holding a press when the click
    // through the screen begins.
    tree->handle(&h.app(), FXSEL(SEL_RIGHTBUTTONRELEASE, 0), &ev);
    FXQDirTreeItem* zeta = child(top(), "Zeta");
    const FXint zy = zeta->getY() + tree->getYPosition() + zeta->getHeight(tree) / 2;
    h.press(3, x, zy, 5000);
    h.release(3, x, zy);
    EXPECT_EQ(tree->getCurrentItem(), zeta);
    EXPECT_EQ(browser->menus.back().name, "Zeta");
    tree->setTarget(nullptr);
}

TEST_F(DirTree, F5ReadsTheTreeAgainKeepingWhatWasOpen) {
    openSub();
    FXTreeItem* oldRoot = top();
    ::mkdir(t.file("added").c_str(), 0755);
    std::unique_ptr<FXQFileBrowserItem> deep = entry(u"sub", u"deep");
    // FALSE sets the current item without telling the views, so the tree does not follow it yet.
    // That deep is current afterwards is thus the work of the key alone.
    browser->setCurrentItem(deep.get(), FALSE);
    FXEvent ev;
    ev.code = 0xFFC2;
    EXPECT_EQ(tree->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev), 1);
    EXPECT_NE(top(), oldRoot);
    EXPECT_NE(child(top(), "added"), nullptr);
    EXPECT_TRUE(sub()->isExpanded());
    EXPECT_EQ(tree->getCurrentItem(), child(sub(), "deep")) << "then follows the current item";

    tree->disable();
    FXTreeItem* kept = top();
    tree->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    EXPECT_EQ(top(), kept) << "a disabled tree reads nothing";
}

// The notices are handled within the call that sends them: the children are compared directly
// afterwards, with no pass or update in between.
TEST_F(DirTree, NoticesChangeSingleItemsAtOnce) {
    openSub(DIRTREE_SHOWFILES);
    drain();
    ASSERT_EQ(children(sub()), (std::vector<std::string>{"deep", "f1", "f2"}));

    // Created: shown already, then new.
    send(FXQFileNotice::CREATED, entry(u"sub", u"deep"));
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"deep", "f1", "f2"}));
    ::mkdir(t.file("sub/adir").c_str(), 0755);
    send(FXQFileNotice::CREATED, entry(u"sub", u"adir"));
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"adir", "deep", "f1", "f2"}));

    // Changed: renamed on disk, the item takes the new entry.
    ASSERT_EQ(::rename(t.file("sub/f1").c_str(), t.file("sub/g1").c_str()), 0);
    // By now f1 is gone from the disk, so the row must be found by name and not by reading the old
    // entry. The new name also moves it: "g1" sorts after "f2".
    send(FXQFileNotice::CHANGED, entry(u"sub", u"f1"), entry(u"sub", u"g1"));
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"adir", "deep", "f2", "g1"}));
    EXPECT_EQ(label(child(sub(), "g1")), "g1");

    // Deleted.
    send(FXQFileNotice::DELETED, entry(u"sub", u"f2"));
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"adir", "deep", "g1"}));

    // Closed.
    send(FXQFileNotice::CLOSED, directory(u"sub"));
    EXPECT_EQ(sub()->getFirst(), nullptr);
    EXPECT_FALSE(sub()->isExpanded());

    // Other codes are ignored.
    const size_t before = listed.size();
    send(9, directory(u"sub"));
    EXPECT_EQ(listed.size(), before);
    // A notice without any record has to be ignored as well. The drain after it gives work queued
    // by the earlier notices a chance to run.
    browser->notifyViews(SEL_COMMAND, nullptr);
    drain();
}

TEST_F(DirTree, NoticesForEntriesWithoutAnItemChangeNothing) {
    openSub();
    drain();
    const std::vector<std::string> rootBefore = children(top()), subBefore = children(sub());
    testsupport::temp_dir elsewhere;
    posix_dir other(elsewhere.path());
    touch(elsewhere.file("x"));
    // A deleted file of an open directory the tree lists no files of: the
    // directory stays.
    ::unlink(t.file("sub/f1").c_str());
    // The entry lies in a directory outside the tree, so there is no parent to add it to, even
    // though the file does exist.
    send(FXQFileNotice::CREATED, std::make_unique<FXQFileBrowserItem>(&other, FXWString(u"x")));
    send(FXQFileNotice::DELETED, entry(u"sub", u"f1"));
    send(FXQFileNotice::DELETED, entry(u"empty", u"never"));
    // notes.txt has no row because this tree lists no files. Its new name must not bring one in.
    send(FXQFileNotice::CHANGED, entry(u".", u"notes.txt"), entry(u".", u"renamed.txt"));
    EXPECT_EQ(children(top()), rootBefore);
    EXPECT_EQ(children(sub()), subBefore);
    EXPECT_TRUE(sub()->isExpanded());
    drain();
}

TEST_F(DirTree, AContentsNoticeComparesTheDirectoryOneEntryPerPass) {
    openSub();
    drain();
    ASSERT_EQ(children(sub()), std::vector<std::string>{"deep"});
    // On disk sub now holds deep, f1 and n1, since f2 goes in the next line. Those are the three
    // entries the comparison has to step through.
    touch(t.file("sub/n1"));
    ::unlink(t.file("sub/f2").c_str());
    browser->suffix = u"~";
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    ASSERT_EQ(tree->scanQueue.size(), 1u);
    pass();
    ASSERT_EQ(tree->scanQueue.size(), 1u) << "three entries take three steps";
    // A set iterator marks a comparison that has begun. The second notice resets it to null, so
    // changes made behind the point already reached are not missed, and the directory is not
    // queued twice.
    ASSERT_NE(tree->scanQueue.front().entries, nullptr);
    // Again before the end: the same record starts over.
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    ASSERT_EQ(tree->scanQueue.size(), 1u);
    EXPECT_EQ(tree->scanQueue.front().entries, nullptr);
    drain();
    std::vector<std::string> got = children(sub());
    EXPECT_EQ(got, (std::vector<std::string>{"deep", "f1", "n1"})) << "n1 comes in without the files option";
    EXPECT_EQ(label(child(sub(), "deep")), "deep~") << "what was there is refreshed";
    EXPECT_TRUE(sub()->isExpanded());

    // Everything gone on disk: the comparison closes the directory.
    for (const char* f : {"sub/f1", "sub/n1", "sub/deep/a.txt"}) ::unlink(t.file(f).c_str());
    ::rmdir(t.file("sub/deep/deeper").c_str());
    ::rmdir(t.file("sub/deep").c_str());
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    drain();
    EXPECT_EQ(sub()->getFirst(), nullptr);
    EXPECT_FALSE(sub()->isExpanded());
    EXPECT_FALSE(sub()->hasItems());

    // Without an item: the whole tree again.
    FXTreeItem* oldRoot = top();
    // Needs no settle(): the tree is rebuilt while the notice is being handled.
    send(FXQFileNotice::CONTENTS_CHANGED, nullptr);
    EXPECT_NE(top(), oldRoot);
}

TEST_F(DirTree, AComparisonOutlivesNeitherItsDirectoryNorItsChildren) {
    openSub(DIRTREE_SHOWFILES);
    drain();
    // Closed before the next step: finished without changes.
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    tree->collapseTree(sub(), TRUE);
    // The waiting record finds its directory closed and must end there. Going on would add
    // children to an item that is not open.
    pass();
    EXPECT_TRUE(tree->scanQueue.empty());
    EXPECT_EQ(sub()->getFirst(), nullptr);
    EXPECT_FALSE(sub()->isExpanded());

    // A child removed while the comparison waits, then the directory
    // itself: nothing of either is touched again.
    tree->expandTree(sub(), TRUE);
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    pass();
    ASSERT_EQ(tree->scanQueue.size(), 1u);
    ::unlink(t.file("sub/f2").c_str());
    // The comparison has taken one step and still waits while f2's row is removed. When it
    // continues it may not rely on child pointers gathered before this point.
    send(FXQFileNotice::DELETED, entry(u"sub", u"f2"));
    drain();
    EXPECT_EQ(children(sub()), (std::vector<std::string>{"deep", "f1"}));
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    pass();
    tree->removeItem(sub());
    // Removing the item drops its record at once, without a pass. A record left behind would lead
    // the next step to an item that no longer exists.
    EXPECT_TRUE(tree->scanQueue.empty());
    drain();
}

TEST_F(DirTree, DestroyHandsEveryWatchBackOnceAndEndsTheChores) {
    openSub();
    tree->expandTree(child(sub(), "deep"), TRUE);
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    // A single pass leaves both refreshes and the comparison unfinished, so destroy is called with
    // work still waiting.
    pass();
    ASSERT_EQ(tree->watches.size(), 3u);
    ASSERT_FALSE(tree->scanQueue.empty());
    ASSERT_TRUE(tree->hasChores());
    std::vector<void*> started = browser->started;
    tree->destroy();
    std::vector<void*> stopped = browser->stopped;
    std::sort(started.begin(), started.end());
    std::sort(stopped.begin(), stopped.end());
    // The handles are distinct, so equal sorted lists mean that each was returned, and returned
    // once. Comparing the sizes alone would not notice one returned twice in place of another.
    EXPECT_EQ(stopped, started);
    EXPECT_TRUE(tree->scanQueue.empty());
    EXPECT_TRUE(tree->watches.empty());
    EXPECT_FALSE(tree->hasChores());
    for (FXTreeItem* i = tree->getFirstItem(); i; i = i->getBelow())
        EXPECT_EQ(dynamic_cast<FXQDirTreeItem*>(i)->getWatch(), nullptr);
    // Detached: the browser's changes reach it no more.
    browser->refresh();
    EXPECT_EQ(tree->getChanges(), 0u);
    delete tree;
    tree = nullptr;
    // Deleting the tree after destroy must not hand the watches back a second time.
    EXPECT_EQ(browser->stopped.size(), started.size());
    // pass() does not use the tree pointer, which is null by now, whereas drain() would
    // dereference it.
    for (int i = 0; i < 10; ++i) pass();
}

TEST_F(DirTree, ATreeDeletedWithoutDestroyLeavesNothingBehind) {
    openSub();
    send(FXQFileNotice::CONTENTS_CHANGED, directory(u"sub"));
    ASSERT_TRUE(tree->hasChores());
    // No destroy comes first, so the destructor alone has to return the watches, end the chores
    // and detach from the browser.
    delete tree;
    tree = nullptr;
    EXPECT_EQ(browser->stopped.size(), browser->started.size());
    // Neither a chore nor the browser's next notice reaches the deleted tree.
    for (int i = 0; i < 10; ++i) pass();
    browser->refresh();
    settle();
}

TEST_F(DirTree, ItemsAreMadeOnlyFromEntries) {
    make(0);
    // The general way to add a row from a text gives null here, because a row of this tree needs a
    // file item behind it and a text alone provides none.
    EXPECT_EQ(tree->createItem(u"x", nullptr, nullptr, nullptr), nullptr);
    std::unique_ptr<i_dir> dir = open(u"sub");
    std::unique_ptr<i_dir::iterator> it(dir->find(u"f1"));
    FXQDirTreeItem byEntry(dir.get(), it.get());
    EXPECT_EQ(label(&byEntry), "f1");
    FXQDirTreeItem byDirectory(dir.get());
    EXPECT_EQ(label(&byDirectory), "sub");
    FXQDirTreeItem byFile(new FXQFileBrowserItem(dir.get(), FXWString(u"later")));
    EXPECT_EQ(label(&byFile), "later");
    // Neither a file nor a directory called "later" exists in sub, so there is nothing to open.
    // The item can still be made and labelled from the name alone.
    EXPECT_FALSE(byFile.isExpandable()) << "a name not made yet";
    EXPECT_TRUE(byDirectory.isExpandable());
    EXPECT_EQ(byEntry.getMetaClass(), &FXTreeItem::metaClass) << "no class of its own for the toolkit";

    // The tree registers its class with the toolkit under its own name.
    const FXMetaClass* meta = FXMetaClass::getMetaClassFromName("FXQDirTreeList");
    // Finding the class by its name shows that it is registered, and the checks after this tie
    // that entry to its base class and to the live tree.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getBaseClass(), &FXTreeList::metaClass);
    EXPECT_EQ(tree->getMetaClass(), meta);
}

// The same fixture with the shipped font in place of the test font, for checks on what is really
// drawn.
class DirTreeScreen : public DirTree {
protected:
    DirTreeScreen() : DirTree(true) {}
};

// Compares the three low bytes one by one and ignores the highest. With the default tolerance 240
// matches 230 but not 229; one channel too far off is enough to fail.
bool near(uint32_t shown, FXColor want, int tolerance = 10) {
    for (int s = 0; s < 24; s += 8) {
        const int a = int((shown >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

TEST_F(DirTreeScreen, SubAndDeepOpenWithFolderIconsAndOneSelectedItem) {
    std::vector<FXuchar> closedPx = draw_picture(picture::folder), openPx = draw_picture(picture::open_folder),
                         markPx = draw_picture(picture::mark);
    FXIcon folder(&h.app(), closedPx.data(), 0, IMAGE_ALPHA, 16, 16);
    FXIcon open(&h.app(), openPx.data(), 0, IMAGE_ALPHA, 16, 16);
    FXIcon mark(&h.app(), markPx.data(), 0, IMAGE_ALPHA, 16, 16);
    browser->folder = &folder;
    browser->openFolder = &open;
    browser->overlay = &mark;
    browser->overlayFor = "empty";
    shell.setBackColor(FXRGB(212, 208, 200));
    // The tree stands at (10, 10) in the shell. The helpers below add the same 10 to turn tree
    // positions into screen positions, so the two must be changed together.
    make(TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES, 200, 10, 10);
    tree->setBackColor(FXRGB(255, 255, 255));
    tree->expandTree(sub(), TRUE);
    FXQDirTreeItem* deep = child(sub(), "deep");
    tree->expandTree(deep, TRUE);
    drain();
    // In browse selection the current item is also the selected one. FALSE keeps the browser out
    // of it, so the picture does not depend on following.
    tree->setCurrentItem(deep, FALSE);
    shell.layout();
    h.run_until_idle();
    grtest::save_screenshot(h.screen());

    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); };
    auto rowTop = [&](FXTreeItem* item) { return 10 + item->getY() + tree->getYPosition(); };
    // The 2 is the gap between the item's left edge and its icon. An error here would shift all
    // the samples below, as each is given relative to the icon's corner.
    auto iconLeft = [&](FXTreeItem* item) { return 10 + item->getX() + tree->getXPosition() + 2; };
    // sub is open: its open folder shows the light flap; empty keeps the
    // closed folder under its overlay mark.
    const FXint subY = rowTop(sub()) + (sub()->getHeight(tree) - 16) / 2;
    // Pixel (7, 10) of the icon lies on the flap, which only the open folder paints in this light
    // colour.
    EXPECT_TRUE(near(at(iconLeft(sub()) + 7, subY + 10), FXRGB(255, 236, 140))) << "open folder";
    FXQDirTreeItem* empty = child(top(), "empty");
    const FXint emptyY = rowTop(empty) + (empty->getHeight(tree) - 16) / 2;
    EXPECT_TRUE(near(at(iconLeft(empty) + 7, emptyY + 5), FXRGB(240, 192, 0))) << "closed folder";
    EXPECT_TRUE(near(at(iconLeft(empty) + 2, emptyY + 12), FXRGB(220, 0, 0))) << "overlay";
    EXPECT_TRUE(near(at(iconLeft(empty) + 10, emptyY + 12), FXRGB(240, 192, 0))) << "the folder beside it";
    // The selected row: the caption box in the selection colour.
    EXPECT_TRUE(deep->isSelected());
    const FXint captionX = iconLeft(deep) + 16 + 8 - 2;
    EXPECT_TRUE(near(at(captionX, rowTop(deep) + 2), h.app().getSelbackColor()));
    // The same x in sub's row has to be plain background, so the colour found in deep's row comes
    // from the selection and not from something drawn in that column.
    EXPECT_TRUE(near(at(captionX, rowTop(sub()) + 2), FXRGB(255, 255, 255)));
    // a.txt under deep, one level further in.
    FXTreeItem* a = child(deep, "a.txt");
    EXPECT_EQ(a, nullptr) << "files are not listed without the option";
}

}  // namespace
