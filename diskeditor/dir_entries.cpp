/*
 * Decodes raw FAT directory entries by fixed byte offsets and packs dates and times back into
 * their 16-bit form. The functions keep no state and check no bounds, so the caller passes whole
 * 32-byte entries, or 512 bytes for the classifier. The three name readers share one copy-and-trim
 * helper.
 */
#include "diskeditor/dir_entries.h"

#include <cstring>

namespace {

constexpr uint32_t attribute_offset = 11;
constexpr uint8_t attributes_long_name = 0x0F;
constexpr uint8_t attribute_volume_label = 0x08;

// Copies n bytes, terminates, and cuts trailing blanks and zero bytes.
void name_part(char* out, const uint8_t* from, uint32_t n) {
    std::memcpy(out, from, n);
    out[n] = 0;
    for (uint32_t i = n; i > 0; --i) {
        // Trimming runs from the end and stops at the first other byte, so blanks inside a name
        // survive.
        if (out[i - 1] != 0 && out[i - 1] != ' ') break;
        out[i - 1] = 0;
    }
}

uint16_t unit_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

void classify_dir_entries(const uint8_t* sector, uint32_t kinds[dir_entries_per_sector]) {
    for (uint32_t i = 0; i < dir_entries_per_sector; ++i) {
        const uint8_t attributes = sector[i * dir_entry_bytes + attribute_offset];
        // The exact test comes first because 0x0F also contains the label bit 0x08.
        if (attributes == attributes_long_name)
            kinds[i] = dir_entry_long_name;
        else if (attributes & attribute_volume_label)
            kinds[i] = dir_entry_label;
        else
            kinds[i] = dir_entry_short;
    }
}

void sfn_name(char out[9], const uint8_t* entry) { name_part(out, entry, 8); }
void sfn_extension(char out[4], const uint8_t* entry) { name_part(out, entry + 8, 3); }
void sfn_label(char out[12], const uint8_t* entry) { name_part(out, entry, 11); }

void lfn_characters(char16_t out[14], const uint8_t* entry) {
    uint32_t n = 0;
    for (uint32_t at = 1; at < 11; at += 2) out[n++] = unit_at(entry + at);
    for (uint32_t at = 14; at < 26; at += 2) out[n++] = unit_at(entry + at);
    for (uint32_t at = 28; at < 32; at += 2) out[n++] = unit_at(entry + at);
    out[n] = 0;
}

int32_t fat_date_year(uint16_t d) { return (d >> 9) + 1980; }
int32_t fat_date_month(uint16_t d) { return ((d & 0x1E0) >> 5) - 1; }
int32_t fat_date_day(uint16_t d) { return d & 31; }

uint16_t fat_date_pack(int32_t day, int32_t month, int32_t year) {
    if (year < 1980) year = 1980;
    // Day and month are not masked, so they must already fit their fields. 15 March 2024 comes as
    // 15, 2, 2024 and packs to 0x586F.
    return uint16_t(((year - 1980) << 9) | ((month + 1) << 5) | day);
}

int32_t fat_time_hours(uint16_t t) { return t >> 11; }
int32_t fat_time_minutes(uint16_t t) { return (t & 0x7E0) >> 5; }
int32_t fat_time_seconds(uint16_t t) { return (t & 31) * 2; }

uint16_t fat_time_pack(int32_t hours, int32_t minutes, int32_t seconds) {
    // Halving drops the odd second: 59 is stored as 29 and reads back as 58.
    return uint16_t((hours << 11) | (minutes << 5) | (seconds >> 1));
}
