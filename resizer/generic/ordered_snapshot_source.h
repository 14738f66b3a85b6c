#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diskio/simpledisk.h"
#include "resizer/generic/snapshot_source.h"

namespace resizer {

// The orders in which an ordered snapshot source reports the watched units
// as about to change: none at all, the units a predicate picks first or
// last, from the last unit down, or shuffled by a seed.
struct SnapshotOrder {
    enum Kind { kNone, kPickedFirst, kPickedLast, kReverse, kRandom };
    Kind kind = kNone;
    std::uint32_t seed = 0;
};

// "none", "mft-first", "bitmaps-first", "reverse" or "random:N" (N from 1);
// none for anything else. The MFT orders pick the MFT's units with the
// source's predicate.
std::optional<SnapshotOrder> ParseSnapshotOrder(const std::string& text);

// A snapshot source over a volume that nothing writes while it is read (an
// image file, or a region of one presented as the volume from sector 0), so
// that the engine's snapshot scan can be run on any volume and its figures
// compared with those of the full check. Reads go to the disk below; writes
// are refused and counted.
//
// It reports one sector of each watched unit of the started map as changed,
// in the chosen order, skipping a unit once any of its sectors has been
// read after the start (a snapshot driver hands each logged sector out
// once). After the start a read without a buffer only passes over the
// sectors, as a snapshot drive takes it, and is no read of their data.
class OrderedSnapshotSource : public simpledisk, public SnapshotSource {
public:
    explicit OrderedSnapshotSource(simpledisk& inner);
    OrderedSnapshotSource(simpledisk& inner, std::uint64_t begin, std::uint32_t sectors);

    // The order of later starts; `picked` tells the units of kPickedFirst and
    // kPickedLast by their first sector.
    void SetOrder(SnapshotOrder order, std::function<bool(std::uint32_t sector)> picked = {});

    bool transfer(std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                  std::uint32_t& done) override;
    std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                std::uint32_t unit_count, const std::uint32_t* words) override;
    std::uint32_t NextChangedSector() override;

    // What the engine asked of the source: its reads of data (calls, those
    // after the start, sectors) and the writes it was refused.
    std::uint64_t read_calls = 0;
    std::uint64_t read_calls_after_start = 0;
    std::uint64_t sectors_read = 0;
    std::uint32_t writes_refused = 0;

protected:
    // A read of data the source takes, before it is passed on.
    virtual void OnRead(std::uint32_t lba, std::uint32_t count, bool after_start);
    // After every read the source took, passed on or not.
    virtual void AfterRead() {}
    // Marks the snapshot started; with `plan`, plans the reports of the order.
    void Start(std::uint32_t first_unit, std::uint32_t sectors_per_unit, std::uint32_t unit_count,
               const std::uint32_t* words, bool plan);

private:
    void PlanReports(std::uint32_t unit_count, const std::uint32_t* words);

    simpledisk& inner_;
    std::uint64_t begin_ = 0;
    std::uint32_t sectors_ = 0;
    SnapshotOrder order_;
    std::function<bool(std::uint32_t)> picked_;
    bool started_ = false;
    // Units of the started map already read, and the sector to report for
    // each pending unit.
    std::vector<bool> read_units_;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> pending_;  // (unit, sector)
    std::uint64_t unit_base_ = 0;                                  // first sector of unit 0
    std::uint32_t sectors_per_unit_ = 0;
};

}  // namespace resizer
