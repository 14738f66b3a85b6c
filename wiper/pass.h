#pragma once
#include "wiper/pattern.h"

enum class WPassKind : int { Write = 1, Verify = 2 };

// One step of an algorithm: write a pattern over the range, or read the
// range back and compare it with what the last Write pass wrote; run
// repeatCount times.
class WPass {
public:
    static constexpr int max_repeat = 255;

    // The repeat count is set with the pattern, by setPattern.
    WPass(int number, WPassKind kind) : number_(number), kind_(kind) {}

    int number() const { return number_; }
    WPassKind kind() const { return kind_; }
    int repeatCount() const { return repeat_; }
    // What a Write pass writes; none for a Verify pass, whatever is stored.
    WPattern* pattern() const { return kind_ == WPassKind::Verify ? nullptr : pattern_; }

    // Verify drops the pattern.
    void setKind(WPassKind kind);
    // The pattern is borrowed from the same algorithm. A count above 255 is
    // cut to 255; below 1 it becomes 1, since a pass that never runs would
    // still weigh in the progress and a saved file reads it back as 1.
    void setPattern(WPattern* pattern, int count);

private:
    int repeat_ = 0;
    WPattern* pattern_ = nullptr;
    int number_;
    WPassKind kind_;
};
