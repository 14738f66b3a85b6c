/*
 * Scales a value against its maximum into filled cells and a percentage, both rounded down, and
 * prints them as one bar without ending the line.
 */
#include "bootexec/screens/progress_bar.h"

#include "bootexec/support/display.h"

progress_bar progress_bar::of(std::uint32_t v, std::uint32_t m) {
    if (m == 0 || v > m) return full();
    std::uint64_t value = v;
    // 1 of 3 gives 28 / 3 = 9 cells and 33 percent.
    return {static_cast<std::uint32_t>(value * width / m), static_cast<std::uint32_t>(value * 100 / m)};
}

void print_progress_bar(const progress_bar& bar) {
    char picture[progress_bar::width + 3];
    picture[0] = '[';
    for (std::uint32_t i = 0; i < progress_bar::width; ++i) picture[1 + i] = i < bar.cells ? '#' : '.';
    picture[progress_bar::width + 1] = '\0';
    display_printf("%s]%4u%%", picture, bar.percent);
}
