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
    uint32_t MinimumClusters() const override;
    void LoadRootDirectory() override;
    int32_t EntryFirstCluster(const uint8_t* entry) const override;
    void RewriteRootInPlace() override;

    void SetRootSize(const FormatParameters& params) override;
    bool ComputeClusters(const FormatParameters& params, bool keep_used) override;
    void AlignDataArea(FATProcessor* source) override;
    void PrepareDestination() override;
    void WriteSystemArea() override;
    void ReadRootArea(uint8_t* dst, uint32_t dst_entries, const PackedArray* map) override;
    void WriteRootArea(const uint8_t* entries, uint32_t count) override;
    void LoadDescriptor(const PartitionDescriptor& in) override;

    fat::FatWidth Width() const { return fat::WidthForClusters(blocks); }
    fat::FatWidth TableWidth() const override { return Width(); }

    uint32_t root_sectors = 0;
    std::vector<uint8_t> root_area;  // the fixed root directory while it is worked on
};

void RegisterFAT16Processor();

}  // namespace resizer
