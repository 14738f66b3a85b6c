// Computers: numbering, the local instance, the selection the operations
// work on, and closing a computer without leaving references into it.
#include "diskmodel/disks/local_computer.h"

#include <gtest/gtest.h>

#include "diskmodel/disks/computer_selection.h"
#include "diskio/device_fence.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/letters/path_resolver.h"
#include "diskmodel/tests/local_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/null_disk.h"

namespace {

// The check applies only where the device fence is on. Clearing the setting first matters, because
// an earlier test may have installed one and get_or_create would then have places to look at.
TEST(LocalComputerDeathTest, TestBuildsRefuseToEnumerateWithoutASetting) {
    if (!device_fence_on()) GTEST_SKIP() << "production builds start with the machine's own places";
    // The threadsafe style runs the test binary again for the child process instead of going on
    // from a bare fork, so threads of the parent cannot disturb the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    set_device_discovery(std::nullopt);
    EXPECT_DEATH(local_computer::get_or_create(0), "device discovery setting");
}

// The local computer over an sfdisk image standing as the machine's disk.
struct local_machine {
    // dir must be declared before image, whose initializer asks it for the path; it is also
    // destroyed after image.
    testsupport::temp_dir dir;
    std::string image = dir.file("f.img");
    local_machine() {
        testsupport::image_disk::create(image, tables_test::image_sectors);
        EXPECT_TRUE(tables_test::sfdisk_apply(image, tables_test::fixture_f));
    }
    // install() only makes the image the discovery setting, for tests that open the computer
    // themselves. open() passes the same setting to the fixture and returns the opened computer.
    void install() { set_device_discovery(local_fixture::image_setting({image})); }
    local_computer* open() { return local_fixture::open_local(local_fixture::image_setting({image})); }
};

// Image computers and the local one draw their numbers from one sequence, in the order of
// creation: 1, 2, 3. A new da_computer can be found by number without any further registration.
TEST(Computers, NumbersAndSelection) {
    local_machine m;
    auto* first = new da_computer;  // an image computer
    EXPECT_EQ(first->number, 1u);
    computer_selection s;
    m.install();
    EXPECT_EQ(open_local_computer(s, 0), 0u);
    local_computer* local = local_computer::instance();
    ASSERT_TRUE(local);
    EXPECT_EQ(s.computer, local);
    EXPECT_EQ(local->number, 2u);
    EXPECT_EQ(local_computer::get_or_create(0), local);  // created once
    auto* third = new da_computer;
    EXPECT_EQ(third->number, 3u);
    EXPECT_TRUE(is_local_computer(local));
    EXPECT_FALSE(is_local_computer(first));
    EXPECT_FALSE(is_local_computer(nullptr));

    // Linux leaves the system's letters alone.
    EXPECT_EQ(local->volume_letter_mode, 8u);
    EXPECT_EQ(local->os_letter_mode, 7u);
    EXPECT_EQ(local->open_status, 0u);
    EXPECT_FALSE(local->need_reboot_after);
    EXPECT_TRUE(local->is_writable());
    EXPECT_EQ(disk_list_count(*local), 1u);
    EXPECT_TRUE(local->first_disk->root_table());

    struct Row {
        const char* step;
        // The lambdas capture nothing, since only then do they convert to a plain function
        // pointer; the selection therefore comes in as an argument.
        void (*act)(computer_selection&);
        da_computer* expected;
    };
    // The rows run in order on one selection, and each starts where the previous one ended. From
    // the local computer (number 2) the next image computer is number 3, and after that there is
    // none. With nothing selected, the search starts again at the first image computer.
    const Row rows[] = {
        {"number 3", [](computer_selection& s) { select_computer_by_number(s, 3); }, third},
        {"unknown number", [](computer_selection& s) { select_computer_by_number(s, 9); }, nullptr},
        {"local", [](computer_selection& s) { select_local_computer(s); }, local},
        {"image after local", [](computer_selection& s) { select_next_image_computer(s, is_image_computer); },
         third},
        {"past the last image",
         [](computer_selection& s) { select_next_image_computer(s, is_image_computer); }, nullptr},
        {"first image", [](computer_selection& s) { select_next_image_computer(s, is_image_computer); },
         first},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        r.act(s);
        EXPECT_EQ(s.computer, r.expected);
    }

    s.computer = nullptr;
    EXPECT_EQ(select_disk_by_position(s, 1), api_no_computer);
    EXPECT_EQ(close_current_computer(s), api_no_computer);
    select_local_computer(s);
    // Positions count from 1. A position past the last disk is no error: with a single disk,
    // position 2 also returns 0 but leaves no disk selected.
    EXPECT_EQ(select_disk_by_position(s, 1), 0u);
    EXPECT_EQ(s.disk, local->first_disk);
    EXPECT_EQ(select_disk_by_position(s, 2), 0u);
    EXPECT_EQ(s.disk, nullptr);
}

// Closing the local computer leaves nothing pointing into it: the
// selection, the sort parameters and the sorted list (ASan watches).
TEST(Computers, ClosingTheLocalComputerDropsEveryReference) {
    local_machine m;
    auto* image = new da_computer;
    computer_selection s;
    m.install();
    ASSERT_EQ(open_local_computer(s, 0), 0u);
    local_computer* local = local_computer::instance();
    // The number is copied now because local must not be read after the close below.
    uint32_t old_number = local->number;
    stddisk* disk = local->first_disk;
    // Plants a reference to the local computer in each place that can hold one: the selection's
    // disk and holder, the sort parameters and, through the rebuild, the sorted list.
    s.disk = disk;
    s.current_holder = disk->first_holder->next;
    sort_params().computer = local;
    sort_params().disk = disk;
    rebuild_sorted_list();
    EXPECT_GT(sorted_holders().count, 0u);

    EXPECT_EQ(close_current_computer(s), 0u);
    EXPECT_EQ(local_computer::instance(), nullptr);
    EXPECT_EQ(s.computer, nullptr);
    EXPECT_EQ(s.disk, nullptr);
    EXPECT_EQ(s.current_holder, nullptr);
    EXPECT_EQ(sort_params().computer, nullptr);
    EXPECT_EQ(sort_params().disk, nullptr);
    // The image computer is again the whole list, so the local one was unlinked and not merely
    // forgotten by instance().
    EXPECT_EQ(first_computer(), image);
    EXPECT_EQ(image->next, nullptr);
    // Rebuilding now would read freed holders if a sort parameter still pointed into the closed
    // computer.
    rebuild_sorted_list();

    // A disk of another computer stays selected when that one is closed.
    auto* other = new da_computer;
    s.computer = other;
    // The selection is mixed on purpose: the current computer is other, while the disk belongs to
    // the newly opened local computer. Closing other makes the local computer current and must
    // leave the disk and the sort parameters alone.
    s.disk = disk_list_nth(*m.open(), 1);
    sort_params().computer = local_computer::instance();
    EXPECT_EQ(close_current_computer(s), 0u);
    EXPECT_EQ(s.computer, local_computer::instance());
    EXPECT_NE(s.disk, nullptr);
    EXPECT_EQ(sort_params().computer, local_computer::instance());

    // A new local computer has a new number.
    EXPECT_GT(local_computer::instance()->number, old_number);
}

// Saving keeps each computer's free_letters in its own saved_free_letters, and restoring copies
// them back. The two masks differ, so a mix-up between computers would show, and both are
// overwritten in between so that the restore has something to undo.
TEST(Computers, LetterMasksAndCanCreate) {
    auto* a = new da_computer;
    auto* b = new da_computer;
    a->free_letters = 0x00FF;
    b->free_letters = 0x0F00;
    save_letter_masks();
    a->free_letters = 0;
    b->free_letters = 1;
    EXPECT_EQ(a->saved_free_letters, 0x00FFu);
    restore_letter_masks();
    EXPECT_EQ(a->free_letters, 0x00FFu);
    EXPECT_EQ(b->free_letters, 0x0F00u);
    // No computer may create at first; one that can is enough for the answer to become true.
    EXPECT_FALSE(any_computer_can_create());
    b->can_create = true;
    EXPECT_TRUE(any_computer_can_create());
}

// Holds the first character of the last path the resolver was given, so the test can tell that the
// path really arrived there.
uint32_t resolver_seen = 0;
uint32_t resolve_for_test(const wchar_t* path) {
    resolver_seen = path[0];
    return path[0] == L'E' && path[1] == L':' ? 221 : 0;
}

TEST(Computers, PathsThroughTheInstalledResolver) {
    local_machine m;
    local_computer* c = m.open();
    ASSERT_TRUE(c);
    da_computer image;
    // With no resolver installed the answer is 0, the same as for a path the resolver does not
    // know, such as "F:" below.
    EXPECT_EQ(c->holder_id_for_path(L"E:\\boot.ini"), 0u);
    set_drive_letter_path_resolver(resolve_for_test);
    EXPECT_EQ(c->holder_id_for_path(L"E:\\boot.ini"), 221u);
    EXPECT_EQ(resolver_seen, uint32_t(L'E'));
    EXPECT_EQ(c->holder_id_for_path(L"F:"), 0u);
    // Only the local computer asks the drive mounter.
    EXPECT_EQ(image.holder_id_for_path(L"E:\\boot.ini"), 0u);
    // Takes the resolver out again, which brings back the answer 0 and leaves nothing installed
    // for later tests.
    set_drive_letter_path_resolver(nullptr);
    EXPECT_EQ(c->holder_id_for_path(L"E:\\boot.ini"), 0u);
}

// Unlinking touches only a list that holds the element.
TEST(Computers, UnlinkActsOnlyOnItsOwnList) {
    // Every element here sits at an end of its own list. An unlink that relied on the element's
    // own links alone would take it for the end of the list it was given, and change that list's
    // first_disk or last_disk.
    da_computer a, b;
    auto* only = new testsupport::null_disk;
    auto* first = new testsupport::null_disk;
    auto* second = new testsupport::null_disk;
    disk_list_push_back(a, only);
    disk_list_push_back(b, first);
    disk_list_push_back(b, second);
    EXPECT_FALSE(disk_list_remove(b, only));
    EXPECT_FALSE(disk_list_remove(a, first));
    EXPECT_FALSE(disk_list_remove(a, second));
    EXPECT_EQ(a.first_disk, only);
    EXPECT_EQ(b.first_disk, first);
    EXPECT_EQ(b.last_disk, second);
    EXPECT_TRUE(disk_list_remove(b, first));
    // Removal also clears the link to the next disk, so the removed element does not lead back
    // into the list.
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(b.first_disk, second);
    // The removed disk now belongs to the test, which clears its computer pointer before deleting
    // it.
    first->computer = nullptr;
    delete first;
}

}  // namespace
