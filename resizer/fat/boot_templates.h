#pragma once
#include <array>
#include <cstdint>

// Boot sectors that new and rewritten FAT volumes start from. Each is a whole
// 512-byte sector ending in the boot signature; the writer then fills in the
// BIOS parameter block (bytes 11-61 on FAT12/16, 11-89 on FAT32), so no code
// or text lies there.
namespace resizer::fat {

using BootTemplate = std::array<uint8_t, 512>;

// Sector 0 of every volume being written, both variants: a near jump over
// the larger FAT32 parameter block. Boots the boot manager's loader file.
const BootTemplate& LoaderTemplate();
// The loader for a boot-manager copy of a FAT12/16 or a FAT32 boot sector.
const BootTemplate& Fat16LoaderTemplate();
const BootTemplate& Fat32LoaderTemplate();

// Operating-system families of the boot code (os_type): 0 none recognised.
// Sector 0 templates of a family for each variant; null for family 0.
const BootTemplate* OsTemplate(uint32_t os_type, bool fat32);

// FAT32 continuation sectors: the second stage of the first family's code
// (sectors 2 and 8) and of the second family's (sector 12).
const BootTemplate& Fat32ContinuationTemplate();
const BootTemplate& Fat32NtContinuationTemplate();

}  // namespace resizer::fat
