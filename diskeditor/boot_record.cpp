/*
 * Computes the byte that balances the boot-record area's sum.
 */
#include "diskeditor/boot_record.h"

#include "diskeditor/sve_sector.h"

uint8_t boot_record_checksum_of(const uint8_t* sector) {
    // Starting from byte 437 cancels its own subtraction in the loop: other bytes summing to 0x30
    // give 0xD0.
    uint8_t sum = sector[boot_record_checksum_at];
    for (uint32_t i = 0; i < boot_record_length; ++i) sum = uint8_t(sum - sector[boot_record_first + i]);
    return sum;
}

uint8_t boot_record_checksum(sve_sector* sector) { return boot_record_checksum_of(sector->data()); }

uint16_t boot_record_checksum_length(sve_sector*) { return uint16_t(boot_record_length); }
