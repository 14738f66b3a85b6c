#pragma once
// FAT directory entries as the directory form and its fields read them:
// entry kinds, 8.3 name parts, long-name characters, and the packed FAT
// date and time.
#include <cstdint>

enum dir_entry_kind : uint32_t {
    dir_entry_short = 0,      // an 8.3 entry (also free and deleted ones)
    dir_entry_long_name = 1,  // attribute byte exactly 0x0F
    dir_entry_label = 2,      // volume-label bit set
};

constexpr uint32_t dir_entry_bytes = 32;
constexpr uint32_t dir_entries_per_sector = 16;

// The kinds of the 16 entries of the first 512 bytes of a sector.
void classify_dir_entries(const uint8_t* sector, uint32_t kinds[dir_entries_per_sector]);

// Name (8 bytes), extension (3) or label (11) of an entry into out (one byte
// longer), terminated; trailing 0x00 and 0x20 bytes are cut, nothing else
// is touched.
void sfn_name(char out[9], const uint8_t* entry);
void sfn_extension(char out[4], const uint8_t* entry);
void sfn_label(char out[12], const uint8_t* entry);

// The 13 UTF-16 units of a long-name entry in order, then a 0 unit; fill
// and terminator units are copied as they are.
void lfn_characters(char16_t out[14], const uint8_t* entry);

// FAT date: bits 9-15 year - 1980, 5-8 month 1-12, 0-4 day.
int32_t fat_date_year(uint16_t d);
int32_t fat_date_month(uint16_t d);  // counted from 0; -1 for month 0
int32_t fat_date_day(uint16_t d);
// A year before 1980 is taken as 1980; month counted from 0.
uint16_t fat_date_pack(int32_t day, int32_t month, int32_t year);

// FAT time: bits 11-15 hours, 5-10 minutes, 0-4 seconds / 2.
int32_t fat_time_hours(uint16_t t);
int32_t fat_time_minutes(uint16_t t);
int32_t fat_time_seconds(uint16_t t);
uint16_t fat_time_pack(int32_t hours, int32_t minutes, int32_t seconds);
