#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "diskmodel/disk.h"
#include "resizer/generic/snapshot_source.h"

namespace resizer::testing {

// A snapshot source drive over another disk (an image disk): reads go to
// that disk, writes are refused, the start calls are recorded and the
// changed sectors are answered from a scripted list.
class FakeSnapshotSource : public simpledisk, public SnapshotSource {
public:
    struct Start {
        std::uint32_t first_unit, sectors_per_unit, unit_count;
        std::optional<std::vector<std::uint32_t>> words;  // none for a unit range
        bool operator==(const Start&) const = default;
    };

    explicit FakeSnapshotSource(simpledisk& inner);

    bool transfer(std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                  std::uint32_t& done) override;
    std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                std::uint32_t unit_count, const std::uint32_t* words) override;
    std::uint32_t NextChangedSector() override;

    std::vector<Start> starts;
    std::deque<std::uint32_t> changed;  // answered in order, then 0xFFFFFFFF
    std::uint32_t writes_refused = 0;

private:
    simpledisk& inner_;
};

}  // namespace resizer::testing
