// Closing editor windows: the loop that runs the editor ends with the last
// one, every changed sector of a window is asked about first, and close all
// asks once for every changed sector of every window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_pictures.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/editor_window_support.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::window_rig;
using S = sve_switcher;

void close_window(window_rig& r, fx_sve_window* w) {
    w->handle(nullptr, FXSEL(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW), nullptr);
    r.e.idle();
}

// A digit typed at the cursor of a window: its sector is changed.
void change(window_rig& r, fx_sve_window* w) { editor_test::type(r.e, w->getSwitcher(), u'4'); }

// The save question's answers, and what becomes of the changes under each;
// a failed write is answered Save.
struct answer_row {
    const char* name;
    int64_t answer;
    bool fail_write;
    bool kept;     // the changes stay, with the cursor or the window
    bool written;  // they reached the disk
};
const answer_row answer_rows[] = {
    {"cancel keeps", 2, false, true, false},
    {"discard drops", 1, false, false, false},
    {"save writes", 0, false, false, true},
    {"a failed save keeps", 0, true, true, false},
};

bool sector_differs(const std::vector<char>& a, const std::vector<char>& b, uint32_t sector) {
    const auto at = ptrdiff_t(sector) * 512;
    return !std::equal(a.begin() + at, a.begin() + at + 512, b.begin() + at);
}

bool has_changes(window_rig& r, uint32_t sector) {
    const sve_sector* s = cache_find_sector(editor_test::the_editor(), r.s->disk, sector);
    return s && s->hasChanges();
}

}  // namespace

TEST(EditorClosing, TheOnlyWindowEndsTheModalLoopWithOne) {
    window_rig r;
    EXPECT_EQ(sve_tool_icons(), 23) << "made by the first window";
    EXPECT_NE(r.w->getIcon(), nullptr);
    dialogtest::Script script(r.e.h);
    script.then([&] { close_window(r, r.w); });
    EXPECT_EQ(r.w->execute(), 1u);
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
    EXPECT_EQ(sve_tool_icons(), 0) << "deleted by the last";
    r.open(3);
    EXPECT_EQ(sve_tool_icons(), 23) << "made again";
}

TEST(EditorClosing, ChangedSectorIsAskedAboutFirst) {
    window_rig r;
    const std::vector<char> before = r.image();
    change(r, r.w);
    r.ui.script("askSave", {2});
    close_window(r, r.w);
    EXPECT_TRUE(r.w->shown()) << "cancel keeps the window";
    EXPECT_EQ(fx_sve_window::openWindows(), 1);

    r.ui.script("askSave", {1});
    close_window(r, r.w);
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
    EXPECT_EQ(r.image(), before) << "dropped";

    fx_sve_window* again = r.open(3);
    change(r, again);
    r.ui.script("askSave", {0});
    close_window(r, again);
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
    EXPECT_NE(r.image()[1536], before[1536]) << "saved";
    EXPECT_EQ(r.ui.calls_of("askSave").size(), 3u);
}

TEST(EditorClosing, ASectorThatCannotBeWrittenKeepsTheWindow) {
    window_rig r;
    change(r, r.w);
    r.e.disks.faults[0]->fail(disk_write, 3, testsupport::fault_disk::always);
    r.ui.script("askSave", {0});
    close_window(r, r.w);
    EXPECT_TRUE(r.w->shown());
    EXPECT_EQ(fx_sve_window::openWindows(), 1);
    sve_sector* three = cache_find_sector(editor_test::the_editor(), r.s->disk, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->hasChanges()) << "the changes stay to be asked about again";
    r.run(S::ID_DISCARD);
}

TEST(EditorClosing, CloseAllAsksOnceForEveryChangedSector) {
    struct row {
        const char* name;
        int64_t answer;
        bool fail_write;
        int32_t windows_left;
        bool written;
    };
    const row rows[] = {
        {"cancel keeps everything", 2, false, 2, false},
        {"discard drops every change", 1, false, 0, false},
        {"save writes every change", 0, false, 0, true},
        {"a failed save stops", 0, true, 2, false},
    };
    for (const row& x : rows) {
        window_rig::options o;
        o.standalone = true;
        window_rig r(o);
        fx_sve_window* second = r.open(5);
        const std::vector<char> before = r.image();
        change(r, r.w);
        change(r, second);
        if (x.fail_write) r.e.disks.faults[0]->fail(disk_write, 5, testsupport::fault_disk::always);
        r.ui.script("askSave", {x.answer});
        r.run(S::ID_CLOSE_ALL);
        const auto asked = r.ui.calls_of("askSave");
        ASSERT_EQ(asked.size(), 1u) << x.name;
        EXPECT_EQ(asked[0].numbers, std::vector<int64_t>{0}) << x.name << ": the list of every changed sector";
        EXPECT_EQ(fx_sve_window::openWindows(), x.windows_left) << x.name;
        const std::vector<char> after = r.image();
        // Sector 3 is saved before sector 5 fails.
        EXPECT_EQ(after[3 * 512] != before[3 * 512], x.answer == 0) << x.name;
        EXPECT_EQ(after[5 * 512] != before[5 * 512], x.written) << x.name;
        if (x.windows_left)
            for (fx_sve_window* w : r.windows) editor_test::command(r.e, w->getSwitcher(), S::ID_DISCARD);
    }
}

TEST(EditorClosing, CloseAllWithoutChangesAsksNothing) {
    window_rig::options o;
    o.standalone = true;
    window_rig r(o);
    r.open(5);
    r.open(9);
    EXPECT_EQ(fx_sve_window::openWindows(), 3);
    r.run(S::ID_CLOSE_ALL);
    EXPECT_TRUE(r.ui.calls_of("askSave").empty());
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
}

TEST(EditorClosing, CloseAllOfAHostedEditorDoesNothing) {
    window_rig r;
    r.open(5);
    r.run(S::ID_CLOSE_ALL);
    EXPECT_EQ(fx_sve_window::openWindows(), 2);
}

// A sector left behind by a selection drawn on to another sector is asked
// about with the cursor's when the window closes, in one question, and
// a sector that another window stands on is that window's to ask about.
TEST(EditorClosing, EveryChangedSectorOfTheWindowIsAskedAbout) {
    constexpr FXint key_end = 0xFF57;
    for (const answer_row& x : answer_rows) {
        SCOPED_TRACE(x.name);
        window_rig r;
        fx_sve_window* other = r.open(9);
        change(r, other);
        const std::vector<char> before = r.image();
        change(r, r.w);
        r.e.key(r.s, key_end, SHIFTMASK | CONTROLMASK);
        ASSERT_EQ(r.s->cursor.sector, 2047u);
        change(r, r.w);
        if (x.fail_write) r.e.disks.faults[0]->fail(disk_write, 3, testsupport::fault_disk::always);
        r.ui.clear();
        r.ui.script("askSave", {x.answer});
        close_window(r, r.w);
        const auto asked = r.ui.calls_of("askSave");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].numbers, (std::vector<int64_t>{0, 3, 2047})) << "the list of the window's sectors";
        EXPECT_EQ(fx_sve_window::openWindows(), x.kept ? 2 : 1);
        EXPECT_EQ(has_changes(r, 3), x.kept);
        const std::vector<char> after = r.image();
        EXPECT_EQ(sector_differs(after, before, 3), x.written);
        EXPECT_EQ(sector_differs(after, before, 2047), x.answer == 0) << "written even when sector 3 fails";
        EXPECT_TRUE(has_changes(r, 9)) << "the other window's sector is not asked about";
        EXPECT_FALSE(sector_differs(after, before, 9));
        for (fx_sve_window* w : r.windows)
            if (w->shown()) editor_test::command(r.e, w->getSwitcher(), S::ID_DISCARD);
    }
}

// The cursor moving from a changed sector onto one that cannot be read asks
// about the changes first; cancel keeps the cursor with them.
TEST(EditorClosing, MovingOntoAnUnreadableSectorAsksFirst) {
    for (const answer_row& x : answer_rows) {
        SCOPED_TRACE(x.name);
        window_rig r;
        testsupport::hook_recorder hooks;
        hooks.script("io_error_hook", std::vector<uint32_t>(100, 1));
        r.e.disks.faults[0]->fail(disk_read, 4, testsupport::fault_disk::always);
        const std::vector<char> before = r.image();
        change(r, r.w);
        if (x.fail_write) r.e.disks.faults[0]->fail(disk_write, 3, testsupport::fault_disk::always);
        r.ui.script("askSave", {x.answer});
        r.at(4, 0);
        const auto asked = r.ui.calls_of("askSave");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].numbers, std::vector<int64_t>{1}) << "about sector 3";
        EXPECT_EQ(r.s->cursor.sector, x.kept ? 3u : 4u);
        EXPECT_EQ(has_changes(r, 3), x.kept);
        EXPECT_EQ(sector_differs(r.image(), before, 3), x.written);
        if (x.kept) r.run(S::ID_DISCARD);
    }
}

// The check every editor test runs at its end: changes still cached when the
// last window has closed, which no question named, are counted. A sector of
// a disk that no window shows is not a window's to ask about.
TEST(EditorClosing, ChangesLeftUnaskedAtTheLastCloseAreCounted) {
    window_rig::options o;
    o.sizes = {2048, 2048};
    window_rig r(o);
    const sve_position nine(find_disk_by_number(editor_test::model_disks::number(2)), 9, 0);
    sve_sector* other = cache_sector_for(editor_test::the_editor(), nine);
    other->setByte(nine, 0, 0x41);
    ASSERT_TRUE(other->hasChanges());
    close_window(r, r.w);
    EXPECT_EQ(fx_sve_window::openWindows(), 0);
    EXPECT_EQ(editor_test::unasked_changes_freed(), 1u) << "sector 9, which no question named";
    editor_test::reset_unasked_changes_freed();
}
