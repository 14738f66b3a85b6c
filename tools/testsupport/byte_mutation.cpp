/*
 * Damages a byte string in one to four random steps, each drawn from the caller's generator, so
 * the same seed and input give the same result.
 */
#include "tools/testsupport/byte_mutation.h"

namespace testsupport {

std::string mutate_bytes(std::string s, std::mt19937& rng, const std::vector<std::uint32_t>& interesting) {
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    int steps = 1 + static_cast<int>(pick(4));
    // A cut or an erasure may empty the string; the loop then stops, since no position is left to
    // pick.
    for (int i = 0; i < steps && !s.empty(); ++i) {
        switch (pick(6)) {
        case 0: s[pick(s.size())] ^= static_cast<char>(1u << pick(8)); break;
        case 1: s[pick(s.size())] = static_cast<char>(rng()); break;
        case 2: s.resize(pick(s.size())); break;
        case 3: s.insert(pick(s.size()), std::string(1 + pick(16), static_cast<char>(rng()))); break;
        case 4: s.erase(pick(s.size()), 1 + pick(16)); break;
        default: {
            if (interesting.empty()) break;
            std::uint32_t v = interesting[pick(interesting.size())];
            std::size_t at = pick(s.size());
            // The low byte goes first, and a word that starts near the end is cut off there: the
            // string never grows here.
            for (int b = 0; b < 4 && at + b < s.size(); ++b) s[at + b] = static_cast<char>(v >> (8 * b));
        }
        }
    }
    return s;
}

}  // namespace testsupport
