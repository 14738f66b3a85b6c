/*
 * Keeps pending steps in a deque, numbering them from 1 upward, and runs them from the front.
 */
#include "recovery/step_queue.h"

step_scheduler::step_id step_queue::addStep(step_target* target, uint32_t message) {
    steps_.push_back({++last_, target, message});
    return last_;
}

void step_queue::removeStep(step_id id) {
    std::erase_if(steps_, [id](const step& s) { return s.id == id; });
}

size_t step_queue::run(size_t limit) {
    size_t ran = 0;
    while (!steps_.empty() && ran < limit) {
        // Copied and removed before the call, so onStep may add or remove steps without disturbing
        // the one running.
        step s = steps_.front();
        steps_.pop_front();
        s.target->onStep(s.message);
        ++ran;
    }
    return ran;
}
