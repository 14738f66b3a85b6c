#pragma once
// A text screen for tests: replays what a program printed on a console of
// fixed width and shows it as a person would see it. "\r" returns to the
// line's start (later characters overwrite), "\n" starts the next line, a
// character past the last column wraps to the next line. Every line stays
// in the scroll-back; the screen is the last `rows` lines.
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

class screen_emulator {
public:
    explicit screen_emulator(std::size_t columns = 80, std::size_t rows = 25);

    void feed(const std::string& bytes);

    // Every line from the first, trailing blanks left out, each ending in a
    // line feed; the cursor's line is included even when it is empty.
    std::string transcript() const;
    // The last `rows` lines (fewer when less was printed), as transcript().
    std::vector<std::string> visible() const;
    std::size_t line_count() const { return lines_.size(); }

private:
    std::size_t columns_, rows_;
    std::vector<std::string> lines_{std::string()};
    std::size_t column_ = 0;
};

}  // namespace testsupport
