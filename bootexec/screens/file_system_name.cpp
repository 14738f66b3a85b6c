/*
 * Maps a file-system kind number, and for kind 5 the FAT width, to a catalogue key and from there
 * to the text.
 */
#include "bootexec/screens/file_system_name.h"

#include "bootexec/messages/message_catalogue.h"

message_key file_system_name_key(std::uint32_t kind, std::uint32_t fat_type) {
    switch (kind) {
    case 1: return message_key::TEXT_FS_REISERFS;
    case 2: return message_key::TEXT_FS_EXT3FS;
    case 3: return message_key::TEXT_FS_EXT2FS;
    case 4: return message_key::TEXT_FS_NTFS;
    // Only a width of 12 gives FAT12; every other value, 0 included, gives FAT16.
    case 5: return fat_type == 12 ? message_key::TEXT_FS_FAT12 : message_key::TEXT_FS_FAT16;
    case 6: return message_key::TEXT_FS_FAT32;
    case 7: return message_key::TEXT_FS_LINUXSWAP;
    default: return message_key::TEXT_FS_NONE;
    }
}

const char* file_system_name(std::uint32_t kind, std::uint32_t fat_type) {
    return message_text(file_system_name_key(kind, fat_type));
}
