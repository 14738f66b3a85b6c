#pragma once
#include <cstdint>

#include "diskmodel/disks/disk.h"

class vol_handler;

// A computer: a numbered set of disks. Every computer of the process stands
// in one global list, in order of construction; computer numbers count from
// 1 and are never reused. The computer owns its disks.
class da_computer {
public:
    da_computer();
    virtual ~da_computer();
    da_computer(const da_computer&) = delete;
    da_computer& operator=(const da_computer&) = delete;

    virtual vol_handler* create_vol_handler() { return nullptr; }
    // The partition holder that holds a path such as "X:\..."; 0 when none.
    virtual uint32_t holder_id_for_path(const wchar_t* path) { return 0; }
    virtual bool is_writable() const { return true; }
    virtual void scan_os_volumes() {}

    // Links of the global computer list.
    da_computer* next = nullptr;
    da_computer* prev = nullptr;
    stddisk* first_disk = nullptr;
    stddisk* last_disk = nullptr;
    bool can_create = false;
    uint32_t open_status = 0;
    uint32_t saved_free_letters = 0;
    uint32_t free_letters = 0;  // bit i: drive letter 'C' + i is free
    const uint32_t number;
    bool need_reboot_after = false;
    bool layout_block = false;
    uint32_t os_letter_mode = 7;
    uint32_t volume_letter_mode = 8;
    bool alternate_disk_order = false;
};

using computer_predicate = bool (*)(const da_computer*);

da_computer* first_computer();
// The first computer after `after` (from the head for null) that the
// predicate accepts; every one without a predicate.
da_computer* next_computer(const da_computer* after, computer_predicate pred = nullptr);
da_computer* find_computer_by_number(uint32_t n);
// Deletes every computer the predicate accepts, every one without.
void delete_computers(computer_predicate pred = nullptr);

// Disk lists of a computer. Adding a disk makes the computer its owner.
void disk_list_push_front(da_computer& c, stddisk* disk);
void disk_list_push_back(da_computer& c, stddisk* disk);
void disk_list_insert_after(da_computer& c, stddisk* after, stddisk* disk);
// Unlinks the disk when it is in this computer's list.
bool disk_list_remove(da_computer& c, stddisk* disk);
// Unlinks and deletes every disk of the computer, in list order.
void list_delete_all(da_computer& c);
stddisk* disk_list_nth(const da_computer& c, uint32_t n);  // 1-based
uint32_t disk_list_count(const da_computer& c);
uint32_t disk_position(const da_computer& c, const stddisk* disk);  // 1-based, 0: not listed

// Every disk of every computer: null gives the first disk of the first
// computer that has one; after a computer's last disk comes the first disk
// of the next computer that has one; null at the end.
stddisk* next_disk(const stddisk* disk);
// Null for 0 or when no disk has that number.
stddisk* find_disk_by_number(uint32_t n);
// The disk with BIOS number 0x80 of this disk's computer, when this disk
// has a BIOS number.
stddisk* first_bios_disk(const stddisk* disk);
stddisk* find_bios_disk(const da_computer* c, uint8_t bios_number);

// Makes the writes of every disk written since its last sync durable
// (transfer op 7); false when any disk failed (the others are still synced).
bool sync_written_disks();

// Asks every disk of every computer to flush its changes to the operating
// system (transfer op 5).
void flush_all_disks();
