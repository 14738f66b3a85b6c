/*
 * Packs unsigned values into 32-bit words, using just the bits that the largest allowed value
 * needs. Resize fixes the count and that limit and leaves the elements zero; Get and Set then find
 * element i at bit width * i and work on a window of two adjacent words. With a limit of 0 nothing
 * is stored and the elements read as 0.
 */
#include "resizer/library/array.h"

#include <algorithm>

#include "resizer/library/error.h"
#include "resizer/library/log2.h"

namespace resizer {

// n must be at least 1. For n = 10 and m = 5 the width is 3: 27 bits give 3 bytes, and 3 + 8 = 11
// rounds down to 8, two words.
std::uint64_t PackedArray::StorageBytes(std::uint32_t n, std::uint32_t m) {
    const std::uint64_t width = Log2Floor(m) + 1;
    // Eight spare bytes: the word after an element's first word always exists,
    // so every element is read as one window of two words.
    return ((width * (n - 1ull)) / 8 + 8) & ~std::uint64_t{3};
}

void PackedArray::Resize(std::uint32_t n, std::uint32_t m) {
    if (n == 0 || m == 0) {
        data_.reset();
        words_ = 0;
        bits_ = 0;
        mask_ = 0;
        max_value_ = 0;
        count_ = n;
        return;
    }
    if (data_ && n == count_ && m == max_value_) {
        std::fill_n(data_.get(), words_, 0u);
        return;
    }
    const std::uint64_t bytes = StorageBytes(n, m);
    // Thrown before the old storage goes, so a refused size leaves the array as it was.
    if (bytes > 0xFFFFFFFFull) Throw(msg::ArrayTooLarge);
    data_.reset();
    words_ = 0;
    const std::uint32_t width = Log2Floor(m) + 1;
    data_.reset(new std::uint32_t[bytes / 4]());
    words_ = static_cast<std::uint32_t>(bytes / 4);
    bits_ = static_cast<std::uint8_t>(width);
    // Shifting a 32-bit 1 by 32 is undefined, hence the separate case.
    mask_ = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    max_value_ = m;
    count_ = n;
}

std::uint32_t PackedArray::Get(std::uint32_t i) const {
    if (i >= count_) Throw(count_ == 0 ? msg::ArrayGetEmpty : msg::ArrayGetIndex);
    if (bits_ == 0) return 0;
    const std::uint64_t pos = std::uint64_t{bits_} * i;
    const std::size_t word = pos / 32;
    const std::uint64_t window = data_[word] | std::uint64_t{data_[word + 1]} << 32;
    return static_cast<std::uint32_t>(window >> (pos % 32)) & mask_;
}

void PackedArray::Set(std::uint32_t i, std::uint32_t v) {
    if (i >= count_) Throw(count_ == 0 ? msg::ArraySetEmpty : msg::ArraySetIndex);
    // The limit is the value, not the mask: with a maximum of 5, a 6 fits the 3 bits but is
    // refused.
    if (v > max_value_) Throw(msg::ArraySetValue);
    if (bits_ == 0) return;
    const std::uint64_t pos = std::uint64_t{bits_} * i;
    const std::size_t word = pos / 32;
    const unsigned shift = pos % 32;
    std::uint64_t window = data_[word] | std::uint64_t{data_[word + 1]} << 32;
    window &= ~(std::uint64_t{mask_} << shift);
    window |= std::uint64_t{v} << shift;
    data_[word] = static_cast<std::uint32_t>(window);
    data_[word + 1] = static_cast<std::uint32_t>(window >> 32);
}

}  // namespace resizer
