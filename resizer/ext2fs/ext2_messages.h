// Internal-error records of the ext2 unit.
#pragma once

#include "resizer/generic/messages.h"

namespace resizer::msg {
extern const EngineMessage TooManyIndirectBlocks;
extern const EngineMessage InvalidInodeNumber;
}  // namespace resizer::msg
