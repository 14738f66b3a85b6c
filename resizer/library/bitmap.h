#pragma once
#include <cstdint>
#include <memory>

namespace resizer {

// A plain bitmap: bit i is bit (i mod 32) of word i / 32. Every index is
// checked; misuse is an engine internal error.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // n bits, all clear.
    void Resize(std::uint32_t n);
    bool Test(std::uint32_t i) const;
    void Set(std::uint32_t i);
    void Clear(std::uint32_t i);
    // Bits [first, end) become value; nothing happens when first >= end.
    void SetRange(std::uint32_t first, std::uint32_t end, bool value);

    std::uint32_t count() const { return count_; }
    std::uint32_t words() const { return static_cast<std::uint32_t>((count_ + 31ull) / 32); }
    const std::uint32_t* data() const { return data_.get(); }

private:
    void Check(std::uint32_t i) const;

    // Storage from calloc: the zeros of a new bitmap cost no pass over it,
    // and its pages are taken only as bits are set.
    struct Free {
        void operator()(std::uint32_t* p) const;
    };
    std::uint32_t count_ = 0;
    std::unique_ptr<std::uint32_t[], Free> data_;
};

}  // namespace resizer
