#pragma once
#include <bit>
#include <cstdint>

namespace resizer {

// Position of the highest set bit; 0 for 0 and 1.
constexpr std::uint32_t Log2Floor(std::uint32_t x) {
    return x < 2 ? 0 : static_cast<std::uint32_t>(std::bit_width(x)) - 1;
}

}  // namespace resizer
