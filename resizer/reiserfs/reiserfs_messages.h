/*
 * Declares the internal errors shared by the ReiserFS planning, copying and formatting code. They
 * are extern so that each has a single definition, in reiserfs_messages.cpp; a new message needs
 * an entry in both places.
 */
#pragma once
#include "resizer/library/messages.h"

namespace resizer::msg {
// reiserfs/fs_reis
extern const EngineMessage ReiserNoBlocksToProcess;
extern const EngineMessage ReiserBlocksNotProcessed;
extern const EngineMessage ReiserSectorCountDiffers;
extern const EngineMessage ReiserFittingImpossible;
extern const EngineMessage ReiserInvalidSafeShrink;
extern const EngineMessage ReiserRemapInvalidBlock;
extern const EngineMessage ReiserRemapFreeBlock;
extern const EngineMessage ReiserCopiedInvalidBlock;
extern const EngineMessage ReiserCopiedFreeBlock;
extern const EngineMessage ReiserRemapIncorrect;
extern const EngineMessage ReiserNodeBecameCorrupted;
}  // namespace resizer::msg
