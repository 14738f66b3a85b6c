/*
 * Presents a disk, or a region of one, as a read-only volume that reports its units as changed in
 * a chosen order. SetOrder comes first, since StartSnapshot plans the whole queue of reports at
 * once from the order and the map of watched units. From then on transfer marks the units each
 * read touches, and NextChangedSector takes reports off the queue, passing over the marked ones.
 */
#include "resizer/generic/ordered_snapshot_source.h"

#include <algorithm>
#include <random>

namespace resizer {

std::optional<SnapshotOrder> ParseSnapshotOrder(const std::string& text) {
    if (text == "none") return SnapshotOrder{SnapshotOrder::kNone, 0};
    if (text == "mft-first") return SnapshotOrder{SnapshotOrder::kPickedFirst, 0};
    if (text == "bitmaps-first") return SnapshotOrder{SnapshotOrder::kPickedLast, 0};
    if (text == "reverse") return SnapshotOrder{SnapshotOrder::kReverse, 0};
    const std::string prefix = "random:";
    // At most nine digits are taken, so the seed stays at or below 999999999 and cannot overflow
    // 32 bits.
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size() || text.size() > prefix.size() + 9)
        return std::nullopt;
    std::uint32_t seed = 0;
    for (char c : text.substr(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        seed = seed * 10 + std::uint32_t(c - '0');
    }
    if (seed == 0) return std::nullopt;
    return SnapshotOrder{SnapshotOrder::kRandom, seed};
}

OrderedSnapshotSource::OrderedSnapshotSource(simpledisk& inner)
    : OrderedSnapshotSource(inner, 0, inner.last_sector + 1) {}

// There must be at least one sector, as last_sector is one less than the count. Sector 0 of the
// presented volume is sector begin of the inner disk.
OrderedSnapshotSource::OrderedSnapshotSource(simpledisk& inner, std::uint64_t begin, std::uint32_t sectors)
    : inner_(inner), begin_(begin), sectors_(sectors) {
    sector_size = inner.sector_size;
    last_sector = sectors - 1;
    geometry = inner.geometry;
}

// The predicate is kept and called when a start plans its reports, so whatever it refers to must
// still exist then.
void OrderedSnapshotSource::SetOrder(SnapshotOrder order, std::function<bool(std::uint32_t)> picked) {
    order_ = order;
    picked_ = std::move(picked);
}

void OrderedSnapshotSource::OnRead(std::uint32_t, std::uint32_t count, bool after_start) {
    ++read_calls;
    if (after_start) ++read_calls_after_start;
    sectors_read += count;
}

bool OrderedSnapshotSource::transfer(std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                                     std::uint32_t& done) {
    done = 0;
    if (op != disk_read) {
        ++writes_refused;
        return false;
    }
    if (std::uint64_t{lba} + count > sectors_) return false;
    // Taken before OnRead, so if an override starts the snapshot there, the current read still
    // counts as one from before the start.
    const bool started = started_;
    if (!started || buffer) OnRead(lba, count, started);
    const std::uint64_t end = std::uint64_t{lba} + count;
    if (started && count && sectors_per_unit_ && end > unit_base_) {
        // A read takes the unit's logged sectors out of the change log.
        const std::uint64_t from =
            (std::max<std::uint64_t>(lba, unit_base_) - unit_base_) / sectors_per_unit_;
        // Rounded up, so a unit read only in part counts too: with 8-sector units from sector 0,
        // reading sectors 10 to 19 marks units 1 and 2.
        const std::uint64_t to = std::min<std::uint64_t>(
            (end - unit_base_ + sectors_per_unit_ - 1) / sectors_per_unit_, read_units_.size());
        for (std::uint64_t u = from; u < to; ++u) read_units_[u] = true;
    }
    if (started && !buffer) {
        done = count;
        AfterRead();
        return true;
    }
    // The disk below is given a 32-bit sector number; a larger start is refused rather than cut to
    // a wrong sector.
    if (begin_ + lba > 0xFFFFFFFFull) return false;
    const bool ok = inner_.transfer(op, static_cast<std::uint32_t>(begin_ + lba), buffer, count, done);
    AfterRead();
    return ok;
}

std::uint32_t OrderedSnapshotSource::StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                                   std::uint32_t unit_count, const std::uint32_t* words) {
    Start(first_unit, sectors_per_unit, unit_count, words, true);
    return 0;
}

void OrderedSnapshotSource::Start(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                  std::uint32_t unit_count, const std::uint32_t* words, bool plan) {
    started_ = true;
    if (!plan) return;
    unit_base_ = std::uint64_t{first_unit} * sectors_per_unit;
    sectors_per_unit_ = sectors_per_unit;
    PlanReports(unit_count, words);
}

void OrderedSnapshotSource::PlanReports(std::uint32_t unit_count, const std::uint32_t* words) {
    read_units_.assign(unit_count, false);
    pending_.clear();
    if (order_.kind == SnapshotOrder::kNone || sectors_per_unit_ == 0) return;

    // The lowest bit comes first: unit 37 is bit 5 of word 1.
    auto watched = [&](std::uint32_t u) { return !words || (words[u / 32] >> (u % 32) & 1); };
    auto first_sector = [&](std::uint32_t u) {
        return static_cast<std::uint32_t>(unit_base_ + std::uint64_t{u} * sectors_per_unit_);
    };
    std::vector<std::uint32_t> units;
    for (std::uint32_t u = 0; u < unit_count; ++u)
        if (watched(u)) units.push_back(u);

    // One generator serves the shuffle and then the offsets, so a seed repeats both for the same
    // map, unit size and standard library.
    std::mt19937 random(order_.seed);
    switch (order_.kind) {
    case SnapshotOrder::kPickedFirst:
    case SnapshotOrder::kPickedLast: {
        const bool first = order_.kind == SnapshotOrder::kPickedFirst;
        // True for the group that goes to the front; within both groups the units stay ascending.
        // Without a predicate no unit counts as picked, which leaves plain ascending order.
        std::stable_partition(units.begin(), units.end(), [&](std::uint32_t u) {
            return (picked_ && picked_(first_sector(u))) == first;
        });
        break;
    }
    case SnapshotOrder::kReverse: std::reverse(units.begin(), units.end()); break;
    case SnapshotOrder::kRandom: std::shuffle(units.begin(), units.end(), random); break;
    default: break;
    }
    for (std::uint32_t u : units) {
        // Any sector of the unit may be the one logged: the random orders
        // vary it, the others report the last.
        const std::uint32_t offset =
            order_.kind == SnapshotOrder::kRandom ? random() % sectors_per_unit_ : sectors_per_unit_ - 1;
        pending_.emplace_back(u, first_sector(u) + offset);
    }
}

std::uint32_t OrderedSnapshotSource::NextChangedSector() {
    while (!pending_.empty()) {
        const auto [unit, sector] = pending_.front();
        pending_.pop_front();
        // Tested when the report is taken, not when it was planned, so reads made in between still
        // cancel it.
        if (!read_units_[unit]) return sector;
    }
    return 0xFFFFFFFFu;
}

}  // namespace resizer
