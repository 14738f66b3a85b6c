/*
 * Stores a sparse array in packed chunks. Init sizes only an empty table, Set creates the chunk it
 * writes to, and Get leaves a missing chunk missing. Both split an index by the chunk length that
 * Init chose.
 */
#include "resizer/fat/compact_array.h"

#include "resizer/fat/fat_messages.h"

namespace resizer {

namespace {

uint64_t IntegerSquareRoot(uint64_t n) {
    if (n < 2) return n;
    uint64_t x = n;
    uint64_t y = (x + 1) / 2;
    // Newton's steps fall until they stop at the rounded-down root: 10 gives 5, 3, then 3 again.
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return x;
}

}  // namespace

void CompactArray::Init(uint32_t n, int64_t max_value) {
    chunks_.reset();
    allocated_ = 0;
    count_ = n;
    max_ = max_value == -3 ? n : static_cast<uint32_t>(max_value);
    chunk_length_ = 0;
    if (n == 0) return;
    uint64_t words = PackedArray::StorageBytes(n, max_ + 2) / 4;
    uint64_t root = IntegerSquareRoot(words);
    // A root below 2 means one chunk for everything, which also keeps the divisor above zero.
    chunk_length_ = root < 2 ? n : static_cast<uint32_t>(root);
    uint32_t chunks = (n - 1) / chunk_length_ + 1;
    chunks_ = std::make_unique<std::unique_ptr<PackedArray>[]>(chunks);
}

int32_t CompactArray::Get(uint32_t i) const {
    // Must precede the division, since an empty array has chunk length 0.
    if (i >= count_) Throw(count_ == 0 ? msg::FatCompactGetEmpty : msg::FatCompactGetIndex);
    const PackedArray* chunk = chunks_[i / chunk_length_].get();
    if (!chunk) return -3;
    return static_cast<int32_t>(chunk->Get(i % chunk_length_)) - 3;
}

void CompactArray::Set(uint32_t i, int32_t value) {
    if (i >= count_) Throw(count_ == 0 ? msg::FatCompactSetEmpty : msg::FatCompactSetIndex);
    std::unique_ptr<PackedArray>& chunk = chunks_[i / chunk_length_];
    if (!chunk) {
        uint32_t first = i / chunk_length_ * chunk_length_;
        // The last chunk may be shorter: 10 elements in chunks of 3 leave it 1.
        uint32_t length = count_ - first < chunk_length_ ? count_ - first : chunk_length_;
        chunk = std::make_unique<PackedArray>();
        chunk->Resize(length, max_ + 2);
        ++allocated_;
    }
    chunk->Set(i % chunk_length_, static_cast<uint32_t>(value + 3));
}

}  // namespace resizer
