#pragma once
#include <cstdint>

namespace resizer {

// What a drive that reads a live volume through a snapshot offers the
// engine beyond sector transfer. The engine reaches it from its drive with a
// checked cast; an ordinary disk is no snapshot source.
class SnapshotSource {
public:
    virtual ~SnapshotSource() = default;

    // Starts the snapshot and names the units the engine will handle: unit
    // i covers sectors_per_unit sectors from (first_unit + i) units. With
    // words, one bit per unit (unit_count bits) marks the watched ones;
    // without, all unit_count units are watched. The engine ignores the answer.
    virtual std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                        std::uint32_t unit_count, const std::uint32_t* words) = 0;

    // The first volume sector of a watched unit that was overwritten since
    // the start and must be handled now, or 0xFFFFFFFF when none is pending.
    virtual std::uint32_t NextChangedSector() = 0;
};

}  // namespace resizer
