// The progress line over a clock the test moves: how many lines a long
// operation leaves on a pipe, and the text of one state.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/progress/progress_line.h"

namespace {

using namespace std::chrono;

struct captured {
    std::FILE* file = std::tmpfile();
    ~captured() { std::fclose(file); }
    std::vector<std::string> lines() {
        std::fflush(file);
        std::rewind(file);
        std::vector<std::string> out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file)) {
            std::string l = buffer;
            if (!l.empty() && l.back() == '\n') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
};

struct fake_clock {
    steady_clock::time_point now{};
    progress_line::clock_fn fn() {
        return [this] { return now; };
    }
};

// A 2 GiB copy reported sector by sector in 64 KiB steps over 7 seconds:
// on a pipe at most one line a second, and one when it ends.
TEST(ProgressLine, PipeGetsAtMostOneLineASecond) {
    captured out;
    fake_clock clock;
    {
        progress_line p(out.file, progress_line::mode::lines, clock.fn());
        const uint64_t total = 4ull << 20;  // sectors of 512 bytes
        p.begin("copy");
        p.update(0, total);
        for (uint64_t done = 128; done <= total; done += 128) {
            clock.now += nanoseconds(7'000'000'000ll * 128 / total);
            p.update(done, total);
        }
        p.end();
    }
    auto lines = out.lines();
    EXPECT_GE(lines.size(), 6u);
    EXPECT_LE(lines.size(), 8u);
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("progress copy: ", 0), 0u) << l;
    EXPECT_EQ(lines.back().substr(0, 33), "progress copy: 100% 2.0 GiB/2.0 G") << lines.back();
}

// Operations without amounts still show once each; quiet shows nothing;
// a terminal line is rewritten in place and ends with a newline.
TEST(ProgressLine, ModesAndOperationsWithoutAmounts) {
    struct row {
        progress_line::mode mode;
        std::string want;
    } const rows[] = {
        {progress_line::mode::lines,
         "progress [1/2] delete\nprogress [2/2] format: 100% 1.0 MiB/1.0 MiB 2.1 MB/s\n"},
        {progress_line::mode::quiet, ""},
        {progress_line::mode::terminal,
         "\r[1/2] delete\033[K\n\r[2/2] format: 50% 512 KiB/1.0 MiB\033[K"
         "\r[2/2] format: 100% 1.0 MiB/1.0 MiB 2.1 MB/s\033[K\n"},
    };
    for (const row& r : rows) {
        captured out;
        fake_clock clock;
        {
            progress_line p(out.file, r.mode, clock.fn());
            p.begin("[1/2] delete");
            p.begin("[2/2] format");
            p.update(0, 2048);
            clock.now += milliseconds(200);
            p.update(1024, 2048);
            clock.now += milliseconds(300);
            p.update(2048, 2048);
        }
        std::string got;
        for (const std::string& l : out.lines()) got += l + "\n";
        if (r.mode == progress_line::mode::quiet) {
            EXPECT_EQ(got, "");
        } else {
            EXPECT_EQ(got, r.want);
        }
    }
}

TEST(ProgressLine, StateText) {
    struct row {
        uint64_t done, total;
        double seconds;
        std::string want;
    } const rows[] = {
        {0, 0, 0, "move"},
        {0, 1288490188, 0, "move: 0% 0 B/1.2 GiB"},
        {536870912, 1288490188, 3, "move: 41% 512 MiB/1.2 GiB 179 MB/s 0:04 left"},
        {1288490188, 1288490188, 7, "move: 100% 1.2 GiB/1.2 GiB 184 MB/s"},
        {1500, 1000, 1, "move: 100% 1000 B/1000 B 0.0 MB/s"},
    };
    for (const row& r : rows) EXPECT_EQ(progress_line::describe("move", r.done, r.total, r.seconds), r.want);
}

}  // namespace
