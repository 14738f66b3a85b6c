#include "recovery/partition_kind_on_disk.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/little_endian.h"
#include "base/partition_types.h"
#include "diskmodel/disks/disk.h"

namespace {

// The first 512 bytes of a partition-table sector, the disk's own (MBR) or
// a logical partition's (extended boot record), as far as they are read
// here. Entry starts count from the disk's start in the MBR; a data
// entry's from its record.
struct table_entry {
    uint8_t boot;
    uint8_t chs_first[3];
    uint8_t type;
    uint8_t chs_last[3];
    uint8_t start[4];
    uint8_t count[4];
} __attribute__((packed));
static_assert(sizeof(table_entry) == 16);

struct table_sector {
    uint8_t boot_code[426];
    uint8_t marks[20];  // a boot manager's record, the disk's serial
    table_entry entries[4];
    uint8_t signature[2];  // 55 AA
} __attribute__((packed));
static_assert(sizeof(table_sector) == 512);
static_assert(offsetof(table_sector, entries) == 0x1BE);

constexpr uint64_t mebibyte = 1024 * 1024;

bool read_sectors(simpledisk& disk, uint32_t lba, uint32_t count, std::vector<uint8_t>& buffer) {
    buffer.assign(size_t(count) * disk.sector_size, 0);
    uint32_t done = 0;
    const uint32_t op = disk.reads_quietly() ? disk_read_quiet : disk_read;
    return disk.transfer(op, lba, buffer.data(), count, done) && done == count;
}

bool is_blank(const uint8_t* bytes, size_t length) {
    return std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; });
}

bool has_signature(const table_sector& s) { return s.signature[0] == 0x55 && s.signature[1] == 0xAA; }

bool is_blank(const table_entry& e) { return is_blank(&e.boot, sizeof e); }

bool inside_extended(const table_sector& mbr, uint32_t sector) {
    for (const table_entry& e : mbr.entries) {
        const uint64_t start = le32(e.start), count = le32(e.count);
        if (is_extended_type(e.type) && start <= sector && sector < start + count) return true;
    }
    return false;
}

// A record as a logical partition's extended boot record is written: no
// boot code, the signature, the last two entries blank, the second one a
// link or blank, and the first one leading to the volume or blank.
bool is_record_of(const table_sector& s, uint32_t at, uint32_t volume_start) {
    if (!has_signature(s)) return false;
    if (!is_blank(s.boot_code, sizeof s.boot_code) || !is_blank(s.entries[2]) || !is_blank(s.entries[3]))
        return false;
    const table_entry& link = s.entries[1];
    if (!is_blank(link) && !is_extended_type(link.type)) return false;
    const table_entry& data = s.entries[0];
    if (is_blank(data)) return true;
    return data.type != 0 && !is_extended_type(data.type) && uint64_t(at) + le32(data.start) == volume_start;
}

}  // namespace

kind_on_disk partitionKindOnDisk(simpledisk& disk, uint32_t free_start, uint32_t volume_start) {
    if (disk.sector_size < sizeof(table_sector) || free_start > volume_start) return kind_on_disk::unknown;
    std::vector<uint8_t> buffer;
    if (!read_sectors(disk, 0, 1, buffer)) return kind_on_disk::unknown;
    const auto* mbr = reinterpret_cast<const table_sector*>(buffer.data());
    if (!has_signature(*mbr)) return kind_on_disk::unknown;
    if (inside_extended(*mbr, volume_start)) return kind_on_disk::logical;

    const uint32_t reach = uint32_t(std::max<uint64_t>(mebibyte / disk.sector_size, 1));
    const uint32_t first = std::max(free_start, volume_start - std::min(volume_start, reach));
    const uint32_t count = volume_start - first;
    if (count > 0) {
        if (!read_sectors(disk, first, count, buffer)) return kind_on_disk::unknown;
        for (uint32_t n = 0; n < count; ++n) {
            const auto* s =
                reinterpret_cast<const table_sector*>(buffer.data() + size_t(n) * disk.sector_size);
            if (is_record_of(*s, first + n, volume_start)) return kind_on_disk::logical;
        }
    }
    if (uint64_t(volume_start) * disk.sector_size % mebibyte == 0) return kind_on_disk::primary;
    return kind_on_disk::unknown;
}
