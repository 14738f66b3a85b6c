#pragma once
// What the FAT benchmarks share: a timed sample, and the benchmark support
// every benchmark uses (peer runs, medians, the main wrapper).
#include <cstdint>

#include "bench/support/child_run.h"
#include "bench/support/guarded_main.h"
#include "bench/support/median.h"
#include "bench/support/rate.h"

namespace fatbench {

struct Sample {
    double seconds;
    uint64_t bytes;
};

}  // namespace fatbench
