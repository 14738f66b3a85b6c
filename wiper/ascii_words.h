#pragma once
// Keywords of algorithm files compare without regard to ASCII case; bytes
// from 0x80 up are never folded, whatever the locale.
#include <cstddef>
#include <cstring>
#include <string_view>

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the n bytes at text, compared over their own length, are a
// beginning of the lower-case word (the empty text is).
inline bool begins_word(const char* text, std::size_t n, std::string_view word) {
    if (n > word.size()) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(text[i]) != word[i]) return false;
    return true;
}

inline bool is_word(std::string_view text, std::string_view word) {
    return text.size() == word.size() && begins_word(text.data(), text.size(), word);
}
