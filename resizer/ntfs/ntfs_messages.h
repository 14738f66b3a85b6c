/*
 * Declares the messages as extern constants, so that every file including this header refers to
 * the one object defined in ntfs_messages.cpp. The groups follow the tag given in each definition.
 * A new message needs a declaration here and a definition there under the same name; with the
 * declaration alone, code that uses it compiles but does not link.
 */
#pragma once
#include "resizer/library/messages.h"

// Internal errors of the NTFS record layer and of the record transfer.
namespace resizer::msg {

// ntfs/fs_ntfs3
extern const EngineMessage RecordNotInitialized;
extern const EngineMessage AttributesOfUnusedRecord;
extern const EngineMessage SaveInvalidRecord;
extern const EngineMessage RecordOverflowed;
extern const EngineMessage InvalidCheckFileRef;
extern const EngineMessage FindAttrInvalidType;
extern const EngineMessage EnumAttrsInvalidType;
extern const EngineMessage RunlistOfResident;
extern const EngineMessage RunlistAlreadyClosed;
extern const EngineMessage RunlistEmptyRun;
extern const EngineMessage RunlistOverflowed;
extern const EngineMessage RunlistClosedTwice;
extern const EngineMessage StoredRunlistInvalidAdd;
// This message and the next are opposites: one is worded for a runlist whose sorting has begun,
// the other for one where it has not.
extern const EngineMessage RunlistAlreadySorting;
extern const EngineMessage RunlistNotSorting;

// ntfs/fs_ntfs
extern const EngineMessage RemapInvalidBlock;
extern const EngineMessage RemapFreeBlock;
extern const EngineMessage NtfsBackupBootNotUsed;
extern const EngineMessage NtfsInvalidSectorSize;
extern const EngineMessage NtfsInvalidPartitionInfo;
extern const EngineMessage NtfsMftFragmented;
extern const EngineMessage NtfsRemapIncorrect;
extern const EngineMessage NtfsUpdateUnusedRecord;
extern const EngineMessage NtfsCopiedSectorsDiffer;
extern const EngineMessage NtfsSnapshotInvalidRecord;
extern const EngineMessage NtfsRecordAlreadyProcessed;
extern const EngineMessage NtfsMftBitmapBlockProcessed;
extern const EngineMessage NtfsBitmapBlockProcessed;
extern const EngineMessage NtfsSnapshotInvalidSector;

// ntfs/fs_ntfs2
extern const EngineMessage NtfsFirstBlockInvalidRecord;
extern const EngineMessage NtfsFileNameInvalidRecord;
extern const EngineMessage NtfsZeroSizeNonResident;
extern const EngineMessage NtfsRootIndexOverflowed;
extern const EngineMessage NtfsWrittenSectorsDiffer;

}  // namespace resizer::msg
