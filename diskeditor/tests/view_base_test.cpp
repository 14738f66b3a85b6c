/*
 * Drives the common base of the editor's views with small logging doubles in place of real
 * windows. A move sets the cursor and reports it to the base, which calls back into the view and
 * its host; both write to one event log that the tests search. All hosts share one selection
 * owner, and each view is on the editor's list while it exists, so views can affect one another.
 * Scripted answers and injected disk errors then decide what becomes of the cursor, the cached
 * sector and the image when a changed sector is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_view_host.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::editor_rig;
using editor_test::run_tool;

using event_log = std::vector<std::string>;

// The application's selection: which window part holds it.
struct application_selection {
    // Null while no window holds the selection.
    sve_view_host* owner = nullptr;
};

// An editor window's part that shows views: the area, the shared cursor,
// the status texts and the application's selection, all logged.
class recording_host : public sve_view_host {
public:
    // The log and the selection are kept by reference and shared between hosts, so they must
    // outlive each of them.
    recording_host(std::string name, stddisk* disk, event_log& log, application_selection& selection)
        : cursor(disk), name_(std::move(name)), disk_(disk), log_(log), selection_(selection) {}

    sve_editor& editor() override { return *sve_running_editor(); }
    stddisk* editedDisk() override { return disk_; }
    uint32_t firstSector() override { return 0; }
    uint32_t sectorCount() override { return 2048; }
    sve_position* sharedCursor() override { return &cursor; }
    int32_t currentViewIndex() override { return view; }
    void showOffsetStatus() override { note("offsetStatus"); }
    void showSectorStatus() override { note("sectorStatus"); }
    // Takes over from any earlier owner without telling it. Clearing the other view's marks is
    // left to the view code under test.
    void acquireSelection() override {
        note("acquireSelection");
        selection_.owner = this;
    }
    // Gives the selection up only if this host holds it, so a late release cannot take it from
    // another window.
    void releaseSelection() override {
        note("releaseSelection");
        if (selection_.owner == this) selection_.owner = nullptr;
    }
    // True for any owner, this host included.
    bool selectionHeld() override { return selection_.owner != nullptr; }
    // Unlike releaseSelection, drops the selection whoever holds it.
    void releaseHeldSelection() override {
        note("releaseHeldSelection");
        selection_.owner = nullptr;
    }

    sve_position cursor;
    int32_t view = 0;

private:
    void note(const std::string& what) { log_.push_back(name_ + ":" + what); }
    std::string name_;
    stddisk* disk_;
    event_log& log_;
    application_selection& selection_;
};

// A view whose drawing is a log; it is an open view while it exists.
class recording_view : public sve_control {
public:
    // Joins the editor's list of open views, which is how views find each other; the destructor
    // must leave it again or the list would keep a dead pointer.
    recording_view(std::string name, recording_host& host, event_log& log)
        : sve_control(&host), name_(std::move(name)), log_(log) {
        editor().views->append(this);
    }
    ~recording_view() override { editor().views->remove(this); }

    void refresh() override { note("refresh"); }
    void refreshAt(const sve_position& place) override { note("refreshAt " + std::to_string(place.offset)); }
    int32_t scrollbarWidth() override { return 0; }
    void releaseGrab() override { note("releaseGrab"); }
    FXWindow* window() override { return nullptr; }
    void drawCursor(bool current) override { note(current ? "drawCursor 1" : "drawCursor 0"); }
    void updateCursor(bool current) override { note(current ? "updateCursor 1" : "updateCursor 0"); }
    void ensureCursorVisible(sve_form*) override { note("ensureCursorVisible"); }
    void applyEdits() override { note("applyEdits"); }
    void sectorChanged() override { note("sectorChanged"); }
    // Runs from the anchor to the cursor, both ends included.
    void getSelection(sve_range& run) override {
        note("getSelection");
        run = sve_range(disk, anchor.sector, anchor.offset, cursor->sector, cursor->offset);
    }

    // Moves the cursor as a key press would and reports the move.
    void move(uint32_t sector, uint32_t offset, bool with_shift = false) {
        shift = with_shift;
        cursor->moveTo(sve_position(disk, sector, offset));
        cursorMoved(nullptr);
    }
    enum state { none, extend, mark };
    // Marked is tested first and wins if both flags are set.
    state selection() const { return marked ? mark : extending ? extend : none; }

private:
    void note(const std::string& what) { log_.push_back(name_ + ":" + what); }
    std::string name_;
    event_log& log_;
};

// Looks for an exact entry anywhere in the log, regardless of order or count; tests clear the log
// first to tie an entry to one step.
bool logged(const event_log& log, const std::string& what) {
    for (const std::string& s : log)
        if (s == what) return true;
    return false;
}

// Two windows on the rig's disk and a third on another disk.
struct views_rig : editor_rig {
    // Members are built in the order of their declaration: log and selection, then the hosts that
    // refer to them, then the views. Destruction runs backwards, so the views leave the editor's
    // list before the hosts and the base rig go.
    views_rig()
        : host_a("A", disk.get(), log, selection),
          host_b("B", disk.get(), log, selection),
          host_c("C", &second_disk(), log, selection),
          a("a", host_a, log),
          b("b", host_b, log),
          c("c", host_c, log) {}
    event_log log;
    application_selection selection;
    recording_host host_a, host_b, host_c;
    recording_view a, b, c;
};

TEST(ViewSelection, ShiftMarkAndPlainMoves) {
    views_rig rig;
    auto& v = rig.a;
    v.move(4, 10);
    EXPECT_EQ(v.selection(), recording_view::none);

    rig.log.clear();
    v.move(4, 20, true);
    EXPECT_EQ(v.selection(), recording_view::extend);
    EXPECT_EQ(v.anchor.sector, 4u);
    EXPECT_EQ(v.anchor.offset, 10u) << "the selection starts where the cursor was";
    EXPECT_EQ(rig.selection.owner, &rig.host_a);
    EXPECT_TRUE(logged(rig.log, "a:ensureCursorVisible"));
    EXPECT_FALSE(logged(rig.log, "a:updateCursor 1")) << "the first Shift move only redraws";
    sve_range run;
    v.getSelection(run);
    // Offsets 10 to 20 with both ends counted make 11 bytes.
    EXPECT_EQ(run.runLength(), 11u);

    v.move(4, 30, true);
    EXPECT_EQ(v.anchor.offset, 10u) << "Shift keeps extending from the anchor";

    rig.log.clear();
    // The first move without Shift ends an extending selection, and the host gives up the
    // application's selection along with it.
    v.move(4, 31);
    EXPECT_EQ(v.selection(), recording_view::none);
    EXPECT_EQ(rig.selection.owner, nullptr);
    EXPECT_TRUE(logged(rig.log, "A:releaseSelection"));
    EXPECT_TRUE(logged(rig.log, "a:updateCursor 1"));

    // The mark command: none -> marked (anchor at the cursor) -> extending.
    v.toggleMark();
    EXPECT_EQ(v.selection(), recording_view::mark);
    EXPECT_EQ(v.anchor.offset, 31u);
    // The anchor stays at 31 while the cursor goes to 40: a marked selection grows without Shift.
    v.move(4, 40);
    EXPECT_EQ(v.selection(), recording_view::mark) << "a plain move keeps a marked selection";
    v.toggleMark();
    EXPECT_EQ(v.selection(), recording_view::extend);
    // A third toggle does not switch the selection off. It sets a new anchor at the cursor, so the
    // start jumps from 31 to 40.
    v.toggleMark();
    EXPECT_EQ(v.selection(), recording_view::mark) << "from extending the mark starts again";
    EXPECT_EQ(v.anchor.offset, 40u);
    v.markedToExtending();
    EXPECT_EQ(v.selection(), recording_view::extend);
    // The change goes one way only, so a second call leaves the extending state as it is.
    v.markedToExtending();
    EXPECT_EQ(v.selection(), recording_view::extend);

    v.toggleMark();
    v.move(4, 50, true);
    EXPECT_EQ(v.selection(), recording_view::extend) << "Shift turns marked into extending";
    EXPECT_EQ(v.anchor.offset, 40u);

    // The application reports the selection lost: the window clears it.
    v.clearSelection();
    EXPECT_EQ(v.selection(), recording_view::none);
    // The second call finds no selection and must do nothing at all, so that repeated loss reports
    // cause no redraw.
    rig.log.clear();
    v.clearSelection();
    EXPECT_TRUE(rig.log.empty()) << "nothing to clear, nothing drawn";
}

TEST(ViewSelection, OneSelectionInTheProcess) {
    views_rig rig;
    rig.a.move(4, 10);
    rig.a.move(4, 20, true);
    ASSERT_EQ(rig.a.selection(), recording_view::extend);
    // Holding the selection makes it usable for a; for c the same selection is foreign, since
    // another window has it.
    EXPECT_TRUE(rig.a.canUseSelection());
    EXPECT_FALSE(rig.a.foreignSelection());
    EXPECT_TRUE(rig.c.foreignSelection());

    rig.log.clear();
    // Marking in c clears a, although c is on another disk: the selection is one for the whole
    // process, not one per disk.
    rig.c.toggleMark();
    EXPECT_EQ(rig.a.selection(), recording_view::none);
    EXPECT_TRUE(logged(rig.log, "a:refresh")) << "the cleared view redraws its marks";
    EXPECT_EQ(rig.c.selection(), recording_view::mark);
    EXPECT_EQ(rig.selection.owner, &rig.host_c);

    rig.b.move(5, 1);
    rig.b.move(5, 2, true);
    EXPECT_EQ(rig.c.selection(), recording_view::none);
    EXPECT_EQ(rig.b.selection(), recording_view::extend);

    // A plain move of a view without a selection takes it from the window
    // that holds it.
    rig.log.clear();
    rig.a.move(4, 30);
    // The entry comes from A, the host of the moving view, not from B, which held the selection.
    // Afterwards nobody owns it, so a cannot use it either.
    EXPECT_TRUE(logged(rig.log, "A:releaseHeldSelection"));
    EXPECT_FALSE(rig.a.canUseSelection());
}

TEST(ViewSelection, AnUnreadableSectorEndsTheSelection) {
    views_rig rig;
    // Each read of sector 12 fails. The hook's answer is scripted beforehand because the failed
    // read asks it.
    rig.disk->fail(disk_read, 12, testsupport::fault_disk::always);
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1});
    rig.a.move(11, 10);
    rig.a.toggleMark();
    ASSERT_EQ(rig.a.selection(), recording_view::mark);
    // A plain move would normally keep a marked selection, so its end here is due to the
    // unreadable sector alone.
    rig.a.move(12, 10);
    EXPECT_EQ(rig.a.selection(), recording_view::none);
    rig.a.move(12, 11);
    rig.a.toggleMark();
    EXPECT_EQ(rig.a.selection(), recording_view::none) << "nothing to mark on an unreadable sector";
}

// Leaving a sector with a change at offset 3, with the save question's
// answer scripted.
struct leave_rig : views_rig {
    // Puts the cursor at sector 10, offset 6, and changes byte 3 in memory only. The logs are
    // cleared last, so that what they hold afterwards belongs to the leaving under test.
    leave_rig() {
        a.move(10, 5);
        a.move(10, 6);
        changed = cache_find(editor_test::the_editor(), sve_position(disk.get(), 10, 0));
        changed->setByte(*a.cursor, 3, 0xAB);
        log.clear();
        ui.clear();
    }
    // Borrowed from the editor's cache. Once the sector has been released, as after a save, the
    // pointer must not be read.
    sve_sector* changed = nullptr;
};

// The scripted answers are 0 to save, 1 to discard and 2 to keep.
TEST(ViewLeavingAChangedSector, TheAnswerDecides) {
    {
        SCOPED_TRACE("keep: the cursor stays with the changes");
        leave_rig rig;
        rig.ui.script("askSave", {2});
        rig.a.move(11, 0);
        EXPECT_EQ(rig.ui.calls_of("askSave").size(), 1u);
        // The cursor had already moved to 11 when the question came, so keeping means putting it
        // back, with its old offset.
        EXPECT_EQ(rig.a.cursor->sector, 10u);
        EXPECT_EQ(rig.a.cursor->offset, 6u);
        EXPECT_EQ(rig.a.cursor->prevSector, 11u) << "the refused target";
        EXPECT_EQ(cache_find(editor_test::the_editor(), *rig.a.cursor), rig.changed);
        EXPECT_TRUE(rig.changed->hasChanges());
        EXPECT_FALSE(logged(rig.log, "a:updateCursor 1"));
        // 5123 is 10 * 512 + 3, the changed byte as the image file holds it; the change is still
        // only in memory.
        EXPECT_EQ(run_tool({"xxd", "-p", "-s", "5123", "-l", "1", rig.image}).out, "00\n");
    }
    {
        SCOPED_TRACE("save: written, then the move goes on");
        leave_rig rig;
        rig.ui.script("askSave", {0});
        rig.a.move(11, 0);
        EXPECT_EQ(rig.a.cursor->sector, 11u);
        EXPECT_EQ(run_tool({"xxd", "-p", "-s", "5123", "-l", "1", rig.image}).out, "ab\n");
        const std::string bytes = rig.image_bytes();
        // The image is otherwise all zeros, so one nonzero byte in the whole file proves that
        // nothing else was written.
        EXPECT_EQ(bytes.size() - std::count(bytes.begin(), bytes.end(), '\0'), 1u) << "that byte alone";
        EXPECT_EQ(cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 10, 0)), nullptr)
            << "released";
        EXPECT_TRUE(logged(rig.log, "a:sectorChanged"));
        EXPECT_TRUE(logged(rig.log, "A:sectorStatus"));
        EXPECT_TRUE(logged(rig.log, "a:updateCursor 1"));
    }
    {
        SCOPED_TRACE("discard: dropped, nothing written");
        leave_rig rig;
        rig.ui.script("askSave", {1});
        rig.a.move(11, 0);
        EXPECT_EQ(rig.a.cursor->sector, 11u);
        EXPECT_EQ(run_tool({"xxd", "-p", "-s", "5123", "-l", "1", rig.image}).out, "00\n");
        // The byte alone would not reveal a write of unchanged data, so the disk's log is searched
        // for any write as well.
        for (const auto& c : rig.disk->log()) EXPECT_NE(c.op, uint32_t(disk_write));
    }
}

// A save that fails must not lose the edit: the sector stays changed in memory, the image keeps
// its old byte, the cursor goes back, and the question is not asked a second time.
TEST(ViewLeavingAChangedSector, AFailedSaveKeepsTheCursorAndTheChanges) {
    leave_rig rig;
    rig.disk->fail(disk_write, 10, testsupport::fault_disk::always);
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1});
    rig.ui.script("askSave", {0});
    rig.a.move(11, 0);
    EXPECT_EQ(rig.ui.calls_of("askSave").size(), 1u);
    EXPECT_EQ(rig.a.cursor->sector, 10u) << "refused as if kept";
    EXPECT_EQ(rig.a.cursor->prevSector, 11u);
    EXPECT_TRUE(rig.changed->hasChanges());
    EXPECT_EQ(rig.changed->data()[3], 0xAB);
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", "5123", "-l", "1", rig.image}).out, "00\n");
}

TEST(ViewLeavingAChangedSector, NoQuestionWhileOneIsOpenOrAnotherViewStandsThere) {
    {
        leave_rig rig;
        // Stands for a question that is already open. A second one is answered with 2, keep,
        // without being shown, so nothing is saved or dropped behind the first.
        rig.a.asking = true;
        EXPECT_EQ(rig.a.askSave(rig.changed), 2);
        EXPECT_TRUE(rig.ui.calls_of("askSave").empty());
        EXPECT_TRUE(rig.changed->hasChanges());
    }
    {
        leave_rig rig;
        rig.b.move(10, 100);  // another window on the same sector
        rig.ui.clear();
        // View b still stands on sector 10, so the changes are not about to be lost; the sector
        // stays cached and the question waits until the last view leaves.
        rig.a.move(11, 0);
        EXPECT_TRUE(rig.ui.calls_of("askSave").empty());
        EXPECT_EQ(rig.a.cursor->sector, 11u);
        EXPECT_EQ(cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 10, 0)), rig.changed)
            << "still pinned";
        EXPECT_TRUE(rig.changed->hasChanges());
        EXPECT_TRUE(rig.a.otherViewOn(rig.disk.get(), 10));
        // The sector number alone does not decide: a view on sector 10 of the first disk does not
        // count for the second.
        EXPECT_FALSE(rig.c.otherViewOn(&rig.second_disk(), 10)) << "another disk";
    }
}

TEST(ViewLeavingAChangedSector, EntryKindsTravelToTheNewSector) {
    leave_rig rig;
    rig.ui.script("askSave", {1});
    // The pattern 0, 1, 2, 0 and so on gives neighbouring entries different kinds, so a shifted or
    // partial copy would show.
    for (uint32_t i = 0; i < sve_sector::entries_per_sector; ++i) rig.changed->entryKinds[i] = i % 3;
    rig.a.move(11, 0);
    sve_sector* arrived = cache_find(editor_test::the_editor(), *rig.a.cursor);
    ASSERT_NE(arrived, nullptr);
    for (uint32_t i = 0; i < sve_sector::entries_per_sector; ++i)
        EXPECT_EQ(arrived->entryKinds[i], i % 3) << i;
}

TEST(ViewRepeat, OneTimerAndOneChoreAtATime) {
    views_rig rig;
    rig.a.startRepeat(80, nullptr, 42);
    // A second start while one is pending is ignored: no new timer or chore, and the message stays
    // 42 instead of 43.
    rig.a.startRepeat(80, nullptr, 43);
    EXPECT_EQ(rig.ui.calls_of("addTimeout").size(), 1u);
    EXPECT_EQ(rig.ui.calls_of("addChore").size(), 1u);
    EXPECT_EQ(rig.ui.calls_of("addTimeout")[0].numbers, (std::vector<int64_t>{80, 42}));
    EXPECT_EQ(rig.ui.calls_of("addChore")[0].numbers, (std::vector<int64_t>{13}));
    EXPECT_EQ(rig.a.timerMessage, FXSEL(SEL_TIMEOUT, 42));
    rig.a.stopRepeat();
    EXPECT_EQ(rig.ui.calls_of("removeTimeout").size(), 1u);
    EXPECT_EQ(rig.ui.calls_of("removeChore").size(), 1u);
    EXPECT_EQ(rig.a.timer, nullptr);
    EXPECT_EQ(rig.a.chore, nullptr);
    // Stopping cleared both pointers, so stopping again finds nothing and makes no further call.
    rig.a.stopRepeat();
    EXPECT_EQ(rig.ui.calls_of("removeTimeout").size(), 1u) << "nothing pending, nothing removed";

    // The save question stops the repeat first.
    rig.a.startRepeat(80, nullptr, 42);
    rig.a.dragging = true;
    sve_sector* s = cache_sector_for(editor_test::the_editor(), sve_position(rig.disk.get(), 3, 0));
    rig.ui.script("askSave", {2});
    rig.a.askSave(s);
    // Two in total: one from the earlier stop and one from the question. The drag and the grab end
    // as well, so that neither goes on under the open dialog.
    EXPECT_EQ(rig.ui.calls_of("removeTimeout").size(), 2u);
    EXPECT_FALSE(rig.a.dragging);
    EXPECT_TRUE(logged(rig.log, "a:releaseGrab"));
}

}  // namespace
