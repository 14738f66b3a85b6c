/*
 * Keeps the bits in 32-bit words that Resize takes zeroed from calloc and Free gives back with the
 * matching free. Test, Set and Clear go through Check first; with count_ at 0 it refuses every
 * index, so the null storage of an empty bitmap is not touched.
 */
#include "resizer/library/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "resizer/library/error.h"

namespace resizer {

// SetRange fills whole bytes of the word storage, which is only the same
// bits when words are little-endian.
static_assert(std::endian::native == std::endian::little);

void Bitmap::Resize(std::uint32_t n) {
    if (n == 0) {
        data_.reset();
        count_ = 0;
        return;
    }
    const std::size_t words = (n + 31ull) / 32;
    if (n != count_ || !data_) {
        // The old words go first and count_ drops to 0, so a failed allocation leaves a valid
        // empty bitmap.
        data_.reset();
        count_ = 0;
        auto* fresh = static_cast<std::uint32_t*>(std::calloc(words, sizeof(std::uint32_t)));
        if (!fresh) throw std::bad_alloc();
        data_.reset(fresh);
        count_ = n;
        return;
    }
    std::fill_n(data_.get(), words, 0u);
}

void Bitmap::Free::operator()(std::uint32_t* p) const { std::free(p); }

void Bitmap::Check(std::uint32_t i) const {
    if (i >= count_) Throw(msg::BitmapIndex);
}

bool Bitmap::Test(std::uint32_t i) const {
    Check(i);
    return (data_[i / 32] >> (i % 32)) & 1;
}

void Bitmap::Set(std::uint32_t i) {
    Check(i);
    data_[i / 32] |= 1u << (i % 32);
}

void Bitmap::Clear(std::uint32_t i) {
    Check(i);
    data_[i / 32] &= ~(1u << (i % 32));
}

void Bitmap::SetRange(std::uint32_t first, std::uint32_t end, bool value) {
    if (first >= end) return;
    if (end > count_) Throw(msg::BitmapIndex);
    auto put = [&](std::uint32_t i) {
        if (value)
            data_[i / 32] |= 1u << (i % 32);
        else
            data_[i / 32] &= ~(1u << (i % 32));
    };
    // Single bits up to a byte boundary, then whole bytes, then the remaining bits: [5, 30) takes
    // bits 5-7, bytes 1 and 2, then bits 24-29.
    std::uint32_t i = first;
    for (; i < end && i % 8 != 0; ++i) put(i);
    const std::uint32_t whole = (end - i) / 8;
    if (whole != 0) {
        std::memset(reinterpret_cast<unsigned char*>(data_.get()) + i / 8, value ? 0xFF : 0x00, whole);
        i += whole * 8;
    }
    for (; i < end; ++i) put(i);
}

}  // namespace resizer
