#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "resizer/generic/snapshot_source.h"

namespace resizer::testing {

// The orders in which a snapshot drive may report the watched units as
// about to change: none at all, the units a predicate picks first or last,
// from the last unit down, or shuffled by a seed.
struct SnapshotOrder {
    enum Kind { kScripted, kNone, kPickedFirst, kPickedLast, kReverse, kRandom };
    Kind kind = kScripted;
    std::uint32_t seed = 0;
};

// "none", "mft-first", "bitmaps-first", "reverse" or "random:N" (N from 1);
// none for anything else. The MFT orders pick the MFT's units with the
// drive's predicate.
std::optional<SnapshotOrder> ParseSnapshotOrder(const std::string& text);

// A snapshot source drive over an image disk, or a region of one presented
// as the volume from sector 0: reads go to that disk, writes are refused and
// counted, reads are logged (a pass over sectors without a buffer after
// the start is not a read), and the start calls are recorded.
//
// What it reports as changed: with the scripted order, the `changed` list
// as given; with any other order, one sector of each watched unit of the
// started map, in that order, skipping a unit once any of its sectors has
// been read after the start (a driver hands each logged sector out once).
class FakeSnapshotSource : public simpledisk, public SnapshotSource {
public:
    struct Start {
        std::uint32_t first_unit, sectors_per_unit, unit_count;
        std::optional<std::vector<std::uint32_t>> words;  // none for a unit range
        bool operator==(const Start&) const = default;
    };
    struct Read {
        std::uint32_t sector, count;
        bool after_start;
        bool operator==(const Read&) const = default;
    };

    explicit FakeSnapshotSource(simpledisk& inner);
    FakeSnapshotSource(simpledisk& inner, std::uint64_t begin, std::uint32_t sectors);

    // The order of later starts; `picked` tells the units of kPickedFirst and
    // kPickedLast by their first sector.
    void SetOrder(SnapshotOrder order, std::function<bool(std::uint32_t sector)> picked = {});

    bool transfer(std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                  std::uint32_t& done) override;
    std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                std::uint32_t unit_count, const std::uint32_t* words) override;
    std::uint32_t NextChangedSector() override;

    std::vector<Start> starts;
    std::deque<std::uint32_t> changed;  // scripted: answered in order, then 0xFFFFFFFF
    std::vector<Read> reads;
    std::uint32_t writes_refused = 0;
    std::function<void()> after_read;  // e.g. to set a cancel byte after n reads

private:
    void PlanReports(const Start& start);

    simpledisk& inner_;
    std::uint64_t begin_ = 0;
    std::uint32_t sectors_ = 0;
    SnapshotOrder order_;
    std::function<bool(std::uint32_t)> picked_;
    // Units of the started map already read, and the sector to report for
    // each pending unit.
    std::vector<bool> read_units_;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> pending_;  // (unit, sector)
    std::uint64_t unit_base_ = 0;                                  // first sector of unit 0
    std::uint32_t sectors_per_unit_ = 0;
};

}  // namespace resizer::testing
