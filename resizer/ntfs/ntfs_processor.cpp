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

// This processor does not lay out new volumes or copies yet: planning
// refuses, so that nothing is ever written by the two steps below.
void NTFSProcessor::Plan(const FormatParameters&, FSProcessor* source)
{
    Throw(source ? msg::ResizeImpossible : msg::FormatImpossible);
}

void NTFSProcessor::Copy(FSProcessor&) { Throw(msg::ResizeImpossible); }

void NTFSProcessor::Format() { Throw(msg::FormatImpossible); }

void RegisterNTFSProcessor()
{
    SetProcessorFactory(kKindNTFS, []() -> std::unique_ptr<FSProcessor> { return std::make_unique<NTFSProcessor>(); });
}

} // namespace resizer
