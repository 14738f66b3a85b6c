#include "recovery/undelete_class.h"

#include <algorithm>

#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "recovery/partition_kind_on_disk.h"

undelete_class::undelete_class(step_scheduler& scheduler, model_port& model)
    : scheduler_(scheduler), model_(model) {}

undelete_class::~undelete_class() {
    if (chore_) scheduler_.removeStep(*chore_);
}

void undelete_class::schedule(step_target* target, uint32_t message) {
    chore_ = scheduler_.addStep(target, message);
}

void undelete_class::restartSearch(step_target* target, uint32_t message) {
    restart_requested_ = true;
    resume_requested_ = stop_requested_ = false;
    if (!chore_) schedule(target, message);
}

void undelete_class::resumeSearch(step_target* target, uint32_t message) {
    resume_requested_ = true;
    restart_requested_ = stop_requested_ = false;
    if (!chore_) schedule(target, message);
}

void undelete_class::stopSearch() {
    stop_requested_ = true;
    restart_requested_ = resume_requested_ = false;
}

void undelete_class::haltSearch() {
    if (chore_) scheduler_.removeStep(*chore_);
    chore_.reset();
    restart_requested_ = resume_requested_ = stop_requested_ = false;
    if (searching_) model_.set(api_flush, 0);
    searching_ = false;
}

uint64_t undelete_class::totalAreaLength() const {
    uint64_t total = 0;
    for (const scan_area& a : areas) total += a.length;
    return total;
}

void undelete_class::openTrial() {
    model_.set(api_create, 0);
    model_.set(api_undelete, 1);
}

// The trial is closed before the owner hears of the end, so that what the
// owner does then (restores, page changes) meets no open operation.
bool undelete_class::finishIfStopped() {
    if (!stop_requested_) return false;
    stop_requested_ = false;
    searching_ = false;
    model_.set(api_flush, 0);
    onSearchFinished();
    return true;
}

void undelete_class::takeUpRequest(bool resume) {
    if (resume && current_area_ < areas.size()) model_.set(api_cur_disk, areas[current_area_].disk);
    restart_requested_ = resume_requested_ = false;
    searching_ = true;
    if (progress_sink* bar = progressBar()) bar->setTotal(uint32_t(totalAreaLength() >> 3));
}

void undelete_class::beginArea() {
    const scan_area& area = areas[current_area_];
    model_.set(api_cur_disk, area.disk);
    walk_.begin(area, uint8_t(model_.get(api_max_sect)), uint8_t(model_.get(api_max_head)));
}

// Moves to the next area; false when there is none.
bool undelete_class::areaDone() {
    ++current_area_;
    if (current_area_ >= areas.size()) return false;
    beginArea();
    return true;
}

void undelete_class::searchStep(step_target* target, uint32_t message) {
    chore_.reset();
    if (finishIfStopped()) return;
    if (restart_requested_ || resume_requested_) {
        const bool resume = resume_requested_;
        if (!resume) {
            onSearchStarted();
            found.clear();
            current_area_ = 0;
            if (!areas.empty()) beginArea();
            progress_ = 0;
        }
        takeUpRequest(resume);
        if (current_area_ >= areas.size()) {
            stopSearch();
            finishIfStopped();
            return;
        }
        openTrial();
    } else if (!searching_) {
        return;
    }

    if (progress_sink* bar = progressBar()) bar->setProgress(uint32_t(progress_ >> 3));

    const uint32_t candidate = walk_.candidate();
    bool done = candidate == area_walk::none;
    if (!done) {
        if (walk_.last_tested != area_walk::none) progress_ += candidate - walk_.last_tested;
        walk_.last_tested = candidate;
        const scan_area& area = areas[current_area_];
        done = candidate < area.start || candidate > area.start + (area.length - 1);
    }
    if (done) {
        if (!areaDone()) {
            stopSearch();
            finishIfStopped();
            return;
        }
        schedule(target, message);
        return;
    }
    testCandidate(candidate);
    walk_.advance(candidate, mode != fast);
    schedule(target, message);
}

void undelete_class::testCandidate(uint32_t candidate) {
    const scan_area& area = areas[current_area_];
    model_.set(api_disk, area.disk);
    model_.set(api_begin, candidate);
    if (get32(api_error) != 0 || get32(api_fs) == 0) return;
    const uint32_t size = get32(api_size);
    const uint32_t fs_size = get32(api_fs_size);
    const uint32_t disk = get32(api_cur_disk);
    found_partition record;
    makeFoundRecord(record, walk_.position(walk_.producer(candidate)), disk, candidate, size);
    record.fs_size = fs_size;
    // A volume found inside an earlier find's rounded-up extent but past its
    // file system's own end: the earlier find ends at the track end of its
    // file system instead (never past this volume's start), so that the two
    // never overlap.
    for (found_partition& earlier : found) {
        if (earlier.disk != disk || earlier.fs_size == 0 || earlier.start >= candidate) continue;
        uint64_t own_end = uint64_t(earlier.start) + earlier.fs_size;
        if (own_end > candidate || uint64_t(earlier.start) + earlier.size <= candidate) continue;
        const uint32_t track = std::max<uint32_t>(get32(api_max_sect) & 0xFF, 1);
        own_end = std::min<uint64_t>((own_end + track - 1) / track * track, candidate);
        earlier.size = uint32_t(own_end - earlier.start);
    }
    found.push_back(record);
    onPartitionFound(found.back());
}

void undelete_class::makeFoundRecord(found_partition& record, const chs_address& position, uint32_t disk,
                                     uint32_t start, uint32_t size) {
    record = found_partition{};
    record.disk = disk;
    record.start = start;
    record.size = size;
    // Placement alone: the model tells what the free region allows without
    // probing the file system again.
    model_.set(api_undelete, 2);
    if (get32(api_is_primary_locked) != 0) {
        if (get32(api_primary) != 0)
            record.can_logical = false;
        else
            record.can_primary = false;
    }
    model_.set(api_undelete, 1);
    // What the disk tells of the partition decides; else cylinder starts
    // hold primary partitions, other track starts logical ones. Either
    // unless the region allows only the other kind.
    bool primary = is_cylinder_start(position);
    if (auto* object = reinterpret_cast<stddisk*>(uintptr_t(model_.get(api_disk_object)))) {
        const kind_on_disk kind = partitionKindOnDisk(*object, areas[current_area_].start, start);
        if (kind != kind_on_disk::unknown) primary = kind == kind_on_disk::primary;
    }
    record.primary = primary ? record.can_primary : !record.can_logical;
}

bool undelete_class::restoreRecord(found_partition& record) {
    model_.set(api_tmp, 0);
    model_.set(api_op_mark, 0);
    model_.set(api_cur_disk, record.disk);
    model_.set(api_create, 0);
    model_.set(api_undelete, 1);
    model_.set(api_primary, record.primary ? 1 : 0);
    model_.set(api_begin, record.start);
    // With recording on, the model probes again and creates the partition at
    // once; a refusal must not leave its half unit for the commit.
    const bool created = get32(api_error) == 0;
    if (!created) {
        model_.undoUnit();
        model_.dropUndone();
    }
    model_.set(api_tmp, 1);
    if (created) record.state = found_partition::restored;
    return created;
}

bool undelete_class::checkFoundConflicts() {
    bool clean = true;
    for (size_t n = 0; n < found.size(); ++n) {
        if (found[n].state == found_partition::found && !restoreRecord(found[n])) {
            found[n].state = found_partition::conflicting;
            clean = false;
        }
        model_.set(api_create, 0);
        model_.set(api_undelete, 2);
        for (size_t m = n + 1; m < found.size(); ++m) {
            found_partition& other = found[m];
            if (other.state != found_partition::found) {
                clean = false;
                continue;
            }
            model_.set(api_disk, other.disk);
            model_.set(api_begin, other.start);
            model_.set(api_size, other.size);
            if (get32(api_error) != 0) {
                other.state = found_partition::conflicting;
                clean = false;
            }
            model_.set(api_size, 0);
        }
        model_.set(api_flush, 0);
    }
    return clean;
}

void undelete_class::resetRecordStates() {
    for (found_partition& record : found) {
        if (record.state == found_partition::restored) model_.undoUnit();
        record.state = found_partition::found;
    }
    if (!found.empty()) {
        // A recorded selection that changes nothing drops the undone
        // restores from the history, so that none can be redone.
        model_.set(api_tmp, 0);
        model_.set(api_current, 0);
        model_.set(api_tmp, 1);
    }
}
