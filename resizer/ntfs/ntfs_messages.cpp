/*
 * Defines the internal-error constants, each built from two strings: the message text and a tag
 * such as ntfs/fs_ntfs3. Both are template arguments of InternalError, so they must be known at
 * compile time and cannot carry a run-time detail such as a record number. The definitions stand
 * in the order of the header's declarations, in three groups by tag. The header has to be included
 * here: without its extern declarations a const at namespace scope is local to its source file,
 * and users elsewhere would not link.
 */
#include "resizer/ntfs/ntfs_messages.h"

namespace resizer::msg {

const EngineMessage RecordNotInitialized =
    InternalError<"attempt to read non-initialized file record", "ntfs/fs_ntfs3">();
// Method names inside the texts are plain characters: renaming a method leaves them as they are,
// and the compiler gives no hint.
const EngineMessage AttributesOfUnusedRecord =
    InternalError<"FileRecord::Atributes called for unused record", "ntfs/fs_ntfs3">();
const EngineMessage SaveInvalidRecord = InternalError<"attempt to save invalid record", "ntfs/fs_ntfs3">();
const EngineMessage RecordOverflowed = InternalError<"file record has overflowed", "ntfs/fs_ntfs3">();
const EngineMessage InvalidCheckFileRef =
    InternalError<"invalid call of FileRecord::CheckFileRef", "ntfs/fs_ntfs3">();
// This text and the next differ only in the method they name, which tells a failed search from a
// failed enumeration.
const EngineMessage FindAttrInvalidType =
    InternalError<"invalid attribute type in FileRecord::FindAttr", "ntfs/fs_ntfs3">();
const EngineMessage EnumAttrsInvalidType =
    InternalError<"invalid attribute type in FileRecord::EnumAttrs", "ntfs/fs_ntfs3">();
const EngineMessage RunlistOfResident =
    InternalError<"only non-resident attribute has runlist", "ntfs/fs_ntfs3">();
const EngineMessage RunlistAlreadyClosed = InternalError<"runlist already closed", "ntfs/fs_ntfs3">();
const EngineMessage RunlistEmptyRun = InternalError<"attempt to add empty run", "ntfs/fs_ntfs3">();
const EngineMessage RunlistOverflowed = InternalError<"runlist has overflowed", "ntfs/fs_ntfs3">();
// Worded differently from RunlistAlreadyClosed, so that a report shows which of the two was
// raised.
const EngineMessage RunlistClosedTwice = InternalError<"runlist closed twice", "ntfs/fs_ntfs3">();
const EngineMessage StoredRunlistInvalidAdd =
    InternalError<"invalid call of StoredRunlist::Add", "ntfs/fs_ntfs3">();
const EngineMessage RunlistAlreadySorting = InternalError<"runlist is already sorting", "ntfs/fs_ntfs3">();
const EngineMessage RunlistNotSorting = InternalError<"runlist is not sorting yet", "ntfs/fs_ntfs3">();

// The tag is ntfs/fs_ntfs from here to NtfsSnapshotInvalidSector.
const EngineMessage RemapInvalidBlock = InternalError<"invalid block in RemapBlock", "ntfs/fs_ntfs">();
const EngineMessage RemapFreeBlock = InternalError<"free block in RemapBlock", "ntfs/fs_ntfs">();
const EngineMessage NtfsBackupBootNotUsed =
    InternalError<"backup boot sector is not marked as used", "ntfs/fs_ntfs">();
const EngineMessage NtfsInvalidSectorSize = InternalError<"invalid sector size", "ntfs/fs_ntfs">();
const EngineMessage NtfsInvalidPartitionInfo =
    InternalError<"invalid partition information", "ntfs/fs_ntfs">();
const EngineMessage NtfsMftFragmented = InternalError<"MFT is fragmented", "ntfs/fs_ntfs">();
const EngineMessage NtfsRemapIncorrect = InternalError<"block remap function is incorrect", "ntfs/fs_ntfs">();
const EngineMessage NtfsUpdateUnusedRecord =
    InternalError<"attempt to update unused FILE record", "ntfs/fs_ntfs">();
const EngineMessage NtfsCopiedSectorsDiffer =
    InternalError<"number of copied sectors differs from counted", "ntfs/fs_ntfs">();
const EngineMessage NtfsSnapshotInvalidRecord =
    InternalError<"invalid record number for snapshot check", "ntfs/fs_ntfs">();
const EngineMessage NtfsRecordAlreadyProcessed =
    InternalError<"MFT record already processed", "ntfs/fs_ntfs">();
// Two bitmaps, two messages: this one speaks of the bitmap of MFT records, the next of the bitmap
// of clusters.
const EngineMessage NtfsMftBitmapBlockProcessed =
    InternalError<"MFT bitmap block already processed", "ntfs/fs_ntfs">();
const EngineMessage NtfsBitmapBlockProcessed =
    InternalError<"block bitmap block already processed", "ntfs/fs_ntfs">();
const EngineMessage NtfsSnapshotInvalidSector =
    InternalError<"sector outside the watched units for snapshot check", "ntfs/fs_ntfs">();

const EngineMessage NtfsFirstBlockInvalidRecord =
    InternalError<"invalid FILE record number in FileFirstBlock", "ntfs/fs_ntfs2">();
const EngineMessage NtfsFileNameInvalidRecord =
    InternalError<"invalid FILE record number in GetFileNameStream", "ntfs/fs_ntfs2">();
const EngineMessage NtfsZeroSizeNonResident =
    InternalError<"non-resident attribute can't have zero size", "ntfs/fs_ntfs2">();
const EngineMessage NtfsRootIndexOverflowed =
    InternalError<"root directory has overflowed", "ntfs/fs_ntfs2">();
// The text is the same as that of NtfsCopiedSectorsDiffer; only the tag tells the two apart.
const EngineMessage NtfsWrittenSectorsDiffer =
    InternalError<"number of copied sectors differs from counted", "ntfs/fs_ntfs2">();

}  // namespace resizer::msg
