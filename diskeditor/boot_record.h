#pragma once
// The checksum byte of the partition table's boot-record area: the 14 bytes
// from 426 to 439 must sum to 0 modulo 256, byte 437 being the one that
// makes them.
#include <cstdint>

class sve_sector;

constexpr uint32_t boot_record_first = 426;
constexpr uint32_t boot_record_length = 14;
constexpr uint32_t boot_record_checksum_at = 437;

// The value byte 437 must hold, whatever it holds now.
uint8_t boot_record_checksum_of(const uint8_t* sector);
// The same over the sector's current data (the changed copy when there is
// one).
uint8_t boot_record_checksum(sve_sector* sector);
// The number of bytes the checksum covers, for the length display.
uint16_t boot_record_checksum_length(sve_sector* unused);
