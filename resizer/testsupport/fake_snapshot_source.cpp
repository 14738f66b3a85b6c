/*
 * Logs the reads and snapshot starts made on the drive, then leaves the work to the ordered source
 * it extends. One flag decides who answers for changed sectors: the test's own list at first, the
 * base once SetOrder has run. That flag also goes to the base at each start, so SetOrder belongs
 * before StartSnapshot.
 */
#include "resizer/testsupport/fake_snapshot_source.h"

namespace resizer::testing {

void FakeSnapshotSource::SetOrder(SnapshotOrder order, std::function<bool(std::uint32_t)> picked) {
    scripted_ = false;
    OrderedSnapshotSource::SetOrder(order, std::move(picked));
}

void FakeSnapshotSource::OnRead(std::uint32_t lba, std::uint32_t count, bool after_start) {
    OrderedSnapshotSource::OnRead(lba, count, after_start);
    reads.push_back({lba, count, after_start});
}

void FakeSnapshotSource::AfterRead() {
    if (after_read) after_read();
}

std::uint32_t FakeSnapshotSource::StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                                std::uint32_t unit_count, const std::uint32_t* words) {
    Start s{first_unit, sectors_per_unit, unit_count, std::nullopt};
    // One bit per unit, rounded up: 33 units take 2 words. The 64-bit sum cannot wrap.
    if (words) s.words.emplace(words, words + (unit_count + 31ull) / 32);
    starts.push_back(s);
    OrderedSnapshotSource::Start(first_unit, sectors_per_unit, unit_count, words, !scripted_);
    return 0;
}

std::uint32_t FakeSnapshotSource::NextChangedSector() {
    if (!scripted_) return OrderedSnapshotSource::NextChangedSector();
    if (changed.empty()) return 0xFFFFFFFFu;
    std::uint32_t sector = changed.front();
    changed.pop_front();
    return sector;
}

}  // namespace resizer::testing
