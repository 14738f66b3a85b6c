#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "resizer/generic/ordered_snapshot_source.h"

namespace resizer::testing {

using resizer::ParseSnapshotOrder;
using resizer::SnapshotOrder;

// A snapshot source drive over an image disk, or a region of one presented
// as the volume from sector 0, that records what the engine asks of it:
// reads are logged (a pass over sectors without a buffer after the start is
// not a read) and the start calls are recorded.
//
// What it reports as changed: until SetOrder is called, the `changed` list
// as given (scripted); after it, as the ordered snapshot source does.
class FakeSnapshotSource : public OrderedSnapshotSource {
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

    using OrderedSnapshotSource::OrderedSnapshotSource;

    void SetOrder(SnapshotOrder order, std::function<bool(std::uint32_t sector)> picked = {});

    std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                std::uint32_t unit_count, const std::uint32_t* words) override;
    std::uint32_t NextChangedSector() override;

    std::vector<Start> starts;
    std::deque<std::uint32_t> changed;  // scripted: answered in order, then 0xFFFFFFFF
    std::vector<Read> reads;
    std::function<void()> after_read;  // e.g. to set a cancel byte after n reads

protected:
    void OnRead(std::uint32_t lba, std::uint32_t count, bool after_start) override;
    void AfterRead() override;

private:
    bool scripted_ = true;
};

}  // namespace resizer::testing
