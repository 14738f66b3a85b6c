#pragma once
#include "resizer/generic/messages.h"

namespace resizer::msg {
// reiserfs/fs_reis
extern const EngineMessage ReiserNoBlocksToProcess;
extern const EngineMessage ReiserBlocksNotProcessed;
extern const EngineMessage ReiserSectorCountDiffers;
}  // namespace resizer::msg
