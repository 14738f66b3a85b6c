/*
 * Defines the internal errors the FAT code throws when its own tables or descriptors contradict
 * each other. Each message pairs a text with the tag of a module, both given as template
 * arguments, so they are fixed at compile time and carry no run-time values. The include has to
 * come first: a const object at namespace scope is private to its source file unless an earlier
 * declaration makes it extern.
 */
#include "resizer/fat/fat_messages.h"

namespace resizer::msg {

const EngineMessage FatInvalidClusterSize = InternalError<"invalid cluster size", "fat/fs_fat">();
const EngineMessage FatCompactGetIndex = InternalError<"invalid compact array index to get", "fat/fs_fat">();
const EngineMessage FatCompactSetIndex = InternalError<"invalid compact array index to set", "fat/fs_fat">();
const EngineMessage FatCompactGetEmpty =
    InternalError<"attempt to get element from empty compact array", "fat/fs_fat">();
const EngineMessage FatCompactSetEmpty =
    InternalError<"attempt to set element in empty compact array", "fat/fs_fat">();
const EngineMessage FatDifferentCopies = InternalError<"different FAT copies", "fat/fs_fat">();
const EngineMessage FatFreeBlockInQueue = InternalError<"free block in directory queue", "fat/fs_fat">();
const EngineMessage FatCycleInFat = InternalError<"cycle in internal FAT", "fat/fs_fat">();
const EngineMessage FatParseInFastMode =
    InternalError<"attempt to parse non-root directory in fast mode", "fat/fs_fat">();
const EngineMessage FatZeroSize = InternalError<"zero size in StoreFileSize", "fat/fs_fat">();
const EngineMessage FatCopyNonDirectory =
    InternalError<"attempt to copy non-directory as directory", "fat/fs_fat">();
const EngineMessage FatNoSpaceToConvert =
    InternalError<"not enough space to convert directory", "fat/fs_fat">();
const EngineMessage FatDirectoryBecameCorrupted = InternalError<"directory became corrupted", "fat/fs_fat">();
const EngineMessage FatInvalidBlockMapValue = InternalError<"invalid value in block map", "fat/fs_fat">();
const EngineMessage FatNoSpaceForLabel =
    InternalError<"not enough space to place volume label", "fat/fs_fat">();
// The two kinds share this text, as they do further down; only the module tag tells which one
// failed, so the tags must stay distinct.
const EngineMessage Fat16InvalidClusterValue =
    InternalError<"invalid internal cluster value", "fat/fs_fat16">();
const EngineMessage Fat32InvalidClusterValue =
    InternalError<"invalid internal cluster value", "fat/fs_fat32">();

// Raised by InvertFat when a cluster would be struck from the heads a second time.
const EngineMessage FatUnableToInvert = InternalError<"unable to invert FAT", "fat/fs_fat">();
const EngineMessage FatInvalidSectorSize = InternalError<"invalid sector size", "fat/fs_fat">();
// LoadDescriptor uses this one for a bad cluster size, no reserved sectors, or a FAT count of 0 or
// above 127.
const EngineMessage FatInvalidPartitionInfo = InternalError<"invalid partition information", "fat/fs_fat">();
// Can arise only when blocks are runs of clusters; with pieces every index is accepted.
const EngineMessage FatNonFirstBlock = InternalError<"non-first block in GetFirstBlockIndex", "fat/fs_fat">();
// Also covers a block number beyond the last one, for which the index finds no cluster.
const EngineMessage FatNextOfNonFirst =
    InternalError<"attempt to get next of non-first block", "fat/fs_fat">();
// The chain runs into a bad or invalid mark instead of a successor or an end.
const EngineMessage FatNoNextBlock1 = InternalError<"can't get next block #1", "fat/fs_fat">();
// The links were followed for a full run but did not arrive at a run head, so the chain and the
// block numbering disagree.
const EngineMessage FatNoNextBlock2 = InternalError<"can't get next block #2", "fat/fs_fat">();
const EngineMessage FatInvalidDestDrive = InternalError<"invalid dest drive in StartCoping", "fat/fs_fat">();
const EngineMessage FatNotEnoughDestBlocks =
    InternalError<"not enough blocks on destination", "fat/fs_fat">();
const EngineMessage FatUnexpectedFreeBlock = InternalError<"unexpected free block", "fat/fs_fat">();
const EngineMessage FatTooManyRootBlocks = InternalError<"too many root blocks", "fat/fs_fat">();
const EngineMessage FatNoRootBlock = InternalError<"no root block", "fat/fs_fat">();
const EngineMessage FatExactBlockFree = InternalError<"exact block can't be free", "fat/fs_fat">();
const EngineMessage FatSecondPass = InternalError<"error during second pass", "fat/fs_fat">();
const EngineMessage FatUsedCountWrong =
    InternalError<"used block count precalculated incorrectly", "fat/fs_fat">();
const EngineMessage FatTooManyExactBlocks = InternalError<"too many exact mapped blocks", "fat/fs_fat">();
const EngineMessage FatInvalidDirectoryChain = InternalError<"invalid directory FAT chain", "fat/fs_fat">();
// Three 512-byte sectors hold exactly 1024 entries of 12 bits. Any other boundary splits one:
// sector 1 starts at bit 4096, and 4096 / 12 leaves a remainder.
const EngineMessage Fat16SectorNotTriple =
    InternalError<"sector % 3 != 0 in UpdateBlockBitmap", "fat/fs_fat16">();
const EngineMessage Fat16SizeNotTriple =
    InternalError<"size % 3 != 0 in UpdateBlockBitmap", "fat/fs_fat16">();
const EngineMessage FatNoSpaceToRead = InternalError<"not enough space to read directory", "fat/fs_fat">();
const EngineMessage Fat32RootNotSpecialRead =
    InternalError<"root directory is not special (read)", "fat/fs_fat32">();
const EngineMessage Fat32RootNotSpecialWrite =
    InternalError<"root directory is not special (write)", "fat/fs_fat32">();
const EngineMessage Fat16CopiedSectors =
    InternalError<"number of copied sectors differs from counted", "fat/fs_fat16">();
const EngineMessage Fat32CopiedSectors =
    InternalError<"number of copied sectors differs from counted", "fat/fs_fat32">();
const EngineMessage Fat16InvalidPartitionInfo =
    InternalError<"invalid partition information", "fat/fs_fat16">();
const EngineMessage Fat32InvalidPartitionInfo =
    InternalError<"invalid partition information", "fat/fs_fat32">();

}  // namespace resizer::msg
