#pragma once
// Stand-ins for the search's surroundings: the step queue runs its steps
// when the test says so; a progress display that keeps what it was told,
// and a scripted model that answers the trial operation's placements.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "recovery/step_queue.h"
#include "recovery/step_scheduler.h"
#include "recovery/undelete_class.h"

namespace recovery_test {

using test_scheduler = step_queue;

struct test_progress : progress_sink {
    void setTotal(uint32_t t) override { total = t; }
    void setProgress(uint32_t p) override { progress = p; }
    uint32_t total = 0, progress = 0;
};

// A file system begins at `start` on `disk`; the model would give it `size`.
struct planted {
    uint32_t disk, start, size, fs;
};

// Answers the trial create operation as the model does for the places
// in `hits`; every other placement is accepted and finds nothing. Keeps a
// log of every call ("set 59 1012", "get 193").
class fake_model : public model_port {
public:
    uint64_t get(uint32_t code) override {
        log.push_back("get " + std::to_string(code));
        switch (code) {
        case api_error: return error_;
        case api_fs: return hit_ ? hit_->fs : 0;
        case api_size: return hit_ ? hit_->size : 0;
        case api_cur_disk: return disk_;
        case api_max_sect: return sectors;
        case api_max_head: return highest_head;
        case api_is_primary_locked: return primary_locked;
        case api_primary: return primary_only;
        default: return answers.count(code) ? answers[code] : 0;
        }
    }
    uint64_t set(uint32_t code, uint64_t value) override {
        log.push_back("set " + std::to_string(code) + " " + std::to_string(value));
        error_ = 0;
        if (code == api_cur_disk || code == api_disk) disk_ = value;
        if (code == api_begin) {
            tested.push_back(value);
            hit_ = nullptr;
            for (const planted& p : hits)
                if (p.disk == disk_ && p.start == value) hit_ = &p;
            if (refused.count(value)) error_ = 12;
        }
        return 0;
    }
    void undoUnit() override { log.push_back("undo"); }
    void dropUndone() override { log.push_back("drop"); }

    // The calls logged since `from` that are sets of these codes.
    std::vector<std::string> sets_of(std::initializer_list<uint32_t> codes, size_t from = 0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < log.size(); ++i)
            for (uint32_t c : codes)
                if (log[i].rfind("set " + std::to_string(c) + " ", 0) == 0) out.push_back(log[i]);
        return out;
    }

    std::vector<planted> hits;
    std::map<uint32_t, uint32_t> refused;  // sectors where the placement is refused
    std::map<uint32_t, uint64_t> answers;
    std::vector<uint32_t> tested;  // every begin, in order
    std::vector<std::string> log;
    uint8_t sectors = 63, highest_head = 15;  // what loop devices report
    uint32_t primary_locked = 0, primary_only = 0;

private:
    uint32_t error_ = 0, disk_ = 0;
    const planted* hit_ = nullptr;
};

// The search as its owner runs it: each step it receives runs searchStep;
// the callbacks are recorded.
class test_search : public undelete_class, public step_target {
public:
    static constexpr uint32_t message = 20070;

    test_search(step_scheduler& s, model_port& m, progress_sink* bar = nullptr)
        : undelete_class(s, m), bar_(bar) {}
    void onStep(uint32_t id) override { searchStep(this, id); }
    void restart() { restartSearch(this, message); }
    void resume() { resumeSearch(this, message); }

    std::vector<std::string> events;
    std::function<void(const found_partition&)> on_found;

protected:
    progress_sink* progressBar() override { return bar_; }
    void onPartitionFound(const found_partition& r) override {
        events.push_back("found " + std::to_string(r.start));
        if (on_found) on_found(r);
    }
    void onSearchStarted() override { events.push_back("started"); }
    void onSearchFinished() override { events.push_back("finished"); }

private:
    progress_sink* bar_;
};

}  // namespace recovery_test
