#include "resizer/ext2fs/ext2_messages.h"

namespace resizer::msg {
const EngineMessage TooManyIndirectBlocks = InternalError<"too many indirect blocks", "ext2fs/fs_ext2">();
const EngineMessage InvalidInodeNumber =
    InternalError<"invalid number of inode to be processed", "ext2fs/fs_ext2">();
}  // namespace resizer::msg
