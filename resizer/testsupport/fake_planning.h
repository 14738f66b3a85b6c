#pragma once
#include <cstdint>
#include <string>

#include "resizer/generic/fs.h"
#include "resizer/testsupport/fake_processors.h"

namespace resizer::testing {

// What a scripted file system plans, and the calls it has answered. The
// processors of the kind follow it while it lives.
struct FakePlanning {
    std::uint32_t minimum = 1;            // fs_size planned under `minimal`
    std::uint32_t maximum = 0xFFFFFFFFu;  // the largest fs_size planned
    std::uint32_t block = 1;              // sectors per block of a planned volume
    // Range sizes Plan accepts; outside them, and below the minimum, it
    // fails with "Format impossible" (new volume) or "Resize impossible".
    std::uint32_t lowest = 0, highest = 0xFFFFFFFFu;
    unsigned fail_plan_call = 0;                   // this Plan call (from 1) fails
    const EngineMessage* check_failure = nullptr;  // every Check throws it

    unsigned opens = 0, plans = 0, fills = 0, checks = 0;
};

// Scripts Open, Check, Plan and Fill of the kind: Open recognises the
// marker sector (WriteFakeVolume) and takes its recorded fs_size; Plan
// answers the minimum under `minimal`, else min(range size, maximum).
void ScriptPlanning(FakeProcessors& fakes, FileSystemKind kind, FakePlanning& planning);

// Writes the marker sector of a scripted file system of fs_size sectors at
// `sector` of an image file.
void WriteFakeVolume(const std::string& image, std::uint32_t sector, std::uint32_t fs_size,
                     std::uint32_t sector_size = 512);

}  // namespace resizer::testing
