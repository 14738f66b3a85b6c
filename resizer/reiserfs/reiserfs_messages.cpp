/*
 * Defines the errors raised when the ReiserFS code finds its own assumptions broken, such as a
 * plan that does not fit. Including the header matters: a const at namespace scope is local to its
 * file unless already declared extern, and other files could not link to these.
 */
#include "resizer/reiserfs/reiserfs_messages.h"

namespace resizer::msg {
const EngineMessage ReiserNoBlocksToProcess = InternalError<"no blocks to process", "reiserfs/fs_reis">();
const EngineMessage ReiserBlocksNotProcessed =
    InternalError<"not all blocks are processed", "reiserfs/fs_reis">();
// Format, ResizeInPlace and Repack throw this when sectors_written ends up different from
// progress_total.
const EngineMessage ReiserSectorCountDiffers =
    InternalError<"number of copied sectors differs from counted", "reiserfs/fs_reis">();
const EngineMessage ReiserFittingImpossible = InternalError<"fitting is impossible", "reiserfs/fs_reis">();
const EngineMessage ReiserInvalidSafeShrink =
    InternalError<"invalid value of SafeShrinkBlocks", "reiserfs/fs_reis">();
const EngineMessage ReiserRemapInvalidBlock =
    InternalError<"invalid block in RemapBlock", "reiserfs/fs_reis">();
const EngineMessage ReiserRemapFreeBlock = InternalError<"free block in RemapBlock", "reiserfs/fs_reis">();
const EngineMessage ReiserCopiedInvalidBlock =
    InternalError<"invalid block in BlockIsCopied", "reiserfs/fs_reis">();
const EngineMessage ReiserCopiedFreeBlock =
    InternalError<"free block in BlockIsCopied", "reiserfs/fs_reis">();
// Raised in an overlapping copy when a block past the split does not move down.
const EngineMessage ReiserRemapIncorrect =
    InternalError<"block remap function is incorrect", "reiserfs/fs_reis">();
const EngineMessage ReiserNodeBecameCorrupted = InternalError<"node became corrupted", "reiserfs/fs_reis">();
}  // namespace resizer::msg
