/*
 * Walks an area in three geometries at once and offers the lowest sector that any of them has
 * next. begin must come first; the caller then takes candidate, tests it and hands it to advance
 * until candidate answers none. Each geometry keeps its own position and limit, and none sorts
 * above real sectors, so a geometry that has run out drops out of the minimum.
 */
#include "recovery/area_walk.h"

#include <algorithm>

area_walk::area_walk() {
    limits_[1] = chs_address{63, 254, 0};
    limits_[2] = chs_address{63, 15, 0};
}

void area_walk::begin(const scan_area& area, uint8_t sectors, uint8_t highest_head) {
    limits_[0] = chs_address{sectors, highest_head, 0};
    const uint32_t last = area.start + area.length - 1;
    for (int g = 0; g < geometries; ++g) {
        limits_[g].cylinder = lba_to_chs(last, limits_[g]).cylinder;
        positions_[g] = lba_to_chs(area.start, limits_[g]);
    }
    last_tested = none;
}

uint32_t area_walk::nextLba(int g) const {
    return chs_within(positions_[g], limits_[g]) ? chs_to_lba(positions_[g], limits_[g]) : none;
}

uint32_t area_walk::candidate() const { return std::min({nextLba(0), nextLba(1), nextLba(2)}); }

int area_walk::producer(uint32_t lba) const {
    for (int g = 0; g < geometries; ++g)
        if (nextLba(g) == lba) return g;
    return -1;
}

void area_walk::advance(uint32_t lba, bool complete) {
    uint32_t next[geometries];
    for (int g = 0; g < geometries; ++g) next[g] = nextLba(g);
    for (int g = 0; g < geometries; ++g)
        if (next[g] == lba) advancePosition(positions_[g], limits_[g], lba, complete);
}

void advancePosition(chs_address& position, const chs_address& limit, uint32_t lba, bool complete) {
    if (complete) {
        if (lba != area_walk::none) position = lba_to_chs(lba + 1, limit);
        return;
    }
    bool next_cylinder = true;
    // With 255 heads and 63 sectors, fast mode goes from LBA 0 to 63, then to 16065 and 16128.
    if (!(position.sector == 1 && position.head != 0)) {
        position.sector = 1;
        if (position.head < limit.head) {
            ++position.head;
            next_cylinder = false;
        }
    }
    if (next_cylinder) {
        ++position.cylinder;
        position.head = 0;
        position.sector = 1;
    }
}
