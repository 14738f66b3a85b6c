/*
 * Splits a text on one private copy: separating commas become terminators there, and each item is
 * a pointer into that copy, so items last as long as the list.
 */
#include "diskeditor/comma_list.h"

template <typename Char>
basic_comma_list<Char>::basic_comma_list(const Char* text) {
    size_t length = 0;
    if (text)
        while (text[length]) ++length;
    buffer_ = std::make_unique<Char[]>(length + 1);
    for (size_t i = 0; i < length; ++i) buffer_[i] = text[i];
    buffer_[length] = 0;
    // A comma separates only when a character follows it; the separating
    // commas become terminators.
    for (size_t i = 0; i < length; ++i) {
        if (i == 0) {
            ++count_;
        } else if (buffer_[i - 1] == Char(',')) {
            buffer_[i - 1] = 0;
            ++count_;
        }
    }
    if (count_ == 0) return;
    items_ = std::make_unique<const Char*[]>(size_t(count_));
    int32_t stored = 0;
    // For "a,,b," the zeros at 1 and 2 put items at 0, 2 and 3: "a", "" and "b,".
    for (size_t i = 0; i < length && stored < count_; ++i)
        if (i == 0 || buffer_[i - 1] == 0) items_[stored++] = buffer_.get() + i;
}

template class basic_comma_list<char>;
template class basic_comma_list<char16_t>;
