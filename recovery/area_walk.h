#pragma once
#include <cstdint>

#include "diskmodel/diskmodel.h"
#include "recovery/scan_area.h"

// The candidate sectors of one area. Partitions begin at track starts of
// whatever geometry the partitioning program believed in, so the area is
// walked in three geometries at once: the disk's own, 255 heads and 16
// heads, all with 63 sectors per track except the disk's. Each geometry has
// a position; the next candidate is the lowest next position of the three,
// and every geometry standing on it moves on, so a sector is tested once.
//
// Fast mode visits in each geometry the area's first sector, then head 0
// and head 1 sector 1 of every cylinder (where primary and logical
// partitions begin); complete mode visits every sector.
class area_walk {
public:
    static constexpr uint32_t none = 0xFFFFFFFFu;
    static constexpr int geometries = 3;

    area_walk();

    // Starts the area with the disk's sectors per track and highest head.
    void begin(const scan_area& area, uint8_t sectors, uint8_t highest_head);
    // The next LBA of geometry g, none when its position left its limit.
    uint32_t nextLba(int g) const;
    // The lowest next LBA, none when every geometry left its limit.
    uint32_t candidate() const;
    // The first geometry (0, 1, 2) whose next LBA is lba; -1 for none.
    int producer(uint32_t lba) const;
    // Moves on every geometry whose next LBA is lba.
    void advance(uint32_t lba, bool complete);

    const chs_address& limit(int g) const { return limits_[g]; }
    const chs_address& position(int g) const { return positions_[g]; }

    // The last candidate tested in the area, none before the first.
    uint32_t last_tested = none;

private:
    chs_address limits_[geometries];
    chs_address positions_[geometries];
};

// Moves one geometry's position on from the tested lba: the next sector in
// complete mode; in fast mode head 1 sector 1 after a cylinder start (or
// after the area's first sector inside head 0), else the next cylinder.
void advancePosition(chs_address& position, const chs_address& limit, uint32_t lba, bool complete);

// Whether a position is a cylinder start (head 0, sector 1).
inline bool is_cylinder_start(const chs_address& p) { return p.sector == 1 && p.head == 0; }
