#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_processors.h"

namespace resizer::testing {

// Disk work for the scripted processors, as actions of a FakeProcessors set.
// Every sector goes through the processor's own ReadSectors/WriteSectors, so
// the cancel byte, failing sectors of the disk and the written-sector count
// behave as in a real run:
// - Format writes the volume's first sectors, a marker first (FakeMarker);
// - Copy copies the source's sectors to the same offsets of the destination
//   (downwards when the destination lies higher on the same drive, so an
//   overlapping move keeps its data), after moving its start up by a
//   scripted shift, and carries the source's boot copies along as the
//   engine does: each that lies inside the source goes to the same offset;
// - SetLabel keeps only as many label bytes as the kind holds and rewrites
//   the first sector;
// - with PlanSize, every plan of the kind lays out a file system of a fixed
//   size (at most its range), so that it can be moved without growing.
// A run can be scripted to be cancelled (the cancel byte is set just before
// the write that completes the count, as if the user pressed cancel) or to
// fail with a message once a number of sectors were written.
class FakeDiskWork {
public:
    explicit FakeDiskWork(FakeProcessors& fakes) : fakes_(fakes) {}
    FakeDiskWork(const FakeDiskWork&) = delete;
    FakeDiskWork& operator=(const FakeDiskWork&) = delete;

    void Format(FileSystemKind kind);
    void Copy(FileSystemKind kind, std::uint32_t shift = 0);
    void SetLabel(FileSystemKind kind, std::uint32_t label_length);
    void PlanSize(FileSystemKind kind, std::uint32_t sectors);
    // The next run of op ("Format", "Copy" or "SetLabel") of the kind.
    void CancelAfter(FileSystemKind kind, const std::string& op, std::uint32_t sectors);
    void FailAfter(FileSystemKind kind, const std::string& op, std::uint32_t sectors,
                   const EngineMessage& message);

    // One run of the scripted work, as it ended.
    struct Run {
        FileSystemKind kind;
        std::string op;
        std::uint32_t start, size;     // of the processor, after any shift
        std::uint32_t written;         // sectors written by the run
        std::uint32_t boot_copies[4];  // after the carry
        std::string outcome;           // "done", "canceled" or the failure's text
        std::uint8_t block128;         // of the parameters the destination was planned with
        std::uint32_t hidden_base;
    };
    std::vector<Run> runs;

    // The 16 bytes Format puts at the start of a volume of the kind.
    static std::string FakeMarker(FileSystemKind kind);

private:
    struct Stop {
        bool cancel = false;
        std::uint32_t sectors = 0;
        const EngineMessage* message = nullptr;
    };
    struct Script {
        std::uint32_t shift = 0;
        std::uint32_t label_length = 64;
        std::uint32_t plan_size = 0;
        bool has_stop = false;
        Stop stop;
    };
    Script& Install(FileSystemKind kind, const std::string& op);
    void Work(FakeProcessor& p, const std::string& op);

    FakeProcessors& fakes_;
    std::map<std::pair<FileSystemKind, std::string>, Script> scripts_;
};

}  // namespace resizer::testing
