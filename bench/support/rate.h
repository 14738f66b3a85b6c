#pragma once
// Transfer rates of the benchmarks, in MB/s (10^6 bytes per second).
#include <chrono>
#include <cstdint>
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
    if (testsupport::run_command(argv).status != 0) throw std::runtime_error(argv[0] + " failed");
    return mb_per_s(bytes, t0);
}

}  // namespace bench
