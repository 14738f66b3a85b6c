#pragma once
// The wipe engine tied to the disk model: progress to the model's progress
// hook, the model's cancel flag, and a verify mismatch put to the model's
// I/O-error question.
#include <cstdint>

#include "wiper/wipe_engine.h"

// A progress report scaled into 32 bits: both shifted right together until
// they fit, the total at least 1, so that a range near 2^32 sectors times
// its passes neither wraps nor hands its user a zero total.
struct wipe_progress_report {
    std::uint32_t done;
    std::uint32_t total;
};
wipe_progress_report scale_wipe_progress(std::uint64_t done, std::uint64_t total);

// Passes of 0x00 and 0xFF; reports (done + total x pass offset,
// total x weight multiplier) on every 20th chunk and at the end of a range.
class da_simple_wipe : public simple_wipe {
public:
    da_simple_wipe(stddisk* disk, std::int32_t weight_multiplier);

    void progress(std::uint32_t done, std::uint32_t total) override;
    bool cancelled() override;

    std::int32_t own_chunk_counter = 1;
    std::int32_t weight_multiplier;
    std::int32_t pass_offset = 1;
};

// The passes of an algorithm; reports (done + total x pass runs completed,
// total x pass weight) on every 20th chunk of the whole run and at the end
// of every range.
class da_algorithm_wipe : public algorithm_wipe {
public:
    da_algorithm_wipe(stddisk* disk, WAlgorithm* algorithm) : algorithm_wipe(disk, algorithm) {}

    void progress(std::uint32_t done, std::uint32_t total) override;
    bool cancelled() override;
    int onMismatch(std::uint32_t sector) override;
};
