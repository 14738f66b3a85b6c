/*
 * Changes which computer and disk the operations work on, and closes the current computer.
 * Selecting only replaces pointers and leaves the other selected objects alone. Closing deletes
 * the computer with its disks, so whatever points into it has to be let go first.
 */
#include "diskmodel/disks/computer_selection.h"

#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/pending_operations.h"

uint32_t open_local_computer(computer_selection& s, uint32_t options) {
    s.computer = local_computer::get_or_create(options);
    return s.computer ? api_ok : api_no_computer;
}

void select_computer_by_number(computer_selection& s, uint32_t number) {
    s.computer = find_computer_by_number(number);
}

void select_local_computer(computer_selection& s) { s.computer = local_computer::instance(); }

void select_next_image_computer(computer_selection& s, computer_predicate is_image) {
    // With none current the search starts at the head of the list, so a call after the last image
    // computer begins the round again.
    s.computer = next_computer(s.computer, is_image);
}

uint32_t close_current_computer(computer_selection& s) {
    da_computer* c = s.computer;
    if (!c) return api_no_computer;
    sort_parameters& p = sort_params();
    if (p.computer == c) p.computer = nullptr;
    if (p.disk && p.disk->computer == c) p.disk = nullptr;
    if (s.disk && s.disk->computer == c) s.disk = nullptr;
    // holder_computer needs the holder to be alive, so this test cannot move below the delete.
    if (s.current_holder && holder_computer(*s.current_holder) == c) s.current_holder = nullptr;
    clear_pending_operations();
    // The sorted list links holders of the computer's disks.
    free_sorted_list(sorted_holders());
    delete c;
    s.computer = local_computer::instance();
    rebuild_sorted_list();
    return 0;
}

uint32_t select_disk_by_position(computer_selection& s, uint32_t n) {
    if (!s.computer) return api_no_computer;
    // A position past the end still answers 0; only the null s.disk shows it.
    s.disk = disk_list_nth(*s.computer, n);
    return 0;
}
