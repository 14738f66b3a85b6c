#include "resizer/ntfs/ntfs_processor.h"

#include "resizer/fat/rank_index.h"
#include "resizer/ntfs/ntfs_messages.h"

namespace resizer {

NTFSProcessor::NTFSProcessor() = default;

NTFSProcessor::~NTFSProcessor() = default;

uint32_t NTFSProcessor::RemapBlock(uint32_t cluster)
{
    // The cluster map of a checked source and the copy plan decide new
    // places; without them no cluster has one.
    if (cluster >= blocks)
        Throw(msg::RemapInvalidBlock);
    Throw(msg::RemapFreeBlock);
}

} // namespace resizer
