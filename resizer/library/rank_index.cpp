/*
 * Counts set bits and finds the k-th set or clear bit of a bitmap held in 32-bit words. The free
 * functions walk the words through scan_words, which masks the first and last word to the range
 * asked for. RankIndex adds cumulative counts per block, so that its queries read the words of a
 * block or two at most.
 */
#include "resizer/library/rank_index.h"

#include <algorithm>
#include <bit>

#include "resizer/library/bitmap.h"

namespace resizer {

namespace {

// The set bits of a word, in a few inline operations: without a population
// count instruction in the target, std::popcount is a library call.
uint32_t ones(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    // The bytes now hold their own bit counts; the multiplication adds the four into the top byte.
    // 0xFFFFFFFF gives 0x08080808 and then 32.
    return (x * 0x01010101u) >> 24;
}

// Bits [lo, hi) of a 32-bit word, 0 <= lo < hi <= 32.
uint32_t word_span(uint32_t word, uint32_t lo, uint32_t hi) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for hi.
    uint32_t high_mask = hi == 32 ? 0xFFFFFFFFu : (1u << hi) - 1;
    return word & high_mask & ~((1u << lo) - 1);
}

uint32_t nth_set_bit(uint32_t word, uint32_t n) {
    while (n--) word &= word - 1;
    // Needs n below the number of set bits. For 10110 in binary and n = 1, the lowest set bit is
    // dropped and the answer is 2.
    return static_cast<uint32_t>(std::countr_zero(word));
}

// Walks the words covering [from, to), handing each masked word to f, which
// returns true to stop. The result is the position of the word that stopped.
template <typename F>
uint32_t scan_words(const uint32_t* words, uint32_t from, uint32_t to, bool invert, F f) {
    // The range must not be empty, as to - 1 would wrap for 0; callers test this first. [40, 70)
    // visits bits 8-31 of word 1 and bits 0-5 of word 2.
    for (uint32_t w = from / 32; w <= (to - 1) / 32; ++w) {
        uint32_t lo = w == from / 32 ? from % 32 : 0;
        uint32_t hi = w == (to - 1) / 32 ? (to - 1) % 32 + 1 : 32;
        uint32_t word = invert ? ~words[w] : words[w];
        if (f(word_span(word, lo, hi), w)) return w;
    }
    return RankIndex::kNone;
}

uint32_t select_in(const uint32_t* words, uint32_t from, uint32_t to, uint32_t& k, bool clear) {
    if (from >= to) return RankIndex::kNone;
    uint32_t found = RankIndex::kNone;
    scan_words(words, from, to, clear, [&](uint32_t bits, uint32_t w) {
        uint32_t n = ones(bits);
        if (k < n) {
            found = w * 32 + nth_set_bit(bits, k);
            return true;
        }
        // k is the caller's variable: after a miss it holds how many matches are still to be
        // skipped, which select_clear_from goes on from.
        k -= n;
        return false;
    });
    return found;
}

}  // namespace

uint32_t count_bits(const uint32_t* words, uint32_t from, uint32_t to) {
    if (from >= to) return 0;
    uint32_t n = 0;
    scan_words(words, from, to, false, [&](uint32_t bits, uint32_t) {
        n += ones(bits);
        return false;
    });
    return n;
}

uint32_t select_from(const uint32_t* words, uint32_t bits, uint32_t start, uint32_t k, uint32_t limit) {
    return select_in(words, start, std::min(bits, limit), k, false);
}

uint32_t select_clear_from(const uint32_t* words, uint32_t bits, uint32_t start, uint32_t k, uint32_t limit) {
    uint32_t found = select_in(words, start, std::min(bits, limit), k, true);
    if (found != RankIndex::kNone) return found;
    // Past the end of the bitmap every position is clear.
    uint64_t pos = uint64_t{std::max(start, bits)} + k;
    // With 100 bits, start 98, both last bits clear and k = 5, the scan leaves k = 3 and the
    // answer is 103. The 64-bit sum cannot wrap.
    return pos < limit ? static_cast<uint32_t>(pos) : RankIndex::kNone;
}

RankIndex::RankIndex(const uint32_t* words, uint32_t bits) : words_(words), bits_(bits) {
    uint32_t blocks = static_cast<uint32_t>((uint64_t{bits} + kBlockBits - 1) / kBlockBits);
    counts_.resize(size_t{blocks} + 1);
    for (uint32_t b = 0; b < blocks; ++b) {
        uint32_t from = b * kBlockBits;
        uint32_t len = std::min(kBlockBits, bits - from);
        uint32_t n = count_bits(words, from, from + len);
        total_ += n;
        // 200 set bits give the counts 0, 128, 256, while total_ stays at the true 200.
        counts_[b + 1] = counts_[b] + (n == len ? kBlockBits : n);
    }
}

uint32_t RankIndex::rank(uint32_t x) const {
    x = std::min(x, bits_);
    uint32_t b = x / kBlockBits;
    return static_cast<uint32_t>(counts_[b]) + count_bits(words_, b * kBlockBits, x);
}

uint32_t RankIndex::count(uint32_t from, uint32_t to) const {
    to = std::min(to, bits_);
    if (from >= to) return 0;
    uint32_t b0 = from / kBlockBits;
    uint32_t b1 = static_cast<uint32_t>((uint64_t{to} + kBlockBits - 1) / kBlockBits);
    uint64_t d = counts_[b1] - counts_[b0];
    if (d == 0) return 0;
    // Full blocks need no word read: [130, 300) touches blocks 1 and 2, and a difference of 256
    // means 170 set bits.
    if (d == uint64_t{kBlockBits} * (b1 - b0)) return to - from;
    return rank(to) - rank(from);
}

uint32_t RankIndex::select(uint32_t k) const {
    if (k >= total_) return kNone;
    // The first count above k ends the wanted block, which also steps over empty blocks: for
    // counts 0, 5, 5, 9 and k = 5 it is block 2.
    auto it = std::upper_bound(counts_.begin(), counts_.end(), uint64_t{k});
    uint32_t b = static_cast<uint32_t>(it - counts_.begin()) - 1;
    uint32_t r = k - static_cast<uint32_t>(counts_[b]);
    uint32_t from = b * kBlockBits;
    if (counts_[b + 1] - counts_[b] == kBlockBits) {
        uint64_t pos = uint64_t{from} + r;
        return pos < bits_ ? static_cast<uint32_t>(pos) : kNone;
    }
    return select_in(words_, from, std::min(bits_ - from, kBlockBits) + from, r, false);
}

RankIndex::RankIndex(const Bitmap& bitmap) : RankIndex(bitmap.data(), bitmap.count()) {}

uint32_t select_from(const Bitmap& bitmap, uint32_t start, uint32_t k, uint32_t limit) {
    return select_from(bitmap.data(), bitmap.count(), start, k, limit);
}

uint32_t select_clear_from(const Bitmap& bitmap, uint32_t start, uint32_t k, uint32_t limit) {
    return select_clear_from(bitmap.data(), bitmap.count(), start, k, limit);
}

}  // namespace resizer
