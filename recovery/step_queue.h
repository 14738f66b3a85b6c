#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "recovery/step_scheduler.h"

// Steps run in the order they were added, when the owner says so: the
// scheduler of a program without an event loop, and of tests.
class step_queue : public step_scheduler {
public:
    step_id addStep(step_target* target, uint32_t message) override;
    void removeStep(step_id step) override;

    // Runs steps until none is pending or `limit` have run; answers how many ran.
    size_t run(size_t limit = SIZE_MAX);
    size_t pending() const { return steps_.size(); }

private:
    struct step {
        step_id id;
        step_target* target;
        uint32_t message;
    };
    std::deque<step> steps_;
    step_id last_ = 0;
};
