#pragma once
// A progress bar of the boot screen: 28 cells and a percentage, such as
// "[##############..............]  50%".

#include <cstdint>

struct progress_bar {
    static constexpr std::uint32_t width = 28;
    std::uint32_t cells = 0;    // 0..28
    std::uint32_t percent = 0;  // 0..100

    // v of m, with 64-bit products; m of 0 or v above m is a full bar.
    static progress_bar of(std::uint32_t v, std::uint32_t m);
    static progress_bar full() { return {width, 100}; }

    bool operator==(const progress_bar&) const = default;
};

// Prints the picture of the bar; nothing else.
void print_progress_bar(const progress_bar& bar);
