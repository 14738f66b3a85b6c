/*
 * Moves a place through a disk's sectors and measures runs of bytes. The step methods call
 * remember() before they test the limits, so even a refused step overwrites the previous place.
 * Digit steps rest on the byte steps, which rest on forward and back.
 */
#include "diskeditor/sve_position.h"

#include <utility>

#include "diskmodel/disks/disk.h"

uint32_t sve_position::sectorSize() const { return disk ? disk->sector_size : 0; }

void sve_position::swap() {
    std::swap(sector, prevSector);
    std::swap(offset, prevOffset);
    std::swap(textPane, prevTextPane);
    std::swap(lowNibble, prevLowNibble);
}

bool sve_position::forward(uint32_t n, uint32_t last) {
    remember();
    if (n == 0) return false;
    const uint64_t size = sectorSize();
    const uint64_t to = uint64_t(offset) + n;
    if (to < size) {
        offset = uint32_t(to);
        return true;
    }
    if (sector >= last) return false;
    ++sector;
    // With 512-byte sectors, 4 bytes on from offset 510 makes 514, offset 2 of the next sector.
    offset = uint32_t(to - size);
    return true;
}

bool sve_position::back(uint32_t n, uint32_t first) {
    remember();
    if (n == 0) return false;
    uint64_t at = offset;
    if (at < n) {
        if (sector <= first) return false;
        --sector;
        at += sectorSize();
    }
    offset = uint32_t(at - n);
    return true;
}

bool sve_position::nextNibble(uint32_t last) {
    if (!textPane && !lowNibble) {
        remember();
        lowNibble = true;
        return true;
    }
    if (!nextByte(last)) return false;
    // After a low digit comes the next byte's high digit; a refused step leaves the digit alone.
    if (!textPane) lowNibble = false;
    return true;
}

bool sve_position::prevNibble(uint32_t first) {
    if (!textPane && lowNibble) {
        remember();
        lowNibble = false;
        return true;
    }
    if (!prevByte(first)) return false;
    if (!textPane) lowNibble = true;
    return true;
}

uint64_t sve_position::runLength() const {
    const uint64_t size = sectorSize();
    // From sector 5 offset 510 to sector 6 offset 1: 512 - 510 + 1 + 1 = 4 bytes.
    return (uint64_t(sector) - prevSector) * size - prevOffset + offset + 1;
}

uint64_t sve_position::lastSectorOf(uint64_t n) const {
    const uint64_t size = sectorSize();
    if (size == 0 || n == 0) return sector;
    // From offset 500 of 512, 12 bytes end in this sector and 13 in the next.
    return uint64_t(sector) + (uint64_t(offset) + n - 1) / size;
}
