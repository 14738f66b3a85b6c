/*
 * Produces pseudo-random words in blocks of 256. isaac_seed fills the state memory, from the seed
 * or from zeros, and runs one isaac_refill, so a full block is ready when it returns. isaac_refill
 * leaves count alone, so whoever calls it for a further block has to set count again.
 */
#include "wiper/isaac.h"

namespace {

#ifdef WIPER_ISAAC_STEP_COUNT
std::uint64_t generations = 0;
#endif

constexpr std::uint32_t golden_ratio = 0x9e3779b9;

struct mix_words {
    std::uint32_t w[8];

    mix_words() {
        for (auto& x : w) x = golden_ratio;
    }
    // The published mixing of the eight accumulators.
    void mix() {
        // The names are references into w, so the steps below change the array itself.
        auto& [a, b, c, d, e, f, g, h] = w;
        a ^= b << 11;
        d += a;
        b += c;
        b ^= c >> 2;
        e += b;
        c += d;
        c ^= d << 8;
        f += c;
        d += e;
        d ^= e >> 16;
        g += d;
        e += f;
        e ^= f << 10;
        h += e;
        f += g;
        f ^= g >> 4;
        a += f;
        g += h;
        g ^= h << 8;
        b += g;
        h += a;
        h ^= a >> 9;
        c += h;
        a += b;
    }
    // Adds eight words of from, mixes, and stores the accumulators in to.
    void fold(const std::uint32_t* from, std::uint32_t* to) {
        for (int k = 0; k < 8; ++k) w[k] += from[k];
        mix();
        for (int k = 0; k < 8; ++k) to[k] = w[k];
    }
};

// The remainder keeps the low eight bits of the index: for x = 0x404, x >> 2 is 257 and selects
// word 1.
std::uint32_t at(const std::uint32_t* memory, std::uint32_t index) { return memory[index % isaac_words]; }

}  // namespace

void isaac_refill(isaac_state& s) {
#ifdef WIPER_ISAAC_STEP_COUNT
    ++generations;
#endif
    s.c += 1;
    s.b += s.c;
    for (int i = 0; i < isaac_words; ++i) {
        // Kept because memory[i] is overwritten before the old word is used for the last time.
        std::uint32_t x = s.memory[i];
        switch (i % 4) {
        case 0: s.a ^= s.a << 13; break;
        case 1: s.a ^= s.a >> 6; break;
        case 2: s.a ^= s.a << 2; break;
        default: s.a ^= s.a >> 16; break;
        }
        // Takes the word half the memory away, wrapping at the end: 5 gives 133 and 200 gives 72.
        s.a += s.memory[(i + 128) % isaac_words];
        std::uint32_t y = at(s.memory, x >> 2) + s.a + s.b;
        // Stored before the next lookup, which may land on this very word.
        s.memory[i] = y;
        s.b = at(s.memory, y >> 10) + x;
        s.results[i] = s.b;
    }
}

void isaac_seed(isaac_state& s, bool use_results) {
    s.a = s.b = s.c = 0;
    mix_words m;
    for (int i = 0; i < 4; ++i) m.mix();
    // Adding zeros makes an unseeded start the same each time.
    static const std::uint32_t none[8] = {};
    for (int i = 0; i < isaac_words; i += 8) m.fold(use_results ? s.results + i : none, s.memory + i);
    // A second pass spreads every seed word over the whole memory.
    if (use_results)
        for (int i = 0; i < isaac_words; i += 8) m.fold(s.memory + i, s.memory + i);
    // Overwrites the result words, and the seed with them.
    isaac_refill(s);
    s.count = isaac_words;
}

#ifdef WIPER_ISAAC_STEP_COUNT
namespace isaac_testing {
std::uint64_t steps() { return generations; }
}  // namespace isaac_testing
#endif
