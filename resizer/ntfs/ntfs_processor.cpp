/*
 * Chooses between planning a copy and a new volume, and registers the NTFS factory.
 */
#include "resizer/ntfs/ntfs_processor.h"

#include "resizer/library/rank_index.h"
#include "resizer/ntfs/ntfs_messages.h"

namespace resizer {

NTFSProcessor::NTFSProcessor() = default;

// Defined here, where RankIndex is a complete type, because the unique_ptr member must delete it.
NTFSProcessor::~NTFSProcessor() = default;

void NTFSProcessor::Plan(const FormatParameters& params, FSProcessor* source) {
    if (source)
        PlanCopy(params, *source);
    else
        PlanNewVolume(params);
}

// The cast is unchecked, so source must be an NTFSProcessor; it drives the copying.
void NTFSProcessor::Copy(FSProcessor& source) { static_cast<NTFSProcessor&>(source).Relocate(*this); }

void RegisterNTFSProcessor() {
    SetProcessorFactory(kKindNTFS,
                        []() -> std::unique_ptr<FSProcessor> { return std::make_unique<NTFSProcessor>(); });
}

}  // namespace resizer
