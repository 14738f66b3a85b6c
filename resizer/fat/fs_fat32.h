#pragma once
#include "resizer/fat/fs_fat.h"

namespace resizer {

// FAT32 volumes (kind 6): the root directory is an ordinary cluster chain.
class FAT32Processor : public FATProcessor {
public:
    FileSystemKind GetKind() const override { return kKindFAT32; }
    fat::FatWidth TableWidth() const override { return fat::FatWidth::Fat32; }
    void Open() override;

    uint32_t FatSectors(uint32_t clusters) const override;
    void LoadFat(uint32_t copy) override;
    void WriteFat(uint32_t copy) override;
    void LoadRootDirectory() override;
    int32_t EntryFirstCluster(const uint8_t* entry) const override;
    void RewriteRootInPlace() override;
    // Writes a boot sector as the backup at sector 6, when the reserved
    // area holds one.
    void WriteBackupBootSector(const uint8_t* sector) override;

    void Plan(const FormatParameters& params, FSProcessor* source) override;
    bool PrefersLargerCluster() const override;
    bool ComputeClusters(const FormatParameters& params, bool keep_used) override;
    void AlignDataArea(FATProcessor* source) override;
    void PrepareDestination() override;
    void WriteSystemArea() override;
    void ReadRootArea(uint8_t* dst, uint32_t dst_entries, const PackedArray* map) override;
    void WriteRootArea(const uint8_t* entries, uint32_t count) override;
    void LoadDescriptor(const PartitionDescriptor& in) override;
};

void RegisterFAT32Processor();

}  // namespace resizer
