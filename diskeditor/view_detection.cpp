#include "diskeditor/view_detection.h"

#include <cstring>

#include "diskmodel/diskmodel.h"

namespace {

bool has_text(const uint8_t* bytes, uint32_t at, const char* text) {
    return std::memcmp(bytes + at, text, std::strlen(text)) == 0;
}

// Only the edited disk's partitions count: a partition of another disk that
// starts at the same number says nothing about this sector.
bool partition_starts_at(const stddisk* disk, uint32_t sector) {
    for (const holder* h = next_holder(nullptr, nullptr); h; h = next_holder(h, nullptr))
        if (h->disk == disk && h->is_partition() && h->start == sector) return true;
    return false;
}

}  // namespace

sve_view_index detect_sector_view(const uint8_t* bytes, bool follow_extended, const stddisk* disk,
                                  uint32_t sector) {
    if (bytes[510] != 0x55 || bytes[511] != 0xAA) return view_hex;
    if (follow_extended) return view_partition_table;
    if (has_text(bytes, 54, "HPFS")) return view_fat16_boot;
    if (has_text(bytes, 3, "NTFS")) return view_ntfs_boot;
    if (has_text(bytes, 82, "FAT")) return view_fat32_boot;
    if (has_text(bytes, 54, "FAT")) return view_fat16_boot;
    return partition_starts_at(disk, sector) ? view_hex : view_partition_table;
}
