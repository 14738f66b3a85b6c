/*
 * Reads and writes single FAT entries in the three widths and works out how large a table and its
 * chunks are. A table is handled in chunks of whole sectors, and entry indexes count from the
 * chunk's start. End and bad marks of the narrow widths are widened on reading, so callers can
 * compare against FAT32 values alone.
 */
#include "resizer/fat/fat_entries.h"

#include "base/little_endian.h"

namespace resizer::fat {

// 126 sectors are 64512 bytes, a multiple of 3, so no pair of 12-bit entries is split between
// chunks.
uint32_t FatChunkSectors(FatWidth width) { return width == FatWidth::Fat32 ? 127 : 126; }

uint32_t FatChunkEntries(FatWidth width) {
    uint32_t bytes = FatChunkSectors(width) * 512;
    switch (width) {
    case FatWidth::Fat12: return bytes * 2 / 3;
    case FatWidth::Fat16: return bytes / 2;
    case FatWidth::Fat32: return bytes / 4;
    }
    return 0;
}

uint32_t GetFatEntry(FatWidth width, const uint8_t* chunk, uint32_t i) {
    switch (width) {
    case FatWidth::Fat12: {
        // Two entries share 3 bytes: entry 2 is the low 12 bits at byte 3, entry 3 the high 12
        // bits at byte 4.
        uint32_t word = le16(chunk + i * 3 / 2);
        uint32_t v = i % 2 ? word >> 4 : word & 0xFFF;
        return v > 0xFF6 ? v | 0x0FFFF000 : v;
    }
    case FatWidth::Fat16: {
        uint32_t v = le16(chunk + i * 2);
        return v > 0xFFF6 ? v | 0x0FFF0000 : v;
    }
    case FatWidth::Fat32: return le32(chunk + i * 4) & 0x0FFFFFFF;
    }
    return 0;
}

void PutFatEntry(FatWidth width, uint8_t* chunk, uint32_t i, uint32_t value) {
    switch (width) {
    case FatWidth::Fat12: {
        uint8_t* p = chunk + i * 3 / 2;
        uint16_t word = le16(p);
        uint16_t v = value & 0xFFF;
        // The four bits that belong to the neighbouring entry are kept.
        word = i % 2 ? static_cast<uint16_t>((word & 0x000F) | v << 4)
                     : static_cast<uint16_t>((word & 0xF000) | v);
        put_le16(p, word);
        break;
    }
    case FatWidth::Fat16: put_le16(chunk + i * 2, static_cast<uint16_t>(value)); break;
    case FatWidth::Fat32: put_le32(chunk + i * 4, value); break;
    }
}

// Rounds up and includes the two reserved entries. For FAT32, 126 clusters fill exactly one sector
// and 127 need two.
uint32_t FatSectorsFor(FatWidth width, uint32_t clusters) {
    uint64_t c = clusters;
    switch (width) {
    case FatWidth::Fat12: return static_cast<uint32_t>((3 * c + 1029) / 1024);
    case FatWidth::Fat16: return static_cast<uint32_t>((4 * c + 1031) / 1024);
    case FatWidth::Fat32: return static_cast<uint32_t>((c + 129) / 128);
    }
    return 0;
}

}  // namespace resizer::fat
