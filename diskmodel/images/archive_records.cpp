/*
 * Translates the packed little-endian disk and partition records to plain value structs and back.
 * Each reader and writer pair handles the same fields, and a writer rebuilds its whole record from
 * the values instead of patching it. No value is range-checked on the way, so callers get numbers
 * as the record holds them.
 */
#include "diskmodel/images/archive_records.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

disk_info_fields read_disk_info(const DiskInfo& info) {
    disk_info_fields f;
    f.position = le32(info.position);
    f.last_sector = le32(info.last_sector);
    f.sectors_per_track = info.sectors_per_track;
    f.last_head = info.last_head;
    f.last_cylinder = le32(info.last_cylinder);
    f.sector_size = le32(info.sector_size);
    // Any nonzero byte reads as true, but the writer stores exactly 1, so a round trip can change
    // this byte.
    f.has_bios_number = info.has_bios_number != 0;
    f.bios_number = info.bios_number;
    f.iface_kind = le32(info.iface_kind);
    f.iface_host = le32(info.iface_host);
    f.iface_bus = le32(info.iface_bus);
    f.iface_target = le32(info.iface_target);
    // The text fills the field when it is 64 characters long: no terminator
    // is read past it.
    const char* model = reinterpret_cast<const char*>(info.model);
    f.model.assign(model, strnlen(model, sizeof info.model));
    f.used_sectors = le32(info.used_sectors);
    return f;
}

void write_disk_info(DiskInfo& info, const disk_info_fields& f) {
    // Clearing first zeroes the reserved bytes and the tail of model, which the copy below relies
    // on for its terminator.
    std::memset(&info, 0, sizeof info);
    put_le32(info.position, f.position);
    put_le32(info.last_sector, f.last_sector);
    info.sectors_per_track = f.sectors_per_track;
    info.last_head = f.last_head;
    put_le32(info.last_cylinder, f.last_cylinder);
    put_le32(info.sector_size, f.sector_size);
    info.has_bios_number = f.has_bios_number ? 1 : 0;
    info.bios_number = f.bios_number;
    put_le32(info.iface_kind, f.iface_kind);
    put_le32(info.iface_host, f.iface_host);
    put_le32(info.iface_bus, f.iface_bus);
    put_le32(info.iface_target, f.iface_target);
    // At most 63 characters are copied, so a 64-character model that was read in full loses its
    // last character when written back.
    std::memcpy(info.model, f.model.data(), std::min(f.model.size(), sizeof info.model - 1));
    put_le32(info.used_sectors, f.used_sectors);
}

partition_info_fields read_partition_info(const PartitionInfo& info) {
    partition_info_fields f;
    f.flag = info.flag;
    f.in_primary_table = info.in_primary_table != 0;
    f.active = info.active != 0;
    f.hidden_state = le32(info.hidden_state);
    f.type = info.type;
    std::memcpy(f.letters, info.letters, sizeof f.letters);
    // The three 32-bit numbers lie end to end, at byte offsets 0, 4 and 8 of the array.
    for (int m = 0; m < 3; ++m) f.numbers[m] = le32(info.numbers + 4 * m);
    return f;
}

void write_partition_info(PartitionInfo& info, const partition_info_fields& f) {
    std::memset(&info, 0, sizeof info);
    info.flag = f.flag;
    info.in_primary_table = f.in_primary_table ? 1 : 0;
    info.active = f.active ? 1 : 0;
    put_le32(info.hidden_state, f.hidden_state);
    info.type = f.type;
    std::memcpy(info.letters, f.letters, sizeof info.letters);
    for (int m = 0; m < 3; ++m) put_le32(info.numbers + 4 * m, f.numbers[m]);
}
