#pragma once
// The ISAAC generator as published: 32-bit words, a 256-word state, results
// handed out from the last result word down to the first.
#include <cstdint>

inline constexpr int isaac_words = 256;

struct isaac_state {
    std::int32_t count = 0;  // results not yet handed out
    std::uint32_t results[isaac_words] = {};
    std::uint32_t memory[isaac_words] = {};
    std::uint32_t a = 0, b = 0, c = 0;
};

// The published initialisation. With use_results set the result words are
// the seed; ends with one generation and a full result count.
void isaac_seed(isaac_state& state, bool use_results);
// One generation: 256 new result words.
void isaac_refill(isaac_state& state);

#ifdef WIPER_ISAAC_STEP_COUNT
namespace isaac_testing {
// Generations made by this process so far.
std::uint64_t steps();
}  // namespace isaac_testing
#endif
