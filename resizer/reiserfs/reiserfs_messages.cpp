#include "resizer/reiserfs/reiserfs_messages.h"

namespace resizer::msg {
const EngineMessage ReiserNoBlocksToProcess = InternalError<"no blocks to process", "reiserfs/fs_reis">();
const EngineMessage ReiserBlocksNotProcessed =
    InternalError<"not all blocks are processed", "reiserfs/fs_reis">();
const EngineMessage ReiserSectorCountDiffers =
    InternalError<"number of copied sectors differs from counted", "reiserfs/fs_reis">();
}  // namespace resizer::msg
