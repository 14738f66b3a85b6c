#pragma once
#include "resizer/generic/fs.h"

namespace resizer {

// A Linux swap area. Nothing in it outlives the system that used it, so the
// processor only reads and checks the header page; a new, copied, moved or
// resized area gets a fresh header sized to its partition and the pages
// after it are never carried. The header's UUID and label are the area's
// serial and label: a system finds its swap by them, so they go with the
// area as every other kind's go with its volume. One block is one 4096-byte
// page.
class LinuxSwapProcessor : public FSProcessor {
public:
    LinuxSwapProcessor();

    FileSystemKind GetKind() const override { return kKindSwap; }
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override {}
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
};

void RegisterLinuxSwapProcessor();

}  // namespace resizer
