// Timing of shell commands for the ext2 benchmarks: wall time and what the
// kernel counted for the command and its children.
#pragma once

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/median.h"
#include "tools/testsupport/command.h"

namespace ext2bench {

struct Run {
    double seconds = 0;
    unsigned long long syscall_read = 0;     // rchar
    unsigned long long syscall_written = 0;  // wchar
    std::string out;
};

// Runs a shell command and reads back what the kernel counted for it.
inline Run timed(const std::string& command) {
    const std::string script = "out=$(" + command +
                               " 2>&1); s=$?; "
                               "grep -e '^rchar' -e '^wchar' /proc/$$/io | cut -d' ' -f2; "
                               "printf '%s\\n' \"$out\"; exit $s";
    const auto t0 = std::chrono::steady_clock::now();
    const testsupport::command_result r = testsupport::run_command({"bash", "-c", script});
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::istringstream in(r.out);
    in >> run.syscall_read >> run.syscall_written;
    std::getline(in, run.out, '\0');
    if (r.status > 1) throw std::runtime_error(command + " failed:\n" + run.out);
    return run;
}

inline Run median_of_three(const std::string& command) {
    timed(command);  // warm the cache
    return bench::median(std::vector<Run>{timed(command), timed(command), timed(command)});
}

inline void must(const std::vector<std::string>& argv) {
    const auto r = testsupport::run_command(argv);
    if (r.status != 0) throw std::runtime_error(argv[0] + " failed");
}

// The sum of the figures "name=N" of fsctl's output (one per disk for the
// sector counters), 0 when absent.
inline unsigned long long figure(const std::string& out, const std::string& name) {
    unsigned long long sum = 0;
    for (auto at = out.find(name + "="); at != std::string::npos; at = out.find(name + "=", at + 1))
        sum += std::stoull(out.substr(at + name.size() + 1));
    return sum;
}

}  // namespace ext2bench
