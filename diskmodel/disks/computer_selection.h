#pragma once
#include <cstdint>

#include "diskmodel/api/api_errors.h"
#include "diskmodel/disks/computer.h"

class holder;

// What the operations work on: the current computer, disk and holder.
struct computer_selection {
    da_computer* computer = nullptr;
    stddisk* disk = nullptr;
    holder* current_holder = nullptr;
};

// Creates the local computer when needed and makes it current; 0, or
// api_no_computer with none current.
uint32_t open_local_computer(computer_selection& s, uint32_t options);
// A number that no computer has leaves none current.
void select_computer_by_number(computer_selection& s, uint32_t number);
void select_local_computer(computer_selection& s);
// The next image computer after the current one; none past the last.
void select_next_image_computer(computer_selection& s, computer_predicate is_image);
// Drops every reference into the current computer (the selection, the
// sort computer and disk, the queued operations), deletes it, makes the
// local computer current and rebuilds the sorted holder list.
uint32_t close_current_computer(computer_selection& s);
// The n-th disk (from 1) of the current computer, none past the end.
uint32_t select_disk_by_position(computer_selection& s, uint32_t n);
