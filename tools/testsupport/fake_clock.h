#pragma once
#include <cstdint>

#include "diskmodel/api/clock.h"

namespace testsupport {

// Replaces the model's millisecond clock while it exists.
class fake_clock {
public:
    explicit fake_clock(uint32_t start = 1000);
    ~fake_clock();
    fake_clock(const fake_clock&) = delete;
    fake_clock& operator=(const fake_clock&) = delete;

    void set(uint32_t ms);
    void advance(uint32_t ms);

private:
    millisecond_clock_fn previous_;
};

}  // namespace testsupport
