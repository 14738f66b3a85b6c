#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The progress of a tool's long operations, for a person watching it.
// On a terminal each operation has one line that is rewritten in place:
//   [2/4] move/resize partition 219: 43% 512 MiB/1.2 GiB 180 MB/s 0:04 left
// Elsewhere (a pipe, a log file) the same text goes out as whole lines
// starting with "progress ", at most one a second while an operation runs,
// and one when it ends, so that a log of a long copy stays readable.
// Quiet, nothing is written.
class progress_line {
public:
    using clock_fn = std::function<std::chrono::steady_clock::time_point()>;
    enum class mode { terminal, lines, quiet };

    progress_line(std::FILE* out, mode m, clock_fn clock = {});
    ~progress_line();
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

    // The mode for a stream: a terminal when it is one, else lines.
    static mode mode_for(std::FILE* out, bool quiet);

    // Whether anything is written at all.
    bool shows() const { return mode_ != mode::quiet; }

    // A new operation; the one before it ends. unit_bytes converts the
    // amounts of update into bytes.
    void begin(const std::string& title, uint32_t unit_bytes = 512);
    // Done and total in units; (0, total) restarts the amounts of the
    // current operation (a new pass of it).
    void update(uint64_t done, uint64_t total);
    // Ends the current operation: its last state is written once.
    void end();

    // The text of one state, without prefix: "title: 43% 512 MiB/1.2 GiB
    // 180 MB/s 0:04 left" (the rate and time left once they can be told).
    static std::string describe(const std::string& title, uint64_t done_bytes, uint64_t total_bytes,
                                double seconds);
    static std::string bytes_text(uint64_t bytes);

private:
    void write(bool final);

    std::FILE* out_;
    mode mode_;
    clock_fn clock_;
    bool open_ = false;
    bool shown_ = false;  // a line of the current operation went out
    std::string title_;
    std::string last_text_;
    uint32_t unit_ = 512;
    uint64_t done_ = 0, total_ = 0;
    std::chrono::steady_clock::time_point started_{}, last_write_{};
    bool any_write_ = false;
};
