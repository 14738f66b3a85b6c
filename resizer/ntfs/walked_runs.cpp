// The runs a full check met, record by record.
#include "resizer/ntfs/walked_runs.h"

namespace resizer {

void WalkedRuns::Start(uint32_t records) {
    // Also clears too_many_, which would otherwise make the new walk ignore its runs.
    Forget();
    first_.reserve(size_t{records} + 1);
    resized_.assign(records, false);
}

void WalkedRuns::BeginRecord(uint32_t record, bool resized_file) {
    if (too_many_) return;
    // Records the walk skipped have no runs of their own.
    while (next_ <= record) {
        // A skipped record gets the same start as the one after it, hence an empty range: 2 runs
        // in record 0, record 1 skipped and 1 run in record 2 give 0, 2, 2, 3 after Finish.
        first_.push_back(static_cast<uint32_t>(runs_.size()));
        ++next_;
    }
    resized_[record] = resized_file;
}

void WalkedRuns::AddRun(uint32_t lcn, uint32_t length) {
    if (too_many_) return;
    if (runs_.size() >= kMaxRuns) {
        // From here kept_ stays false, since Finish returns early on this flag.
        too_many_ = true;
        first_ = {};
        runs_ = {};
        return;
    }
    runs_.push_back({lcn, length});
}

void WalkedRuns::Finish(uint32_t written_sectors) {
    if (too_many_) return;
    while (next_ < resized_.size()) {
        first_.push_back(static_cast<uint32_t>(runs_.size()));
        ++next_;
    }
    // The end entry, which Of reads as first_[record + 1] for the last record.
    first_.push_back(static_cast<uint32_t>(runs_.size()));
    written_ = written_sectors;
    kept_ = true;
}

void WalkedRuns::Forget() {
    first_ = {};
    runs_ = {};
    resized_ = {};
    next_ = 0;
    written_ = 0;
    kept_ = false;
    too_many_ = false;
}

}  // namespace resizer
