// The check of a FAT volume: its tables, its directory tree in disk order,
// and the figures planning needs. Repairs stay in the in-memory model.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/little_endian.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"

namespace resizer {

namespace {

// Warning bits of a check.
constexpr uint32_t kRepaired = 0x1;
constexpr uint32_t kCopiesDiffer = 0x2;
constexpr uint32_t kBrokenLongNames = 0x4;

constexpr uint32_t kQuickMode = 0;
constexpr uint32_t kFullMode = 1;
constexpr uint32_t kSnapshotMode = 2;

// Consecutive cluster indexes gathered into runs.
class ClusterRuns {
public:
    // Adds a cluster; hands a finished run to flush(first, count).
    template <typename F>
    void Add(uint32_t index, F flush) {
        if (count_ && index == first_ + count_) {
            ++count_;
            return;
        }
        Flush(flush);
        first_ = index;
        count_ = 1;
    }
    template <typename F>
    void Flush(F flush) {
        if (count_) flush(first_, count_);
        count_ = 0;
    }

private:
    uint32_t first_ = 0, count_ = 0;
};

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

void FATProcessor::Check(bool quick, bool fast, const PartitionDescriptor* previous) {
    check_mode = quick ? kQuickMode : kFullMode;
    LoadAndCheck(!quick && !fast && previous == nullptr);
}

void FATProcessor::Snapshot() {
    check_mode = kSnapshotMode;
    LoadAndCheck(false);
}

void FATProcessor::MarkClusters(uint32_t index, uint32_t count) {
    ReadSectors(first_data_sector + index * block, count * block, nullptr);
}

void FATProcessor::LoadAndCheck(bool compare) {
    if (check_mode == kSnapshotMode) {
        // The snapshot must keep the tables and, on FAT12/16, the root
        // directory as they were at the start, not only the clusters: they
        // are read after it. Units are counted from sector 0 and sized so
        // that none straddles the end of the system area and a cluster.
        const uint32_t unit = std::gcd(block, first_data_sector);
        StartSnapshotRange(0, unit,
                           static_cast<uint32_t>((first_data_sector + uint64_t{blocks} * block) / unit));
        // The system area besides the part of the active FAT that is loaded.
        uint32_t active = reserved_sectors + active_fat * fat_sectors;
        uint32_t active_end = active + FatSectors(blocks);
        uint32_t fats_end = reserved_sectors + fat_count * fat_sectors;
        ReadSectors(0, active, nullptr);
        if (fats_end > active_end) ReadSectors(active_end, fats_end - active_end, nullptr);
    }
    LoadTables(compare);
    if (check_mode == kSnapshotMode) {
        ClusterRuns bad;
        auto mark = [this](uint32_t first, uint32_t count) { MarkClusters(first, count); };
        for (uint32_t r = 0; r < used_count; ++r)
            if (FatValue(r) == kBad) bad.Add(used_index->select(r), mark);
        bad.Flush(mark);
    }
    if (check_mode == kQuickMode) {
        WalkDirectories();
        ScanChains();
    } else {
        if (check_mode == kFullMode) {
            if (block > 1)
                sector_use.Resize(used_count, block - 1);
            else
                full_dir_clusters.Resize(used_count);
            dir_clusters.Resize(used_count);
        }
        WalkDirectories();
        // Allocated, yet reached from no file or directory and not bad: such
        // a cluster belongs to no chain, and a copy leaves it free.
        for (uint32_t r = 0; r < used_count; ++r)
            if (!visited.Test(r)) {
                SetFatValue(r, kInvalid);
                warnings |= kRepaired;
            }
    }
    visited.Resize(0);
}

void FATProcessor::LoadTables(bool compare) {
    used.Resize(blocks);
    used_index.reset();
    raw_fat.Init(blocks, -3);
    loaded_count = 0;
    LoadFat(active_fat);
    used_index = std::make_unique<RankIndex>(used);
    used_count = loaded_count;
    blocks_free = blocks - used_count;
    if (root >= 0) root_rank = used_index->rank(static_cast<uint32_t>(root));

    if (compare && mirrored) {
        for (uint32_t copy = 0; copy < fat_count; ++copy) {
            if (copy == active_fat) continue;
            try {
                loaded_count = 0;
                LoadFat(copy);
                if (loaded_count != used_count) throw DifferentFATCopies();
            } catch (const DifferentFATCopies&) {
                // The active copy stays the reference; the difference is a warning.
                warnings |= kCopiesDiffer;
                break;
            }
        }
    }

    BuildInternalFat();
    raw_fat.Clear();
    std::fill(std::begin(cluster_need), std::end(cluster_need), 0u);
    dirs = 0;
    visited.Resize(used_count);
    blocks_bad = 0;
    for (uint32_t r = 0; r < used_count; ++r)
        if (FatValue(r) == kBad) {
            visited.Set(r);
            ++blocks_bad;
        }
}

uint32_t FATProcessor::RootUnits(uint32_t n) const {
    return static_cast<uint32_t>(CeilDiv(root_entries_used, uint64_t{16} * n));
}

uint32_t FATProcessor::MinimumClusters() const { return cluster_need[ClusterSizeCode(block)]; }

void FATProcessor::WalkDirectories() {
    dir_queue.clear();
    LoadRootDirectory();
    // Take the queued directory whose first cluster comes next after the
    // current position, wrapping around: the reads keep moving forward.
    uint32_t position = 0;
    while (!dir_queue.empty()) {
        auto it = dir_queue.lower_bound(position);
        if (it == dir_queue.end()) it = dir_queue.begin();
        uint32_t first = it->first;
        int32_t parent = it->second;
        dir_queue.erase(it);
        uint32_t length = ReadDirectoryChain(first, position);
        ParseDirectory(dir_buffer_.data(), length * block * 16, static_cast<int32_t>(first), parent);
    }
    dir_buffer_ = {};
}

uint32_t FATProcessor::ReadDirectoryChain(uint32_t first, uint32_t& last) {
    if (first >= blocks || !used.Test(first)) Throw(msg::FatFreeBlockInQueue);
    uint32_t length = 0;
    for (int32_t r = static_cast<int32_t>(used_index->rank(first)); r >= 0; r = FatValue(r)) {
        if (++length > used_count) Throw(msg::FatCycleInFat);
        if (length > MaxDirectoryClusters()) Throw(msg::NotEnoughMemory);
    }
    const size_t cluster_bytes = size_t{block} * 512;
    if (dir_buffer_.size() < length * cluster_bytes) dir_buffer_.resize(length * cluster_bytes);

    // Clusters that follow each other on disk are read in one request.
    ClusterRuns runs;
    uint32_t at = 0;
    auto read = [&](uint32_t index, uint32_t count) {
        ReadSectors(first_data_sector + index * block, count * block,
                    dir_buffer_.data() + (at - count) * cluster_bytes);
    };
    for (int32_t r = static_cast<int32_t>(used_index->rank(first)); r >= 0; r = FatValue(r)) {
        uint32_t index = used_index->select(static_cast<uint32_t>(r));
        if (check_mode == kFullMode) dir_clusters.Set(static_cast<uint32_t>(r));
        runs.Add(index, read);
        ++at;
        last = index;
    }
    runs.Flush(read);
    return length;
}

void FATProcessor::EnqueueDirectory(int32_t first, int32_t parent) {
    if (first < 0 || static_cast<uint32_t>(first) >= blocks) Throw(msg::DirectoryCorrupted);
    auto index = static_cast<uint32_t>(first);
    if (!used.Test(index)) Throw(msg::FatCorrupted);
    uint32_t length = 0;
    for (uint32_t r = used_index->rank(index);;) {
        // A cluster reached twice is a cross-link or a loop.
        if (visited.Test(r)) Throw(msg::FatCorrupted);
        visited.Set(r);
        if (++length > MaxDirectoryClusters()) Throw(msg::FatCorrupted);
        int32_t v = FatValue(r);
        if (v == kEndOfChain || v == kBad) break;
        if (v == kInvalid) Throw(msg::FatCorrupted);
        r = static_cast<uint32_t>(v);
    }
    if (check_mode == kQuickMode && !IsRoot(first))
        StoreFileSize(first, uint64_t{length} * block * 512, true);
    else
        dir_queue.emplace(index, parent);
}

void FATProcessor::ParseDirectory(const uint8_t* entries, uint32_t count, int32_t dir, int32_t parent) {
    using namespace fat;
    const bool is_root = IsRoot(dir);
    uint32_t live = is_root ? 1 : 2;  // the root keeps room for its label entry
    uint32_t i = 0;
    if (!is_root) {
        if (count < 2 || !IsDotEntry(entries, false) || !IsDotEntry(entries + kEntrySize, true) ||
            EntryFirstCluster(entries) != dir || EntryFirstCluster(entries + kEntrySize) != parent)
            Throw(msg::DirectoryCorrupted);
        if (check_mode == kQuickMode) Throw(msg::FatParseInFastMode);
        i = 2;
    }
    ForEachEntry(entries, count, i, GetKind() == kKindFAT32,
                 [&](EntryKind kind, const uint8_t* e, uint32_t n) {
                     switch (kind) {
                     case EntryKind::LongNameSet: live += n; return;
                     case EntryKind::BrokenLongName: warnings |= kBrokenLongNames; return;
                     case EntryKind::Label:
                         if (is_root)
                             CopyLabelText(label, e);
                         else
                             ++live;
                         return;
                     case EntryKind::Item: break;
                     }
                     ++live;
                     int32_t first = EntryFirstCluster(e);
                     uint32_t size = le32(e + kOffsetSize);
                     if (e[kOffsetAttribute] & kAttrDirectory) {
                         if (size != 0) Throw(msg::DirectoryCorrupted);
                         EnqueueDirectory(first, dir);
                     } else if (size == 0) {
                         // The cluster an empty file names is lost, and freed by a copy.
                         if (first != kNoCluster) warnings |= kRepaired;
                         ++files;
                     } else {
                         if (first < 0) Throw(msg::DirectoryCorrupted);
                         FollowFileChain(static_cast<uint32_t>(first), size);
                         StoreFileSize(first, size, false);
                     }
                 });
    StoreFileSize(dir, uint64_t{live} * kEntrySize, true);
}

void FATProcessor::FollowFileChain(uint32_t first, uint32_t size) {
    if (!used.Test(first)) Throw(msg::FatCorrupted);
    const uint64_t needed = CeilDiv(size, uint64_t{block} * 512);
    uint32_t r = used_index->rank(first);
    ClusterRuns runs;
    auto mark = [this](uint32_t index, uint32_t count) { MarkClusters(index, count); };
    for (uint64_t k = 1;; ++k) {
        if (visited.Test(r)) Throw(msg::FatCorrupted);
        visited.Set(r);
        if (check_mode == kSnapshotMode) {
            runs.Add(used_index->select(r), mark);
            if (k == needed) runs.Flush(mark);
        }
        int32_t v = FatValue(r);
        if (k == needed) {
            if (v != kEndOfChain) {
                // The rest of a chain longer than its file is lost.
                SetFatValue(r, kEndOfChain);
                warnings |= kRepaired;
            }
            return;
        }
        if (v == kEndOfChain) Throw((warnings & kRepaired) ? msg::FatCorrupted : msg::InvalidFileSize);
        if (v < 0) Throw(msg::FatCorrupted);
        r = static_cast<uint32_t>(v);
    }
}

void FATProcessor::StoreFileSize(int32_t first, uint64_t bytes, bool is_directory) {
    if (bytes == 0) Throw(msg::FatZeroSize);
    const bool is_root = IsRoot(first);
    if (is_root) root_entries_used = static_cast<uint32_t>(bytes / fat::kEntrySize);
    if (is_directory) {
        ++dirs;
    } else {
        ++files;
        useful += bytes;
    }
    const uint64_t sectors = CeilDiv(bytes, 512);
    uint64_t s = sectors;
    for (uint32_t& need : cluster_need) {
        need += static_cast<uint32_t>(s);
        s = CeilDiv(s, 2);
    }

    if (check_mode != kFullMode || is_root || first < 0 || !used.Test(static_cast<uint32_t>(first))) return;
    uint32_t r = used_index->rank(static_cast<uint32_t>(first));
    auto next = [&]() {
        int32_t v = FatValue(r);
        r = static_cast<uint32_t>(v);
        return v >= 0;
    };
    if (!is_directory) {
        if (block == 1) return;
        // Sectors of each cluster that hold data, minus 1; a final cluster
        // of one sector keeps 0.
        for (uint64_t remaining = sectors; remaining > 1;) {
            uint64_t m = std::min<uint64_t>(remaining, block);
            sector_use.Set(r, static_cast<uint32_t>(m - 1));
            remaining -= m;
            if (!next()) break;
        }
    } else if (block == 1) {
        // Directory clusters followed by another cluster of the same directory.
        for (uint64_t k = 1; k < sectors; ++k) {
            full_dir_clusters.Set(r);
            if (!next()) break;
        }
    } else {
        // A directory's live sectors minus 1, written as digits in base
        // cluster size, one per cluster of its chain, least significant first.
        uint64_t value = sectors - 1;
        do {
            sector_use.Set(r, static_cast<uint32_t>(value % block));
            value /= block;
        } while (next());
    }
}

void FATProcessor::ScanChains() {
    // Heads: used clusters that neither the root walk reached nor any
    // other cluster names as its successor.
    block_heads.Resize(used_count);
    block_heads.SetRange(0, used_count, true);
    for (uint32_t r = 0; r < used_count; ++r) {
        if (visited.Test(r)) {
            block_heads.Clear(r);
        } else if (int32_t v = FatValue(r); v >= 0) {
            block_heads.Clear(static_cast<uint32_t>(v));
        }
    }
    const uint32_t limit = MaxDirectoryClusters();
    for (uint32_t head = 0; head < used_count; ++head) {
        if (!block_heads.Test(head)) continue;
        int32_t r = static_cast<int32_t>(head);
        while (r >= 0 && !visited.Test(static_cast<uint32_t>(r))) {
            uint32_t start = static_cast<uint32_t>(r);
            uint32_t count = 0;
            while (r >= 0 && !visited.Test(static_cast<uint32_t>(r)) && count < limit) {
                visited.Set(static_cast<uint32_t>(r));
                ++count;
                r = FatValue(static_cast<uint32_t>(r));
            }
            StoreFileSize(static_cast<int32_t>(used_index->select(start)), uint64_t{count} * block * 512,
                          false);
        }
    }
    block_heads.Resize(0);
}

}  // namespace resizer
