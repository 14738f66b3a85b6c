#pragma once
#include "resizer/generic/fs.h"

namespace resizer::testing {

// Puts a factory into one entry of the process-wide table and the old entry
// back when it goes.
class ScopedFactoryOverride {
public:
    ScopedFactoryOverride(FileSystemKind kind, ProcessorFactory factory)
        : kind_(kind), old_(SetProcessorFactory(kind, factory)) {}
    ~ScopedFactoryOverride() { SetProcessorFactory(kind_, old_); }
    ScopedFactoryOverride(const ScopedFactoryOverride&) = delete;
    ScopedFactoryOverride& operator=(const ScopedFactoryOverride&) = delete;

private:
    FileSystemKind kind_;
    ProcessorFactory old_;
};

}  // namespace resizer::testing
