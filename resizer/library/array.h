#pragma once
#include <cstdint>
#include <memory>

namespace resizer {

// An array of small unsigned numbers, each stored in just enough bits for
// the largest value it may hold. Indices and values are checked; misuse is
// an engine internal error.
class PackedArray {
public:
    PackedArray() = default;
    PackedArray(const PackedArray&) = delete;
    PackedArray& operator=(const PackedArray&) = delete;

    // n elements of at most m each, all zero. With n or m 0 the array holds
    // n zeros and no storage. Resizing to the current (n, m) only zeroes.
    void Resize(std::uint32_t n, std::uint32_t m);
    std::uint32_t Get(std::uint32_t i) const;
    void Set(std::uint32_t i, std::uint32_t v);

    std::uint32_t count() const { return count_; }
    std::uint8_t bits() const { return bits_; }
    std::uint32_t mask() const { return mask_; }
    std::uint32_t max_value() const { return max_value_; }
    std::uint32_t storage_bytes() const { return words_ * 4; }
    const std::uint32_t* data() const { return data_.get(); }

    // Bytes of storage for n elements of at most m (both non-zero), before
    // the check that it fits in 32 bits.
    static std::uint64_t StorageBytes(std::uint32_t n, std::uint32_t m);

private:
    std::uint32_t count_ = 0;
    std::uint8_t bits_ = 0;
    std::uint32_t mask_ = 0;
    std::uint32_t max_value_ = 0;
    std::uint32_t words_ = 0;
    std::unique_ptr<std::uint32_t[]> data_;
};

}  // namespace resizer
