#pragma once
#include <cstdint>

namespace resizer::ntfs {

// Our boot code for the start of a new volume's boot area: the boot sector
// with its loader, which finds NTLDR in the root directory and starts it.
// Assembled from ntfs_boot_code.s at build time.
constexpr uint32_t kBootCodeBytes = 3284;
extern const uint8_t kBootCode[kBootCodeBytes];

}  // namespace resizer::ntfs
