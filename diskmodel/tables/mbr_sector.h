#pragma once
#include <cstdint>

class da_computer;
class stddisk;

// Sector 0 of a disk as a whole: unsupported overlay types, its CRC, the NT
// signature and its boot code.

// The type of the first entry of sector 0 that makes the disk unsupported
// (42, 44, 54, 55), or 0; 0 as well for sectors other than 512 bytes.
uint8_t first_unsupported_type(stddisk& disk);
// Examines sector 0 once per disk (while its unsupported type is still
// 0xBB). A type-55 overlay keeps the real MBR in sector 1: the disk is
// redirected there and examined again. Answers whether the disk is
// unsupported.
bool examine_unsupported_type(stddisk& disk);
// zlib's CRC-32 of sector 0 (as the disk presents it); 0 when it cannot be
// read.
uint32_t mbr_crc32(stddisk& disk);
// Stores the word at 0x1B8 of sector 0 (0 when unreadable) as the disk's NT
// signature and tells the volumes hook.
void read_nt_signature(stddisk& disk);
// Copies boot code over sector 0: 446 bytes, or 426 with keep_signature,
// which keeps the extension record and the NT signature.
bool write_mbr_code(const uint8_t* code, stddisk& disk, bool keep_signature);
// Marks the disk's MBR changed and writes it.
void rewrite_mbr(stddisk& disk);
// Clears the boot pointer of the computer's BIOS disk 0x80 when its MBR
// carries the extension record, and rewrites that MBR.
void clear_first_boot_pointer(da_computer* computer);
