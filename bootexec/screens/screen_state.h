#pragma once
// What the boot screen shows below the title: the single-line progress
// texts, the two bars of a running operation and the page layout.

#include "bootexec/messages/message_keys.h"
#include "bootexec/screens/progress_bar.h"

#include <cstdint>

enum class bar_mode : std::uint32_t {
    single_lines = 0,  // single-line progress texts are shown
    suppressed = 1,    // they are not (a commit with operation screens)
    two_bars = 2,      // the bars of an operation screen are shown
};

struct screen_state {
    bar_mode mode = bar_mode::single_lines;
    bool line_open = false;
    message_key open_line = message_key::TEXT_PROGRESS_LOCK;  // valid while line_open
    progress_bar bar1, bar2;
};

// The one state of the process.
screen_state& screen();
void reset_screen();

// Redraws the bars on the current line.
void draw_progress();
// Draws the line of label at value v of maximum m: the label as a line when
// the line opens, then the bar, redrawn only when it changed; v = m closes
// the line with a line feed. Nothing happens for a label without text, when
// the bars are not in single-line mode, or while another label's line is open.
void single_line_progress(message_key label, std::uint32_t v, std::uint32_t m);

// Text rows of the boot screen for an OS version word.
std::uint32_t screen_rows(std::uint32_t version_word);
// Rows left for filling below the title: rows - 2 - title lines, never below 0.
std::int32_t free_rows(std::uint32_t rows, std::uint32_t title_lines);
// Starts a page: the filling line feeds when full (one when short), the title
// as a line and an empty line. Returns the rows left below it minus one (may
// be negative for a title taller than the screen).
std::int32_t new_page(bool full);
