#pragma once
// Transfer rates of the benchmarks, in MB/s (10^6 bytes per second).
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"

namespace bench {

using clock_type = std::chrono::steady_clock;

inline double mb_per_s(uint64_t bytes, clock_type::time_point t0) {
    double s = std::chrono::duration<double>(clock_type::now() - t0).count();
    return double(bytes) / 1e6 / s;
}

// Times a command that moves `bytes`; throws when it fails.
inline double timed_command(const std::vector<std::string>& argv, uint64_t bytes) {
    auto t0 = clock_type::now();
    if (testsupport::run_command(argv).status != 0)
        throw std::runtime_error(argv[0] + " failed");
    return mb_per_s(bytes, t0);
}

// What a finished child did: wall time since `t0`, bytes it read and wrote
// (from its /proc io record, taken before it is reaped) and its exit status
// (-1 when it did not exit normally).
struct child_figures {
    double seconds = 0;
    uint64_t read = 0;
    uint64_t written = 0;
    int status = -1;
};

inline child_figures reap_child(pid_t pid, clock_type::time_point t0) {
    child_figures f;
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    f.seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        uint64_t value = 0;
        io >> value;
        if (key == "rchar:")
            f.read = value;
        else if (key == "wchar:")
            f.written = value;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

} // namespace bench
