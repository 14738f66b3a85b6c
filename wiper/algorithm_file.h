#pragma once
// The algorithm file, line by line. Lines end with CR LF as written and are
// split at LF when read. A line is empty, a comment ("/" or "#"), a section
// header ("[name]"; "[common]" in any case is the common section, any other
// name opens the next algorithm), a description line (";" text) or a key
// line (key "=" values separated by ","). The common section knows "cp",
// the code page; in an algorithm a key that begins "write" or "verify" is
// a pass, any other key defines a named pattern.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class WAlgorithm;
class WContainer;
class WPass;
class WPattern;
class o_file;

// Error word a writer leaves in a file that took fewer bytes than asked.
inline constexpr std::uint32_t algorithm_file_short_write = 4;

struct KeyValueField {
    static constexpr std::size_t max_text = 255;
    std::string text;
    bool is_number = false;  // the whole text is a number; the empty text is 0
    std::uint32_t value = 0;
};

// One line of the file, without its LF.
bool parse_algorithm_file_line(WContainer& container, const char* line, std::size_t length);
// A description line (";" text) or a key line with its blanks removed, for
// an algorithm. text[length] must be readable: a description's joining
// blank depends on it.
bool parse_algorithm_line(WAlgorithm& algorithm, const char* text, std::size_t length);
// The key before the first "=" and the values after it, split at
// separator; the number of values (at least 1), or 0 for a line without
// "=" or a value longer than 255 bytes.
int split_key_values(const char* text, std::size_t length, char separator, std::string& key,
                     std::vector<KeyValueField>& fields);
// 1 for a beginning of "write" (the empty key too), 2 for a beginning of
// "verify", 0 for a pattern's name.
int classify_pass_key(const char* key, std::size_t length);

void write_pass_line(const WPass& pass, o_file& file);
void write_pattern_text(WPattern& pattern, o_file& file);
// One write of length bytes (-1: up to the zero byte); a short write marks
// the file with algorithm_file_short_write unless it holds an error.
void write_text(o_file& file, const char* text, std::ptrdiff_t length = -1);
// write_text, then CR LF.
void write_line(o_file& file, const char* text, std::ptrdiff_t length = -1);
