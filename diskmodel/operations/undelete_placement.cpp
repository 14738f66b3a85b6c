#include "diskmodel/operations/undelete_placement.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/le_field.h"
#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/tables/holder.h"
#include "resizer/generic/descriptor.h"

namespace {

// The head of an NTFS boot sector, as far as the volume's extent goes. The
// volume's sectors are followed by the copy of the boot sector, which the
// volume's checkers look for in the partition's last sector.
struct ntfs_boot_head {
    uint8_t jump[3];
    uint8_t oem[8];  // "NTFS    "
    uint8_t parameters[0x28 - 0x0B];
    LittleEndian<uint64_t> sectors;  // 0x28
};
static_assert(sizeof(ntfs_boot_head) == 0x30);

bool in_free_area(const stddisk& disk, uint32_t lba) {
    for (const holder* h = disk.first_holder; h; h = h->next)
        if (h->is_free() && h->size != 0 && lba >= h->start && lba - h->start < h->size) return true;
    return false;
}

// The first sector of a volume; false when it cannot be read.
bool read_boot_sector(stddisk& disk, uint32_t begin, std::array<uint8_t, 4096>& sector) {
    uint32_t done = 0;
    return disk.sector_size <= sector.size() && disk.transfer(disk_read, begin, sector.data(), 1, done) &&
           done == 1;
}

// An NTFS volume's own size, its boot sector's copy included; the engine's
// figure ends with the last whole cluster. 0 when it cannot be read.
uint32_t ntfs_own_size(stddisk& disk, uint32_t begin) {
    std::array<uint8_t, 4096> sector{};
    if (!read_boot_sector(disk, begin, sector)) return 0;
    const ntfs_boot_head* head = RecordAt<ntfs_boot_head>(sector.data(), 0);
    if (std::memcmp(head->oem, "NTFS    ", sizeof head->oem) != 0 || head->sectors.get() >= UINT32_MAX)
        return 0;
    return uint32_t(head->sectors.get() + 1);
}

// The head of a FAT boot sector, as far as the volume's extent goes.
struct fat_boot_head {
    uint8_t jump[3];
    uint8_t oem[8];
    LittleEndian<uint16_t> bytes_per_sector;  // 0x0B
    uint8_t parameters[0x13 - 0x0D];
    LittleEndian<uint16_t> sectors16;  // 0x13
    uint8_t more[0x20 - 0x15];
    LittleEndian<uint32_t> sectors32;  // 0x20
};
static_assert(sizeof(fat_boot_head) == 0x24);

// A FAT volume's own size as its boot sector gives it; the engine's figure
// can end with the last whole cluster, short of sectors the volume's
// checkers still read. 0 when it cannot be read.
uint32_t fat_own_size(stddisk& disk, uint32_t begin) {
    std::array<uint8_t, 4096> sector{};
    if (!read_boot_sector(disk, begin, sector)) return 0;
    const fat_boot_head* head = RecordAt<fat_boot_head>(sector.data(), 0);
    if (head->bytes_per_sector.get() != disk.sector_size) return 0;
    return head->sectors16.get() ? head->sectors16.get() : head->sectors32.get();
}

// FAT12 comes as FAT16 with an option.
bool fat_kind(resizer::FileSystemKind kind) { return kind == resizer::kKindFAT16 || kind == resizer::kKindFAT32; }

}  // namespace

std::optional<sector_span> undelete_room(const stddisk& disk, uint32_t begin, uint32_t size) {
    if (begin == 0 || !in_free_area(disk, begin)) return std::nullopt;
    const uint64_t last = uint64_t(begin) + std::max<uint32_t>(size, 1) - 1;
    if (last > disk.last_sector) return std::nullopt;
    return unused_span_around(disk, begin, uint32_t(last));
}

uint32_t undelete_size(const ContextOperation& o, stddisk& disk, const resizer::PartitionDescriptor& found,
                       uint32_t room_last) {
    const uint32_t room = room_last - o.place_begin + 1;
    uint32_t end = room_last;
    if (found.fs == resizer::kKindNone)
        return lba_align(step_round_down_cylinder_end, end, o.geometry) && end >= o.place_begin
                   ? end - o.place_begin + 1
                   : room;
    if (found.fs == resizer::kKindNTFS) {
        // Its last sector holds the boot sector's copy: it never grows.
        const uint32_t own = ntfs_own_size(disk, o.place_begin);
        return own >= found.fs_size && own <= room ? own : found.fs_size;
    }
    uint32_t size = found.fs_size;
    if (fat_kind(found.fs)) {
        const uint32_t own = fat_own_size(disk, o.place_begin);
        if (own > size && own <= room) size = own;
    }
    end = o.place_begin + size - 1;
    if (lba_align(step_cylinder_end, end, o.geometry) && end <= room_last) return end - o.place_begin + 1;
    return size;
}
