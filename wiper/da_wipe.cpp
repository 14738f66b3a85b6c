#include "wiper/da_wipe.h"

#include "diskmodel/diskmodel.h"

namespace {

// The counter counts every chunk of the whole wipe; reports come with every
// 20th and with the last chunk of every range.
bool report_due(std::int32_t& counter, std::uint32_t done, std::uint32_t total) {
    counter += 1;
    return done == total || counter % 20 == 0;
}

void report(std::uint64_t done, std::uint64_t total) {
    if (progress_fn hook = progress_hook_get()) {
        wipe_progress_report r = scale_wipe_progress(done, total);
        hook(r.done, r.total);
    }
}

// The flag is a byte the GUI thread sets during the run: read anew each time.
bool model_cancel_requested() { return da_get(api_cancel_flag) != 0; }

std::uint64_t non_negative(std::int32_t v) { return v < 0 ? 0 : std::uint64_t(v); }

}  // namespace

wipe_progress_report scale_wipe_progress(std::uint64_t done, std::uint64_t total) {
    std::uint64_t larger = done > total ? done : total;
    while (larger > 0xFFFFFFFFu) {
        larger >>= 1;
        done >>= 1;
        total >>= 1;
    }
    return {std::uint32_t(done), std::uint32_t(total == 0 ? 1 : total)};
}

da_simple_wipe::da_simple_wipe(stddisk* disk, std::int32_t weight_multiplier)
    : simple_wipe(disk, 1), weight_multiplier(weight_multiplier) {}

void da_simple_wipe::progress(std::uint32_t done, std::uint32_t total) {
    if (!report_due(own_chunk_counter, done, total)) return;
    report(done + std::uint64_t(total) * non_negative(pass_offset),
           std::uint64_t(total) * non_negative(weight_multiplier));
}

bool da_simple_wipe::cancelled() { return model_cancel_requested(); }

void da_algorithm_wipe::progress(std::uint32_t done, std::uint32_t total) {
    if (!report_due(chunk_counter, done, total)) return;
    report(done + std::uint64_t(total) * non_negative(current_pass),
           std::uint64_t(total) * non_negative(pass_count));
}

bool da_algorithm_wipe::cancelled() { return model_cancel_requested(); }

int da_algorithm_wipe::onMismatch(std::uint32_t sector) {
    return int(io_error_hook(disk->number, disk_verify_mismatch, sector));
}
