/*
 * Reads and writes the signature and the extension record of a raw table sector. Reading accepts
 * three layouts, writing produces only the 14-byte one, which the reader tries first.
 */
#include "diskmodel/tables/table_sector.h"

#include "diskmodel/disks/chs.h"
#include "base/little_endian.h"

namespace {

uint8_t byte_sum(const uint8_t* p, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = uint8_t(sum + p[i]);
    return sum;
}

}  // namespace

bool sector_has_table_signature(const uint8_t* sector) { return le16(sector + 0x1FE) == table_signature; }

void set_table_signature(uint8_t* sector) { put_le16(sector + 0x1FE, table_signature); }

extension_record parse_extension_record(const uint8_t* sector, const stddisk& disk) {
    extension_record r;
    // The last two bytes of the record hold its length, and all its bytes must sum to zero modulo
    // 256.
    if (le16(sector + 0x1B6) == 14 && byte_sum(sector + 0x1AA, 14) == 0) {
        r.found = true;
        for (int i = 0; i < 4; ++i) r.types[i] = sector[0x1AE + i];
        if (sector[0x1B2] & 0x80) {
            r.has_pointer = true;
            r.pointer.sector = le32(sector + 0x1AA);
            r.pointer.bios_drive = sector[0x1B2];
            r.pointer.reserved[0] = sector[0x1B3];
            r.pointer.reserved[1] = sector[0x1B4];
        }
        return r;
    }
    // This form ends at the same place but starts two bytes earlier, so the length word at 0x1B6
    // tells the two apart.
    if (le16(sector + 0x1B6) == 16 && byte_sum(sector + 0x1A8, 16) == 0) {
        r.found = true;
        for (int i = 0; i < 4; ++i) r.types[i] = sector[0x1A8 + i];
        if (sector[0x1AC] & 0x80) {
            r.has_pointer = true;
            r.pointer.sector = le32(sector + 0x1AD);
            r.pointer.bios_drive = sector[0x1AC];
        }
        return r;
    }
    // No checksum here: the marker word and bit 7 of the drive must do, and the types stay 0.
    if (le16(sector + 0x1AC) == 0x5678 && (sector[0x1AE] & 0x80)) {
        r.found = true;
        r.has_pointer = true;
        chs_address a = chs_unpack(sector + 0x1AF, geometry_is_translated(disk));
        r.pointer.sector = chs_to_lba(a, disk.geometry);
        r.pointer.bios_drive = sector[0x1AE];
    }
    return r;
}

void write_extension_record(uint8_t* sector, const std::array<uint8_t, 4>& types,
                            const boot_pointer_record& pointer) {
    uint8_t* rec = sector + 0x1AA;
    put_le32(rec, pointer.sector);
    for (int i = 0; i < 4; ++i) rec[4 + i] = types[i];
    rec[8] = pointer.bios_drive;
    rec[9] = pointer.reserved[0];
    rec[10] = pointer.reserved[1];
    put_le16(rec + 12, 14);
    // Cleared before summing, after all other bytes are set. If those sum to 0x35, the checksum
    // becomes 0xCB.
    rec[11] = 0;
    // The checksum byte makes the 14 bytes sum to zero.
    rec[11] = uint8_t(-byte_sum(rec, 14));
}
