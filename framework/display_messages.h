#pragma once
// The framework's message texts (partition descriptions, the list of
// pending operations, the message boxes' titles, the pending-operations
// dialog's texts), each named by its number in scourwell's message table;
// recover's table holds the same texts under its own numbers, which
// displayMessageNumber finds by the running program's profile.
#include <cstdint>

#include "toolkit/FXWString.h"

namespace display_message {

inline constexpr std::uint32_t kind_texts_pattern = 438;  // {0} kind text, {1} type number text
inline constexpr std::uint32_t operation_full = 480;      // partition form, 44 arguments
inline constexpr std::uint32_t operation_short = 481;     // number, count, title
inline constexpr std::uint32_t operation_disk = 482;      // disk form, 8 arguments

inline constexpr std::uint32_t kind_ext2 = 485;
inline constexpr std::uint32_t kind_ext3 = 486;
inline constexpr std::uint32_t kind_fat12 = 487;  // the FAT16 kind asked for in variant 12
inline constexpr std::uint32_t kind_fat16 = 488;
inline constexpr std::uint32_t kind_fat32 = 489;
inline constexpr std::uint32_t kind_swap = 492;
inline constexpr std::uint32_t kind_none = 494;
inline constexpr std::uint32_t kind_ntfs = 495;
inline constexpr std::uint32_t kind_reiserfs = 496;
inline constexpr std::uint32_t unknown = 1428;
inline constexpr std::uint32_t unknown_interface = 1429;

// Disk interface kinds 1-8 as the model reports them.
inline constexpr std::uint32_t interface_texts[8] = {1127, 1113, 1112, 1110, 1131, 1119, 1134, 1126};
// Two sets of names of the kinds 0-7.
inline constexpr std::uint32_t kind_names_1[8] = {222, 226, 209, 207, 224, 211, 213, 219};
inline constexpr std::uint32_t kind_names_2[8] = {223, 227, 210, 208, 225, 212, 214, 220};

inline constexpr std::uint32_t flag_active = 1051;
inline constexpr std::uint32_t flag_hidden = 1052;
inline constexpr std::uint32_t flag_primary = 1053;

inline constexpr std::uint32_t title_active = 981;
inline constexpr std::uint32_t title_backup_close = 985;
inline constexpr std::uint32_t title_backup_disk = 986;
inline constexpr std::uint32_t title_backup_part = 987;
inline constexpr std::uint32_t title_clear_disk = 988;
inline constexpr std::uint32_t title_context_same = 989;
inline constexpr std::uint32_t title_context_primary_changed = 990;
inline constexpr std::uint32_t title_context_converted = 991;
inline constexpr std::uint32_t title_moved = 992;
inline constexpr std::uint32_t title_moved_resized = 993;
inline constexpr std::uint32_t title_moved_converted = 994;
inline constexpr std::uint32_t title_moved_no_kind = 995;
inline constexpr std::uint32_t title_resized = 996;
inline constexpr std::uint32_t title_copy = 997;
inline constexpr std::uint32_t title_copy_disk = 998;
inline constexpr std::uint32_t title_copy_mbr = 999;
inline constexpr std::uint32_t title_copy_no_kind = 1000;
inline constexpr std::uint32_t title_create = 1001;
inline constexpr std::uint32_t title_delete = 1002;
inline constexpr std::uint32_t title_format = 1003;
inline constexpr std::uint32_t title_hide = 1004;
inline constexpr std::uint32_t title_hide_2 = 1005;
inline constexpr std::uint32_t title_unhide = 1006;
inline constexpr std::uint32_t title_index = 1007;
inline constexpr std::uint32_t title_label = 1008;
inline constexpr std::uint32_t title_lba_off = 1009;
inline constexpr std::uint32_t title_lba_on = 1010;
inline constexpr std::uint32_t title_letter = 1011;
inline constexpr std::uint32_t title_restore = 1014;
inline constexpr std::uint32_t title_restore_disk = 1015;
inline constexpr std::uint32_t title_restore_mbr = 1016;
inline constexpr std::uint32_t title_restore_no_kind = 1017;
inline constexpr std::uint32_t title_type = 1020;
inline constexpr std::uint32_t title_undelete = 1021;
inline constexpr std::uint32_t title_clear_disk_wipe = 1022;
inline constexpr std::uint32_t title_wipe_partition = 1023;
inline constexpr std::uint32_t title_wipe_free = 1024;

}  // namespace display_message

// The text of a message named by its scourwell number in the running
// program's table, or null when the table lacks it (also when recover has
// no such text, or when no table is loaded).
const char16_t* displayText(std::uint32_t scourwell_number);
// The same as a string; an absent text is the empty text.
FXWString displayString(std::uint32_t scourwell_number);
// The number under which the running program holds the text, 0 for none.
std::uint32_t displayMessageNumber(std::uint32_t scourwell_number);
