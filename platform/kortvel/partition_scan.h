#pragma once
// The simulated driver's own reader of MBR and EBR tables, written apart
// from the model's, so that what the driver sees of a disk checks what the
// model wrote.

#include "platform/nt/nt_api.h"

#include <functional>
#include <vector>

namespace kortvel {

struct scanned_partition {
    ULONGLONG start = 0;  // disk sectors
    ULONGLONG size = 0;
    UCHAR type = 0;
};

// Reads sector n of the disk into the buffer (sector-size bytes).
using sector_reader = std::function<bool(ULONGLONG sector, unsigned char* buffer)>;

// The partitions in table order: the primary entries in their slots, the
// logical ones of an extended entry (types 05, 0F, 85) where it stands.
// Extended entries themselves are not listed. The signature is the u32 at
// offset 440 of sector 0.
std::vector<scanned_partition> scan_partitions(const sector_reader& read, ULONG sector_size, ULONGLONG total,
                                               ULONG& signature);

// The types of the volumes the system mounts: FAT and NTFS, not hidden.
bool is_volume_type(UCHAR type);

}  // namespace kortvel
