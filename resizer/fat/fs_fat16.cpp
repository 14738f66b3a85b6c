#include "resizer/fat/fs_fat16.h"

#include <cstring>

#include "diskmodel/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/fat_messages.h"

namespace resizer {

FAT16Processor::FAT16Processor() { root = kFixedRoot; }

void FAT16Processor::Open()
{
    uint8_t sector[512];
    ReadBootSector(sector);
    fat::Fat16BootSector bs;
    std::memcpy(&bs, sector, sizeof bs);

    uint32_t volume = le16(bs.bpb.total_sectors16);
    if (volume == 0)
        volume = le32(bs.bpb.total_sectors32);
    TakeBiosParameters(sector);
    uint32_t root_entries = le16(bs.bpb.root_entries);
    if (root_entries == 0 || root_entries % 16 != 0)
        throw InvalidFileSystem();
    root_sectors = root_entries / 16;
    fat_sectors = le16(bs.bpb.fat_sectors16);
    TakeLayout(volume, fat::kMaxFat16Clusters);
    if (fs_size > partition_size)
        throw ErrorInSuperblock(&msg::InvalidPartitionSize);
    TakeIdentity(bs.serial, bs.boot_code, sizeof bs.boot_code);
}

void FAT16Processor::Fill(PartitionDescriptor& out) const
{
    FATProcessor::Fill(out);
    out.root_entries = root_sectors;
    if (Width() == fat::FatWidth::Fat12)
        out.options |= kOptionFat12;
}

uint32_t FAT16Processor::FatSectors(uint32_t clusters) const
{
    return fat::FatSectorsFor(fat::WidthForClusters(clusters), clusters);
}

uint64_t FAT16Processor::FirstDataSector() const
{
    return FATProcessor::FirstDataSector() + root_sectors;
}

void FAT16Processor::LoadFat(uint32_t copy) { LoadFatCopy(copy, Width()); }

void FAT16Processor::WriteFat(uint32_t copy)
{
    WriteFatCopy(copy, Width(), msg::Fat16InvalidClusterValue);
}

void RegisterFAT16Processor()
{
    SetProcessorFactory(kKindFAT16, []() -> std::unique_ptr<FSProcessor> {
        return std::make_unique<FAT16Processor>();
    });
}

}  // namespace resizer
