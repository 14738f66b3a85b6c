#pragma once
// Timing of the ReiserFS benchmarks: a command's wall time (the median over
// three runs after one warm-up, or one run after its fresh copy was made),
// the bytes the kernel counted for its reads and writes, and what it printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/median.h"
#include "tools/testsupport/command.h"

namespace reiserfs_bench {

struct Timed {
    double seconds = 0;
    unsigned long long read_bytes = 0, written_bytes = 0;  // rchar / wchar
    std::string out;
};

inline Timed run_once(const std::string& command) {
    const std::string script = "out=$(" + command +
                               " 2>&1); s=$?; "
                               "grep -E '^(rchar|wchar)' /proc/$$/io | cut -d' ' -f2; "
                               "printf '%s\\n' \"$out\"; exit $s";
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = testsupport::run_command({"bash", "-c", script});
    Timed t;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::istringstream in(r.out);
    in >> t.read_bytes >> t.written_bytes;
    std::getline(in, t.out, '\0');
    if (r.status != 0) throw std::runtime_error(command + " failed:\n" + t.out);
    return t;
}

// `prepare` runs before each run and is not timed.
inline Timed median(const std::string& command, const std::string& prepare = "") {
    std::vector<Timed> runs;
    for (int i = 0; i < 4; ++i) {
        if (!prepare.empty()) run_once(prepare);
        Timed t = run_once(command);
        if (i > 0) runs.push_back(t);  // the first one warms the cache
    }
    return bench::median(runs);
}

// `prepare` runs first and is not timed; it also warms the cache. One run
// each: a fresh copy of the 4 GiB volume costs minutes on a busy disk, more
// than the runs themselves.
inline Timed prepared(const std::string& command, const std::string& prepare = "") {
    if (!prepare.empty()) run_once(prepare);
    return run_once(command);
}

// A figure fsctl printed as `name=value` (its disk counters use the same form).
inline unsigned long long figure(const std::string& out, const std::string& name) {
    const auto at = out.find(name + "=");
    return at == std::string::npos ? 0 : std::stoull(out.substr(at + name.size() + 1));
}

// The sum of every `name=value` figure fsctl printed (one per disk).
inline unsigned long long figure_sum(const std::string& out, const std::string& name) {
    unsigned long long sum = 0;
    const std::string key = " " + name + "=";
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
        sum += std::stoull(out.substr(at + key.size()));
    return sum;
}

inline std::string tool(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// One line of a table: wall time, the engine's counted bytes (fsctl runs
// only) and the kernel's.
inline void print_row(const char* name, const Timed& t, bool engine) {
    if (engine)
        std::printf("%-36s %8.3f %14llu %14llu %14llu %14llu\n", name, t.seconds,
                    figure_sum(t.out, "read") * 512, figure_sum(t.out, "written") * 512, t.read_bytes,
                    t.written_bytes);
    else
        std::printf("%-36s %8.3f %14s %14s %14llu %14llu\n", name, t.seconds, "-", "-", t.read_bytes,
                    t.written_bytes);
}

inline void print_header() {
    std::printf("%-36s %8s %14s %14s %14s %14s\n", "", "wall s", "engine read", "engine written",
                "syscall read", "syscall write");
}

// A sparse 4 GiB volume about half full: 50,000 files in 500 directories
// (the fixture draws sizes up to --max-size, a few files empty).
inline void make_half_full_volume(const std::string& image) {
    run_once("rm -f " + image + " && truncate -s 4G " + image + " && mkreiserfs -f -q " + image +
             " >/dev/null 2>&1 && " + tool("reiserfs-fixture") + " build " + image +
             " --seed 7 --files 50000 --dirs 500 --max-size 170000 --height 4 --scatter half >/dev/null");
}

}  // namespace reiserfs_bench
