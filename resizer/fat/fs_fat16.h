#pragma once
#include "resizer/fat/fs_fat.h"

namespace resizer {

// FAT12 and FAT16 volumes (kind 5): a fixed root area between the FAT copies
// and the data area; FAT12 below 4085 clusters.
class FAT16Processor : public FATProcessor {
public:
    FAT16Processor();

    FileSystemKind GetKind() const override { return kKindFAT16; }
    void Open() override;
    void Fill(PartitionDescriptor& out) const override;

    uint32_t FatSectors(uint32_t clusters) const override;
    uint64_t FirstDataSector() const override;
    void LoadFat(uint32_t copy) override;
    void WriteFat(uint32_t copy) override;

    fat::FatWidth Width() const { return fat::WidthForClusters(blocks); }

    uint32_t root_sectors = 0;
};

void RegisterFAT16Processor();

}  // namespace resizer
