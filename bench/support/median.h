#pragma once
// The figure the benchmarks print of repeated runs: the median by time.
#include <algorithm>
#include <type_traits>
#include <vector>

namespace bench {

// The middle run by wall time: runs are numbers of seconds or records with
// a `seconds` field.
template <class Run>
Run median(std::vector<Run> runs) {
    auto seconds = [](const Run& r) {
        if constexpr (std::is_arithmetic_v<Run>)
            return double(r);
        else
            return double(r.seconds);
    };
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return seconds(a) < seconds(b); });
    return runs[runs.size() / 2];
}

}  // namespace bench
