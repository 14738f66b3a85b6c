/*
 * Each raw call is logged, then may set the cancel flag, and then either fails at an armed sector
 * or goes to the inner disk, so a failing call is logged and can cancel too. Faults and
 * corruptions sit in ordered maps, so a search starts at the call's first sector and stops past
 * its last. Entries whose count has reached zero stay in the maps and are skipped.
 */
#include "tools/testsupport/fault_disk.h"

namespace testsupport {

fault_disk::fault_disk(stddisk& inner) : inner_(inner) {
    set_sector_size(inner.sector_size);
    last_sector = inner.last_sector;
    geometry = inner.geometry;
    writable = inner.writable;
}

void fault_disk::fail(uint32_t op, uint32_t lba, uint32_t times) { faults_[{op, lba}] = times; }

void fault_disk::cancel_after_calls(resizer::CancelFlag* flag, uint32_t calls, uint8_t value) {
    cancel_flag_ = flag;
    cancel_value_ = value;
    cancel_calls_ = calls;
    cancel_by_sector_ = false;
}

void fault_disk::cancel_at_sector(resizer::CancelFlag* flag, uint32_t lba, uint8_t value) {
    cancel_flag_ = flag;
    cancel_value_ = value;
    cancel_calls_ = 0;
    cancel_by_sector_ = true;
    cancel_sector_ = lba;
}

void fault_disk::corrupt(uint32_t lba, uint32_t count, void* buffer) {
    for (auto it = corruptions_.lower_bound(lba); it != corruptions_.end(); ++it) {
        // The sum is taken in 64 bits: in 32, a read of one sector at 0xFFFFFFFF would end at 0
        // and miss its corruption.
        if (uint64_t(it->first) >= uint64_t(lba) + count) break;
        if (it->second == 0) continue;
        if (it->second != always) it->second -= 1;
        static_cast<uint8_t*>(buffer)[uint64_t(it->first - lba) * sector_size] ^= 0xFF;
    }
}

bool fault_disk::io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    log_.push_back({op, lba, count});
    if (cancel_flag_) {
        // The log already holds this call, so with cancel_calls_ at 3 the flag is set before the
        // third logged call transfers; clear_log restarts the count.
        bool hit = cancel_by_sector_
                       ? uint64_t(cancel_sector_) >= lba && uint64_t(cancel_sector_) < uint64_t(lba) + count
                       : log_.size() >= cancel_calls_;
        if (hit) {
            *cancel_flag_ = cancel_value_;
            cancel_flag_ = nullptr;
        }
    }
    // The first armed sector of the call, if any.
    auto failing = faults_.end();
    for (auto it = faults_.lower_bound({op, lba}); it != faults_.end() && it->first.first == op; ++it) {
        if (uint64_t(it->first.second) >= uint64_t(lba) + count) break;
        if (it->second != 0) {
            failing = it;
            break;
        }
    }
    if (failing == faults_.end()) {
        bool ok = inner_.io(op, lba, buffer, count, done);
        if (ok && op == disk_read) corrupt(lba, count, buffer);
        // A flush is this disk's own: it clears its modified flag too.
        if (ok && op == disk_flush) modified = false;
        return ok;
    }

    // With a fault at 13, a call for sectors 10 to 17 passes 10 to 12 on; with one at 10, nothing
    // is passed on and done stays 0.
    uint32_t before = failing->first.second - lba;
    if (failing->second != always) failing->second -= 1;
    done = 0;
    if (before > 0) inner_.io(op, lba, buffer, before, done);
    return false;
}

}  // namespace testsupport
