#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace resizer {

// The cluster runs of every MFT record as a full check walked them, kept for
// the copy that follows so that it need not read the records again to learn
// which of them keep all their clusters. Holes are left out. A record whose
// file is rewritten at the destination's size whatever its runs ($LogFile,
// $Bitmap, $BadClus) is marked instead. The runs stay valid only as long as
// nothing was written to the volume since the walk: the caller passes its
// written-sector count when the walk ends and when it asks.
class WalkedRuns {
public:
    struct Run {
        uint32_t lcn;
        uint32_t length;
    };

    // Starts over for a walk over that many records, in record order.
    void Start(uint32_t records);
    // The next record of the walk; every record is begun in turn.
    void BeginRecord(uint32_t record, bool resized_file);
    void AddRun(uint32_t lcn, uint32_t length);
    // The walk is complete: the runs are kept from now on.
    void Finish(uint32_t written_sectors);
    void Forget();

    // Whether the runs describe the volume as it is: a walk over that many
    // records, nothing having been written since.
    bool Kept(uint32_t records, uint32_t written_sectors) const {
        return kept_ && resized_.size() == records && written_sectors == written_;
    }
    bool ResizedFile(uint32_t record) const { return resized_[record]; }
    std::span<const Run> Of(uint32_t record) const {
        return {runs_.data() + first_[record], runs_.data() + first_[record + 1]};
    }

    // A walk that meets more runs than this keeps none: the records are then
    // read again, as if no walk had been made.
    static constexpr size_t kMaxRuns = size_t{1} << 22;

private:
    std::vector<uint32_t> first_;  // index of each record's first run, and the end
    std::vector<Run> runs_;
    std::vector<bool> resized_;
    uint32_t next_ = 0;
    uint32_t written_ = 0;
    bool kept_ = false;
    bool too_many_ = false;
};

}  // namespace resizer
