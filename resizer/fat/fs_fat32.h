#pragma once
#include "resizer/fat/fs_fat.h"

namespace resizer {

// FAT32 volumes (kind 6): the root directory is an ordinary cluster chain.
class FAT32Processor : public FATProcessor {
public:
    FileSystemKind GetKind() const override { return kKindFAT32; }
    void Open() override;

    uint32_t FatSectors(uint32_t clusters) const override;
    void LoadFat(uint32_t copy) override;
    void WriteFat(uint32_t copy) override;
};

void RegisterFAT32Processor();

}  // namespace resizer
