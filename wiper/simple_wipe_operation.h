#pragma once
// A wipe of one range of a disk with a single pass of 0x00, queued in the
// disk model as a user operation. Its progress is reported as the second of
// pass-weight parts, so that a caller can count it as the last step of a
// larger piece of work.
#include <cstdint>

#include "framework/FXQUserDAOperation.h"

class stddisk;

class SimpleWipeOperation : public FXQUserDAOperation {
public:
    SimpleWipeOperation(stddisk* disk, std::uint32_t first, std::uint32_t count, std::uint32_t passWeight);

    // Sectors times the pass weight, at most 0xFFFFFFFF.
    FXuint weight() override;
    // Replaces the title by the line of the pending-operation list.
    void describe(FXWString& title) override;
    // One pass of 0x00 over the range; false when it did not complete.
    bool execute() override;

private:
    stddisk* disk_;
    std::uint32_t first_;
    std::uint32_t count_;
    std::uint32_t pass_weight_;
};
