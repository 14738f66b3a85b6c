#pragma once
#include <cstdint>

// A CHS address. Sectors count from 1. A disk's geometry is the CHS address
// of its last sector: sectors per track, last head (15 means 16 heads) and
// last cylinder.
struct chs_address {
    uint8_t sector = 1;
    uint8_t head = 0;
    uint32_t cylinder = 0;

    friend bool operator==(const chs_address&, const chs_address&) = default;
};

// Head count of a geometry, in 32 bits: a last head of 255 means 256 heads.
inline uint32_t head_count(const chs_address& g) { return uint32_t(g.head) + 1; }
