#pragma once
#include <cstdint>

// What differs between the programs' message files: the file's name, its
// number of texts and the entries held as 8-bit text (code-page names), and
// the two entries naming the code pages of FAT and ext volume labels.
struct message_profile {
    const char* file_name;
    std::uint32_t count;
    const std::uint16_t* byte_entries;
    std::uint32_t byte_entry_count;
    std::uint32_t fat_label_code_page;
    std::uint32_t ext_label_code_page;
    // The file-name code page; null for ICU's default converter.
    const char* name_code_page;
};

inline constexpr std::uint16_t scourwell_byte_entries[] = {163, 289, 291, 293, 1433};
inline constexpr std::uint16_t recover_byte_entries[] = {264, 266};

inline constexpr message_profile scourwell_messages{
    "scourwell.msg", 1534, scourwell_byte_entries, 5, 291, 293, "utf8"};
inline constexpr message_profile recover_messages{"recover.msg", 1454,   recover_byte_entries, 2, 264,
                                                  266,           nullptr};

// The running program's profile; set before main by the program's start-up
// (null in programs without a message table, such as unit tests).
extern const message_profile* program_message_profile;

// Whether entry n of the profile's file is 8-bit text.
bool is_byte_entry(const message_profile& profile, std::uint32_t n);
