/*
 * Converts between linear sector numbers and CHS addresses, packs addresses into the bytes of a
 * partition-table entry and moves them to cylinder, track or sector boundaries. A geometry g is
 * itself an address, the last one of the disk: its fields are the highest values allowed, not
 * counts, and sectors start at 1. Entry bytes are made by lba_to_chs, entry_chs_from and chs_pack
 * in turn; alignment goes through lba_to_chs, chs_step and chs_to_lba.
 */
#include "diskmodel/disks/chs.h"

#include "diskmodel/disks/disk.h"

bool chs_within(const chs_address& a, const chs_address& g) {
    return a.head <= g.head && a.sector >= 1 && a.sector <= g.sector && a.cylinder <= g.cylinder;
}

// With 255 heads and 63 sectors per track, cylinder 1, head 0, sector 1 gives 1 + 255 * 63 - 1 =
// 16065.
uint32_t chs_to_lba(const chs_address& a, const chs_address& g) {
    return a.sector + (head_count(g) * a.cylinder + a.head) * g.sector - 1;
}

chs_address lba_to_chs(uint32_t lba, const chs_address& g) {
    uint32_t per = uint32_t(g.sector) * head_count(g);
    chs_address a;
    // A geometry without sectors would divide by zero below; the default address is answered
    // instead.
    if (per == 0) return a;
    a.cylinder = lba / per;
    uint32_t r = lba % per;
    a.head = uint8_t(r / g.sector);
    a.sector = uint8_t(r % g.sector + 1);
    return a;
}

// Cylinder 1023, head 254, sector 63 packs to FE FF FF. A head of 64 or more needs a cylinder of
// at most 1023, or the cylinder's upper bits mix with the head's.
chs_bytes chs_pack(const chs_address& a) {
    return {uint8_t(a.head | ((a.cylinder >> 4) & 0xC0)), uint8_t(a.sector | ((a.cylinder >> 2) & 0xC0)),
            uint8_t(a.cylinder & 0xFF)};
}

chs_address chs_unpack(const uint8_t* bytes, bool plain) {
    chs_address a;
    a.cylinder = bytes[2] | (uint32_t(bytes[1] & 0xC0) << 2);
    a.sector = bytes[1] & 63;
    a.head = bytes[0];
    if (!plain) {
        a.head = bytes[0] & 63;
        a.cylinder |= uint32_t(bytes[0] & 0xC0) << 4;
    }
    return a;
}

bool geometry_is_translated(const stddisk& disk) { return disk.geometry.head >= 64; }

uint32_t max_chs_cylinder(const stddisk& disk) {
    uint32_t max = geometry_is_translated(disk) ? 1023 : 4095;
    return max < disk.geometry.cylinder ? max : disk.geometry.cylinder;
}

bool entry_chs_from(const chs_address& a, const stddisk& disk, chs_bytes& out) {
    bool valid = chs_within(a, disk.geometry) && a.cylinder <= max_chs_cylinder(disk);
    chs_address stored = a;
    // Only the cylinder is replaced; head and sector stay those of the address. Cylinder 1023
    // leaves head bits 6-7 free, so it suits translated geometries too.
    if (!valid) stored.cylinder = 1023;
    out = chs_pack(stored);
    return valid;
}

// The answer of entry_chs_from is dropped, so false here means only that the bytes already
// matched, not that lba was out of reach.
bool entry_set_chs(uint8_t* entry, uint32_t lba, const stddisk& disk) {
    chs_bytes b;
    entry_chs_from(lba_to_chs(lba, disk.geometry), disk, b);
    bool wrote = false;
    for (int i = 0; i < 3; ++i) {
        if (entry[1 + i] != b[i]) {
            entry[1 + i] = b[i];
            wrote = true;
        }
    }
    return wrote;
}

namespace {

bool at_cylinder_start(const chs_address& a) { return a.sector == 1 && a.head == 0; }

bool next_cylinder(chs_address& a, const chs_address& g) {
    if (a.cylinder >= g.cylinder) return false;
    // The fields are in the order sector, head, cylinder.
    a = {1, 0, a.cylinder + 1};
    return true;
}

bool next_track(chs_address& a, const chs_address& g) {
    if (a.head < g.head) {
        a.sector = 1;
        a.head = uint8_t(a.head + 1);
        return true;
    }
    return next_cylinder(a, g);
}

}  // namespace

bool chs_step(uint32_t op, chs_address& a, const chs_address& g) {
    // The move is made on a copy, since a case may fail after it has begun; a is assigned only on
    // success.
    chs_address b = a;
    bool ok = true;
    switch (op) {
    case step_next_cylinder: ok = next_cylinder(b, g); break;
    case step_cylinder_start:
        b.sector = 1;
        b.head = 0;
        break;
    case step_round_up_cylinder:
        if (!at_cylinder_start(b)) ok = next_cylinder(b, g);
        break;
    // Cylinder 5, head 3 goes back to the last sector of cylinder 4; inside cylinder 0 there is no
    // earlier end, so the step fails.
    case step_round_down_cylinder_end:
        if (b.sector != g.sector || b.head != g.head) {
            if (b.cylinder == 0) {
                ok = false;
                break;
            }
            b.cylinder -= 1;
            b.sector = g.sector;
            b.head = g.head;
        }
        break;
    case step_next_track: ok = next_track(b, g); break;
    // The test is for a cylinder start, not a track start: head 3, sector 1 moves on to head 4.
    case step_round_up_track:
        if (!at_cylinder_start(b)) ok = next_track(b, g);
        break;
    case step_cylinder_end:
        b.sector = g.sector;
        b.head = g.head;
        break;
    case step_previous_cylinder:
        if (b.cylinder == 0)
            ok = false;
        else
            b.cylinder -= 1;
        break;
    case step_following_cylinder:
        if (b.cylinder >= g.cylinder)
            ok = false;
        else
            b.cylinder += 1;
        break;
    case step_next_head:
        if (b.head < g.head)
            b.head = uint8_t(b.head + 1);
        else if (b.cylinder < g.cylinder) {
            b.head = 0;
            b.cylinder += 1;
        } else
            ok = false;
        break;
    // The carry runs from sector to head to cylinder, so this fails only at the last sector of the
    // geometry.
    case step_next_sector:
        if (b.sector < g.sector)
            b.sector = uint8_t(b.sector + 1);
        else
            ok = next_track(b, g);
        break;
    case step_cylinder_start_below:
        if (at_cylinder_start(b)) {
            if (b.cylinder == 0) {
                ok = false;
                break;
            }
            b.cylinder -= 1;
        }
        b.sector = 1;
        b.head = 0;
        break;
    default: ok = false;
    }
    if (ok) a = b;
    return ok;
}

// Rounding sector 20000 up to a cylinder with 255 heads and 63 sectors goes from cylinder 1 to the
// start of cylinder 2, sector 32130. On failure lba keeps its value.
bool lba_align(uint32_t op, uint32_t& lba, const chs_address& g) {
    chs_address a = lba_to_chs(lba, g);
    if (!chs_step(op, a, g)) return false;
    lba = chs_to_lba(a, g);
    return true;
}
