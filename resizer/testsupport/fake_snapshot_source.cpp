#include "resizer/testsupport/fake_snapshot_source.h"

namespace resizer::testing {

FakeSnapshotSource::FakeSnapshotSource(simpledisk& inner) : inner_(inner) {
    sector_size = inner.sector_size;
    last_sector = inner.last_sector;
    geometry = inner.geometry;
}

bool FakeSnapshotSource::transfer(std::uint32_t op, std::uint32_t lba, void* buffer,
                                  std::uint32_t count, std::uint32_t& done) {
    if (op != disk_read) {
        done = 0;
        ++writes_refused;
        return false;
    }
    return inner_.transfer(op, lba, buffer, count, done);
}

std::uint32_t FakeSnapshotSource::StartSnapshot(std::uint32_t first_unit,
                                                std::uint32_t sectors_per_unit,
                                                std::uint32_t unit_count,
                                                const std::uint32_t* words) {
    Start s{first_unit, sectors_per_unit, unit_count, std::nullopt};
    if (words) s.words.emplace(words, words + (unit_count + 31ull) / 32);
    starts.push_back(std::move(s));
    return 0;
}

std::uint32_t FakeSnapshotSource::NextChangedSector() {
    if (changed.empty()) return 0xFFFFFFFFu;
    std::uint32_t sector = changed.front();
    changed.pop_front();
    return sector;
}

}  // namespace resizer::testing
