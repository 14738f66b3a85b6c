#include "resizer/fat/fs_fat32.h"

#include <cstring>

#include "diskmodel/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/fat_messages.h"

namespace resizer {

namespace {

constexpr uint16_t kActiveCopyMask = 0x000F;
constexpr uint16_t kNotMirrored = 0x0080;

}  // namespace

void FAT32Processor::Open()
{
    uint8_t sector[512];
    ReadBootSector(sector);
    fat::Fat32BootSector bs;
    std::memcpy(&bs, sector, sizeof bs);
    // A 16-bit FAT size belongs to FAT12 and FAT16 volumes.
    if (le16(bs.bpb.fat_sectors16) != 0)
        throw InvalidFileSystem();

    uint32_t volume = le32(bs.bpb.total_sectors32);
    if (volume == 0)
        volume = le16(bs.bpb.total_sectors16);
    TakeBiosParameters(sector);
    fat_sectors = le32(bs.fat_sectors32);
    TakeLayout(volume, fat::kMaxFat32Clusters);

    uint32_t root_index = le32(bs.root_cluster) - 2;
    if (root_index >= blocks)
        throw InvalidFileSystem();
    root = static_cast<int32_t>(root_index);
    uint16_t flags = le16(bs.extended_flags);
    active_fat = static_cast<uint8_t>(flags & kActiveCopyMask);
    if (active_fat >= fat_count)
        throw InvalidFileSystem();
    if (flags & kNotMirrored)
        mirrored = 0;

    if (fs_size > partition_size)
        throw ErrorInSuperblock(&msg::InvalidPartitionSize);
    if (le16(bs.version) != 0)
        throw ErrorInSuperblock(&msg::UnsupportedVersion);
    TakeIdentity(bs.serial, bs.boot_code, sizeof bs.boot_code);
}

uint32_t FAT32Processor::FatSectors(uint32_t clusters) const
{
    return fat::FatSectorsFor(fat::FatWidth::Fat32, clusters);
}

void FAT32Processor::LoadFat(uint32_t copy) { LoadFatCopy(copy, fat::FatWidth::Fat32); }

void FAT32Processor::WriteFat(uint32_t copy)
{
    WriteFatCopy(copy, fat::FatWidth::Fat32, msg::Fat32InvalidClusterValue);
}

void RegisterFAT32Processor()
{
    SetProcessorFactory(kKindFAT32, []() -> std::unique_ptr<FSProcessor> {
        return std::make_unique<FAT32Processor>();
    });
}

}  // namespace resizer
