/*
 * Defines the internal-error records that throwing code refers to by name. Each is built from a
 * text and a unit tag, and the tag differs between the two namespace blocks. Including the header
 * matters here: a const object at namespace scope has internal linkage unless an extern
 * declaration comes first, so without it other units could not link to these records.
 */
#include "resizer/ext2fs/ext2_messages.h"

namespace resizer::msg {
// With 256 block numbers per indirect block, 16843020 data blocks is the last count that
// BlocksWithIndirect accepts; one more makes its c equal 2 and raises this.
const EngineMessage TooManyIndirectBlocks = InternalError<"too many indirect blocks", "ext2fs/fs_ext2">();
const EngineMessage InvalidInodeNumber =
    InternalError<"invalid number of inode to be processed", "ext2fs/fs_ext2">();
// PlanMinimal throws this when the layout no longer works out after the wholly free groups were
// dropped in one step.
const EngineMessage CalculateFailedForGroupCount =
    InternalError<"DoCalculateParameters failed for new group count", "ext2fs/fs_ext2">();
// Raised if a group count that worked a moment ago fails when PlanMinimal computes it again.
const EngineMessage CalculateFailedAfterRestore =
    InternalError<"DoCalculateParameters failed after restore", "ext2fs/fs_ext2">();
// The closing check of Plan throws this when the volume outgrows its partition or has fewer inodes
// than are in use.
const EngineMessage ParametersIncorrect =
    InternalError<"ext2fs parameters are incorrectly calculated", "ext2fs/fs_ext2">();
const EngineMessage NoSpaceForJournal = InternalError<"not enough space for journal", "ext2fs/fs_ext2">();
const EngineMessage JournalListNotInitialized =
    InternalError<"journal block list is not initialized", "ext2fs/fs_ext2">();
const EngineMessage TooManyJournalIndirectBlocks =
    InternalError<"too many indirect blocks for journal", "ext2fs/fs_ext2">();
const EngineMessage JournalSizeMiscalculated =
    InternalError<"total journal size is miscalculated", "ext2fs/fs_ext2">();
// Has the same text as CopiedSectorsDifferRelocation; only the unit tag tells the two records
// apart.
const EngineMessage CopiedSectorsDiffer =
    InternalError<"number of copied sectors differs from counted", "ext2fs/fs_ext2">();
}  // namespace resizer::msg

namespace resizer::msg {
const EngineMessage InvalidBlockInRemap = InternalError<"invalid block in RemapBlock", "ext2fs/fs_ext2r">();
const EngineMessage FreeBlockInRemap = InternalError<"free block in RemapBlock", "ext2fs/fs_ext2r">();
const EngineMessage InvalidBlockAfterRemap = InternalError<"invalid block after remap", "ext2fs/fs_ext2r">();
const EngineMessage InvalidInodeInSrc2Int =
    InternalError<"invalid inode in InodeSrc2Int", "ext2fs/fs_ext2r">();
const EngineMessage FreeInodeInSrc2Int = InternalError<"free inode in InodeSrc2Int", "ext2fs/fs_ext2r">();
const EngineMessage InvalidInodeInInt2Src =
    InternalError<"invalid inode in InodeInt2Src", "ext2fs/fs_ext2r">();
const EngineMessage InvalidCalculatedInode =
    InternalError<"invalid calculated inode in RemapInode", "ext2fs/fs_ext2r">();
const EngineMessage InvalidInodeInDestUsed =
    InternalError<"invalid inode in DestInodeIsUsed", "ext2fs/fs_ext2r">();
const EngineMessage NotDestDataBlock =
    InternalError<"specified block is not dest data block", "ext2fs/fs_ext2r">();
const EngineMessage DirectoryBecameCorrupted =
    InternalError<"directory became corrupted", "ext2fs/fs_ext2r">();
const EngineMessage JournalInodeCorrupted =
    InternalError<"journal inode became corrupted", "ext2fs/fs_ext2r">();
const EngineMessage NotAllJournalBlocksFound =
    InternalError<"not all journal blocks was found", "ext2fs/fs_ext2r">();
const EngineMessage TooManyJournalBlocks = InternalError<"too many journal blocks", "ext2fs/fs_ext2r">();
const EngineMessage InvalidJournalBlock = InternalError<"invalid journal block", "ext2fs/fs_ext2r">();
const EngineMessage InvalidBlockJournal = InternalError<"invalid block journal", "ext2fs/fs_ext2r">();
const EngineMessage DIFindFailed = InternalError<"DI.Find() failed", "ext2fs/fs_ext2r">();
const EngineMessage DUFindFailed = InternalError<"DU.Find() failed", "ext2fs/fs_ext2r">();
const EngineMessage BlockBitmap2FindFailed = InternalError<"BlockBitmap2.Find() failed", "ext2fs/fs_ext2r">();
const EngineMessage CopiedSectorsDifferRelocation =
    InternalError<"number of copied sectors differs from counted", "ext2fs/fs_ext2r">();
const EngineMessage NoSlotForMovedInode = InternalError<"no free slot for moved inode", "ext2fs/fs_ext2r">();
}  // namespace resizer::msg
