#pragma once
#include <cstdint>
#include <memory>

#include "resizer/library/array.h"

namespace resizer {

// An array of n values from -3 up to a maximum, split into chunks of about
// the square root of its packed size that are allocated on their first
// write, so that a nearly empty array costs almost nothing. Values are kept
// + 3; an absent chunk reads -3.
class CompactArray {
public:
    CompactArray() = default;
    CompactArray(const CompactArray&) = delete;
    CompactArray& operator=(const CompactArray&) = delete;

    // Frees every chunk, then prepares n elements of at most max_value; a
    // max_value of -3 takes n as the maximum.
    void Init(uint32_t n, int64_t max_value);
    // Frees every chunk and the table.
    void Clear() { Init(0, 0); }
    int32_t Get(uint32_t i) const;
    void Set(uint32_t i, int32_t value);

    uint32_t count() const { return count_; }
    uint32_t chunk_length() const { return chunk_length_; }
    uint32_t allocated_chunks() const { return allocated_; }

private:
    std::unique_ptr<std::unique_ptr<PackedArray>[]> chunks_;
    uint32_t chunk_length_ = 0;
    uint32_t count_ = 0;
    uint32_t max_ = 0;
    uint32_t allocated_ = 0;
};

}  // namespace resizer
