#include "resizer/fat/fs_fat32.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "diskmodel/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/directory_entry.h"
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

void FAT32Processor::LoadRootDirectory() { EnqueueDirectory(root, -1); }

int32_t FAT32Processor::EntryFirstCluster(const uint8_t* entry) const
{
    uint32_t cluster = uint32_t{le16(entry + fat::kOffsetClusterHigh)} << 16 |
                       le16(entry + fat::kOffsetClusterLow);
    if (cluster == 0)
        return (entry[fat::kOffsetAttribute] & fat::kAttrDirectory) ? root : kNoCluster;
    if (cluster == 1 || cluster >= uint64_t{blocks} + 2)
        return kInvalid;
    return static_cast<int32_t>(cluster - 2);
}

void FAT32Processor::RewriteRootInPlace()
{
    std::vector<uint32_t> chain;
    for (int32_t r = static_cast<int32_t>(root_rank); r >= 0; r = FatValue(static_cast<uint32_t>(r))) {
        if (chain.size() >= MaxDirectoryClusters())
            Throw(msg::NotEnoughMemory);
        chain.push_back(used_index->select(static_cast<uint32_t>(r)));
    }
    if (RootUnits(block) > chain.size())
        throw ResizeRequired();
    const size_t cluster_bytes = size_t{block} * 512;
    std::vector<uint8_t> buffer(chain.size() * cluster_bytes);
    for (size_t i = 0; i < chain.size(); ++i)
        ReadSectors(first_data_sector + chain[i] * block, block, buffer.data() + i * cluster_bytes);
    uint32_t entries = static_cast<uint32_t>(chain.size()) * block * 16;
    ConvertDirectory(buffer.data(), entries, buffer.data(), entries, nullptr, true);
    for (size_t i = 0; i < chain.size(); ++i)
        WriteSectors(first_data_sector + chain[i] * block, block, buffer.data() + i * cluster_bytes);
    uint8_t sector[512];
    WriteBootLabel(offsetof(fat::Fat32BootSector, label), sector);
    WriteBackupBootSector(sector);
}

void FAT32Processor::WriteBackupBootSector(const uint8_t* sector)
{
    // Only where the boot sector itself names sector 6 as its backup.
    constexpr uint32_t kBackupSector = 6;
    if (reserved_sectors > kBackupSector &&
        le16(sector + offsetof(fat::Fat32BootSector, backup_boot_sector)) == kBackupSector)
        WriteSectors(kBackupSector, 1, sector);
}

void RegisterFAT32Processor()
{
    SetProcessorFactory(kKindFAT32, []() -> std::unique_ptr<FSProcessor> {
        return std::make_unique<FAT32Processor>();
    });
}

}  // namespace resizer
