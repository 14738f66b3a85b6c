#pragma once
// A wipe queued in the disk model as a user operation: built on the GUI
// thread while its target is the model's current object, weighed when the
// model lists its pending operations, and run by the commit on the worker.
#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/FXQUserDAOperation.h"
#include "wiper/wipe_range.h"

class stddisk;
class WAlgorithm;
class FXQDaBrowserItem;

// What a wipe covers; the model's current object is the target when the
// operation is built.
enum class wipe_target { disk, holder, free_area };

// Causes of a failed wipe, as its owner keeps them.
enum wipe_failure : int {
    wipe_failed_read = 3,
    wipe_failed_write = 4,
    wipe_failed_verify = 23,
    wipe_failed_beyond_reach = 24,
    wipe_failed_cancel = 34,
};

class AlgorithmWipeOperation : public FXQUserDAOperation {
public:
    // The algorithm belongs to the caller and outlives the operation; a
    // failure's cause is stored in *error (may be null).
    AlgorithmWipeOperation(WAlgorithm* algorithm, wipe_target target, std::atomic<int>* error);
    ~AlgorithmWipeOperation() override;

    // Total passes times sectors, at most 0xFFFFFFFF.
    FXuint weight() override;
    // Appends the line of the pending-operation list: what is wiped (the
    // figures of the target as it was when the operation was built), with
    // which algorithm and how many passes.
    void describe(FXWString& title) override;
    // Runs every pass over the range; false when one did not complete.
    bool execute() override;

    wipe_target target() const { return target_; }
    const wipe_range& range() const { return range_; }
    stddisk* disk() const { return disk_; }
    // The target's figures, taken when the operation was built.
    const FXQDaBrowserItem& item() const { return *item_; }

private:
    WAlgorithm* algorithm_;
    wipe_target target_;
    std::atomic<int>* error_;
    std::unique_ptr<FXQDaBrowserItem> item_;
    stddisk* disk_ = nullptr;
    wipe_range range_{0, 0};
    bool beyond_reach_ = false;
};
