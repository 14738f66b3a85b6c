// Internal-error records of the ext2 unit.
#pragma once

#include "resizer/generic/messages.h"

namespace resizer::msg {
extern const EngineMessage TooManyIndirectBlocks;
extern const EngineMessage InvalidInodeNumber;
// Layout planning and the writing of a new volume.
extern const EngineMessage CalculateFailedForGroupCount;
extern const EngineMessage CalculateFailedAfterRestore;
extern const EngineMessage ParametersIncorrect;
extern const EngineMessage NoSpaceForJournal;
extern const EngineMessage JournalListNotInitialized;
extern const EngineMessage TooManyJournalIndirectBlocks;
extern const EngineMessage JournalSizeMiscalculated;
extern const EngineMessage CopiedSectorsDiffer;
}  // namespace resizer::msg
