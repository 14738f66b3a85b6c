#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "resizer/generic/cancel_flag.h"

namespace testsupport {

// A disk over another disk's raw io that fails chosen sectors, sets a cancel
// byte on cue and logs every raw call. It takes the inner disk's sector
// size, last sector and geometry; the inner disk must outlive it.
class fault_disk : public plain_disk {
public:
    static constexpr uint32_t always = 0xFFFFFFFF;

    explicit fault_disk(stddisk& inner);

    // Every raw call of op that touches lba fails at that sector, for the
    // next `times` such calls (a whole run counts as one call) or always.
    // The sectors before it in the call are transferred.
    void fail(uint32_t op, uint32_t lba, uint32_t times = 1);
    void clear_faults() { faults_.clear(); }
    // A successful read of lba comes back with its first byte inverted,
    // for the next `times` reads that touch it; the medium keeps its bytes.
    void corrupt_reads(uint32_t lba, uint32_t times = 1) { corruptions_[lba] = times; }
    // Sets *flag to value once `calls` raw calls have been made.
    void cancel_after_calls(resizer::CancelFlag* flag, uint32_t calls, uint8_t value = 1);
    // Sets *flag to value when a raw call touches lba.
    void cancel_at_sector(resizer::CancelFlag* flag, uint32_t lba, uint8_t value = 1);

    struct call {
        uint32_t op, lba, count;
        friend bool operator==(const call&, const call&) = default;
    };
    const std::vector<call>& log() const { return log_; }
    void clear_log() { log_.clear(); }

    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;

private:
    void corrupt(uint32_t lba, uint32_t count, void* buffer);

    stddisk& inner_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> faults_;  // (op, lba) -> times left
    std::map<uint32_t, uint32_t> corruptions_;                  // lba -> reads left
    std::vector<call> log_;
    resizer::CancelFlag* cancel_flag_ = nullptr;
    uint8_t cancel_value_ = 1;
    uint32_t cancel_calls_ = 0;  // 0: not by count
    bool cancel_by_sector_ = false;
    uint32_t cancel_sector_ = 0;
};

}  // namespace testsupport
