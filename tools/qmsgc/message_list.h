#pragma once
// The text form of a message file: one "<number> <text>" per line, '#'
// starting a comment line, escapes \n \t \\ and \uXXXX in the text (UTF-8
// otherwise). Numbers not listed hold the empty text.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct message_layout {
    std::uint32_t count = 0;
    std::vector<std::uint32_t> byte_entries;  // held as 8-bit (ASCII) text
    bool is_byte_entry(std::uint32_t n) const;
};

// Parses a list; on a fault, error is "line N: why" and the result false.
bool parse_message_list(const std::string& text, const message_layout& layout,
                        std::map<std::uint32_t, std::u16string>& out, std::string& error);

// The bytes of a message file holding the texts.
std::string build_message_file(const message_layout& layout,
                               const std::map<std::uint32_t, std::u16string>& texts);

// The list form of one entry's text (UTF-16, or 8-bit given as units).
std::string list_text(const std::u16string& text);
