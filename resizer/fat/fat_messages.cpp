#include "resizer/fat/fat_messages.h"

namespace resizer::msg {

const EngineMessage FatInvalidClusterSize = InternalError<"invalid cluster size", "fat/fs_fat">();
const EngineMessage FatCompactGetIndex =
    InternalError<"invalid compact array index to get", "fat/fs_fat">();
const EngineMessage FatCompactSetIndex =
    InternalError<"invalid compact array index to set", "fat/fs_fat">();
const EngineMessage FatCompactGetEmpty =
    InternalError<"attempt to get element from empty compact array", "fat/fs_fat">();
const EngineMessage FatCompactSetEmpty =
    InternalError<"attempt to set element in empty compact array", "fat/fs_fat">();
const EngineMessage FatDifferentCopies = InternalError<"different FAT copies", "fat/fs_fat">();
const EngineMessage Fat16InvalidClusterValue =
    InternalError<"invalid internal cluster value", "fat/fs_fat16">();
const EngineMessage Fat32InvalidClusterValue =
    InternalError<"invalid internal cluster value", "fat/fs_fat32">();

}  // namespace resizer::msg
