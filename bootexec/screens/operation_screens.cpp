/*
 * Keeps the texts and weights of the operations in one file-wide list and turns the run's progress
 * into two bars. The list is filled first: cleared, added to in operation order, then scaled.
 * After that each notice calls close_bars, which books the finished operation's weight and makes
 * the next one current, while operation_progress adds the share of the running one. Bars and
 * display mode live in the state that screen() returns, and update_bars draws only in two-bar
 * mode.
 */
#include "bootexec/screens/operation_screens.h"

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/messages/message_format.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/support/display.h"

#include <cstring>

namespace {

struct screen_node {
    screen_node* next = nullptr;
    char* text = nullptr;
    std::uint32_t weight = 0;
    std::uint32_t number = 0;
};

struct screen_list {
    screen_node* first = nullptr;
    screen_node* last = nullptr;
    std::uint32_t count = 0;
    screen_node* current = nullptr;
    std::uint32_t index = 0;
    std::uint32_t done_weight = 0;
    std::uint32_t total_weight = 0;
};

screen_list list;

}  // namespace

void clear_operation_screens() {
    for (screen_node* node = list.first; node;) {
        screen_node* next = node->next;
        delete[] node->text;
        delete node;
        node = next;
    }
    list = screen_list{};
}

void add_operation_screen(const char* text, std::uint32_t weight) {
    auto* node = new screen_node;
    std::size_t length = text ? std::strlen(text) : 0;
    node->text = new char[length + 1];
    if (length) std::memcpy(node->text, text, length);
    node->text[length] = '\0';
    node->weight = weight;
    node->number = list.count + 1;
    if (list.last)
        list.last->next = node;
    else
        list.first = node;
    list.last = node;
    ++list.count;
}

void scale_operation_weights() {
    std::uint64_t sum = 0;
    for (screen_node* node = list.first; node; node = node->next) sum += node->weight;
    // Dividing each weight keeps the total within 32 bits. Two weights of 0xC0000000 sum to
    // 0x180000000; the divisor is 1 + 1 = 2, each weight becomes 0x60000000 and the total
    // 0xC0000000.
    std::uint64_t divisor = sum > 0xFFFFFFFFu ? sum / 0xFFFFFFFFu + 1 : 1;
    std::uint64_t total = 0;
    for (screen_node* node = list.first; node; node = node->next) {
        node->weight = static_cast<std::uint32_t>(node->weight / divisor);
        total += node->weight;
    }
    list.total_weight = static_cast<std::uint32_t>(total);
    list.current = nullptr;
    list.index = 0;
    list.done_weight = 0;
}

std::uint32_t operation_count() { return list.count; }
const char* current_operation_screen() { return list.current ? list.current->text : nullptr; }
std::uint32_t current_operation_index() { return list.index; }
std::uint32_t total_operation_weight() { return list.total_weight; }

void update_bars(const progress_bar& bar1, const progress_bar& bar2) {
    screen_state& s = screen();
    if (s.bar1 == bar1 && s.bar2 == bar2) return;
    s.bar1 = bar1;
    s.bar2 = bar2;
    if (s.mode == bar_mode::two_bars) draw_progress();
}

progress_bar close_bars() {
    // The first call only makes the first screen current; later calls add the weight of the one
    // that ends. With weights 30 and 70 three calls return 0, 30 and 100 of 100.
    if (list.current) {
        list.done_weight += list.current->weight;
        list.current = list.current->next;
        ++list.index;
    } else {
        list.current = list.first;
        list.done_weight = 0;
        list.index = 1;
    }
    progress_bar total = progress_bar::of(list.done_weight, list.total_weight);
    screen_state& s = screen();
    // An open single-line text owns bar 1: taking it here would keep that
    // line from drawing its next value (the letter run's last, full bar).
    if (!s.line_open) update_bars(progress_bar::full(), total);
    if (s.mode == bar_mode::two_bars) display_char('\n');
    s.mode = bar_mode::single_lines;
    return total;
}

void operation_progress(std::uint32_t done, std::uint32_t total) {
    std::uint64_t weight = list.current ? list.current->weight : 0;
    // Multiplied in 64 bits before dividing, so large values do not overflow. With 30 done and a
    // current weight of 70, 1 of 2 gives 35, and bar 2 stands at 65 of 100.
    std::uint64_t part = total ? weight * done / total : 0;
    std::uint64_t value = list.done_weight + part;
    update_bars(progress_bar::of(done, total),
                value > list.total_weight
                    ? progress_bar::full()
                    : progress_bar::of(static_cast<std::uint32_t>(value), list.total_weight));
}

namespace {

// Prints bytes as they are and counts their line feeds.
std::int32_t print_plain(const char* text) {
    std::int32_t lines = 0;
    for (const char* p = text; p && *p; ++p) {
        display_char(*p);
        if (*p == '\n') ++lines;
    }
    return lines;
}

}  // namespace

void show_operation_screen(const progress_bar& total) {
    // Set before update_bars at the end, which would otherwise store the bars without drawing
    // them.
    screen().mode = bar_mode::two_bars;
    std::int32_t free = new_page(false) - 2;
    if (const screen_node* node = list.current) {
        free -= print_plain(message_text(message_key::TEXT_PARAM_TITLE1));
        display_printf("%u", node->number);
        nt_string count = render_message(message_key::TEXT_PARAM_TITLE2, list.count);
        free -= print_plain(count.ansi());
        free -= print_plain(node->text);
    }
    // Whatever rows the printed line feeds left over are filled; a body too long for the page
    // fills none.
    for (; free > 0; --free) display_char('\n');
    display_text(message_text(message_key::TEXT_PROGRESS_COMMIT));
    update_bars(progress_bar{}, total);
}

void operation_notice_display(std::uint32_t code, bool no_sync) {
    constexpr std::uint32_t all_done = 232;
    // Comes first in every case: it moves to the operation that starts now, whose index and screen
    // the code below uses.
    progress_bar total = close_bars();
    if (code == all_done) {
        if (!no_sync)
            single_line_progress(message_key::TEXT_PROGRESS_LETTERS, list.count, list.count);
        else
            new_page(true);
        single_line_progress(message_key::TEXT_PROGRESS_SYNC, 0, 1);
        return;
    }
    if (!no_sync) {
        // index counts from 1 and names the operation now starting, so index - 1 are finished.
        single_line_progress(message_key::TEXT_PROGRESS_LETTERS, list.index ? list.index - 1 : 0, list.count);
        return;
    }
    show_operation_screen(total);
}
