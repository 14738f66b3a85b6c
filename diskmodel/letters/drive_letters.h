#pragma once
#include <cstdint>
#include <vector>

class da_computer;
class stddisk;
class table_holder;

// The drive letters each DOS and Windows family would give the partitions.
// Modes 0 and 5 are assigned by the table synchronisation itself; modes 1,
// 2, 3, 4, 6 and 7 here:
//   1, 4   BIOS disks; every primary (1) or the first one (4), then the
//          logical partitions
//   2, 3   BIOS disks in three passes (one primary per disk, the logical
//          partitions, the other primaries), then the other disks one whole
//          disk after the other
//   6, 7   all disks in the three passes, BIOS disks first
// Mode 3 and 7 follow extended chains of type 0F and letter FAT32 (3, 7)
// and the LBA FAT types; modes 4, 6 and 7 letter NTFS.

// Letter flags stored with each letter.
enum letter_flag : uint32_t {
    letter_dos = 0x1,         // given under the DOS-family rules
    letter_beyond_chs = 0x2,  // a DOS system without extended addressing may not reach it
};

using disk_list = std::vector<stddisk*>;

// Whether a mode gives partitions of this type a letter.
bool letter_mode_accepts(uint32_t mode, uint8_t type);
// The last sector of cylinder min(last cylinder, 1023), at most the disk's
// last sector: what CHS addressing with the disk's geometry reaches.
uint32_t chs_limit(const stddisk& disk);

bool bios_number_before(const stddisk* a, const stddisk* b);
// SCSI (1) ranks as the preference, IDE (3) as its opposite, then kinds 4
// and 7, then every other kind.
uint32_t interface_rank(const stddisk& disk, uint32_t preference);
// BIOS disks first, by number; the others by interface rank, host, bus and
// target.
bool disk_order_before(const stddisk* a, const stddisk* b, uint32_t preference);

using disk_order = bool (*)(const stddisk* a, const stddisk* b, uint32_t preference);
// Inserts the computer's present disks with (or without) a BIOS number, each
// before the first listed disk it sorts before, so that equal keys keep
// their order of arrival.
void insert_disks_sorted(disk_list& list, const da_computer& computer, bool with_bios, disk_order before,
                         uint32_t preference);
disk_list collect_bios_disks(const da_computer& computer);
disk_list collect_other_disks(const da_computer& computer, const disk_list& bios_disks);
disk_list collect_all_disks(const da_computer& computer, const disk_list& bios_disks);

// Gives the entry's partition the next letter of the mode when the mode
// takes it. Answers whether the caller may stop at this entry (never in
// mode 1).
bool try_assign_letter(table_holder& table, uint8_t index, uint32_t mode, uint8_t& cursor, bool active_only,
                       uint32_t& flags, bool in_lba_chain);
// The three passes over a list of disks.
void assign_letters(uint32_t mode, uint8_t& cursor, const disk_list& disks, bool dos);
void assign_letter_mode(const da_computer& computer, const disk_list& bios_disks, uint32_t mode);
void assign_all_letter_modes(const da_computer& computer, const disk_list& bios_disks);
