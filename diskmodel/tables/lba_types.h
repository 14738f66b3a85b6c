#pragma once
#include <cstdint>

class da_computer;
class holder;
class stddisk;

// The CHS FAT12/16 type for a partition of this many sectors; a FAT12
// partition (01) keeps its type.
uint8_t chs_fat_type(uint8_t type, uint32_t sectors);

// Switches a table or a FAT partition to the LBA form of its type (0F, 0E,
// 0C) or back to the CHS form; other types are kept.
void set_lba_type(holder& h, bool lba, bool write);

// Puts every FAT and extended entry of the computer (or of one disk) back
// into its CHS form, except those that end beyond the disk's CHS reach;
// with to_lba, then gives the LBA form to what DOS-family systems must
// reach by LBA on disks whose size the BIOS reports: MBR FAT partitions
// ending beyond the DOS last sector, and the chain that holds the
// highest-lettered logical partition when any of it lies there.
void apply_lba_types(da_computer* computer, bool to_lba, stddisk* disk, bool write);
