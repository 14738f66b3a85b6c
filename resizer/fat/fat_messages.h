/*
 * Declares, as external constants, the messages the FAT engines raise, and one error type that
 * carries such a message. A routine either throws a message directly or takes it by reference from
 * its caller, as WriteFatCopy does, so that shared code can report a condition under the caller's
 * own message. DifferentFATCopies is a separate type so that a handler can tell a mismatch between
 * FAT copies from other errors.
 */
#pragma once
#include "resizer/library/error.h"
#include "resizer/library/messages.h"

namespace resizer {

namespace msg {
// fat/fs_fat
extern const EngineMessage FatInvalidClusterSize;
extern const EngineMessage FatCompactGetIndex;
extern const EngineMessage FatCompactSetIndex;
extern const EngineMessage FatCompactGetEmpty;
extern const EngineMessage FatCompactSetEmpty;
extern const EngineMessage FatDifferentCopies;
extern const EngineMessage FatFreeBlockInQueue;
extern const EngineMessage FatCycleInFat;
extern const EngineMessage FatParseInFastMode;
extern const EngineMessage FatZeroSize;
extern const EngineMessage FatCopyNonDirectory;
extern const EngineMessage FatNoSpaceToConvert;
extern const EngineMessage FatDirectoryBecameCorrupted;
extern const EngineMessage FatInvalidBlockMapValue;
extern const EngineMessage FatNoSpaceForLabel;
extern const EngineMessage FatUnableToInvert;
extern const EngineMessage FatInvalidSectorSize;
extern const EngineMessage FatInvalidPartitionInfo;
extern const EngineMessage FatNonFirstBlock;
extern const EngineMessage FatNextOfNonFirst;
extern const EngineMessage FatNoNextBlock1;
extern const EngineMessage FatNoNextBlock2;
extern const EngineMessage FatInvalidDestDrive;
extern const EngineMessage FatNotEnoughDestBlocks;
extern const EngineMessage FatUnexpectedFreeBlock;
extern const EngineMessage FatTooManyRootBlocks;
extern const EngineMessage FatNoRootBlock;
extern const EngineMessage FatExactBlockFree;
extern const EngineMessage FatSecondPass;
extern const EngineMessage FatUsedCountWrong;
extern const EngineMessage FatTooManyExactBlocks;
extern const EngineMessage FatInvalidDirectoryChain;
extern const EngineMessage FatNoSpaceToRead;
// fat/fs_fat16, fat/fs_fat32
extern const EngineMessage Fat16SectorNotTriple;
// UpdateBlockBitmap raises this for a 12-bit table when a piece that is not a multiple of 3
// sectors stops short of the table's end; the closing piece may have another length.
extern const EngineMessage Fat16SizeNotTriple;
extern const EngineMessage Fat32RootNotSpecialRead;
extern const EngineMessage Fat32RootNotSpecialWrite;
extern const EngineMessage Fat16CopiedSectors;
extern const EngineMessage Fat32CopiedSectors;
extern const EngineMessage Fat16InvalidPartitionInfo;
extern const EngineMessage Fat32InvalidPartitionInfo;
extern const EngineMessage Fat16InvalidClusterValue;
extern const EngineMessage Fat32InvalidClusterValue;
}  // namespace msg

// A further FAT copy differs from the active one; the check catches it and
// records a warning.
class DifferentFATCopies : public Error {
public:
    // The base class is handed the address of a namespace-level constant, which outlives the
    // thrown object.
    DifferentFATCopies() : Error(&msg::FatDifferentCopies) {}
};

}  // namespace resizer
