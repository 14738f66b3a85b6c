// The open dialog of an editor of its own: a disk, partition or free area
// chosen on the disk map sets the area, OK and a double click open a window
// on it, Cancel ends the editor when nothing else is open; and the window
// reopened on the place the settings hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_open_dlg.h"
#include "diskeditor/tests/editor_dialog_support.h"
#include "diskeditor/tests/hex_window.h"
#include "files/text/formatting.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXText.h"
#include "toolkit/tests/dialog_script.h"
#include "tools/testsupport/command.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaGraphView.h"

namespace {

using editor_test::editor_screen;
using editor_test::model_disks;

// Disk 1, 64 MiB: a primary partition, an extended partition holding one
// logical partition, free space inside and after the extended partition.
constexpr uint32_t disk1_sectors = 131072;
// The primary partition covers sectors 2048 to 10239, right up to the extended one at 10240. The
// logical partition covers 12288 to 20479, inside the extended one, which ends at 51199. These
// numbers must match the sfdisk script below.
constexpr uint32_t primary_begin = 2048, primary_size = 8192;
constexpr uint32_t logical_begin = 12288, logical_size = 8192;

// sfdisk works on the image as a plain file, so it is told neither to reread the table nor to
// notify the kernel. It has to run as the prepare step, before the model opens the disks.
void partition_first_disk(model_disks& m) {
    const std::string script = "printf 'label: dos\\nstart=2048,size=8192,type=83\\nstart=10240,size=40960,type=5\\n"
                               "start=12288,size=8192,type=83\\n' | sfdisk -q --no-reread --no-tell-kernel '" +
                               m.images[0] + "'";
    const auto r = testsupport::run_command({"sh", "-c", script});
    ASSERT_EQ(r.status, 0) << r.out;
}

std::string text(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The editor of its own on the test's disks; the windows the dialog opens
// and the dialogs go with it.
struct open_rig {
    // Only the default pair of disks gets the partition table; with other sizes the images stay
    // blank and each test sees whole disks.
    explicit open_rig(const std::vector<uint64_t>& sizes = {disk1_sectors, 2048}, bool standalone = true)
        : e(sizes, 900, 700, sizes.size() == 2 && sizes[0] == disk1_sectors ? partition_first_disk : nullptr) {
        e.specimen.standalone = standalone;
        // Set to none here and again in the destructor, so each test counts only its own dialogs.
        sve_running_editor()->open_dialogs = 0;
        // The sizes on the map, as the program formats them.
        init_formatting();
    }
    // Windows and dialogs are deleted here because the member e, which stops the editor, is
    // destroyed only after this body. The windows are found under the root, and windows() returns
    // a list of its own, so deleting them does not disturb the loop. The dialogs come from the
    // list, which also holds those already hidden.
    ~open_rig() {
        for (fx_sve_window* w : windows()) {
            w->destroy();
            delete w;
        }
        for (sve_open_dlg* d : dialogs) {
            d->destroy();
            delete d;
        }
        sve_running_editor()->open_dialogs = 0;
        free_formatting();
    }
    open_rig(const open_rig&) = delete;
    open_rig& operator=(const open_rig&) = delete;

    // The dialog is shown without a modal loop, so the test can drive it afterwards. It is listed
    // for deletion at once, whether or not it is hidden later.
    sve_open_dlg* open() {
        sve_open_dlg* d = sve_show_open_dialog(*sve_running_editor());
        dialogs.push_back(d);
        e.idle();
        return d;
    }
    // The editor windows of the application, in the order of the root's children.
    std::vector<fx_sve_window*> windows() {
        std::vector<fx_sve_window*> out;
        for (FXWindow* w = e.h.app().getRootWindow()->getFirst(); w; w = w->getNext())
            if (auto* win = dynamic_cast<fx_sve_window*>(w)) out.push_back(win);
        return out;
    }

    // The cells of a disk's line on the map: the disk cell, then the boxes.
    static std::vector<FXQDaGraphViewItem*> line(sve_open_dlg* d, size_t disk) {
        // disk counts from 0, unlike the positions model_disks::number takes. A line past the last
        // gives an empty vector, so callers check the size before using front().
        std::vector<FXQDaGraphViewItem*> out;
        const auto& lines = d->getDiskMap()->getRootContainer()->getChildren();
        auto it = lines.begin();
        for (size_t i = 0; i < disk && it != lines.end(); ++i) ++it;
        if (it == lines.end()) return out;
        for (FXQTerminal* t : static_cast<FXQContainer*>(*it)->getChildren())
            out.push_back(static_cast<FXQDaGraphViewItem*>(t));
        return out;
    }
    // Only kinds above DA_EXTENDED are read as a holder with a start sector, so the extended
    // partition is never returned, not even for its own start. The result is null when no box
    // starts there.
    static FXQDaGraphViewItem* box_at(sve_open_dlg* d, size_t disk, uint32_t start) {
        for (FXQDaGraphViewItem* c : line(d, disk))
            if (c->item->getKind() > DA_EXTENDED && static_cast<FXQDaHolder*>(c->item)->start == start) return c;
        return nullptr;
    }
    // A left press on a cell of the map, as the pointer gives it.
    void press(sve_open_dlg* d, FXQDaGraphViewItem* cell, FXint clicks) {
        // The cell's corner is converted in two steps to the map's viewport coordinates; half the
        // width and height then put the pointer in the middle of the cell, away from its edges.
        FXQPoint p;
        cell->toWindow(p);
        d->getDiskMap()->toViewport(p);
        FXEvent ev;
        ev.win_x = p.x + cell->width / 2;
        ev.win_y = p.y + cell->height / 2;
        // The map gets the click count ready-made, so a count of 2 is a double click without any
        // timing.
        ev.click_count = clicks;
        d->getDiskMap()->handle(&e.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        d->getDiskMap()->handle(&e.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
        e.idle();
    }
    void click(sve_open_dlg* d, FXQDaGraphViewItem* cell) { press(d, cell, 1); }
    // An item of the browser that the map does not show, activated as a
    // view activates it.
    void activate(sve_open_dlg* d, const FXQBrowserItem* item) {
        d->getBrowser()->activateItem(item, 0, TRUE);
        e.idle();
    }
    void command(sve_open_dlg* d, FXSelector id) {
        d->handle(d, FXSEL(SEL_COMMAND, id), nullptr);
        e.idle();
    }
    // A window on the primary partition of disk 1, opened through a dialog
    // that is hidden then; whether exactly one window came.
    bool open_primary() {
        // The partition is clicked first because OK without an area opens nothing. The check
        // counts all editor windows, so it holds only when none was open before the call.
        sve_open_dlg* d = open();
        click(d, box_at(d, 0, primary_begin));
        command(d, FXDialogBox::ID_ACCEPT);
        return windows().size() == 1;
    }

    editor_screen e;
    std::vector<sve_open_dlg*> dialogs;
};

// The title of an editing window over sectors first to last of the disk at
// a position: the numbers in plain digits.
std::string area_title(uint64_t disk, uint64_t first, uint64_t last) {
    // Fills message 312 with the program title, the disk's position and both sector numbers. last
    // is inclusive: the primary partition gives 2048 and 10239.
    return editor_test::expected_text(312, {editor_test::program_title(false), std::to_string(disk).c_str(),
                                            std::to_string(first).c_str(), std::to_string(last).c_str()});
}

// Selection belongs to the browser and its items; a cell on the map only displays one, so the
// question goes through cell->item.
bool selected(sve_open_dlg* d, FXQDaGraphViewItem* cell) { return d->getBrowser()->isItemSelected(cell->item); }

}  // namespace

// Follows the choice from nothing to a partition, a whole disk and then another disk, checking
// after each click what the dialog would open. Items without an area in between must leave the
// last choice alone.
TEST(EditorOpenDialog, ChoosingOnTheMapSetsTheArea) {
    open_rig r;
    sve_open_dlg* d = r.open();
    EXPECT_EQ(text(d->getTitle()), editor_test::expected_text(979, {editor_test::program_title(false)}));
    EXPECT_EQ(sve_running_editor()->open_dialogs, 1) << "counted while shown";
    EXPECT_FALSE(d->getOkButton()->isEnabled()) << "nothing chosen yet";
    EXPECT_LE(d->getHeight(), 350);
    // front() is called on both lines further down, so an empty line has to stop the test here.
    ASSERT_GE(r.line(d, 0).size(), 4u);
    ASSERT_GE(r.line(d, 1).size(), 1u);
    // chosenDisk gives the model's disk number, not the position on the map, so the expected
    // values are fetched from the model.
    const uint32_t first_disk = model_disks::number(1);
    const uint32_t second_disk = model_disks::number(2);

    FXQDaGraphViewItem* primary = r.box_at(d, 0, primary_begin);
    ASSERT_NE(primary, nullptr);
    r.click(d, primary);
    EXPECT_TRUE(d->getOkButton()->isEnabled());
    EXPECT_EQ(d->chosenDisk(), first_disk);
    EXPECT_EQ(d->chosenFirst(), primary_begin);
    EXPECT_EQ(d->chosenCount(), primary_size);

    // The computer and the extended partition carry no area: the partition
    // stays chosen, and OK stays enabled.
    const FXQBrowserItem* computer = d->getBrowser()->getTopItem();
    ASSERT_NE(computer, nullptr);
    // Built by hand with the disk and start of the real extended partition. If the dialog took it
    // for an area, chosenFirst would move from 2048 to 10240.
    FXQDaExtended extended_item(nullptr);
    extended_item.disk = first_disk;
    extended_item.start = 10240;
    const FXQBrowserItem* extended = &extended_item;
    for (const FXQBrowserItem* item : {computer, extended}) {
        r.activate(d, item);
        EXPECT_TRUE(d->getOkButton()->isEnabled());
        EXPECT_EQ(d->chosenFirst(), primary_begin);
        EXPECT_EQ(d->chosenCount(), primary_size);
    }

    // A disk brings its partitions and free areas into the selection.
    r.click(d, r.line(d, 0).front());
    EXPECT_EQ(d->chosenDisk(), first_disk);
    EXPECT_EQ(d->chosenFirst(), 0u);
    EXPECT_EQ(d->chosenCount(), disk1_sectors);
    for (FXQDaGraphViewItem* c : r.line(d, 0)) EXPECT_TRUE(selected(d, c)) << "cell at x " << c->x;
    for (FXQDaGraphViewItem* c : r.line(d, 1)) EXPECT_FALSE(selected(d, c));

    // Choosing another disk must replace the selection, not add to it: the cells of the first
    // disk, all selected a moment ago, are now all clear.
    r.click(d, r.line(d, 1).front());
    EXPECT_EQ(d->chosenDisk(), second_disk);
    EXPECT_EQ(d->chosenCount(), 2048u);
    for (FXQDaGraphViewItem* c : r.line(d, 0)) EXPECT_FALSE(selected(d, c));
    EXPECT_TRUE(r.windows().empty()) << "choosing opens nothing";
}

// Saves one picture with a partition chosen and one with the whole disk chosen; it compares
// nothing itself.
TEST(EditorOpenDialog, Screenshot) {
    open_rig r;
    sve_open_dlg* d = r.open();
    r.click(d, r.box_at(d, 0, primary_begin));
    grtest::save_screenshot(r.e.h.screen(), "-partition");
    r.click(d, r.line(d, 0).front());
    grtest::save_screenshot(r.e.h.screen(), "-disk");
}

// Tries the ways to accept without an area. The double-click message goes to the dialog directly,
// before any choice; then the computer is selected, which enables OK although it has no sectors,
// so accepting has to check for an area itself.
TEST(EditorOpenDialog, OkBeforeAnyAreaOpensNothing) {
    open_rig r;
    sve_open_dlg* d = r.open();
    d->handle(d->getDiskMap(), FXSEL(SEL_DOUBLECLICKED, sve_open_dlg::ID_DISK_MAP), nullptr);
    r.e.idle();
    r.activate(d, d->getBrowser()->getTopItem());
    EXPECT_TRUE(d->getOkButton()->isEnabled()) << "the computer is selected";
    r.command(d, FXDialogBox::ID_ACCEPT);
    EXPECT_TRUE(r.windows().empty());
    EXPECT_TRUE(d->shown()) << "the dialog stays for a choice";
    EXPECT_EQ(sve_running_editor()->open_dialogs, 1);
}

TEST(EditorOpenDialog, OkAndADoubleClickOpenAWindowOnTheChoice) {
    struct row {
        const char* what;
        bool double_click;
    };
    // Each way of opening gets its own rig, so that the window from the first row is not counted
    // in the second.
    for (const row& x : {row{"OK", false}, row{"a double click", true}}) {
        SCOPED_TRACE(x.what);
        open_rig r;
        sve_open_dlg* d = r.open();
        FXQDaGraphViewItem* logical = r.box_at(d, 0, logical_begin);
        ASSERT_NE(logical, nullptr);
        r.click(d, logical);
        if (x.double_click)
            r.press(d, logical, 2);
        else
            r.command(d, FXDialogBox::ID_ACCEPT);
        const auto opened = r.windows();
        ASSERT_EQ(opened.size(), 1u);
        // The last sector is 12288 + 8192 - 1 = 20479.
        EXPECT_EQ(text(opened[0]->getTitle()), area_title(1, logical_begin, logical_begin + logical_size - 1));
        EXPECT_EQ(opened[0]->getSwitcher()->cursor.sector, logical_begin) << "the cursor on the first sector";
        EXPECT_EQ(opened[0]->getSwitcher()->cursor.offset, 0u);
        EXPECT_FALSE(d->shown());
        EXPECT_EQ(sve_running_editor()->open_dialogs, 0) << "a hidden dialog counts no more";
        EXPECT_EQ(fx_sve_window::openWindows(), 1);
    }
}

TEST(EditorOpenDialog, AWholeDiskOfTwoTebibytesOpensUpToItsLastAddressableSector) {
    // The size is in sectors: 2^32 of 512 bytes make 2 TiB, one sector more than a 32-bit count
    // can hold.
    open_rig r({uint64_t(1) << 32});
    sve_open_dlg* d = r.open();
    r.click(d, r.line(d, 0).front());
    EXPECT_EQ(d->chosenCount(), uint64_t(1) << 32) << "no 32-bit sum wrapping to none";
    r.command(d, FXDialogBox::ID_ACCEPT);
    const auto opened = r.windows();
    ASSERT_EQ(opened.size(), 1u);
    // The dialog keeps the full count of 4294967296, but the window stops at sector 4294967294.
    // That makes 4294967295 sectors, the largest 32-bit count, so the disk's very last sector is
    // left out.
    EXPECT_EQ(text(opened[0]->getTitle()), area_title(1, 0, 4294967294));
}

TEST(EditorOpenDialog, CancelEndsTheEditorOnlyWhenNothingElseIsOpen) {
    {
        SCOPED_TRACE("no window: the program's loop ends");
        open_rig r;
        sve_open_dlg* d = r.open();
        dialogtest::Script script(r.e.h);
        // run() does not return until the loop ends, so Cancel has to come from a script step that
        // runs inside the loop.
        script.then([&] { r.command(d, FXDialogBox::ID_CANCEL); });
        EXPECT_EQ(r.e.h.app().run(), 0);
        EXPECT_TRUE(script.ran());
        EXPECT_EQ(sve_running_editor()->open_dialogs, 0);
    }
    {
        SCOPED_TRACE("a window open: only the dialog goes; the window's close ends the loop");
        open_rig r;
        ASSERT_TRUE(r.open_primary());
        sve_open_dlg* second = r.open();
        bool window_left = false;
        dialogtest::Script script(r.e.h);
        script.then([&] { r.command(second, FXDialogBox::ID_CANCEL); });
        script.then([&] {
            // Looked up between the two commands, while the loop still runs; once run() returns,
            // the window has been closed and there is nothing left to see.
            window_left = r.windows().size() == 1 && fx_sve_window::openWindows() == 1;
            r.windows()[0]->handle(nullptr, FXSEL(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW), nullptr);
        });
        EXPECT_EQ(r.e.h.app().run(), 0);
        EXPECT_TRUE(script.ran());
        EXPECT_TRUE(window_left);
        EXPECT_FALSE(second->shown());
    }
    {
        SCOPED_TRACE("an editor in a host: the dialog's modal loop ends with 1");
        // With standalone false the editor does not own the program's loop. Cancel ends only the
        // modal loop the host waits in, and the host reads the result 1.
        open_rig r({disk1_sectors, 2048}, false);
        sve_open_dlg* d = r.open();
        dialogtest::Script script(r.e.h);
        script.then([&] { r.command(d, FXDialogBox::ID_CANCEL); });
        EXPECT_EQ(r.e.h.app().runModalFor(d), 1);
    }
}

// open_primary leaves its own dialog hidden, so only the second one counts. Close all takes the
// count from 1 to 0, and the later Cancel on that same dialog must not take it to -1.
TEST(EditorOpenDialog, CloseAllLeavesTheCountAtNoneForADialogShownLater) {
    open_rig r;
    ASSERT_TRUE(r.open_primary());
    sve_open_dlg* second = r.open();
    EXPECT_EQ(sve_running_editor()->open_dialogs, 1);
    r.windows()[0]->getSwitcher()->handle(nullptr, FXSEL(SEL_COMMAND, sve_switcher::ID_CLOSE_ALL), nullptr);
    r.e.idle();
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
    EXPECT_EQ(sve_running_editor()->open_dialogs, 0);
    r.command(second, FXDialogBox::ID_CANCEL);
    EXPECT_EQ(sve_running_editor()->open_dialogs, 0)
        << "not below none, or no last window would end the editor again";
}

TEST(EditorOpenDialog, HelpShowsTopicOne) {
    open_rig r;
    sve_open_dlg* d = r.open();
    std::string shown;
    // The help dialog runs its own loop inside command(), so the step that reads and closes it
    // must be queued first; without it command() would not return.
    dialogtest::Script script(r.e.h);
    script.then([&] {
        // A failed ASSERT in here leaves only the lambda, not the test.
        FXTopWindow* help = script.dialog();
        ASSERT_NE(help, nullptr);
        // The text sits three levels down as the first child each time, so a change in the help
        // dialog's layout breaks this line.
        shown = text(static_cast<FXText*>(help->getFirst()->getFirst()->getFirst())->getText());
        help->handle(help, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    r.command(d, sve_open_dlg::ID_HELP);
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(shown, editor_test::expected_text(978));
}

TEST(EditorOpenDialog, TheFileMenusOpenCommandShowsADialog) {
    open_rig r;
    ASSERT_NE(sve_running_editor()->open_new_dialog, nullptr);
    // The call goes through the editor's function pointer and hands back no dialog, so the test
    // looks for it among the root's children.
    sve_running_editor()->open_new_dialog(*sve_running_editor());
    r.e.idle();
    sve_open_dlg* shown = nullptr;
    for (FXWindow* w = r.e.h.app().getRootWindow()->getFirst(); w; w = w->getNext())
        if (auto* d = dynamic_cast<sve_open_dlg*>(w)) shown = d;
    ASSERT_NE(shown, nullptr);
    // Passed to the rig, whose destructor then deletes it like the dialogs opened through open().
    r.dialogs.push_back(shown);
    EXPECT_TRUE(shown->shown());
    EXPECT_EQ(sve_running_editor()->open_dialogs, 1);
}

TEST(EditorReopenLast, OpensOnlyAPlaceThatFitsTheDisk) {
    // Two disks at positions 1 and 2: 2048 and 4096 sectors of 512 bytes.
    struct row {
        const char* what;
        bool write;
        uint32_t disk, first, count, sector, pos;
        bool opens;  // a window over the saved area
    };
    // On the second disk, 96 + 4000 = 4096 just reaches the end, so its last sector is 4095; with
    // 4001 the area runs one over. The cursor has to lie in 96 to 4095, with pos from 0 to 511.
    // Most refused rows break one of these limits by a single step.
    const row rows[] = {
        {"no saved place", false, 0, 0, 0, 0, 0, false},
        {"no sectors", true, 2, 96, 0, 96, 0, false},
        {"a place one past the sector", true, 2, 96, 4000, 100, 512, false},
        {"no disk position", true, 0, 96, 100, 100, 0, false},
        {"a disk position past the last", true, 3, 96, 100, 100, 0, false},
        {"an area up to the last disk's last sector", true, 2, 96, 4000, 4095, 511, true},
        {"the first disk whole", true, 1, 0, 2048, 7, 3, true},
        {"an area one sector longer", true, 2, 96, 4001, 100, 0, false},
        {"a cursor after the area", true, 2, 96, 4000, 4096, 0, false},
        {"a cursor before the area", true, 2, 96, 4000, 95, 0, false},
        {"an area past the disk's end", true, 1, 2048, 1, 2048, 0, false},
    };
    // One editor for every row: the first row comes before anything is
    // saved, a window opened by a row is closed before the next.
    open_rig r({2048, 4096});
    FXRegistry& reg = r.e.h.app().reg();
    // Saved once for all rows. The values differ from each other, so a mix-up of position and size
    // would show in the checks below.
    reg.writeIntEntry(u"MAIN", u"Xnormal", 30);
    reg.writeIntEntry(u"MAIN", u"Ynormal", 40);
    reg.writeIntEntry(u"MAIN", u"Widthnormal", 500);
    reg.writeIntEntry(u"MAIN", u"Heightnormal", 300);
    reg.writeIntEntry(u"MAIN", u"TopState", WINDOWSTATE_NORMAL);
    for (const row& x : rows) {
        SCOPED_TRACE(x.what);
        // A row that writes replaces all five entries, so nothing of the row before it remains.
        // The first row writes none and meets settings without a saved place.
        if (x.write) {
            reg.writeUnsignedEntry(u"SWITCHER", u"DiskNum", x.disk);
            reg.writeUnsignedEntry(u"SWITCHER", u"FirstSector", x.first);
            reg.writeUnsignedEntry(u"SWITCHER", u"SectorsCnt", x.count);
            reg.writeUnsignedEntry(u"SWITCHER", u"Sector", x.sector);
            reg.writeUnsignedEntry(u"SWITCHER", u"Pos", x.pos);
        }
        // The return value and the number of windows are checked separately, so a refusal that
        // still left a window behind would fail.
        EXPECT_EQ(sve_reopen_last(*sve_running_editor()), x.opens);
        r.e.idle();
        const auto opened = r.windows();
        ASSERT_EQ(opened.size(), x.opens ? 1u : 0u);
        if (!x.opens) continue;
        fx_sve_window* w = opened[0];
        EXPECT_EQ(text(w->getTitle()), area_title(x.disk, x.first, x.first + x.count - 1));
        EXPECT_EQ(w->getSwitcher()->cursor.sector, x.sector);
        EXPECT_EQ(w->getSwitcher()->cursor.offset, x.pos);
        EXPECT_TRUE(w->hasRestoredGeometry());
        EXPECT_TRUE(w->shown());
        FXWindowState state;
        w->getWindowState(state);
        EXPECT_EQ(state.x, 30);
        EXPECT_EQ(state.y, 40);
        EXPECT_EQ(state.width, 500) << "the saved width, not that of the lines";
        EXPECT_EQ(state.height, 300);
        // Without this the window would be counted again in the next row.
        w->destroy();
        delete w;
        r.e.idle();
    }
}
