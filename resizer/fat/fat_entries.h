#pragma once
#include <cstdint>

// Entries of a file allocation table as they lie in a sector buffer, and the
// arithmetic of the table's size.
namespace resizer::fat {

enum class FatWidth { Fat12, Fat16, Fat32 };

// Values in the widened 28-bit form every width is read into.
inline constexpr uint32_t kBadCluster = 0x0FFFFFF7;
inline constexpr uint32_t kEndOfChain = 0x0FFFFFFF;
inline constexpr uint32_t kFirstEndOfChain = 0x0FFFFFF8;

// Every other reader of FAT takes a volume of fewer than 4085 clusters as
// FAT12, so 4084 is the largest FAT12 volume.
inline constexpr uint32_t kMaxFat12Clusters = 4084;
inline constexpr uint32_t kMaxFat16Clusters = 65525;
inline constexpr uint32_t kMaxFat32Clusters = 0x0FFFFFEE;
// New or rewritten volumes stay below the values some readers reserve.
inline constexpr uint32_t kMaxNewFat16Clusters = 65518;
inline constexpr uint32_t kMinNewFat32Clusters = 65536;

inline FatWidth WidthForClusters(uint32_t clusters) {
    return clusters <= kMaxFat12Clusters ? FatWidth::Fat12 : FatWidth::Fat16;
}

// A table is moved in chunks of whole sectors: 126 sectors keep a 12-bit
// entry from straddling two chunks (3 sectors hold exactly 1024 entries).
uint32_t FatChunkSectors(FatWidth width);
uint32_t FatChunkEntries(FatWidth width);

// Entry i of a chunk that starts at an entry which is a multiple of the chunk
// length. Values of the reserved and end-of-chain range are widened to the
// 28-bit form; FAT32 keeps the low 28 bits.
uint32_t GetFatEntry(FatWidth width, const uint8_t* chunk, uint32_t i);
// Stores the low 12, 16 or 32 bits of value; a 12-bit entry is merged into the
// 16-bit word it shares with its neighbour.
void PutFatEntry(FatWidth width, uint8_t* chunk, uint32_t i, uint32_t value);

// Sectors that hold the entries of clusters + 2 entries.
uint32_t FatSectorsFor(FatWidth width, uint32_t clusters);

}  // namespace resizer::fat
