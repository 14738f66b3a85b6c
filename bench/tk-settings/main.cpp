// Reading and writing a settings file of 5,000 entries (50 sections of 100)
// through the C library's streams, in a directory of its own under /tmp.
// Absolute figures: no other implementation of the format runs beside it.
// The written file must read back into the same entries.
#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "toolkit/FXSettings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SECTIONS = 50;
constexpr int ENTRIES = 100;
constexpr int RUNS = 7;

// Bare numbers, quoted texts with spaces and escapes, and colour names, as
// the programs' settings hold them.
std::string makeFile() {
    std::string text;
    for (int s = 0; s < SECTIONS; ++s) {
        text.append("[Section").append(std::to_string(s)).append("]\n");
        for (int e = 0; e < ENTRIES; ++e) {
            text.append("Key_").append(std::to_string(e)).append(" = ");
            switch (e % 4) {
            case 0: text += std::to_string(e * 7919 - 100000); break;
            case 1:
                text.append("\"/home/user/some directory/file ").append(std::to_string(e)).append(".txt\"");
                break;
            case 2: text += "\"tab\\there \\xE9t\\xE9 \\\"quoted\\\"\""; break;
            default: text.append("#").append(std::to_string(100000 + e)); break;
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

FXWString wide(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }

int entries(const FXSettings& s) {
    int n = 0;
    for (FXint p = s.first(); p < s.size(); p = s.next(p)) n += s.data(p)->no();
    return n;
}

int run() {
    char dir[] = "/tmp/bench-tk-settings-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("tk_settings: no temporary directory");
    const std::string in = std::string(dir) + "/in.ini", out = std::string(dir) + "/out.ini";
    std::ofstream(in) << makeFile();

    std::vector<double> parses, unparses;
    int read = 0, reread = 0;
    for (int r = 0; r < RUNS; ++r) {
        FXSettings s;
        auto t0 = std::chrono::steady_clock::now();
        if (!s.parseFile(wide(in), TRUE)) throw std::runtime_error("tk_settings: cannot read " + in);
        parses.push_back(secondsSince(t0));
        read = entries(s);
        t0 = std::chrono::steady_clock::now();
        if (!s.unparseFile(wide(out))) throw std::runtime_error("tk_settings: cannot write " + out);
        unparses.push_back(secondsSince(t0));
        FXSettings back;
        back.parseFile(wide(out), TRUE);
        reread = entries(back);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir);

    double p = bench::median(parses), u = bench::median(unparses);
    std::printf(
        "tk_settings: %d entries in %d sections, median of %d runs: parse %.2f ms (%.0f ns/entry), "
        "unparse %.2f ms (%.0f ns/entry)%s\n",
        read, SECTIONS, RUNS, p * 1e3, p * 1e9 / read, u * 1e3, u * 1e9 / read,
        read == SECTIONS * ENTRIES && reread == read ? "" : " (ENTRIES LOST)");
    return read == SECTIONS * ENTRIES && reread == read ? 0 : 1;
}

}  // namespace

int main() { return bench::guarded(run); }
