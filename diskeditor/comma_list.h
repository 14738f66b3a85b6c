#pragma once
// Comma-separated name lists out of the message table, in 8-bit and UTF-16
// form. Only commas followed by a character separate: a comma that ends the
// text stays in the last item, two commas in a row make an empty item, and
// an empty text has no items.
#include <cstdint>
#include <memory>

template <typename Char>
class basic_comma_list {
public:
    basic_comma_list() = default;
    // A null text is the empty text.
    explicit basic_comma_list(const Char* text);
    basic_comma_list(basic_comma_list&&) noexcept = default;
    basic_comma_list& operator=(basic_comma_list&&) noexcept = default;

    int32_t count() const { return count_; }
    // Item i, or null for i outside 0..count-1.
    const Char* item(int32_t i) const { return i >= 0 && i < count_ ? items_[i] : nullptr; }

private:
    std::unique_ptr<Char[]> buffer_;
    int32_t count_ = 0;
    std::unique_ptr<const Char*[]> items_;
};

using comma_list = basic_comma_list<char>;
using wide_comma_list = basic_comma_list<char16_t>;

extern template class basic_comma_list<char>;
extern template class basic_comma_list<char16_t>;
