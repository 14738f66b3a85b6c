// 100,000 file names against 20 filter patterns with the file filters'
// flags (wildcards stop at '/', '\' is ordinary), beside the C library's
// fnmatch(3) on the same data. Both must give the same answers; the
// matcher should cost about what fnmatch costs.
#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "toolkit/fox/fxfilematch.h"

#include <chrono>
#include <cstdio>
#include <fnmatch.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a repeatable list of names, checks every name and pattern pair for agreement between the
// two matchers, and only then times them. ours and libc reduce both matchers to one signature, so
// that timeRun can drive either through the same function pointer. run returns 1 if a pair
// disagreed or the match counts of the last round differ.
constexpr int NAMES = 100000;
constexpr int RUNS = 5;

const char* const patterns[] = {"*",        "*.*",        "*.txt",      "*.ini",
                                "*.EXE",    "*.[ch]",     "*.tar.gz",   "README*",
                                "*~",       "?*.bak",     "[a-m]*.dat", "[!.]*",
                                "*-[0-9]*", "core",       "*.p?g",      "*.[Jj][Pp][Gg]",
                                "Makefile", "*test*.cpp", "*/*.h",      "*[0-9][0-9].log"};

std::vector<std::string> makeNames() {
    // The fixed seed gives the same names on each run with the same standard library. The draws
    // share one generator, so adding, removing or reordering one changes the names that follow.
    std::mt19937 rng(100000);
    const char* stems[] = {"README",   "main",      "core",      "photo", "index",
                           "Makefile", "test_util", "data-2026", "a",     "zz"};
    const char* exts[] = {"",        ".txt", ".ini", ".EXE", ".c",   ".h",
                          ".tar.gz", ".bak", ".png", ".JPG", ".log", "~"};
    // Both bounds are inclusive and must follow the arrays: 0 to 9 for ten stems, 0 to 11 for
    // twelve extensions. One name in eight, on average, gets the directory.
    std::uniform_int_distribution<int> stem(0, 9), ext(0, 11), digits(0, 999), dir(0, 7);
    std::vector<std::string> names;
    names.reserve(NAMES);
    for (int i = 0; i < NAMES; ++i) {
        std::string n;
        if (dir(rng) == 0) n = "src/";
        n += stems[stem(rng)];
        if (i % 3 == 0) n += std::to_string(digits(rng));
        n += exts[ext(rng)];
        names.push_back(n);
    }
    return names;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool ours(const char* p, const char* n) {
    return fxfilematch(p, n, FILEMATCH_FILE_NAME | FILEMATCH_NOESCAPE);
}
// fnmatch returns 0 for a match, hence the comparison. The two flags must stay the counterparts of
// those in ours, or the answers would differ by design.
bool libc(const char* p, const char* n) { return fnmatch(p, n, FNM_PATHNAME | FNM_NOESCAPE) == 0; }

double timeRun(const std::vector<std::string>& names, bool (*match)(const char*, const char*), long& hits) {
    // Cleared on each run, so the caller ends up with the count of one run and not the total of
    // five.
    hits = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& n : names)
        for (const char* p : patterns) hits += match(p, n.c_str());
    return secondsSince(t0);
}

// The first few pairs on which the two disagree, before anything is timed.
int differences(const std::vector<std::string>& names) {
    // Counts every disagreement, though only the first five are printed: the increment sits behind
    // the comparison and so happens just for pairs that differ.
    int found = 0;
    for (const std::string& n : names)
        for (const char* p : patterns)
            if (ours(p, n.c_str()) != libc(p, n.c_str()) && ++found <= 5)
                std::printf("tk_filematch: \"%s\" on \"%s\": fxfilematch %d, fnmatch %d\n", p, n.c_str(),
                            ours(p, n.c_str()), libc(p, n.c_str()));
    return found;
}

int run() {
    std::vector<std::string> names = makeNames();
    int differ = differences(names);
    std::vector<double> ourTimes, libcTimes;
    long ourHits = 0, libcHits = 0;
    // The matchers take turns within each round, so a slow spell of the machine tends to fall on
    // both and not on one alone.
    for (int r = 0; r < RUNS; ++r) {
        ourTimes.push_back(timeRun(names, ours, ourHits));
        libcTimes.push_back(timeRun(names, libc, libcHits));
    }
    double a = bench::median(ourTimes), b = bench::median(libcTimes);
    // 100,000 names by 20 patterns are 2,000,000 calls per run, so a median of 0.1 s prints as 50
    // ns per call.
    const double calls = double(NAMES) * double(sizeof patterns / sizeof patterns[0]);
    std::printf(
        "tk_filematch: %d names x %zu patterns, median of %d runs: fxfilematch %.3f s (%.1f ns/call), "
        "fnmatch %.3f s (%.1f ns/call), ratio %.2f, %ld matches%s\n",
        NAMES, sizeof patterns / sizeof patterns[0], RUNS, a, a * 1e9 / calls, b, b * 1e9 / calls,
        b > 0 ? a / b : 0.0, ourHits, differ == 0 && ourHits == libcHits ? "" : " (ANSWERS DIFFER)");
    return differ == 0 && ourHits == libcHits ? 0 : 1;
}

}  // namespace

int main() { return bench::guarded(run); }
