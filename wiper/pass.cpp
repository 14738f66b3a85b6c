/*
 * Drops the stored pattern when a pass becomes Verify, and limits repeat counts, so that 0 becomes
 * 1 and 300 becomes 255.
 */
#include "wiper/pass.h"

#include <algorithm>

void WPass::setKind(WPassKind kind) {
    kind_ = kind;
    if (kind == WPassKind::Verify) pattern_ = nullptr;
}

void WPass::setPattern(WPattern* pattern, int count) {
    pattern_ = pattern;
    repeat_ = std::clamp(count, 1, max_repeat);
}
