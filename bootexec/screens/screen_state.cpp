/*
 * Keeps one process-wide record of the bars and the open progress line, and draws from it.
 * single_line_progress() updates the first bar and redraws, while draw_progress() repaints what is
 * stored, which lets a prompt restore the bars. The page functions work from the OS version and
 * the title's height and leave the record alone.
 */
#include "bootexec/screens/screen_state.h"

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/support/display.h"
#include "platform/nt/platform_version.h"

namespace {

screen_state state;

}  // namespace

screen_state& screen() { return state; }

void reset_screen() { state = screen_state{}; }

void draw_progress() {
    display_char('\r');
    if (state.line_open) display_printf("  ");
    if (state.mode == bar_mode::two_bars || state.line_open) print_progress_bar(state.bar1);
    if (state.mode == bar_mode::two_bars) {
        display_printf("  ");
        print_progress_bar(state.bar2);
    }
}

void single_line_progress(message_key label, std::uint32_t v, std::uint32_t m) {
    const char* text = message_text(label);
    if (!text || state.mode != bar_mode::single_lines) return;
    if (state.line_open && state.open_line != label) return;
    bool opening = !state.line_open;
    // display_text() ends the label's line, so the bar is drawn on the line below.
    if (opening) display_text(text);
    progress_bar bar = progress_bar::of(v, m);
    if (opening || !(bar == state.bar1)) {
        state.bar1 = bar;
        state.line_open = true;
        state.open_line = label;
        draw_progress();
    }
    // Equality alone closes the line, which is what lets another label open one.
    if (v == m) {
        display_char('\n');
        state.line_open = false;
    }
}

std::uint32_t screen_rows(std::uint32_t version_word) {
    // 0x0105 is major 5, minor 1 and gives 23 rows; 0x0005 gives 31.
    std::uint32_t major = version_word & 0xFF, minor = (version_word >> 8) & 0xFF;
    if (version_word & 0x80000000u) return 25;
    if (major < 5) return 50;
    if (major > 5) return 25;
    return minor == 1 ? 23 : 31;
}

std::int32_t free_rows(std::uint32_t rows, std::uint32_t title_lines) {
    std::int64_t n = static_cast<std::int64_t>(rows) - 2 - static_cast<std::int64_t>(title_lines);
    return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int32_t new_page(bool full) {
    // With 25 rows and title_lines() of 1, n is 22 and the result 21.
    std::int32_t n = free_rows(screen_rows(os_version_word()), title_lines());
    for (std::int32_t i = full ? n : 1; i > 0; --i) display_char('\n');
    display_text(message_text(message_key::TEXT_VAR_TITLE));
    display_char('\n');
    return n - 1;
}
