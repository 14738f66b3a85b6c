/*
 * Runs a full check with a snapshot source standing in for the volume's drive. For the orders that
 * pick units, the MFT's runs are read from the drive first and become the test of whether a sector
 * is picked. The engine then works on a copy of the descriptor, and the real drive and start are
 * put back before that copy replaces the caller's.
 */
#include "tools/fsctl/snapshot_check.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "resizer/library/error.h"
#include "resizer/generic/iface.h"
#include "resizer/ntfs/ntfs_processor.h"

using namespace resizer;

namespace {

// Half-open, in sectors from the volume's start: a run at cluster 4, 2 clusters long, with `block`
// 8 gives 32 to 48.
struct sector_range {
    std::uint64_t first, end;
};

// The sectors of an NTFS volume's MFT, for the orders that report the MFT's
// units first or last; none when the volume does not open as NTFS.
std::vector<sector_range> mft_sectors(const PartitionDescriptor& d) {
    std::vector<sector_range> ranges;
    try {
        NTFSProcessor ntfs;
        ntfs.Init(d.drive, d.sector_size, d.begin, d.size, nullptr, nullptr, nullptr);
        ntfs.Open();
        ntfs.LoadMft();
        const StoredRunlist& runs = ntfs.mft_runlist;
        for (std::uint32_t r = 0; r < runs.Count(); ++r) {
            if (runs.RunLcn(r) == ntfs::kNoCluster) continue;
            // Widened before multiplying, so that a high cluster number cannot wrap at 32 bits.
            const std::uint64_t first = std::uint64_t{runs.RunLcn(r)} * ntfs.block;
            ranges.push_back({first, first + std::uint64_t{runs.RunLength(r)} * ntfs.block});
        }
    } catch (const Error&) {
        // Drops the runs gathered before the error: the caller gets the whole list or nothing.
        ranges.clear();
    }
    return ranges;
}

}  // namespace

const EngineMessage* check_through_snapshot(PartitionDescriptor& d, SnapshotOrder order) {
    OrderedSnapshotSource source(*d.drive, d.begin, d.size);
    if (order.kind == SnapshotOrder::kPickedFirst || order.kind == SnapshotOrder::kPickedLast) {
        source.SetOrder(order, [mft = mft_sectors(d)](std::uint32_t sector) {
            for (const sector_range& r : mft)
                if (sector >= r.first && sector < r.end) return true;
            return false;
        });
    } else {
        source.SetOrder(order);
    }

    // The snapshot drive presents the volume from its sector 0.
    PartitionDescriptor copy;
    std::memcpy(static_cast<void*>(&copy), &d, sizeof copy);
    copy.drive = &source;
    copy.begin = 0;
    const EngineMessage* m =
        process_guarded(kOpenSource | kFullCheck | kSnapshot, nullptr, &copy, &copy, nullptr);

    std::cerr << "snapshot reads=" << source.read_calls << " after_start=" << source.read_calls_after_start
              << " sectors=" << source.sectors_read << " writes_refused=" << source.writes_refused << "\n";

    // Returns before the write-back, so the caller's descriptor stays as it was.
    if (m && (m->code == msg::SnapshotFailed.code || m->code == msg::Canceled.code)) return m;
    // `source` dies with this call; its address must not reach the caller's descriptor.
    copy.drive = d.drive;
    copy.begin = d.begin;
    if (m) {
        copy.detect = 0;
        copy.check = 0;
        copy.message = m;
    }
    std::memcpy(static_cast<void*>(&d), &copy, sizeof copy);
    return m;
}
