#include "resizer/fat/fs_fat16.h"

#include <cstddef>
#include <cstring>

#include "diskmodel/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/directory_entry.h"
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

uint32_t FAT16Processor::MinimumClusters() const
{
    // The root directory's entries live in the fixed area, not in clusters.
    uint32_t need = FATProcessor::MinimumClusters();
    uint32_t root_units = RootUnits(block);
    return need > root_units ? need - root_units : 0;
}

void FAT16Processor::LoadRootDirectory()
{
    root_area.assign(size_t{root_sectors} * 512, 0);
    ReadSectors(first_data_sector - root_sectors, root_sectors, root_area.data());
    ParseDirectory(root_area.data(), root_sectors * 16, kFixedRoot, -1);
}

int32_t FAT16Processor::EntryFirstCluster(const uint8_t* entry) const
{
    uint32_t cluster = le16(entry + fat::kOffsetClusterLow);
    if (cluster == 0)
        return (entry[fat::kOffsetAttribute] & fat::kAttrDirectory) ? kFixedRoot : kNoCluster;
    if (cluster < 2 || cluster >= uint64_t{blocks} + 2)
        return kInvalid;
    return static_cast<int32_t>(cluster - 2);
}

void FAT16Processor::RewriteRootInPlace()
{
    if (RootUnits(1) > root_sectors)
        throw ResizeRequired();
    ConvertDirectory(root_area.data(), root_sectors * 16, root_area.data(), root_sectors * 16, nullptr,
                     true);
    WriteSectors(first_data_sector - root_sectors, root_sectors, root_area.data());
    uint8_t sector[512];
    WriteBootLabel(offsetof(fat::Fat16BootSector, label), sector);
}

void RegisterFAT16Processor()
{
    SetProcessorFactory(kKindFAT16, []() -> std::unique_ptr<FSProcessor> {
        return std::make_unique<FAT16Processor>();
    });
}

}  // namespace resizer
