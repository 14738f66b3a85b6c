/*
 * Tracks one running operation at a time and prints its state to a stream, throttled by an
 * injectable clock. begin and update store the title, unit and amounts; write alone decides
 * whether output is due, has describe build the text and sends it. end forces a last write past
 * the throttle, and both begin and the destructor go through end, so the stream must stay open as
 * long as the object lives.
 */
#include "tools/progress/progress_line.h"

#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

// A terminal line is redrawn at most this often; a written line at most
// once a second.
constexpr auto terminal_interval = std::chrono::milliseconds(100);
constexpr auto line_interval = std::chrono::seconds(1);

// Picks the precision by size: 1.2 stays "1.2", 179.4 becomes "179". The choice precedes rounding,
// so 9.96 prints as "10.0".
std::string one_decimal(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, v < 10 ? "%.1f" : "%.0f", v);
    return buffer;
}

}  // namespace

progress_line::progress_line(std::FILE* out, mode m, clock_fn clock)
    : out_(out), mode_(m), clock_(clock ? std::move(clock) : clock_fn([] { return clock_type::now(); })) {}

progress_line::~progress_line() { end(); }

progress_line::mode progress_line::mode_for(std::FILE* out, bool quiet) {
    if (quiet) return mode::quiet;
    return isatty(fileno(out)) ? mode::terminal : mode::lines;
}

std::string progress_line::bytes_text(uint64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double v = double(bytes) / 1024;
    int u = 0;
    // Stops at TiB, the last unit, however large the value. 1288490188 is divided three times in
    // all, to 1.2, and u ends at 2: "1.2 GiB".
    while (v >= 1024 && u < 3) {
        v /= 1024;
        ++u;
    }
    return one_decimal(v) + " " + units[u];
}

std::string progress_line::describe(const std::string& title, uint64_t done_bytes, uint64_t total_bytes,
                                    double seconds) {
    std::string text = title;
    if (total_bytes == 0) return text;
    // Keeps the percentage at 100 or less and the subtraction for the time left from wrapping
    // below zero.
    if (done_bytes > total_bytes) done_bytes = total_bytes;
    char percent[32];
    std::snprintf(percent, sizeof percent, ": %llu%% ",
                  static_cast<unsigned long long>(done_bytes * 100 / total_bytes));
    text.append(percent).append(bytes_text(done_bytes)).append(1, '/').append(bytes_text(total_bytes));
    // A rate measured over less than a fraction of a second says nothing.
    if (seconds >= 0.5 && done_bytes > 0) {
        double rate = double(done_bytes) / seconds;
        text.append(1, ' ').append(one_decimal(rate / 1e6)).append(" MB/s");
        if (done_bytes < total_bytes) {
            // Adding 0.5 rounds to the nearest second: 751619276 bytes left at 178956971 a second
            // are 4.2 s, shown as 0:04.
            uint64_t left = uint64_t(double(total_bytes - done_bytes) / rate + 0.5);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %llu:%02llu left",
                          static_cast<unsigned long long>(left / 60),
                          static_cast<unsigned long long>(left % 60));
            text += buffer;
        }
    }
    return text;
}

void progress_line::begin(const std::string& title, uint32_t unit_bytes) {
    // Must precede the assignments below, or the old operation's last line would carry the new
    // title. last_write_ is not reset, so the throttle runs on across operations.
    end();
    open_ = true;
    shown_ = false;
    title_ = title;
    unit_ = unit_bytes ? unit_bytes : 512;
    done_ = total_ = 0;
    started_ = clock_();
}

void progress_line::update(uint64_t done, uint64_t total) {
    if (!open_) begin("working");
    done_ = done;
    total_ = total;
    write(false);
}

void progress_line::end() {
    if (!open_) return;
    write(true);
    open_ = false;
}

void progress_line::write(bool final) {
    if (mode_ == mode::quiet) return;
    auto now = clock_();
    auto interval = mode_ == mode::terminal
                        ? std::chrono::duration_cast<clock_type::duration>(terminal_interval)
                        : std::chrono::duration_cast<clock_type::duration>(line_interval);
    // A skipped update loses nothing: its amounts are already stored, and the next write shows the
    // newest ones.
    if (!final && any_write_ && now - last_write_ < interval) return;
    // The first state of an operation is not worth a line of its own on a
    // pipe: it says nothing the final line will not.
    if (!final && mode_ == mode::lines && now - started_ < interval) return;
    double seconds = std::chrono::duration<double>(now - started_).count();
    std::string text = describe(title_, done_ * unit_, total_ * unit_, seconds);
    // Without a total the text is just the title, which a log already has.
    if (final && total_ == 0 && shown_ && mode_ == mode::lines) return;
    if (mode_ == mode::terminal) {
        // The text is already on the screen, so only the line break is missing. Otherwise \r
        // returns to the line's start and \033[K clears what a longer text left behind.
        if (final && shown_ && text == last_text_)
            std::fputs("\n", out_);
        else
            std::fprintf(out_, "\r%s\033[K%s", text.c_str(), final ? "\n" : "");
    } else {
        std::fprintf(out_, "progress %s\n", text.c_str());
    }
    std::fflush(out_);
    shown_ = true;
    last_text_ = text;
    any_write_ = true;
    last_write_ = now;
}
