#include "wiper/algorithm_wipe_operation.h"

#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "wiper/algorithm.h"
#include "wiper/da_wipe.h"

namespace {

std::uint32_t get32(std::uint32_t code) { return static_cast<std::uint32_t>(da_get(code)); }

// The engine tied to the model, keeping why a run stopped.
class cause_keeping_wipe : public da_algorithm_wipe {
public:
    using da_algorithm_wipe::da_algorithm_wipe;

    bool cancelled() override {
        const bool stop = da_algorithm_wipe::cancelled();
        if (stop) cause = wipe_failed_cancel;
        return stop;
    }
    int onMismatch(std::uint32_t sector) override {
        const int answer = da_algorithm_wipe::onMismatch(sector);
        if (answer != 2 && answer != 3 && answer != 5) cause = wipe_failed_verify;
        return answer;
    }
    bool wipe_verify_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                           std::uint32_t length) override {
        verifying = true;
        const bool ok = da_algorithm_wipe::wipe_verify_range(first, count, pattern, length);
        verifying = false;
        if (!ok && cause == 0) cause = wipe_failed_read;
        return ok;
    }

    int cause = 0;
    bool verifying = false;
};

// The begin and size of every holder of the current disk, the partition
// table included; nothing of the walk is recorded, and the selection is as
// it was afterwards.
std::vector<wipe_holder_extent> disk_holders() {
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 1);
    da_set(api_push, api_holder);
    da_set(api_holder, 0);
    std::vector<wipe_holder_extent> holders;
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        holders.push_back({get32(api_begin), get32(api_size)});
    da_set(api_pop, api_stack_mark);
    return holders;
}

}  // namespace

AlgorithmWipeOperation::AlgorithmWipeOperation(WAlgorithm* algorithm, wipe_target target, std::atomic<int>* error)
    : algorithm_(algorithm), target_(target), error_(error) {
    if (target_ == wipe_target::disk) da_set(api_holder, 0);
    disk_ = reinterpret_cast<stddisk*>(da_get(api_disk_object));
    const std::uint32_t last_sector = get32(api_disk_size1);
    if (target_ == wipe_target::disk) {
        range_ = whole_disk_wipe_range(last_sector);
        beyond_reach_ = disk_ && disk_->size_beyond_reach;
        return;
    }
    const std::uint32_t begin = get32(api_begin);
    const std::uint32_t size = get32(api_size);
    const bool free_area = target_ == wipe_target::free_area;
    const std::vector<wipe_holder_extent> holders =
        free_area ? disk_holders() : std::vector<wipe_holder_extent>{};
    range_ = holder_wipe_range(begin, size, free_area, holders, last_sector, get32(api_max_sect));
}

FXuint AlgorithmWipeOperation::weight() {
    return algorithm_ ? wipe_weight(algorithm_->totalPasses(), range_.count) : 0;
}

bool AlgorithmWipeOperation::execute() {
    const auto fail = [this](int cause) {
        if (error_) error_->store(cause);
        return false;
    };
    // A disk the model cannot address to its end is not wiped at all: a
    // range cut at 32 bits would leave its tail as it was and report
    // success.
    if (beyond_reach_ || range_.count > 0xFFFFFFFFu || range_.first + range_.count > 0x100000000ull) return fail(wipe_failed_beyond_reach);
    if (!disk_ || !algorithm_ || range_.count == 0) return fail(wipe_failed_write);
    cause_keeping_wipe engine(disk_, algorithm_);
    engine.chunk_counter = 1;
    engine.pass_count = algorithm_->totalPasses();
    engine.current_pass = 1;
    engine.stop_verifying = false;
    if (engine.run(static_cast<std::uint32_t>(range_.first), static_cast<std::uint32_t>(range_.count)))
        return true;
    return fail(engine.cause ? engine.cause : wipe_failed_write);
}
