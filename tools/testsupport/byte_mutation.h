#pragma once
// Seeded random mutations of a byte string for the fuzz campaigns that run
// as tests: flipped bits, random bytes, cuts, inserted runs, erased runs and
// 32-bit little-endian words from a list of values that parsers treat
// specially.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// One to four mutations of s.
std::string mutate_bytes(std::string s, std::mt19937& rng, const std::vector<std::uint32_t>& interesting);

}  // namespace testsupport
