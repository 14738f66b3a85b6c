/*
 * Cuts script text into tokens, each next() call overwriting the token before, and decodes numbers
 * and letter-coded labels from such tokens.
 */
#include "diskmodel/api/script_tokens.h"

#include <cstdlib>
#include <cstring>

namespace {

bool separates(unsigned char c) { return c <= 0x20 || c == '='; }

}  // namespace

size_t script_tokenizer::next() {
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*cursor_);
        if (c == 0) {
            token_[0] = 0;
            return 0;
        }
        // The skip stops on the newline, not past it, so the separator branch below still counts
        // the line.
        if (comments_ && c == '#') {
            while (*cursor_ && *cursor_ != '\n') ++cursor_;
            continue;
        }
        if (!separates(c)) break;
        if (c == '\n') ++line_;
        ++cursor_;
    }
    size_t n = 0;
    // A '#' inside a token ends it only where comments are read.
    while (n < max_token) {
        unsigned char c = static_cast<unsigned char>(cursor_[n]);
        if (c == 0 || separates(c) || (comments_ && c == '#')) break;
        ++n;
    }
    std::memcpy(token_, cursor_, n);
    token_[n] = 0;
    cursor_ += n;
    token_line_ = line_;
    return n;
}

uint32_t script_number(const char* token) {
    unsigned long long v = std::strtoull(token, nullptr, 0);
    // Parsed in 64 bits, 0x100000000 is seen as too large and held at the limit instead of
    // wrapping to 0.
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v);
}

void script_label(const char* token, uint8_t* buffer) {
    std::memset(buffer, 0, label_buffer_size);
    for (size_t i = 0; i < 2 * label_buffer_size; ++i) {
        char c = token[i];
        if (c < 'a' || c > 'p') break;
        uint8_t& b = buffer[i / 2];
        // The first letter moves up four bits when the second arrives: "bd" gives 1, then 1 * 16 +
        // 3 = 0x13.
        b = uint8_t(b * 16 + (c - 'a'));
    }
}
