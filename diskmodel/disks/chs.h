#pragma once
#include <array>
#include <cstdint>

#include "diskio/chs_address.h"

class stddisk;

bool chs_within(const chs_address& a, const chs_address& g);
uint32_t chs_to_lba(const chs_address& a, const chs_address& g);
chs_address lba_to_chs(uint32_t lba, const chs_address& g);

// The three CHS bytes of a partition-table entry, in on-disk order: head,
// sector (cylinder bits 8-9 in bits 6-7), cylinder bits 0-7. Cylinder bits
// 10-11 go to head bits 6-7, which only an untranslated geometry (fewer than
// 64 heads) leaves free.
using chs_bytes = std::array<uint8_t, 3>;
chs_bytes chs_pack(const chs_address& a);
// plain: the head byte holds the head alone (a translated geometry).
chs_address chs_unpack(const uint8_t* bytes, bool plain);

// The last head is 64 or more: head bits 6-7 belong to the head.
bool geometry_is_translated(const stddisk& disk);
// The largest cylinder an entry can hold on this disk (1023 translated,
// else 4095), never more than the last cylinder.
uint32_t max_chs_cylinder(const stddisk& disk);
// Packs a for an entry of this disk; an address beyond CHS reach is stored
// with cylinder 1023. Answers whether a was within reach.
bool entry_chs_from(const chs_address& a, const stddisk& disk, chs_bytes& out);
// entry points at four bytes: a boot-flag or type byte followed by the CHS
// bytes, which are set to those of lba and written only when they differ.
// Answers whether anything was written.
bool entry_set_chs(uint8_t* entry, uint32_t lba, const stddisk& disk);

// Stepping operations on a CHS address; each answers false and leaves a
// unchanged when the move would leave the geometry.
enum chs_step_op : uint32_t {
    step_next_cylinder = 0,            // start of the next cylinder
    step_cylinder_start = 1,           // start of this cylinder
    step_round_up_cylinder = 2,        // stays at a cylinder start, else op 0
    step_round_down_cylinder_end = 3,  // stays at a cylinder end, else end of the cylinder before
    step_next_track = 4,               // start of the next track
    step_round_up_track = 5,           // stays at a cylinder start, else op 4
    step_cylinder_end = 6,             // end of this cylinder
    step_previous_cylinder = 7,        // one cylinder back
    step_following_cylinder = 8,       // one cylinder on
    step_next_head = 9,                // next head, wrapping to the next cylinder
    step_next_sector = 10,             // next sector, wrapping to the next track
    step_cylinder_start_below = 11,    // the cylinder start strictly below
};
bool chs_step(uint32_t op, chs_address& a, const chs_address& g);
// lba through lba_to_chs, chs_step and back.
bool lba_align(uint32_t op, uint32_t& lba, const chs_address& g);
