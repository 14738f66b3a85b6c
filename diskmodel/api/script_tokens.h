#pragma once
#include <cstddef>
#include <cstdint>

// Splits a script into tokens: runs of bytes above 0x20 other than '=', so
// "a=1", "a = 1" and "a 1" read alike. A run longer than 255 bytes is cut
// into tokens of 255 bytes. Comments ('#' to the end of the line) are an
// option: operation scripts have none.
class script_tokenizer {
public:
    explicit script_tokenizer(const char* text, bool comments = false) : cursor_(text), comments_(comments) {}

    // The length of the next token, copied into token(); 0 at the end.
    size_t next();
    const char* token() const { return token_; }
    // 1-based line of the last token read.
    uint32_t line() const { return token_line_; }

    static constexpr size_t max_token = 255;

private:
    const char* cursor_;
    bool comments_;
    uint32_t line_ = 1;
    uint32_t token_line_ = 0;
    char token_[max_token + 1] = {};
};

// A number as strtoul with base 0 reads it (decimal, 0x hexadecimal, 0
// octal; up to the first byte that does not fit; 0 without digits), held
// at 0xFFFFFFFF when larger.
uint32_t script_number(const char* token);

constexpr size_t label_buffer_size = 64;
// Fills a zeroed 64-byte label buffer from letters 'a'-'p' (4 bits each,
// the first letter of a pair in the high half); reading stops at the first
// other byte or after 128 letters.
void script_label(const char* token, uint8_t* buffer);
