// The editor's top window: what a read-only viewer and an editing window
// build, their titles, the rules that enable the entries, and the edit
// commands on an image file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_history.h"
#include "diskeditor/tests/editor_window_support.h"
#include "diskeditor/tests/hex_window.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXStatusbar.h"
#include "toolkit/fox/FXToolbar.h"

namespace {

using editor_test::expected_text;
using editor_test::program_title;
using editor_test::editor_screen;
using editor_test::model_disks;

// Counted in sectors, so the last sector of the disk is 2047.
constexpr uint64_t image_size = 2048;

std::string title_of(const FXTopWindow& w) { return editor_test::utf8(w.getTitle()); }

// The command entries of a pane or bar: the selectors of its children that
// carry one, 0 for the others (separators, grips).
std::vector<FXSelector> selectors(FXWindow* parent) {
    std::vector<FXSelector> out;
    for (FXWindow* c = parent->getFirst(); c; c = c->getNext()) out.push_back(c->getSelector());
    return out;
}

// Gives null when no child carries the selector or the child found is no FXMenuCommand. The update
// test uses the result unchecked, so it must ask for entries the pane really has.
FXMenuCommand* entry(FXMenuPane* pane, FXSelector id) {
    for (FXWindow* c = pane->getFirst(); c; c = c->getNext())
        if (c->getSelector() == id) return dynamic_cast<FXMenuCommand*>(c);
    return nullptr;
}

using editor_test::command;
using editor_test::type;

std::vector<char> image_bytes(const std::string& path) { return editor_test::file_bytes(path); }

}  // namespace

TEST(EditorWindow, ReadOnlyViewerBuildsNoEditEntriesAndChangesNothing) {
    editor_screen e({image_size});
    // Permission is withdrawn before the window is constructed, so the menu and bar checked below
    // are the ones built without it.
    e.specimen.edit = false;
    auto* w = new editor_test::hex_first_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 3, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    e.idle();
    sve_switcher* s = w->getSwitcher();
    EXPECT_FALSE(w->editCondition());
    EXPECT_EQ(s->viewIndex, 0) << "the viewer opens in the hex view";
    using S = sve_switcher;
    EXPECT_EQ(selectors(w->getEditMenu()), (std::vector<FXSelector>{S::ID_MARK, S::ID_COPY}));
    const std::vector<FXSelector> bar = selectors(w->getToolBar1());
    // The bar's first child is left out and the rest compared in order, so an added, missing or
    // moved entry fails the test.
    EXPECT_EQ(std::vector<FXSelector>(bar.begin() + 1, bar.end()),
              (std::vector<FXSelector>{S::ID_COPY, S::ID_SEARCH, S::ID_FIND_NEXT, S::ID_GOTO, S::ID_BACK, S::ID_LOGO}));
    // Message 312 takes the program title, the disk number and the first and last sector; 2048
    // sectors from 0 end at 2047.
    EXPECT_EQ(title_of(*w), expected_text(312, {program_title(true), "1", "0", "2047"}));

    const std::vector<char> before = image_bytes(e.disks.images[0]);
    // The same two keys make the byte 0x41 in an editing window. The commands after them go
    // straight to the switcher, past the menu that lacks them, so the comparison covers both the
    // keys and the command handlers.
    type(e, s, u'4');
    type(e, s, u'1');
    for (FXSelector id : {S::ID_UNDO, S::ID_DISCARD, S::ID_WRITE_SECTOR}) command(e, s, id);
    EXPECT_EQ(image_bytes(e.disks.images[0]), before);
    grtest::save_screenshot(e.h.screen(), "viewer");
    // The window was made with the application held by e, so it is destroyed and deleted while e
    // still exists.
    w->destroy();
    delete w;
}

TEST(EditorWindow, EditingWindowTitlesWidthAndEncoding) {
    editor_screen e({image_size});
    const int32_t disk = int32_t(model_disks::number(1));
    auto* w = new fx_sve_window(&e.h.app(), disk, 0, 2048, 0, 0);
    w->create();
    e.idle();
    EXPECT_TRUE(w->editCondition());
    // Counts every child of the pane, not just the commands; the read-only viewer's edit menu has
    // two.
    EXPECT_EQ(w->getEditMenu()->numChildren(), 14);
    EXPECT_EQ(title_of(*w), expected_text(312, {program_title(false), "1", "0", "2047"}));
    // Room for 72 character cells, 2 more pixels and the scroll bar: with cells 8 wide that is 578
    // plus the bar.
    EXPECT_EQ(w->getWidth(),
              72 * sve_running_editor()->char_width + 2 + w->getSwitcher()->viewScrollbarWidth());
    // The test texts name windows-1252 as the first code page.
    EXPECT_EQ(editor_test::utf8(w->getSwitcher()->encodingBox->getText()).empty(), false);
    w->destroy();
    delete w;

    // An area of a single sector gets message 311, which names that sector alone instead of a
    // first and a last one.
    auto* one = new fx_sve_window(&e.h.app(), disk, 5, 1, 5, 0);
    one->create();
    EXPECT_EQ(title_of(*one), expected_text(311, {program_title(false), "1", "5"}));
    one->destroy();
    delete one;

    // A count past the disk's end is clipped to it.
    auto* rest = new fx_sve_window(&e.h.app(), disk, 2000, uint64_t(1) << 40, 2000, 0);
    rest->create();
    // Of the 2^40 sectors asked for, the 48 from 2000 to 2047 exist, and the title must show the
    // clipped end.
    EXPECT_EQ(title_of(*rest), expected_text(312, {program_title(false), "1", "2000", "2047"}));
    rest->destroy();
    delete rest;
}

TEST(EditorWindow, AnAreaThatDoesNotExistIsNotShown) {
    editor_screen e({image_size});
    const int32_t disk = int32_t(model_disks::number(1));
    const struct {
        const char* name;
        int32_t disk;
        uint32_t first;
    } rows[] = {{"unknown disk", disk + 40, 0}, {"first sector past the end", disk, 2048}};
    // The last valid sector is 2047, so the second row tests the exact boundary. For both rows
    // execute must return 0 at once instead of entering a modal loop, since no script is there to
    // close the window, and no switcher may have been made.
    for (const auto& r : rows) {
        fx_sve_window w(&e.h.app(), r.disk, r.first, 1, r.first, 0);
        EXPECT_FALSE(w.opensArea()) << r.name;
        EXPECT_EQ(w.execute(), 0u) << r.name;
        EXPECT_EQ(w.getSwitcher(), nullptr) << r.name;
    }
}

TEST(EditorWindow, UpdateRulesFollowTheSwitcher) {
    editor_screen e({image_size});
    auto* w = new fx_sve_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 3, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    e.idle();
    sve_switcher* s = w->getSwitcher();
    using S = sve_switcher;
    // Sends the update request a menu entry would send, with the entry as sender; the handler sets
    // the sender's state, which is then read back. This makes the answer current at the moment of
    // the call, without waiting for the loop to refresh the menu.
    auto enabled = [&](FXMenuPane* pane, FXSelector id) {
        FXMenuCommand* c = entry(pane, id);
        s->handle(c, FXSEL(SEL_UPDATE, id), nullptr);
        return c->isEnabled() != 0;
    };
    // Works as the lambda above does, but reads the check mark the handler left on the entry.
    auto checked = [&](FXMenuPane* pane, FXSelector id) {
        FXMenuCommand* c = entry(pane, id);
        s->handle(c, FXSEL(SEL_UPDATE, id), nullptr);
        return c->getCheck() != 0;
    };
    FXMenuPane* edit = w->getEditMenu();
    for (FXSelector id : {S::ID_UNDO, S::ID_DISCARD, S::ID_WRITE_SECTOR})
        EXPECT_FALSE(enabled(edit, id)) << "nothing changed yet, id " << id;
    // One hex digit, half a byte, already counts as a change and must enable all three entries.
    type(e, s, u'4');
    for (FXSelector id : {S::ID_UNDO, S::ID_DISCARD, S::ID_WRITE_SECTOR})
        EXPECT_TRUE(enabled(edit, id)) << "a changed sector, id " << id;
    EXPECT_TRUE(enabled(edit, S::ID_MARK)) << "the hex view";

    FXMenuPane* views = w->getViewMenu();
    EXPECT_TRUE(checked(views, S::ID_VIEW_HEX));
    EXPECT_FALSE(checked(views, S::ID_VIEW_PARTTABLE));

    FXMenuPane* search = w->getSearchMenu();
    EXPECT_FALSE(enabled(search, S::ID_BACK)) << "empty history";
    // Records the present place without moving the cursor, which is enough to make Back available.
    s->pushHistory();
    EXPECT_TRUE(enabled(search, S::ID_BACK));
    // Drops the digit typed above, so the window goes down without a pending change in the sector.
    command(e, s, S::ID_DISCARD);
    w->destroy();
    delete w;
}

TEST(EditorWindow, TypedBytesAreWrittenUndoneAndDiscarded) {
    editor_screen e({image_size});
    auto* w = new fx_sve_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 3, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    e.idle();
    sve_switcher* s = w->getSwitcher();
    using S = sve_switcher;
    type(e, s, u'4');
    type(e, s, u'1');
    // Sector 3 of 512 bytes begins at 3 * 512 = 1536, and the digits 4 and 1 make the byte 0x41
    // there.
    EXPECT_EQ(image_bytes(e.disks.images[0])[1536], 0) << "nothing reaches the disk before the write";
    command(e, s, S::ID_WRITE_SECTOR);
    EXPECT_EQ(image_bytes(e.disks.images[0])[1536], 0x41);

    // A change undone, and all changes of the sector dropped, are never written.
    s->cursor.moveTo(sve_position(s->disk, 3, 1));
    // The view is told of the new position before anything is typed, the same pair of steps
    // window_rig::at takes.
    s->view->cursorMoved(nullptr);
    type(e, s, u'7');
    type(e, s, u'7');
    // Two digits were typed, so two undos are needed. After the first one the high digit is still
    // pending in memory, while the image keeps 0 because nothing was written.
    command(e, s, S::ID_UNDO);  // one digit at a time
    EXPECT_EQ(image_bytes(e.disks.images[0])[1537], 0);
    command(e, s, S::ID_UNDO);
    // The write comes after both undos: had a digit survived them, it would now reach offset 1537
    // and fail the check.
    command(e, s, S::ID_WRITE_SECTOR);
    EXPECT_EQ(image_bytes(e.disks.images[0])[1537], 0);
    s->cursor.moveTo(sve_position(s->disk, 3, 2));
    s->view->cursorMoved(nullptr);
    type(e, s, u'5');
    type(e, s, u'5');
    // A single discard drops both digits, where undo took one step for each. The write after it
    // shows that nothing was left for offset 1538, which is 1536 + 2.
    command(e, s, S::ID_DISCARD);
    command(e, s, S::ID_WRITE_SECTOR);
    EXPECT_EQ(image_bytes(e.disks.images[0])[1538], 0);
    grtest::save_screenshot(e.h.screen(), "editing");
    w->destroy();
    delete w;
}

TEST(EditorWindow, BackReturnsToTheGoToStartInItsView) {
    editor_screen e({image_size});
    auto* w = new fx_sve_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 0, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    e.idle();
    sve_switcher* s = w->getSwitcher();
    // Read from the window and not assumed, since Back has to restore whichever view was current
    // when the go-to began.
    const int32_t start_view = s->viewIndex;
    s->goToSector(7);
    ASSERT_EQ(s->cursor.sector, 7u);
    // The view is switched after the go-to, so Back has two things to put back: sector 0 and the
    // starting view.
    command(e, s, sve_switcher::ID_VIEW_HEX);
    command(e, s, sve_switcher::ID_BACK);
    EXPECT_EQ(s->cursor.sector, 0u);
    EXPECT_EQ(s->viewIndex, start_view);
    // The go-to left one history entry and Back used it up; the view switch must not have added
    // another.
    EXPECT_TRUE(s->history.empty());
    command(e, s, sve_switcher::ID_BACK);  // nothing left: nothing happens
    EXPECT_EQ(s->cursor.sector, 0u);
    w->destroy();
    delete w;
}

// With the first code page (message 289) naming none of the listed ones the
// encoding box shows no text and its first item is the current one.
TEST(EditorWindow, AFirstCodePageOffTheListLeavesTheEncodingEmpty) {
    editor_screen e({image_size});
    // The table's entries are char16_t pointers, but this message is read as narrow text, hence
    // the cast below and the alignment that suits it.
    alignas(char16_t) static const char unknown[] = "no-such-page";
    // Copies the pointers of the whole table, so that every message but 289 stays as it was.
    std::vector<const char16_t*> entries(message_table, message_table + scourwell_messages.count);
    entries[289] = reinterpret_cast<const char16_t*>(unknown);
    const char16_t* const* saved = message_table;
    // Swapped before the window is made, because the encoding box is filled while the window is
    // built. From here until the table is put back, entries must neither be resized nor go away.
    message_table = entries.data();
    auto* w = new fx_sve_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 0, 0);
    w->create();
    e.idle();
    FXComboBox* box = w->getSwitcher()->encodingBox;
    EXPECT_EQ(editor_test::utf8(box->getText()), "");
    EXPECT_EQ(box->getCurrentItem(), 0);
    // The list itself must still be filled; otherwise item 0 being current would say nothing about
    // the fallback.
    EXPECT_GT(box->getNumItems(), 1);
    w->destroy();
    delete w;
    // Put back once the window is gone and before entries is freed, or later tests would read
    // messages through a dangling pointer.
    message_table = saved;
}

// The view menu's bar entries check and toggle a bar where it is: docked in
// the window, or its floating shell.
TEST(EditorWindow, BarTogglesFollowDockedAndFloatingBars) {
    editor_screen e({image_size});
    auto* w = new fx_sve_window(&e.h.app(), int32_t(model_disks::number(1)), 0, 2048, 0, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    e.idle();
    // Matches the target as well as the selector, because the view menu also holds the switcher's
    // entries and an equal id there must not be taken for a bar entry.
    auto toggle = [&](FXSelector id) {
        for (FXWindow* c = w->getViewMenu()->getFirst(); c; c = c->getNext())
            if (c->getTarget() == w && c->getSelector() == id) return dynamic_cast<FXMenuCommand*>(c);
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<FXMenuCommand*>(nullptr);
    };
    // The request goes to the window and not to the switcher, since the window is the target of
    // the bar entries.
    auto checked = [&](FXSelector id) {
        FXMenuCommand* c = toggle(id);
        w->handle(c, FXSEL(SEL_UPDATE, id), nullptr);
        return c->getCheck() != 0;
    };
    auto run = [&](FXSelector id) {
        w->handle(toggle(id), FXSEL(SEL_COMMAND, id), nullptr);
        e.idle();
    };
    using W = fx_sve_window;
    // Must come before the rows are built: they read the parent of tool bar 2 at that point, and
    // it is the floating shell only once the bar is undocked.
    w->getToolBar2()->undock();
    e.idle();
    ASSERT_FALSE(w->getToolBar2()->isDocked());
    const struct {
        const char* name;
        FXSelector id;
        FXWindow* shown;  // what the entry hides and shows
    } rows[] = {
        {"docked tool bar 1", W::ID_TOOLBAR1, w->getToolBar1()},
        {"floating tool bar 2", W::ID_TOOLBAR2, w->getToolBar2()->getParent()},
        {"status bar", W::ID_STATUSBAR, w->getStatusBar()},
    };
    // Each entry runs twice, hiding and then showing its bar, and the check mark has to follow
    // both times. The second run also leaves the bar visible for the checks after the loop.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(toggle(r.id), nullptr);
        EXPECT_TRUE(r.shown->shown());
        EXPECT_TRUE(checked(r.id));
        run(r.id);
        EXPECT_FALSE(r.shown->shown());
        EXPECT_FALSE(checked(r.id));
        run(r.id);
        EXPECT_TRUE(r.shown->shown());
        EXPECT_TRUE(checked(r.id));
    }
    EXPECT_FALSE(w->getToolBar2()->isDocked()) << "still floating";
    // Hiding went through the shell, so the bar's own shown state must come out of the two toggles
    // unchanged.
    EXPECT_TRUE(w->getToolBar2()->shown()) << "inside its shown shell";
    w->destroy();
    delete w;
}

// A window reopened with its saved geometry keeps it: neither the editor's
// own width nor a place in the middle of the screen.
TEST(EditorWindow, RestoredGeometryIsKept) {
    editor_screen e({image_size});
    const int32_t disk = int32_t(model_disks::number(1));
    const struct {
        bool restored;
        FXint x, y, w, h;
    } rows[] = {{true, 30, 20, 500, 300}, {false, 30, 20, 500, 300}};
    // Both rows ask for the same rectangle, so a difference in the result can come from the
    // restored flag alone.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.restored ? "restored" : "not restored");
        auto* w = new fx_sve_window(&e.h.app(), disk, 0, 2048, 0, 0, DECOR_ALL, r.x, r.y, r.w, r.h);
        // Set before execute, which is where the window gets its final size and place.
        w->setRestoredGeometry(r.restored);
        // None of the expected values is -1, so a script step that never ran cannot pass as a
        // match.
        FXint x = -1, y = -1, width = -1, height = -1;
        dialogtest::Script script(e.h);
        // execute does not return while the window is open, so the geometry is read from inside
        // its loop. The step must end with the close command, which lets execute return 1.
        script.then([&] {
            x = w->getX();
            y = w->getY();
            width = w->getWidth();
            height = w->getHeight();
            w->handle(nullptr, FXSEL(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW), nullptr);
        });
        EXPECT_EQ(w->execute(), 1u);
        // The window object outlives execute, so its switcher can still be asked for the scroll
        // bar's width.
        const FXint own = 72 * sve_running_editor()->char_width + 2 + w->getSwitcher()->viewScrollbarWidth();
        if (r.restored) {
            EXPECT_EQ(x, r.x);
            EXPECT_EQ(y, r.y);
            EXPECT_EQ(width, r.w);
            EXPECT_EQ(height, r.h);
        } else {
            // The requested 500 gives way to the editor's own width, and x follows from that: a
            // window 600 wide on a root 900 wide would start at (900 - 600) / 2 = 150.
            EXPECT_EQ(width, own);
            EXPECT_EQ(x, (w->getRoot()->getWidth() - width) / 2) << "centred";
        }
        delete w;
    }
}
