// Internal-error records of the ext2 unit.
#pragma once

#include "resizer/library/messages.h"

namespace resizer::msg {
// Thrown by BlocksWithIndirect once a file would need a second triple-indirect block, for which an
// inode has no pointer.
extern const EngineMessage TooManyIndirectBlocks;
extern const EngineMessage InvalidInodeNumber;
// Layout planning and the writing of a new volume.
extern const EngineMessage CalculateFailedForGroupCount;
// Belongs to the step back after dropping one group too many: the earlier count must work again,
// because the failed try overwrote the derived table sizes.
extern const EngineMessage CalculateFailedAfterRestore;
// A consistency check on a finished plan, not a verdict on the request; sizes that cannot be met
// end in FormatImpossible or ResizeImpossible.
extern const EngineMessage ParametersIncorrect;
extern const EngineMessage NoSpaceForJournal;
extern const EngineMessage JournalListNotInitialized;
extern const EngineMessage TooManyJournalIndirectBlocks;
extern const EngineMessage JournalSizeMiscalculated;
extern const EngineMessage CopiedSectorsDiffer;
}  // namespace resizer::msg

namespace resizer::msg {
// The relocation of a checked volume into a new layout.
extern const EngineMessage InvalidBlockInRemap;
extern const EngineMessage FreeBlockInRemap;
extern const EngineMessage InvalidBlockAfterRemap;
extern const EngineMessage InvalidInodeInSrc2Int;
extern const EngineMessage FreeInodeInSrc2Int;
extern const EngineMessage InvalidInodeInInt2Src;
extern const EngineMessage InvalidCalculatedInode;
extern const EngineMessage InvalidInodeInDestUsed;
extern const EngineMessage NotDestDataBlock;
extern const EngineMessage DirectoryBecameCorrupted;
extern const EngineMessage JournalInodeCorrupted;
extern const EngineMessage NotAllJournalBlocksFound;
extern const EngineMessage TooManyJournalBlocks;
extern const EngineMessage InvalidJournalBlock;
extern const EngineMessage InvalidBlockJournal;
extern const EngineMessage DIFindFailed;
extern const EngineMessage DUFindFailed;
extern const EngineMessage BlockBitmap2FindFailed;
// Needs a name of its own beside CopiedSectorsDiffer, since both live in resizer::msg.
extern const EngineMessage CopiedSectorsDifferRelocation;
extern const EngineMessage NoSlotForMovedInode;
}  // namespace resizer::msg
