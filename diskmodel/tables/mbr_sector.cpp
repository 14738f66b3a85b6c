/*
 * Reads, checks and changes sector 0 of a disk, partly by direct transfers and partly by having
 * the table model write it. The first unsupported partition type found is cached on the disk, and
 * finding it can switch on MBR redirection, after which the sector is read again. The checksum
 * therefore runs that examination before its own read.
 */
#include "diskmodel/tables/mbr_sector.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/api/hooks.h"
#include "base/little_endian.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"

namespace {

constexpr uint8_t not_examined = 0xBB;
constexpr uint8_t overlay_type = 0x55;

bool read_sector_0(stddisk& disk, std::vector<uint8_t>& buf) {
    // At least 512 zeroed bytes are allocated, so the table offsets stay inside the buffer even
    // for a smaller sector size.
    buf.assign(std::max<uint32_t>(disk.sector_size, 512), 0);
    uint32_t done = 0;
    return disk.transfer(disk_read, 0, buf.data(), 1, done);
}

}  // namespace

uint8_t first_unsupported_type(stddisk& disk) {
    if (disk.sector_size != 512) return 0;
    std::vector<uint8_t> buf;
    if (!read_sector_0(disk, buf)) return 0;
    for (int i = 0; i < 4; ++i) {
        // Entries are 16 bytes each from 0x1BE, so the one with index 2 starts at 0x1DE.
        uint8_t type = buf[0x1BE + 16 * i + entry_type];
        if (is_unsupported_type(type)) return type;
    }
    return 0;
}

bool examine_unsupported_type(stddisk& disk) {
    if (disk.unsupported_type() == not_examined) {
        uint8_t t = first_unsupported_type(disk);
        // Redirection is tried once; whatever the second read finds is kept, even the same type
        // again.
        if (t == overlay_type && !disk.mbr_redirected()) {
            disk.set_mbr_redirected(true);
            t = first_unsupported_type(disk);
        }
        disk.set_unsupported_type(t);
    }
    return disk.unsupported_type() != 0;
}

uint32_t mbr_crc32(stddisk& disk) {
    examine_unsupported_type(disk);
    std::vector<uint8_t> buf;
    if (!read_sector_0(disk, buf)) return 0;
    return uint32_t(crc32(crc32(0, nullptr, 0), buf.data(), disk.sector_size));
}

void read_nt_signature(stddisk& disk) {
    std::vector<uint8_t> buf;
    disk.set_nt_serial(read_sector_0(disk, buf) ? le32(buf.data() + 0x1B8) : 0);
    volumes_changed();
}

bool write_mbr_code(const uint8_t* code, stddisk& disk, bool keep_signature) {
    std::vector<uint8_t> buf;
    // The sector is read first so that the bytes behind the copied code, the partition entries
    // among them, are written back unchanged. A failed read returns before anything is written.
    if (!read_sector_0(disk, buf)) return false;
    std::memcpy(buf.data(), code, keep_signature ? table_code_size : table_code_and_serial_size);
    uint32_t done = 0;
    return disk.transfer(disk_write, 0, buf.data(), 1, done);
}

void rewrite_mbr(stddisk& disk) {
    // Marking the table changed makes the synchronisation write it although no entry was edited.
    if (table_holder* root = disk.root_table()) root->set_table_changed(true);
    sync_disk_tables_mode(disk.computer, true, &disk, 0);
}

void clear_first_boot_pointer(da_computer* computer) {
    stddisk* d = find_bios_disk(computer, 0x80);
    // A missing disk or an absent boot pointer ends here, without a rewrite.
    if (!d || !d->is_mbr_ext() || !d->boot_pointer()) return;
    *d->boot_pointer() = boot_pointer_record{};
    rewrite_mbr(*d);
}
