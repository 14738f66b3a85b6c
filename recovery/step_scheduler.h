#pragma once
#include <cstdint>

// What the search needs of the program around it: somebody to run its steps
// one at a time while nothing else is waiting (the GUI's idle chores, or a
// plain loop in a command-line tool), and somewhere to show how far it got.

// The receiver of a scheduled step; the message id tells which step it is.
class step_target {
public:
    virtual ~step_target() = default;
    virtual void onStep(uint32_t message) = 0;
};

// One-shot steps: each added step runs once, in the order of adding, and
// can be taken back before it runs.
class step_scheduler {
public:
    using step_id = uint64_t;
    virtual ~step_scheduler() = default;
    virtual step_id addStep(step_target* target, uint32_t message) = 0;
    virtual void removeStep(step_id step) = 0;
};

// A progress display with a 32-bit total and position.
class progress_sink {
public:
    virtual ~progress_sink() = default;
    virtual void setTotal(uint32_t total) = 0;
    virtual void setProgress(uint32_t progress) = 0;
};
