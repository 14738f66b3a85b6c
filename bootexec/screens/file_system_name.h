#pragma once
// The name a parameter line shows for a file-system kind (FAT12 or FAT16 by
// the FAT's entry width), from the message catalogue.

#include "bootexec/messages/message_keys.h"

#include <cstdint>

message_key file_system_name_key(std::uint32_t kind, std::uint32_t fat_type);
const char* file_system_name(std::uint32_t kind, std::uint32_t fat_type);
