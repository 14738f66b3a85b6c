#pragma once
#include <cstdint>
#include <vector>

namespace resizer {

class Bitmap;

// Rank and select over a bitmap of n bits, answered from cumulative counts
// kept per 128-bit block. The index refers to the bitmap's words and does not
// own them: it must be rebuilt (or dropped) whenever the bitmap changes.
class RankIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint32_t kBlockBits = 128;

    RankIndex(const uint32_t* words, uint32_t bits);
    explicit RankIndex(const Bitmap& bitmap);

    uint32_t size() const { return bits_; }
    // Set bits of the whole bitmap.
    uint32_t total() const { return total_; }
    // Set bits below position x (x clamped to the bitmap's size).
    uint32_t rank(uint32_t x) const;
    // Set bits in [from, to).
    uint32_t count(uint32_t from, uint32_t to) const;
    // Position of the set bit of rank k (0-based), kNone when there is none.
    uint32_t select(uint32_t k) const;
    // Cumulative count before block b. A final partial block whose bits are
    // all set counts as a whole block, so that runs of full blocks are
    // recognised by a difference of 128 per block up to the very end.
    uint64_t block_count(uint32_t b) const { return counts_.at(b); }
    uint32_t blocks() const { return static_cast<uint32_t>(counts_.size() - 1); }

private:
    const uint32_t* words_;
    uint32_t bits_;
    uint32_t total_ = 0;
    std::vector<uint64_t> counts_;
};

// Set bits of words in [from, to), without an index.
uint32_t count_bits(const uint32_t* words, uint32_t from, uint32_t to);
// The k-th (0-based) set bit at or after start and below min(bits, limit).
uint32_t select_from(const uint32_t* words, uint32_t bits, uint32_t start, uint32_t k, uint32_t limit);
// The k-th (0-based) clear bit at or after start and below limit; positions at
// or beyond the bitmap's end count as clear.
uint32_t select_clear_from(const uint32_t* words, uint32_t bits, uint32_t start, uint32_t k, uint32_t limit);

uint32_t select_from(const Bitmap& bitmap, uint32_t start, uint32_t k, uint32_t limit);
uint32_t select_clear_from(const Bitmap& bitmap, uint32_t start, uint32_t k, uint32_t limit);

}  // namespace resizer
