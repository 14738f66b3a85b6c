#pragma once
// One screen per pending operation, in operation order, each with the weight
// of its expected duration; and the two bars that follow them while the
// operations run: bar 1 the current operation, bar 2 the whole run.

#include "bootexec/screens/progress_bar.h"

#include <cstdint>

// Empties the list.
void clear_operation_screens();
// Appends the screen of the next operation. body (copied) follows its
// heading "Operation k of n" and is shown as it is: it may hold texts read
// from disk, which are never read as patterns.
void add_operation_screen(const char* body, std::uint32_t weight);
// After the last screen: weights whose sum exceeds 32 bits are divided by
// (sum / 0xFFFFFFFF) + 1; no screen is current yet.
void scale_operation_weights();

std::uint32_t operation_count();
// Body of the current screen; nullptr before the first and after the last.
const char* current_operation_screen();
std::uint32_t current_operation_index();
std::uint32_t total_operation_weight();

// Sets both bars, redrawing them only when the two-bar display is shown and
// either changed.
void update_bars(const progress_bar& bar1, const progress_bar& bar2);
// Ends the current operation's display and moves to the next screen: bar 1
// full, bar 2 the finished weight of the total, a line feed after a two-bar
// display, which ends. Returns bar 2. An open single-line text keeps its bar.
progress_bar close_bars();
// Progress of the current operation: d of total; a total of 0 gives a full
// bar 1 and leaves bar 2 where the finished operations put it.
void operation_progress(std::uint32_t done, std::uint32_t total);
// Shows the current operation's screen on a new page: the heading with its
// number and the operation count, the body, filling line feeds that keep the
// bars on the last row, the bar titles and the bars (bar 1 empty, bar 2
// total).
void show_operation_screen(const progress_bar& total);

// The start of an operation's disk work (its code; 232 when every operation
// is done and the system is about to read the tables again). In a script run
// (no_sync set) each operation shows its screen; in the letter run a
// single-line "Setting letters" progress counts the operations.
void operation_notice_display(std::uint32_t code, bool no_sync);
