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

// Copies are not laid out by this processor yet: planning one refuses, so
// that Copy never runs.
void NTFSProcessor::Plan(const FormatParameters& params, FSProcessor* source)
{
    if (source)
        Throw(msg::ResizeImpossible);
    PlanNewVolume(params);
}

void NTFSProcessor::Copy(FSProcessor&) { Throw(msg::ResizeImpossible); }

void RegisterNTFSProcessor()
{
    SetProcessorFactory(kKindNTFS, []() -> std::unique_ptr<FSProcessor> { return std::make_unique<NTFSProcessor>(); });
}

} // namespace resizer
