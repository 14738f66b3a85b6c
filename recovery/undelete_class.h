#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "recovery/area_walk.h"
#include "diskmodel/diskmodel.h"
#include "recovery/scan_area.h"
#include "recovery/step_scheduler.h"

// The search for lost partitions in the unallocated areas of the disks, and
// the restoring of what it finds.
//
// The search never decides itself whether a file system begins somewhere:
// it places the model's trial create operation, in undelete mode, at each
// candidate sector, and the model asks the file-system engine. A candidate
// is a find when the model accepts the place and names a file-system kind.
// It runs in steps, one candidate per step, each scheduled on its own, so
// that the program stays responsive over whole disks.
//
// While it searches, the model holds the trial operation open (create,
// undelete 1, recording off). Code that changes the model between two
// steps sends flush first and reopens the trial afterwards.
class undelete_class {
public:
    // mode: fast, or complete (any other value).
    enum : uint32_t { fast = 0, complete = 1 };

    explicit undelete_class(step_scheduler& scheduler, model_port& model = model_port::current());
    // Takes back a step still scheduled, so that none runs for a deleted search.
    virtual ~undelete_class();
    undelete_class(const undelete_class&) = delete;
    undelete_class& operator=(const undelete_class&) = delete;

    // Requests: each replaces the other two, and the first two schedule a
    // step unless one is scheduled already.
    void restartSearch(step_target* target, uint32_t message);
    void resumeSearch(step_target* target, uint32_t message);
    void stopSearch();
    // Ends the search where it is, at once: a scheduled step is taken back
    // and the trial operation closed. A later resume goes on from there.
    void haltSearch();
    // One step: takes up a request or tests one candidate.
    void searchStep(step_target* target, uint32_t message);

    // Restores, in list order, every find that fits beside the earlier
    // restores and marks the others conflicting; true when none conflicted.
    bool checkFoundConflicts();
    // Turns a find into a recorded create operation, its own undo unit.
    // False when the model refused it: then nothing stays in the history.
    bool restoreRecord(found_partition& record);
    // Undoes every restore and sets every find back to found.
    void resetRecordStates();
    uint64_t totalAreaLength() const;

    uint32_t mode = fast;
    std::vector<scan_area> areas;
    std::vector<found_partition> found;

    bool searching() const { return searching_; }
    bool stepScheduled() const { return chore_.has_value(); }
    uint64_t progress() const { return progress_; }

protected:
    virtual progress_sink* progressBar() { return nullptr; }
    virtual void onPartitionFound(const found_partition& record) {}
    virtual void onSearchStarted() {}
    virtual void onSearchFinished() {}

private:
    void schedule(step_target* target, uint32_t message);
    bool finishIfStopped();
    void takeUpRequest(bool resume);
    void beginArea();
    bool areaDone();
    void testCandidate(uint32_t candidate);
    void makeFoundRecord(found_partition& record, const chs_address& position, uint32_t disk, uint32_t start,
                         uint32_t size);
    void openTrial();
    uint32_t get32(uint32_t code) { return uint32_t(model_.get(code)); }

    step_scheduler& scheduler_;
    model_port& model_;
    bool restart_requested_ = false;
    bool resume_requested_ = false;
    bool stop_requested_ = false;
    bool searching_ = false;
    size_t current_area_ = 0;
    area_walk walk_;
    uint64_t progress_ = 0;
    std::optional<step_scheduler::step_id> chore_;
};
