#pragma once
#include <cstdint>

class da_computer;
class holder;
class stddisk;

// Ranges of sectors [start, start + size - 1]; an empty range overlaps
// nothing.
bool ranges_overlap(uint32_t start1, uint32_t size1, uint32_t start2, uint32_t size2);
bool holder_overlaps(const holder& h, uint32_t disk_number, uint32_t start, uint32_t size);
// The first listed holder of the disk that overlaps the range.
holder* find_overlapping_holder(const stddisk& disk, uint32_t start, uint32_t size);

// Every listed holder of every disk in list order, of one computer or of
// all; null starts, null ends.
holder* next_holder(const holder* h, const da_computer* computer);
holder* find_holder_by_id(uint32_t id);  // null for 0
holder* find_holder_by_letter(const da_computer* computer, uint8_t letter, uint32_t mode);
holder* find_holder_by_number(const stddisk& disk, uint32_t number, uint32_t mode);
// Through the computer's path-to-identifier lookup.
holder* find_holder_by_path(da_computer* computer, const wchar_t* path);
da_computer* holder_computer(const holder& h);
const wchar_t* holder_volume_path(const holder& h);

// A free area in which a logical partition can be created: the disk allows
// it, a cylinder start lies inside the area, and the extended partition
// grown to hold it covers no primary partition.
bool is_creatable_log(const holder& h);
// A free area outside every extended partition on a disk that can take
// another primary partition.
bool is_creatable_pri(const holder& h);
