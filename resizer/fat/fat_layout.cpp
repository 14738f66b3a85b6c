// Planning a FAT layout: defaults and limits, the automatic cluster size, the
// data-area shift that lets data stay where it lies, and the copy blocks a
// source is cut into.
#include <algorithm>
#include <cstring>
#include <set>

#include "resizer/fat/boot_templates.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"

namespace resizer {

namespace {

constexpr uint32_t kMaxFatCopies = 127;

// Guards the static_cast in Plan: a source of another kind is no FATProcessor.
bool IsFatKind(FileSystemKind kind) { return kind == kKindFAT16 || kind == kKindFAT32; }

}  // namespace

// Settles the layout in dependency order: reserved sectors, FAT copies and root size first, then
// the cluster size, which fixes the cluster count, then the FAT size and the data start. A null
// source means a plain format; with a source the volume must also hold its data.
void FATProcessor::Plan(const FormatParameters& params, FSProcessor* source_base) {
    if (sector_size != 512) Throw(msg::FormatImpossible);
    FATProcessor* source = nullptr;
    if (source_base) {
        if (!IsFatKind(source_base->GetKind())) Throw(msg::ResizeImpossible);
        source = static_cast<FATProcessor*>(source_base);
        // Each side records the other's kind; UpdateBootManagerCopy later compares it with its own
        // to decide whether boot code can stay.
        peer_kind = static_cast<uint32_t>(source->GetKind());
        source->peer_kind = static_cast<uint32_t>(GetKind());
        std::memcpy(cluster_need, source->cluster_need, sizeof cluster_need);
        root_entries_used = source->root_entries_used;
    }

    // An explicit count wins. A FAT16 source passes its count on only to a volume that is not
    // FAT32; coming from FAT32, such a volume falls back to 1.
    if (params.boot)
        reserved_sectors = params.boot;
    else if (GetKind() == kKindFAT32)
        reserved_sectors = 32;
    else if (source && source->GetKind() == kKindFAT16)
        reserved_sectors = source->reserved_sectors;
    else
        reserved_sectors = 1;
    uint32_t copies = params.fats ? params.fats : source ? source->fat_count : 2;
    if (copies > kMaxFatCopies) Throw(msg::FormatImpossible);
    fat_count = static_cast<uint8_t>(copies);
    SetRootSize(params);

    ChooseClusterSize(params, source);
    // Needs the final block, and must come before the alignment because ChooseDataShift divides by
    // the source's dest_per_source.
    if (source) source->SetCrossRatio(*this);

    fat_sectors = FatSectors(blocks);
    // Clamping keeps an oversized start large instead of letting it wrap to a small number, so the
    // 64-bit check on the next line can still reject it.
    first_data_sector = static_cast<uint32_t>(std::min<uint64_t>(FirstDataSector(), 0xFFFFFFFF));
    if (uint64_t{first_data_sector} + uint64_t{blocks} * block > partition_size) Throw(msg::FormatImpossible);
    if (blocks < MinimumClusters()) Throw(msg::ResizeImpossible);
    if (!params.nofit) {
        AlignDataArea(source);
        // Aligning can cost a cluster, as in DataShiftGrowth, so the FAT size and the data start
        // are worked out again from the new count.
        fat_sectors = FatSectors(blocks);
        first_data_sector = static_cast<uint32_t>(FirstDataSector());
    }

    progress_total = first_data_sector;
    fs_size = first_data_sector + blocks * block;
    cluster_phase = static_cast<uint32_t>((uint64_t{first_data_sector} + start) % block);
    hidden_sectors = start - params.hidden_base;
    clusters_to_copy = MinimumClusters();
    blocks_free = blocks - clusters_to_copy;

    if (source) {
        // On a shared drive the new system area is laid over the source's sectors, and it cannot
        // be moved around a bad cluster, so such a layout is refused.
        if (drive && source->drive == drive && (source->ClassifyRange(start, first_data_sector) & kClassBad))
            Throw(msg::FormatImpossible);
        fat::CopyLabelText(label, source->label);
        files = source->files;
        dirs = source->dirs;
        useful = source->useful;
        os_type = source->os_type;
        if (!params.new_identity) std::memcpy(serial, source->serial, 4);
    }
    // Comes after the source's label has been taken over, so that a given label wins; the source
    // object receives it too.
    if (params.label_given) {
        fat::CopyLabelText(label, params.label);
        if (source) fat::CopyLabelText(source->label, params.label);
    }
}

// Sets block and blocks together. A count of 0 from ComputeClusters means the size does not work.
// The error then tells two cases apart: ResizeImpossible when a volume without the source's data
// would fit, FormatImpossible when even that would not.
void FATProcessor::ChooseClusterSize(const FormatParameters& params, FATProcessor* source) {
    const bool keep = source != nullptr;
    if (params.block) {
        try {
            ClusterSizeCode(params.block);
        } catch (const Error&) {
            Throw(msg::FormatImpossible);
        }
        if (params.block == 128 && !params.block128) Throw(msg::FormatImpossible);
        block = params.block;
        ComputeClusters(params, keep);
        if (blocks == 0) {
            bool fits_without_data = false;
            if (keep) {
                ComputeClusters(params, false);
                fits_without_data = blocks != 0;
                blocks = 0;
            }
            Throw(fits_without_data ? msg::ResizeImpossible : msg::FormatImpossible);
        }
        return;
    }

    uint32_t chosen = 0;
    uint64_t chosen_cost = 0;
    bool fits_without_data = false;
    // Sizes are tried from large to small, and the halving ends the loop after 1.
    for (uint32_t size = params.block128 ? 128 : 64; size >= 1; size /= 2) {
        block = size;
        bool clamped = ComputeClusters(params, keep);
        if (blocks == 0) {
            // The second try, without the data, serves only the choice of error, so it is skipped
            // once some size has worked.
            if (keep && !chosen) {
                ComputeClusters(params, false);
                fits_without_data |= blocks != 0;
            }
            continue;
        }
        if (params.minimal) {
            // The smallest FAT copies plus data area; a smaller size wins a tie.
            uint64_t cost = uint64_t{FatSectors(blocks)} * fat_count + uint64_t{size} * blocks;
            if (!chosen || cost <= chosen_cost) {
                chosen = size;
                chosen_cost = cost;
            }
        } else if (!chosen || (!clamped && !PrefersLargerCluster())) {
            chosen = size;
        }
    }
    if (!chosen) Throw(fits_without_data ? msg::ResizeImpossible : msg::FormatImpossible);
    // The loop leaves block and blocks at the last size tried, so the winner has to be computed
    // again.
    block = chosen;
    ComputeClusters(params, keep);
}

// Finds how many clusters fit in available sectors together with all FAT copies, whose size itself
// depends on the count. With 1000 sectors, 4-sector clusters and a constant FAT need of 4, the
// estimate goes 250, 249, 249; the spare is 1000 - 996 = 4, which just holds the FATs.
uint64_t FATProcessor::FitClusters(uint64_t available) const {
    auto fat_need = [this](uint64_t clusters) {
        return uint64_t{FatSectors(static_cast<uint32_t>(std::min<uint64_t>(clusters, 0xFFFFFFFF)))} *
               fat_count;
    };
    auto ceil_div = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
    uint64_t clusters = available / block;
    // The first estimate ignores the FATs and is too high, so the first pass subtracts too much
    // and the second too little. The count therefore starts at or above the answer and the loop
    // below only has to lower it.
    for (int i = 0; i < 2; ++i) {
        uint64_t need = fat_need(clusters);
        clusters = available > need ? (available - need) / block : 0;
    }
    uint64_t spare = available - clusters * block;
    while (clusters > 0) {
        uint64_t need = fat_need(clusters);
        if (need <= spare) break;
        // Each dropped cluster adds block sectors to the spare, but the FAT need falls as well, so
        // the first figure may overshoot. It is measured again at the lower count: need 20, spare
        // 4 and block 4 give 4 clusters; if that count needs only 12, the drop becomes 2.
        uint64_t drop = std::min(ceil_div(need - spare, block), clusters);
        if (drop > 1) {
            uint64_t smaller = fat_need(clusters - drop);
            drop = smaller > spare ? std::min(ceil_div(smaller - spare, block), clusters) : 1;
        }
        clusters -= drop;
        spare += drop * block;
    }
    return clusters;
}

// Returns how many sectors to insert before the data area, and may lower blocks by one to make
// room. fat_sectors must match blocks on entry, since the shrinkage is measured from it.
uint32_t FATProcessor::DataShiftGrowth(FATProcessor* source, uint32_t limit) {
    const uint64_t end = FirstDataSector() + uint64_t{blocks} * block;
    const uint32_t unused = partition_size > end ? static_cast<uint32_t>(partition_size - end) : 0;
    uint32_t shift = ChooseDataShift(source, limit);
    if (shift <= unused) return shift;
    // Give up one cluster; the FAT copies may shrink with it, which moves the
    // data area back by their difference.
    uint32_t old_fat = fat_sectors;
    --blocks;
    uint64_t shrink = uint64_t{old_fat - FatSectors(blocks)} * fat_count;
    // The result counts from the shrunken layout. With 8-sector clusters, a shift of 5 and FATs 4
    // sectors shorter, (4 + 5) % 8 = 1: the data start moves by -4 + 1 = -3, which is the same
    // phase as +5.
    return static_cast<uint32_t>((shrink + shift) % block);
}

// Picks the shift at which the most clusters of this volume begin on a copy block of the source
// lying whole in place. Without a source on the same drive nothing can stay put, so the answer is
// 0.
uint32_t FATProcessor::ChooseDataShift(FATProcessor* source, uint32_t limit) {
    if (!source || !drive || source->drive != drive) return 0;
    limit = std::min(limit, block - 1);
    const uint32_t b = source->block / source->dest_per_source;
    const uint64_t base = uint64_t{first_data_sector} + start;
    // The smallest shift that brings the data start into step with the source's blocks. With b =
    // 8, a phase of 5 and base 602, (8 + 5 - 2) % 8 = 3, and 605 % 8 is 5.
    const uint32_t s0 = static_cast<uint32_t>((b + source->cluster_phase - base % b) % b);
    // With s0 at 0 the areas are already in step, and the first real alternative is a whole b.
    if ((s0 ? s0 : b) > limit) return 0;
    // ClassifyRange looks up run heads and block numbers that exist only after the inversion.
    source->InvertFat();

    auto at = [&](uint32_t shift, uint32_t index) {
        return source->ClassifyRange(base + shift + uint64_t{index} * block, block);
    };
    uint32_t exact = 0;
    bool any_data = false;
    std::set<uint32_t> remembered;
    const bool more_shifts = uint64_t{s0} + b <= limit;
    // Shifts stay below one cluster, so data seen at index i under s0 can only be met at i or i -
    // 1 under a larger shift. Those indexes are remembered to avoid rescanning the volume, and the
    // scan goes one past the last cluster for the same reason.
    for (uint32_t i = 0; i <= blocks; ++i) {
        uint32_t flags = at(s0, i);
        if (flags & kClassExact) ++exact;
        if (flags & (kClassData | kClassExact)) {
            any_data = true;
            if (more_shifts) {
                remembered.insert(i);
                if (i > 0) remembered.insert(i - 1);
            }
        }
    }
    if (!any_data) return 0;
    uint32_t best = exact ? s0 : 0;
    uint32_t best_count = exact;
    if (more_shifts) {
        for (uint64_t shift = uint64_t{s0} + b; shift <= limit; shift += b) {
            uint32_t count = 0;
            for (uint32_t i : remembered)
                if (at(static_cast<uint32_t>(shift), i) & kClassExact) ++count;
            // Only a strictly higher count replaces the best, so the smaller shift wins a tie.
            if (count > best_count) {
                best = static_cast<uint32_t>(shift);
                best_count = count;
            }
        }
    }
    return best;
}

// Called on the source. At most one of the two ratios exceeds 1: source 64 and destination 8 give
// 8 pieces per cluster, source 8 and destination 32 give runs of 4 clusters.
void FATProcessor::SetCrossRatio(const FATProcessor& dest) {
    const uint32_t small = std::min(block, dest.block);
    const uint32_t large = std::max(block, dest.block);
    if (large % small != 0) Throw(msg::ResizeImpossible);
    if (dest.block < block) {
        dest_per_source = block / dest.block;
        source_per_dest = 1;
        // Pieces are numbered rank * dest_per_source in 32 bits, so the total is tested in 64 bits
        // first.
        if (uint64_t{blocks} * dest_per_source >= 0xFFFFFFFCull) Throw(msg::ResizeImpossible);
    } else {
        dest_per_source = 1;
        source_per_dest = dest.block / block;
    }
}

// Builds the lookup from a used cluster to its copy block, which the FAT's forward links cannot
// give. Later calls return at once, so the ratios must be set before the first one.
void FATProcessor::InvertFat() {
    if (fat_inverted) return;
    // Heads: used clusters no other cluster names as its successor. A bad or
    // invalid cluster belongs to no chain.
    block_heads.Resize(used_count);
    block_heads.SetRange(0, used_count, true);
    for (uint32_t r = 0; r < used_count; ++r) {
        int32_t v = FatValue(r);
        if (v == kEndOfChain) continue;
        uint32_t cleared = v >= 0 ? static_cast<uint32_t>(v) : r;
        // A bit cleared twice means two links lead to one cluster, or a link leads to a bad one;
        // neither can be cut into blocks.
        if (!block_heads.Test(cleared)) Throw(msg::FatUnableToInvert);
        block_heads.Clear(cleared);
    }
    auto is_directory = [this](uint32_t r) { return dir_clusters.count() > r && dir_clusters.Test(r); };
    // The bound on k ends the walk even if the links form a loop.
    auto walk = [this](uint32_t head, auto&& visit) {
        uint32_t k = 0;
        for (int32_t r = static_cast<int32_t>(head); r >= 0 && k < used_count;
             r = FatValue(static_cast<uint32_t>(r)))
            visit(static_cast<uint32_t>(r), k++);
    };
    // The chain heads are listed before run heads are added to the same bitmap; otherwise members
    // in mid-chain would be walked as chains of their own.
    std::vector<uint32_t> heads;
    for (uint32_t r = 0; r < used_count; ++r)
        if (block_heads.Test(r)) heads.push_back(r);

    if (source_per_dest > 1) {
        // Every chain is cut into runs of source_per_dest members.
        const uint32_t n = source_per_dest;
        for (uint32_t h : heads)
            walk(h, [&](uint32_t r, uint32_t k) {
                // With n = 4 a chain of 10 members gets heads at 0, 4 and 8, so its runs hold 4, 4
                // and 2 clusters.
                if (k % n == 0) block_heads.Set(r);
            });
        block_index = std::make_unique<RankIndex>(block_heads);
        // Numbers are stored with 3 added, and readers take it off again. The highest, total - 1,
        // is stored as total + 2.
        block_map.Resize(used_count, block_index->total() + 2);
        // A cluster belongs to the run its chain last started, wherever the
        // run's head lies: a chain may go down or jump over other chains.
        for (uint32_t h : heads) {
            const bool dir = is_directory(h);
            uint32_t number = block_index->rank(h);
            walk(h, [&](uint32_t r, uint32_t k) {
                // A directory keeps the number of its first cluster along the whole chain, so it
                // is handled as one block however long it is.
                if (!dir && k % n == 0) number = block_index->rank(r);
                block_map.Set(r, number + 3);
            });
        }
    } else {
        // Blocks are pieces of clusters; only directories need a number,
        // their first cluster's position among the directory clusters.
        block_index = std::make_unique<RankIndex>(dir_clusters);
        // Indexed by rank among directory clusters here, not by rank among used clusters as in the
        // other branch; BlockInfo follows the same split.
        block_map.Resize(block_index->total(), block_index->total() + 2);
        for (uint32_t h : heads) {
            if (!is_directory(h)) continue;
            const uint32_t number = block_index->rank(h);
            walk(h, [&](uint32_t r, uint32_t) {
                if (is_directory(r)) block_map.Set(block_index->rank(r), number + 3);
            });
        }
        block_heads.Resize(0);
    }
    fat_inverted = true;
}

// sector_use holds the live sectors minus 1, so a stored 0 means one sector. Directories and
// clusters without an entry count in full.
uint32_t FATProcessor::DataSectors(uint32_t rank) const {
    if (dir_clusters.count() > rank && dir_clusters.Test(rank)) return block;
    if (block == 1) return 1;
    return sector_use.count() > rank ? sector_use.Get(rank) + 1 : block;
}

// The root's length comes from its entry count, 16 to a sector: 17 entries take 2. Other
// directories keep theirs spread over their chain; with 8-sector clusters the digits 5 and 1 give
// 5 + 1 * 8 + 1 = 14 sectors.
uint64_t FATProcessor::DirectorySectors(uint32_t first_rank) const {
    if (root >= 0 && first_rank == root_rank) return (uint64_t{root_entries_used} + 15) / 16;
    // Live sectors minus 1, as digits in base cluster size along the chain.
    uint64_t value = 0, weight = 1;
    uint32_t k = 0;
    for (int32_t r = static_cast<int32_t>(first_rank); r >= 0 && k < used_count;
         r = FatValue(static_cast<uint32_t>(r)), ++k) {
        auto rank = static_cast<uint32_t>(r);
        if (block == 1) {
            // One-sector clusters have no room for a digit, so the marked clusters are simply
            // counted.
            value += full_dir_clusters.count() > rank && full_dir_clusters.Test(rank);
        } else {
            value += uint64_t{sector_use.Get(rank)} * weight;
            weight *= block;
        }
    }
    return value + 1;
}

// Describes the block a cluster belongs to: a directory's whole chain, a single cluster that is
// cut into pieces, or a run of up to source_per_dest clusters. InvertFat must have run, as the
// first and last cases read block_map.
FATProcessor::BlockFacts FATProcessor::BlockInfo(uint32_t rank) const {
    const bool dir = dir_clusters.count() > rank && dir_clusters.Test(rank);
    BlockFacts f{rank, 1, 0, false};
    if (dir) {
        f.first = source_per_dest > 1 ? block_index->select(block_map.Get(rank) - 3)
                                      : block_index->select(block_map.Get(block_index->rank(rank)) - 3);
        f.clusters = 0;
        for (int32_t r = static_cast<int32_t>(f.first); r >= 0 && f.clusters < used_count;
             r = FatValue(static_cast<uint32_t>(r)))
            ++f.clusters;
        f.data_sectors = DirectorySectors(f.first);
        return f;
    }
    if (source_per_dest == 1) {
        f.data_sectors = DataSectors(rank);
        f.file_piece = true;
        return f;
    }
    f.first = block_index->select(block_map.Get(rank) - 3);
    f.clusters = 0;
    int32_t r = static_cast<int32_t>(f.first);
    for (uint32_t k = 0; k < source_per_dest && r >= 0; ++k) {
        ++f.clusters;
        f.data_sectors += DataSectors(static_cast<uint32_t>(r));
        r = FatValue(static_cast<uint32_t>(r));
    }
    return f;
}

int64_t FATProcessor::GetFirstBlockIndex(uint32_t piece_or_rank) const {
    if (source_per_dest == 1) return piece_or_rank;
    if (!block_heads.Test(piece_or_rank)) Throw(msg::FatNonFirstBlock);
    return block_index->rank(piece_or_rank);
}

// Gives the first piece of the cluster, so rank 5 with 8 pieces each yields 40, or else the number
// of the run that holds it.
uint32_t FATProcessor::FirstBlockOf(uint32_t rank) const {
    if (source_per_dest == 1) return rank * dest_per_source;
    return block_map.Get(rank) - 3;
}

int64_t FATProcessor::GetNextBlock(int64_t block_number) const {
    if (source_per_dest == 1) {
        const auto piece = static_cast<uint64_t>(block_number);
        const auto rank = static_cast<uint32_t>(piece / dest_per_source);
        // With 8 pieces per cluster, 46 leads to 47, while 47 is the last of cluster 5 and goes on
        // to the first piece of its successor.
        if (piece % dest_per_source + 1 < dest_per_source) return block_number + 1;
        int32_t v = FatValue(rank);
        if (v == kEndOfChain) return -1;
        if (v < 0) Throw(msg::FatNoNextBlock1);
        return int64_t{v} * dest_per_source;
    }
    uint32_t head = block_index->select(static_cast<uint32_t>(block_number));
    if (head == RankIndex::kNone || !block_heads.Test(head)) Throw(msg::FatNextOfNonFirst);
    int32_t r = static_cast<int32_t>(head);
    // Taking source_per_dest links from a run's head lands on the next head. A chain that ends
    // sooner has no further block, which is reported as -1.
    for (uint32_t k = 0; k < source_per_dest; ++k) {
        int32_t v = FatValue(static_cast<uint32_t>(r));
        if (v == kEndOfChain) return -1;
        if (v < 0) Throw(msg::FatNoNextBlock1);
        r = v;
    }
    if (!block_heads.Test(static_cast<uint32_t>(r))) Throw(msg::FatNoNextBlock2);
    return block_index->rank(static_cast<uint32_t>(r));
}

// Takes absolute sectors and gathers the flags of every cluster the range touches, so several can
// be set at once. A range wholly outside the data area yields 0.
uint32_t FATProcessor::ClassifyRange(uint64_t abs_start, uint64_t count) const {
    const uint64_t data_begin = uint64_t{start} + first_data_sector;
    const uint64_t data_end = data_begin + uint64_t{blocks} * block;
    uint64_t s = abs_start, e = abs_start + count;
    if (count == 0 || e <= data_begin || s >= data_end) return 0;
    const bool cut = s < data_begin;
    s = std::max(s, data_begin);
    e = std::min(e, data_end);
    const auto first = static_cast<uint32_t>((s - data_begin) / block);
    const auto last = static_cast<uint32_t>((e - 1 - data_begin) / block);

    // PrepareDestination zeroes used_count, and without an index only the bitmap can answer: one
    // free cluster makes the whole range free.
    if (used_count == 0) {
        // A destination being built: only what is marked used.
        for (uint32_t i = first; i <= last; ++i)
            if (!used.Test(i)) return kClassFree;
        return kClassData;
    }

    uint32_t flags = 0;
    for (uint32_t i = first; i <= last; ++i) {
        if (!used.Test(i)) {
            flags |= kClassFree;
            continue;
        }
        const uint32_t r = used_index->rank(i);
        const int32_t v = FatValue(r);
        if (v == kBad) {
            flags |= kClassBad;
            continue;
        }
        if (v == kInvalid) {
            flags |= kClassFree;
            continue;
        }
        const uint64_t cs = data_begin + uint64_t{i} * block;
        const uint64_t data = DataSectors(r);
        // Only live sectors count as data; a range that touches nothing but a cluster's unused
        // tail gets no flag from it.
        const uint64_t lo = std::max(s, cs), hi = std::min(e, cs + data);
        if (lo < hi) {
            flags |= kClassData;
            if (copying) {
                const Bitmap& read = classify_read_done_ ? read_done : visited;
                if (source_per_dest > 1) {
                    uint32_t number = block_map.Get(r) - 3;
                    if (!read.Test(number)) flags |= kClassUnread;
                } else {
                    const uint32_t piece = block / dest_per_source;
                    // Visits the pieces that overlap the live part: 8-sector pieces and offsets 20
                    // to 40 give pieces 2, 3 and 4.
                    for (uint64_t k = (lo - cs) / piece; k * piece + cs < hi; ++k)
                        if (!read.Test(r * dest_per_source + static_cast<uint32_t>(k))) flags |= kClassUnread;
                }
            }
        }
        // Only the cluster in which the range begins can make it exact, and directories are
        // excluded because their chain forms one block.
        if (cut || cs > s || (dir_clusters.count() > r && dir_clusters.Test(r))) continue;
        // The range starts inside this cluster: an exact block start?
        if (source_per_dest == 1) {
            const uint32_t piece = block / dest_per_source;
            const uint64_t offset = s - cs;
            if (offset % piece != 0 || offset >= data) continue;
            // A file's last piece may be short: with 13 live sectors the piece at offset 8 needs
            // only 5 of them inside the range.
            const uint64_t piece_data = std::min<uint64_t>(data - offset, piece);
            if (s + piece_data <= e) flags |= kClassExact;
        } else if (cs == s && block_heads.count() > r && block_heads.Test(r)) {
            // A run of chain members that follow each other on disk, each
            // full but the last, inside the range.
            uint64_t end = cs;
            int32_t at = static_cast<int32_t>(r);
            uint32_t index = i;
            bool contiguous = true;
            for (uint32_t k = 0; k < source_per_dest && at >= 0; ++k) {
                // Ranks follow disk order, not chain order, so each member's real cluster index is
                // compared with the one expected next.
                if (used_index->select(static_cast<uint32_t>(at)) != index) {
                    contiguous = false;
                    break;
                }
                uint32_t d = DataSectors(static_cast<uint32_t>(at));
                end = data_begin + uint64_t{index} * block + d;
                int32_t next = FatValue(static_cast<uint32_t>(at));
                if (k + 1 < source_per_dest && next >= 0 && d != block) {
                    contiguous = false;
                    break;
                }
                at = next;
                ++index;
            }
            if (contiguous && end <= e) flags |= kClassExact;
        }
    }
    return flags;
}

// Resets this volume to an empty destination. The index goes with the old bitmap, and the zero
// count switches ClassifyRange to its bitmap-only answer. The boot template must fit in the
// reserved sectors, because it is copied over the start of a buffer of just that size.
void FATProcessor::PrepareDestination() {
    used.Resize(blocks);
    used_index.reset();
    used_count = 0;
    system_area.assign(size_t{reserved_sectors} * 512, 0);
    const fat::BootTemplate& loader = fat::LoaderTemplate();
    std::copy(loader.begin(), loader.end(), system_area.begin());
}

}  // namespace resizer
