/*
 * Replays printed bytes into a growing list of lines, then renders that list whole or as its last
 * rows. The lines and the cursor's column persist between calls to feed(), so output may arrive in
 * pieces cut anywhere, even between "\r" and the text that overwrites.
 */
#include "tools/testsupport/screen_emulator.h"

namespace testsupport {

namespace {

std::string trimmed(const std::string& line) {
    std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace

screen_emulator::screen_emulator(std::size_t columns, std::size_t rows)
    : columns_(columns ? columns : 1), rows_(rows ? rows : 1) {}

void screen_emulator::feed(const std::string& bytes) {
    for (char c : bytes) {
        if (c == '\r') {
            column_ = 0;
            continue;
        }
        if (c == '\n') {
            lines_.emplace_back();
            column_ = 0;
            continue;
        }
        // The wrap waits for the next character: at 10 columns, ten characters and then "\n" start
        // one new line, not two.
        if (column_ == columns_) {
            lines_.emplace_back();
            column_ = 0;
        }
        std::string& line = lines_.back();
        if (line.size() <= column_) line.resize(column_ + 1, ' ');
        line[column_++] = c;
    }
}

std::string screen_emulator::transcript() const {
    std::string out;
    for (const std::string& line : lines_) out += trimmed(line) + "\n";
    return out;
}

std::vector<std::string> screen_emulator::visible() const {
    std::vector<std::string> out;
    std::size_t first = lines_.size() > rows_ ? lines_.size() - rows_ : 0;
    for (std::size_t i = first; i < lines_.size(); ++i) out.push_back(trimmed(lines_[i]));
    return out;
}

}  // namespace testsupport
