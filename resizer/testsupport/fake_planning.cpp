/*
 * Makes the fake processors plan and recognise volumes by a few figures the test can change. A
 * volume is one sector holding a marker and a little-endian size right after it: WriteFakeVolume
 * puts it into an image, and the Open action reads it back through the processor. Each action
 * counts its call before it can throw, so failed calls are counted too.
 */
#include "resizer/testsupport/fake_planning.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "base/little_endian.h"
#include "resizer/library/error.h"

namespace resizer::testing {

namespace {

constexpr char kMarker[8] = {'F', 'A', 'K', 'E', 'V', 'O', 'L', '1'};

// The recorded fs_size, or 0 when the sector holds no marker.
std::uint32_t MarkedSize(const std::uint8_t* sector) {
    if (std::memcmp(sector, kMarker, sizeof kMarker) != 0) return 0;
    return le32(sector + sizeof kMarker);
}

void TakeFigures(FakeProcessor& p, const FakePlanning& planning) {
    // Block size 0 counts as 1 to avoid dividing by zero. A remainder is dropped: 1001 sectors
    // with 8 per block make 125 blocks.
    p.block = planning.block ? planning.block : 1;
    p.blocks = p.fs_size / p.block;
}

}  // namespace

// The actions hold a pointer, so planning must outlive them, and a field changed between calls
// applies from the next call on.
void ScriptPlanning(FakeProcessors& fakes, FileSystemKind kind, FakePlanning& planning) {
    FakePlanning* f = &planning;
    fakes.On(kind, "Open", [f](FakeProcessor& p) {
        ++f->opens;
        std::vector<std::uint8_t> sector(p.sector_size);
        p.ReadSectors(0, 1, sector.data());
        std::uint32_t size = MarkedSize(sector.data());
        if (size == 0 || size > p.partition_size) throw InvalidFileSystem();
        p.fs_size = size;
        TakeFigures(p, *f);
    });
    fakes.On(kind, "Check", [f](FakeProcessor&) {
        ++f->checks;
        if (f->check_failure) throw Error(f->check_failure);
    });
    fakes.On(kind, "Plan", [f](FakeProcessor& p) {
        ++f->plans;
        const EngineMessage& impossible = p.plan_source ? msg::ResizeImpossible : msg::FormatImpossible;
        std::uint32_t size = p.partition_size;
        // plans has already been counted up here, so a fail_plan_call of 1 means the first call,
        // and the default 0 matches none.
        if (f->plans == f->fail_plan_call || size < f->lowest || size > f->highest || size < f->minimum)
            Throw(impossible);
        p.fs_size = p.plan_params->minimal ? f->minimum : std::min(size, f->maximum);
        TakeFigures(p, *f);
    });
    fakes.On(kind, "Fill", [f](FakeProcessor&) { ++f->fills; });
}

void WriteFakeVolume(const std::string& image, std::uint32_t sector, std::uint32_t fs_size,
                     std::uint32_t sector_size) {
    std::vector<std::uint8_t> bytes(sector_size);
    std::memcpy(bytes.data(), kMarker, sizeof kMarker);
    put_le32(bytes.data() + sizeof kMarker, fs_size);
    // Opening with both in and out keeps the existing content and fails if the image does not
    // exist; the check at the end catches that.
    std::fstream out(image, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(std::streamoff(sector) * sector_size);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("WriteFakeVolume: cannot write " + image);
}

}  // namespace resizer::testing
