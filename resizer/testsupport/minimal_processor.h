#pragma once
#include <cstdint>
#include <vector>

#include "resizer/generic/fs.h"

namespace resizer::testing {

// A processor with nothing of its own: every required operation does
// nothing, every optional one is the base's. Its kind is chosen.
class MinimalProcessor : public FSProcessor {
public:
    explicit MinimalProcessor(FileSystemKind kind = 8) : kind_(kind) {}
    FileSystemKind GetKind() const override { return kind_; }
    void Open() override {}
    void Check(bool, bool, const PartitionDescriptor*) override {}
    void Plan(const FormatParameters&, FSProcessor*) override {}
    void Copy(FSProcessor&) override {}
    void Format() override {}
    void Backup(FSProcessor&) override {}

private:
    FileSystemKind kind_;
};

// Records the calls a member sector operation receives, with the buffer as
// an offset from a base pointer.
class SectorCallRecorder : public MinimalProcessor {
public:
    struct Call {
        std::uint32_t first, count;
        std::ptrdiff_t offset;
        bool operator==(const Call&) const = default;
    };
    void Record(std::uint32_t first, std::uint32_t count, void* buffer) {
        calls.push_back({first, count, static_cast<std::uint8_t*>(buffer) - base});
    }
    std::uint8_t* base = nullptr;
    std::vector<Call> calls;
};

}  // namespace resizer::testing
