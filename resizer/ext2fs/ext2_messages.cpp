#include "resizer/ext2fs/ext2_messages.h"

namespace resizer::msg {
const EngineMessage TooManyIndirectBlocks = InternalError<"too many indirect blocks", "ext2fs/fs_ext2">();
const EngineMessage InvalidInodeNumber =
    InternalError<"invalid number of inode to be processed", "ext2fs/fs_ext2">();
const EngineMessage CalculateFailedForGroupCount =
    InternalError<"DoCalculateParameters failed for new group count", "ext2fs/fs_ext2">();
const EngineMessage CalculateFailedAfterRestore =
    InternalError<"DoCalculateParameters failed after restore", "ext2fs/fs_ext2">();
const EngineMessage ParametersIncorrect =
    InternalError<"ext2fs parameters are incorrectly calculated", "ext2fs/fs_ext2">();
const EngineMessage NoSpaceForJournal = InternalError<"not enough space for journal", "ext2fs/fs_ext2">();
const EngineMessage JournalListNotInitialized =
    InternalError<"journal block list is not initialized", "ext2fs/fs_ext2">();
const EngineMessage TooManyJournalIndirectBlocks =
    InternalError<"too many indirect blocks for journal", "ext2fs/fs_ext2">();
const EngineMessage JournalSizeMiscalculated =
    InternalError<"total journal size is miscalculated", "ext2fs/fs_ext2">();
const EngineMessage CopiedSectorsDiffer =
    InternalError<"number of copied sectors differs from counted", "ext2fs/fs_ext2">();
}  // namespace resizer::msg
