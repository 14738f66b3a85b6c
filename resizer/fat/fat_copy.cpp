// Copying a checked FAT volume into a planned one: moving, resizing,
// re-clustering and converting are all this one pass. Blocks of source data
// are handed out in source order, given destination clusters first-fit, read,
// rewritten where they are directories, and written; on the same drive no
// source sector is overwritten before it has been read, and blocks that
// already lie where the new layout wants them are not touched.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"
#include "resizer/fat/fs_fat16.h"

namespace resizer {

namespace {

// Stands for "no cluster": a search that found nothing, a group that owns no cluster, or a source
// cursor that has run past the last used cluster.
constexpr uint32_t kNotPlaced = 0xFFFFFFFF;

// Rounds up, so 5 sectors in pieces of 2 give 3. Zero gives 0, and callers that need at least one
// group apply their own minimum; the divisor must not be zero.
uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

// One destination cluster's worth of source data, as handed out.
struct FATProcessor::CopyGroup {
    enum Kind : uint8_t {
        kBlock,      // a block (or piece) number of the source
        kFixedRoot,  // a slot of a root going by position: a FAT12/16 root area, a FAT32 root chain
        kRootEntry,  // a block of a FAT32 source's root going into a fixed root area
    };
    Kind kind;
    // For kBlock groups this indexes CopyState::block_map; for root slots on a FAT32 destination
    // it indexes root_map. The two numberings must not be mixed.
    int64_t key;         // block number, or the slot's position in its unit
    // Also stays -1 for the head of a FAT12/16 root area, which is how ReadBlocks tells that area
    // from a directory chain.
    int32_t unit = -1;   // head of a directory unit: its first cluster rank
    uint32_t count = 1;  // head of a unit: groups of the unit
    bool head = false;   // first group of a directory or root unit
};

// State of a copy between the two passes and inside each.
struct FATProcessor::CopyState {
    FATProcessor* dest = nullptr;
    bool same_drive = false;
    // Set when fewer destination clusters are clear of source data than the copy needs. Only then
    // does the cluster search wrap round instead of throwing at the end of the volume.
    bool ordered = false;
    // The first pass only chooses clusters, the second moves data. Directories need the split:
    // their entries carry the new first clusters of files that may be placed after them.
    bool copying_pass = false;
    // Values below 3 mean that the block has no cluster; cluster 0 is stored as 3.
    PackedArray block_map;           // source block -> destination cluster + 3
    std::vector<uint32_t> root_map;  // FAT32 destination: clusters of a fixed root's unit
    std::vector<CopyGroup> list;     // handed out, not yet placed or written
    // Slot i holds the data of list[i], so groups may leave the list only if the buffer is shifted
    // by the same amount.
    std::vector<uint8_t> buffer;     // copying pass: the data of `list`
    std::vector<uint8_t> read_mark;  // copying pass: groups of `list` already read
    uint32_t capacity = 0;           // groups the buffer holds
    // A rank among the source's used clusters, whereas dest_cursor is a plain cluster index of the
    // destination.
    uint32_t source_cursor = 0;
    uint32_t dest_cursor = 0;
    bool wrapped = false;
    std::vector<uint8_t> chain;  // a directory's whole chain while it is converted
};

// Runs on the source before each pass and sets up its marks for that pass. A block number is a
// merged block when several source clusters make one destination cluster, otherwise rank *
// dest_per_source + piece.
void FATProcessor::StartCoping(FATProcessor* dest) {
    const uint64_t units =
        source_per_dest > 1 ? uint64_t{block_index->total()} : uint64_t{used_count} * dest_per_source;
    visited.Resize(static_cast<uint32_t>(units));
    read_done.Resize(static_cast<uint32_t>(units));
    copying = 1;
    root_emitted = 0;
    // Without a destination, or with clusters that are not split, GetBlocks does not consult
    // partial_blocks, so it stays empty.
    if (!dest || dest_per_source == 1) {
        partial_blocks.Resize(0);
        return;
    }
    if (dest->drive != drive) Throw(msg::FatInvalidDestDrive);
    // Pieces of file data whose sectors lie over a destination cluster that
    // is still free: the first sweep hands out only these.
    partial_blocks.Resize(static_cast<uint32_t>(units));
    const uint32_t piece = block / dest_per_source;
    for (uint32_t r = 0; r < used_count; ++r) {
        // Values below -1 are neither a link nor an end of chain, so there is no file data to
        // move. Directories are left out because GetBlocks hands them out whole.
        if (FatValue(r) < -1 || (dir_clusters.count() > r && dir_clusters.Test(r))) continue;
        const uint64_t cs = uint64_t{start} + first_data_sector + uint64_t{used_index->select(r)} * block;
        // Only pieces that hold data count: with 8-sector clusters split in 4, a piece is 2
        // sectors, and a cluster with 5 data sectors has 3 pieces.
        const uint32_t pieces = static_cast<uint32_t>(CeilDiv(DataSectors(r), piece));
        for (uint32_t k = 0; k < pieces; ++k)
            if (dest->ClassifyRange(cs + uint64_t{k} * piece, piece) & kClassFree)
                partial_blocks.Set(r * dest_per_source + k);
    }
}

// Despite the name this tells whether the block was handed out. Whether its bytes are in memory is
// kept apart in read_done.
bool FATProcessor::BlockRead(int64_t number) const { return visited.Test(static_cast<uint32_t>(number)); }

void FATProcessor::MarkRead(int64_t number) { visited.Set(static_cast<uint32_t>(number)); }

// Runs on the source and appends groups until the list is full or the cursor reaches the end.
// Returns how many were added, or -3 when a unit would not fit even into an empty list. A non-null
// dest restricts split file clusters to the pieces in partial_blocks and holds back a FAT12/16
// root area.
int32_t FATProcessor::GetBlocks(FATProcessor* dest, std::vector<CopyGroup>& list, uint32_t capacity,
                                uint32_t& cursor, const FATProcessor& destination) {
    const uint32_t d = destination.block;
    uint32_t added = 0;
    auto room = [&]() { return capacity > list.size() ? capacity - static_cast<uint32_t>(list.size()) : 0u; };

    if (GetKind() == kKindFAT16 && !dest && !root_emitted) {
        const uint32_t n = std::max(RootUnits(d), 1u);
        // With groups still waiting, 0 asks the caller to drain the list and call again; with none
        // waiting, a retry could not help.
        if (n > room()) return list.empty() ? -3 : 0;
        for (uint32_t j = 0; j < n; ++j)
            list.push_back({CopyGroup::kFixedRoot, j, -1, j == 0 ? n : 1, j == 0});
        root_emitted = 1;
        added += n;
    }

    for (; cursor < used_count; ++cursor) {
        const uint32_t r = cursor;
        if (FatValue(r) < -1) continue;
        const bool dir = dir_clusters.count() > r && dir_clusters.Test(r);
        // When clusters are merged, files also go through here, since one group then gathers
        // several clusters of a chain.
        if (dir || source_per_dest > 1) {
            const BlockFacts f = BlockInfo(r);
            const int64_t first_block = FirstBlockOf(f.first);
            // This block_map is the source's own: it gives the block number of a cluster plus 3,
            // not a destination cluster as the one in CopyState does.
            if (BlockRead(source_per_dest > 1 ? static_cast<int64_t>(block_map.Get(r) - 3)
                                              : int64_t{r} * dest_per_source))
                continue;
            // Even a unit without data sectors takes one group. A directory with 10 data sectors
            // going to 4-sector clusters takes 3.
            const uint32_t n = static_cast<uint32_t>(std::max<uint64_t>(CeilDiv(f.data_sectors, d), 1));
            if (n > room()) {
                if (list.empty() && added == 0) return -3;
                // The cursor stays on this cluster, so the next call starts with the same unit
                // once there is room.
                break;
            }
            if (!dir) {
                list.push_back({CopyGroup::kBlock, first_block, -1, 1, false});
                MarkRead(first_block);
                ++added;
                continue;
            }
            // A directory is handed out whole: its groups are the first n
            // blocks of its chain; every block of the chain counts as read.
            // The root goes by position: into a fixed root area, or onto a
            // chain of its own, which may grow by the label's entry.
            const bool is_root = root >= 0 && f.first == root_rank;
            const CopyGroup::Kind kind = !is_root                              ? CopyGroup::kBlock
                                         : destination.GetKind() == kKindFAT16 ? CopyGroup::kRootEntry
                                                                               : CopyGroup::kFixedRoot;
            uint32_t j = 0;
            for (int64_t b = first_block; b >= 0; b = GetNextBlock(b), ++j) {
                if (j < n)
                    list.push_back({kind, is_root ? j : b, j == 0 ? static_cast<int32_t>(f.first) : -1,
                                    j == 0 ? n : 1, j == 0});
                // Blocks past the first n are marked too, or the cursor would meet them later and
                // hand the directory out again. They get no cluster, and BuildDestinationFat ends
                // the new chain before them.
                MarkRead(b);
            }
            // Only the root may need more slots than its chain has blocks; the extra ones have no
            // source block behind them.
            for (; j < n; ++j) {
                if (!is_root) Throw(msg::FatNoSpaceToRead);
                list.push_back({kind, j, -1, 1, false});
            }
            added += n;
            continue;
        }
        // File cluster in pieces of destination size (or whole when equal).
        const uint32_t pieces_with_data = static_cast<uint32_t>(CeilDiv(DataSectors(r), d));
        bool stopped = false;
        for (uint32_t k = 0; k < dest_per_source; ++k) {
            const int64_t piece = int64_t{r} * dest_per_source + k;
            if (BlockRead(piece)) continue;
            // Pieces past the end of the data are marked without being handed out, so the unused
            // tail of a cluster takes no space: with 3 data sectors and 2-sector pieces, pieces 2
            // and 3 of 4 are dropped.
            if (k >= pieces_with_data) {
                MarkRead(piece);
                continue;
            }
            // A piece skipped here stays unmarked, and the second sweep, which passes no dest,
            // picks it up.
            if (dest && dest_per_source > 1 && !partial_blocks.Test(static_cast<uint32_t>(piece))) continue;
            if (room() == 0) {
                // The cursor must not advance past a cluster that is partly handed out; the next
                // call skips its marked pieces and goes on with the rest.
                stopped = true;
                break;
            }
            list.push_back({CopyGroup::kBlock, piece, -1, 1, false});
            MarkRead(piece);
            ++added;
        }
        if (stopped) break;
    }
    return static_cast<int32_t>(added);
}

// Gives the number of the source block that begins exactly at this drive sector, or -3 if none
// does. With 8-sector clusters in 2-sector pieces, offset 20 is cluster 2, piece 2; if that
// cluster has rank 2, the result is 2 * 4 + 2 = 10.
int64_t FATProcessor::ExactBlockAt(uint64_t abs_sector) const {
    const uint64_t data_begin = uint64_t{start} + first_data_sector;
    if (abs_sector < data_begin) return -3;
    const uint64_t offset = abs_sector - data_begin;
    const auto index = static_cast<uint32_t>(offset / block);
    if (index >= blocks || !used.Test(index)) return -3;
    const uint32_t r = used_index->rank(index);
    if (source_per_dest > 1) {
        if (offset % block || !block_heads.Test(r)) return -3;
        return block_index->rank(r);
    }
    const uint32_t piece = block / dest_per_source;
    if (offset % piece) return -3;
    return int64_t{r} * dest_per_source + (offset % block) / piece;
}

// Translates the drive sector of a boot sector copy to its place after the copy. The result is 0
// when it lies outside a used cluster, does not start a block, or its block got no cluster, so the
// block map must be complete before this is called.
uint32_t FATProcessor::MapBootCopy(uint32_t sector, const CopyState& state) const {
    const FATProcessor& dest = *state.dest;
    if (sector == 0) return 0;
    if (sector == start) return dest.start;
    const uint64_t data_begin = uint64_t{start} + first_data_sector;
    if (sector < data_begin) return 0;
    const uint64_t offset = sector - data_begin;
    if (offset % block) return 0;
    const auto index = static_cast<uint32_t>(offset / block);
    if (index >= blocks || !used.Test(index)) return 0;
    const uint32_t r = used_index->rank(index);
    int64_t number;
    if (source_per_dest > 1) {
        if (!block_heads.Test(r)) return 0;
        number = block_index->rank(r);
    } else {
        number = int64_t{r} * dest_per_source;
    }
    if (number >= state.block_map.count()) return 0;
    const uint32_t placed = state.block_map.Get(static_cast<uint32_t>(number));
    if (placed < 3) return 0;
    return static_cast<uint32_t>(dest.start + dest.first_data_sector + uint64_t{placed - 3} * dest.block);
}

// First fit from dest_cursor, which moves past each cluster it has looked at, so a search does not
// go back until it wraps. An ordered copy wraps once per sweep to pick up clusters freed since;
// after that kNotPlaced tells the caller to keep the group.
uint32_t FATProcessor::FindDestinationCluster(FATProcessor& source, CopyState& state) {
    const uint64_t base = uint64_t{start} + first_data_sector;
    // Ordered copies stop searching past the first source cluster not yet
    // handed out: beyond it every cluster may still cover unread data.
    uint64_t stop = uint64_t{source.start} + source.fs_size;
    if (const uint32_t next = source.CursorCluster(state.source_cursor); next != kNotPlaced)
        stop = uint64_t{source.start} + source.first_data_sector + uint64_t{next} * source.block;
    for (;;) {
        while (state.dest_cursor < blocks) {
            const uint32_t c = state.dest_cursor;
            const uint64_t at = base + uint64_t{c} * block;
            // Returns without moving the cursor, so a later call can go on from here once the
            // source cursor has advanced and the limit with it.
            if (state.ordered && state.wrapped && at > stop) return kNotPlaced;
            // On the same drive an unused cluster is not enough: it must not lie over source data
            // that is still to be read.
            if (!used.Test(c) && (!state.same_drive || !(source.ClassifyRange(at, block) & kClassUnread))) {
                ++state.dest_cursor;
                return c;
            }
            ++state.dest_cursor;
        }
        if (!state.ordered) Throw(msg::FatNotEnoughDestBlocks);
        if (state.wrapped) return kNotPlaced;
        state.wrapped = true;
        state.dest_cursor = 0;
    }
}

uint32_t FATProcessor::CursorCluster(uint32_t cursor) const {
    if (cursor >= used_count) return kNotPlaced;
    return used_index->select(cursor);
}

// Fills the buffer slots of the groups from `from` on. Earlier slots already hold data left
// waiting by WriteReady and must not be read again, as the head of a partly written directory may
// be gone from the list.
void FATProcessor::ReadBlocks(CopyState& state, size_t from) {
    FATProcessor& dest = *state.dest;
    const size_t group_bytes = size_t{dest.block} * 512;
    const uint32_t d = dest.block;
    auto slot = [&](size_t i) { return state.buffer.data() + i * group_bytes; };
    for (size_t i = from; i < state.list.size();) {
        const CopyGroup& g = state.list[i];
        if (g.head) {
            // A directory or root unit: converted as a whole into its groups.
            const uint32_t n = g.count;
            // A 512-byte sector holds 16 directory entries of 32 bytes, so 3 groups of 4 sectors
            // offer 192.
            const uint32_t entries = n * d * 16;
            if (g.kind == CopyGroup::kFixedRoot && g.unit < 0) {
                ReadRootArea(slot(i), entries, &state.block_map);
            } else {
                const uint32_t first = static_cast<uint32_t>(g.unit);
                const uint32_t length = ReadChainInto(first, state.chain);
                // The whole chain is in memory now, including blocks beyond the groups handed out,
                // so all its clusters may be released for writing.
                for (int64_t b = FirstBlockOf(first); b >= 0; b = GetNextBlock(b))
                    read_done.Set(static_cast<uint32_t>(b));
                ConvertDirectory(state.chain.data(), length * block * 16, slot(i), entries, &state.block_map,
                                 root >= 0 && first == root_rank);
            }
            i += n;
            continue;
        }
        if (g.kind == CopyGroup::kBlock && g.key >= 0) read_done.Set(static_cast<uint32_t>(g.key));
        if (g.key < 0) {
            std::memset(slot(i), 0, group_bytes);
            ++i;
            continue;
        }
        // File data: runs of groups that follow each other on disk are one read.
        size_t run = 1;
        // Sector counted from the volume's start. With 8-sector clusters in 2-sector pieces, key
        // 10 is rank 2, piece 2; if that rank is cluster 5, the piece lies 5 * 8 + 2 * 2 = 44
        // sectors into the data area.
        auto sector_of = [&](const CopyGroup& x) -> uint64_t {
            if (source_per_dest > 1) {
                const uint32_t head = block_index->select(static_cast<uint32_t>(x.key));
                return first_data_sector + uint64_t{used_index->select(head)} * block;
            }
            const auto r = static_cast<uint32_t>(x.key / dest_per_source);
            const auto k = static_cast<uint32_t>(x.key % dest_per_source);
            return first_data_sector + uint64_t{used_index->select(r)} * block + uint64_t{k} * d;
        };
        if (source_per_dest > 1) {
            ReadFileBlock(static_cast<int64_t>(g.key), slot(i));
            ++i;
            continue;
        }
        const uint64_t first = sector_of(g);
        while (i + run < state.list.size()) {
            const CopyGroup& n = state.list[i + run];
            // A head ends the run because directory data has to pass through ConvertDirectory, not
            // straight into its slot.
            if (n.kind != CopyGroup::kBlock || n.head || n.key < 0 || sector_of(n) != first + run * d) break;
            read_done.Set(static_cast<uint32_t>(n.key));
            ++run;
        }
        ReadSectors(static_cast<uint32_t>(first), static_cast<uint32_t>(run * d), slot(i));
        i += run;
    }
}

// For clusters 10, 11 and 15 with source_per_dest 4, this reads two clusters at 10, one at 15, and
// zeroes the fourth.
void FATProcessor::ReadFileBlock(int64_t number, uint8_t* into) {
    // source_per_dest members of the chain, consecutive ones in one request.
    const size_t cluster_bytes = size_t{block} * 512;
    int32_t r = static_cast<int32_t>(block_index->select(static_cast<uint32_t>(number)));
    uint32_t k = 0;
    while (k < source_per_dest && r >= 0) {
        const uint32_t index = used_index->select(static_cast<uint32_t>(r));
        uint32_t run = 1;
        int32_t next = FatValue(static_cast<uint32_t>(r));
        // The run is cut at the block's end even if the chain goes on contiguously; reading
        // further would overrun the group's slot.
        while (k + run < source_per_dest && next >= 0 &&
               used_index->select(static_cast<uint32_t>(next)) == index + run) {
            next = FatValue(static_cast<uint32_t>(next));
            ++run;
        }
        ReadSectors(first_data_sector + index * block, run * block, into + k * cluster_bytes);
        k += run;
        r = next;
    }
    std::memset(into + k * cluster_bytes, 0, (source_per_dest - k) * cluster_bytes);
}

// Reads a whole chain into `out`, resized to fit, and returns its length in clusters.
uint32_t FATProcessor::ReadChainInto(uint32_t first_rank, std::vector<uint8_t>& out) {
    uint32_t length = 0;
    for (int32_t r = static_cast<int32_t>(first_rank); r >= 0; r = FatValue(static_cast<uint32_t>(r))) {
        // A chain longer than the number of used clusters must loop. Checking here also guarantees
        // that the reading walk below ends.
        if (++length > used_count) Throw(msg::FatInvalidDirectoryChain);
    }
    const size_t cluster_bytes = size_t{block} * 512;
    out.resize(length * cluster_bytes);
    uint32_t at = 0;
    int32_t r = static_cast<int32_t>(first_rank);
    while (r >= 0) {
        const uint32_t index = used_index->select(static_cast<uint32_t>(r));
        uint32_t run = 1;
        int32_t next = FatValue(static_cast<uint32_t>(r));
        while (next >= 0 && used_index->select(static_cast<uint32_t>(next)) == index + run) {
            next = FatValue(static_cast<uint32_t>(next));
            ++run;
        }
        ReadSectors(first_data_sector + index * block, run * block, out.data() + at * cluster_bytes);
        at += run;
        r = next;
    }
    return length;
}

uint32_t FATProcessor::DestinationOf(const CopyGroup& g, const CopyState& state) const {
    // On the destination, the cluster a group was given.
    if (g.kind == CopyGroup::kFixedRoot) {
        if (GetKind() == kKindFAT16) return kNotPlaced;
        return g.key < static_cast<int64_t>(state.root_map.size())
                   ? state.root_map[static_cast<size_t>(g.key)]
                   : kNotPlaced;
    }
    if (g.kind == CopyGroup::kRootEntry || g.key < 0) return kNotPlaced;
    const uint32_t placed = state.block_map.Get(static_cast<uint32_t>(g.key));
    return placed >= 3 ? placed - 3 : kNotPlaced;
}

// Expects the data of clusters[0], clusters[1] and so on back to back, and joins neighbouring
// clusters into one request.
void FATProcessor::WriteBlocks(const uint8_t* data, const std::vector<uint32_t>& clusters) {
    const size_t group_bytes = size_t{block} * 512;
    for (size_t i = 0; i < clusters.size();) {
        size_t run = 1;
        while (i + run < clusters.size() && clusters[i + run] == clusters[i] + run) ++run;
        WriteSectors(first_data_sector + clusters[i] * block, static_cast<uint32_t>(run * block),
                     data + i * group_bytes);
        i += run;
    }
}

// Gives group i its destination cluster. False means only that none is available now; groups that
// need no cluster count as placed.
bool FATProcessor::PlaceGroup(FATProcessor& source, CopyState& state, size_t i) {
    CopyGroup& g = state.list[i];
    if (GetKind() == kKindFAT16 && (g.kind == CopyGroup::kFixedRoot || g.kind == CopyGroup::kRootEntry))
        return true;  // the fixed root area, written with the system area
    if (g.kind == CopyGroup::kRootEntry) Throw(msg::FatUnexpectedFreeBlock);
    if (g.kind == CopyGroup::kBlock && g.key < 0) return true;  // a slot without data
    const uint32_t c = FindDestinationCluster(source, state);
    if (c == kNotPlaced) return false;
    used.Set(c);
    if (g.kind == CopyGroup::kFixedRoot) {
        if (g.key == 0) {
            if (!state.root_map.empty()) Throw(msg::FatTooManyRootBlocks);
            root = static_cast<int32_t>(c);
        } else if (state.root_map.empty()) {
            Throw(msg::FatUnexpectedFreeBlock);
        }
        // Slots are appended in the order they come, so slot k ends up at index k only because the
        // list keeps its order and placing stops at the first failure.
        state.root_map.push_back(c);
        return true;
    }
    state.block_map.Set(static_cast<uint32_t>(g.key), c + 3);
    return true;
}

// In the copying pass a chosen cluster may still cover source data that is not yet read; such a
// write has to wait.
bool FATProcessor::WriteSafe(const FATProcessor& source, const CopyState& state, uint32_t c) const {
    if (!state.same_drive || c == kNotPlaced) return true;
    const uint64_t at = uint64_t{start} + first_data_sector + uint64_t{c} * block;
    return !(source.ClassifyRange(at, block) & kClassUnread);
}

// Runs the same hand-out loop twice, first to fill block_map and root_map, then to read, convert
// and write. Each pass has two sweeps: in an ordered copy the first takes split clusters only by
// the pieces in partial_blocks, and the second takes what is left. In an unordered copy the first
// sweep already hands out everything.
void FATProcessor::PlaceAndCopyBlocks(FATProcessor& source, CopyState& state) {
    const size_t group_bytes = size_t{block} * 512;
    // At least 64 groups, however small the configured buffer is, so that moderately large
    // directories still fit as one unit.
    state.capacity = std::max<uint32_t>(GetCopyBufferSize() / static_cast<uint32_t>(group_bytes), 64);

    for (int pass = 0; pass < 2; ++pass) {
        state.copying_pass = pass == 1;
        if (state.copying_pass) {
            if (GetKind() == kKindFAT32 && root < 0) Throw(msg::FatNoRootBlock);
            source.StartCoping(state.ordered ? this : nullptr);
            source.classify_read_done_ = true;
            state.buffer.resize(size_t{state.capacity} * group_bytes);
        }
        // Blocks that stay where they are.
        for (uint32_t c = 0; c < blocks; ++c) {
            // Done in both passes, since StartCoping sets up the marks anew. Marked as handed out
            // and read, these blocks are skipped by GetBlocks.
            if (!exact_.empty() && exact_[c]) {
                const int64_t b =
                    source.ExactBlockAt(uint64_t{start} + first_data_sector + uint64_t{c} * block);
                if (b < 0) Throw(msg::FatExactBlockFree);
                source.MarkRead(b);
                source.read_done.Set(static_cast<uint32_t>(b));
                if (!state.copying_pass) state.block_map.Set(static_cast<uint32_t>(b), c + 3);
            }
        }
        state.list.clear();
        for (int sweep = 0; sweep < 2; ++sweep) {
            const bool with_dest = state.ordered && sweep == 0;
            state.source_cursor = 0;
            state.dest_cursor = 0;
            state.wrapped = false;
            for (;;) {
                const size_t before = state.list.size();
                const int32_t got = source.GetBlocks(with_dest ? this : nullptr, state.list, state.capacity,
                                                     state.source_cursor, *this);
                if (got == -3) Throw(state.copying_pass ? msg::FatSecondPass : msg::NotEnoughMemory);
                // A FAT12/16 root area not yet handed out keeps the source unfinished, except in
                // the sweep that holds it back on purpose.
                const bool exhausted = state.source_cursor >= source.used_count &&
                                       (source.GetKind() != kKindFAT16 || source.root_emitted || with_dest);
                if (state.list.empty()) break;
                size_t done = 0;
                if (!state.copying_pass) {
                    while (done < state.list.size() && PlaceGroup(source, state, done)) ++done;
                    // Groups without a cluster move to the front and are tried again before newer
                    // ones, which keeps source order.
                    state.list.erase(state.list.begin(),
                                     state.list.begin() + static_cast<std::ptrdiff_t>(done));
                } else {
                    source.ReadBlocks(state, before);
                    ReportProgress(sectors_written, progress_total);
                    done = WriteReady(source, state);
                }
                // With the source used up, a round without progress would repeat for ever; the
                // leftovers get another chance when the next sweep restarts the search.
                if (exhausted && (state.list.empty() || (done == 0 && got == 0)))
                    break;  // what is left waits for the next sweep
                // Nothing handed out and nothing finished while source data remains: another round
                // would change nothing.
                if (done == 0 && got == 0)
                    Throw(state.copying_pass ? msg::FatSecondPass : msg::NotEnoughMemory);
            }
        }
        if (!state.list.empty()) Throw(state.copying_pass ? msg::FatSecondPass : msg::NotEnoughMemory);
    }
    source.classify_read_done_ = false;
    state.buffer = {};
}

size_t FATProcessor::WriteReady(FATProcessor& source, CopyState& state) {
    // Writes the groups whose clusters no longer cover unread source data,
    // in list order up to the first that still does; the rest stays.
    const size_t group_bytes = size_t{block} * 512;
    size_t i = 0;
    std::vector<uint32_t> clusters;
    size_t run_start = 0;
    // The pending clusters belong to consecutive buffer slots starting at run_start, so they must
    // be written before a slot is skipped.
    auto flush = [&](size_t end) {
        if (!clusters.empty()) WriteBlocks(state.buffer.data() + run_start * group_bytes, clusters);
        clusters.clear();
        run_start = end;
    };
    while (i < state.list.size()) {
        const CopyGroup& g = state.list[i];
        if (GetKind() == kKindFAT16 && (g.kind == CopyGroup::kFixedRoot || g.kind == CopyGroup::kRootEntry) &&
            g.head) {
            // A fixed root area has no clusters, so pending cluster writes go out first and the
            // whole unit is consumed in one step.
            flush(i);
            WriteRootArea(state.buffer.data() + i * group_bytes, g.count * block * 16);
            i += g.count;
            run_start = i;
            continue;
        }
        const uint32_t c = DestinationOf(g, state);
        if (c == kNotPlaced) {
            // Every file or directory block handed out in this pass should have got its cluster in
            // the first one.
            if (g.key >= 0 && g.kind == CopyGroup::kBlock) Throw(msg::FatSecondPass);
            flush(i + 1);
            ++i;
            continue;
        }
        if (!WriteSafe(source, state, c)) break;
        if (!clusters.empty() && c != clusters.back() + 1) {
            flush(i);
        }
        if (clusters.empty()) run_start = i;
        clusters.push_back(c);
        ++i;
    }
    flush(i);
    // The unwritten rest moves to the front of the buffer.
    std::memmove(state.buffer.data(), state.buffer.data() + i * group_bytes,
                 (state.list.size() - i) * group_bytes);
    state.list.erase(state.list.begin(), state.list.begin() + static_cast<std::ptrdiff_t>(i));
    return i;
}

// Turns the block map into cluster chains. FAT values here are ranks among used clusters, so the
// rank index is rebuilt first and no cluster may be marked used afterwards.
void FATProcessor::BuildDestinationFat(FATProcessor& source, const CopyState& state) {
    used_index = std::make_unique<RankIndex>(used);
    used_count = used_index->total();
    fat.Resize(used_count, used_count + 2);
    for (uint32_t r = 0; r < used_count; ++r) SetFatValue(r, kInvalid);
    if (!bad_.empty())
        for (uint32_t c = 0; c < blocks; ++c)
            if (bad_[c]) SetFatValue(used_index->rank(c), kBad);
    // A fixed root area became a chain in its old order.
    for (size_t k = 0; k < state.root_map.size(); ++k) {
        const uint32_t r = used_index->rank(state.root_map[k]);
        // With root_map {7, 4, 9} the chain runs 7, 4, 9, whatever the clusters' order on disk.
        SetFatValue(r, k + 1 < state.root_map.size()
                           ? static_cast<int32_t>(used_index->rank(state.root_map[k + 1]))
                           : kEndOfChain);
    }
    const uint32_t count = state.block_map.count();
    for (uint32_t b = 0; b < count; ++b) {
        const uint32_t placed = state.block_map.Get(b);
        if (placed < 3) continue;
        const uint32_t r = used_index->rank(placed - 3);
        const int64_t next = source.GetNextBlock(b);
        const uint32_t next_placed = next >= 0 ? state.block_map.Get(static_cast<uint32_t>(next)) : 0;
        // Map values 13 and 14 for a block and its successor link cluster 10 to cluster 11. A
        // successor without a cluster, such as a dropped tail piece, ends the chain here.
        if (next_placed >= 3)
            SetFatValue(r, static_cast<int32_t>(used_index->rank(next_placed - 3)));
        else if (FatValue(r) == kInvalid)
            SetFatValue(r, kEndOfChain);
    }
}

// Called on the destination; the source must be a FATProcessor too, as the cast is unchecked. Bad
// and unmoved clusters are claimed before any are given out, and the FAT, boot copy positions and
// system area follow only after the data, because they depend on the finished block map.
void FATProcessor::Copy(FSProcessor& source_base) {
    auto& source = static_cast<FATProcessor&>(source_base);
    PrepareDestination();
    source.InvertFat();
    CopyState state;
    state.dest = this;
    state.same_drive = drive && source.drive == drive;

    if (source.GetKind() == GetKind()) {
        // Boot code, FSInfo and the like survive; the fields are rewritten.
        const uint32_t n = std::min(reserved_sectors, source.reserved_sectors);
        source.ReadSectors(0, n, system_area.data());
    }

    const uint64_t units = source.source_per_dest > 1 ? uint64_t{source.block_index->total()}
                                                      : uint64_t{source.used_count} * source.dest_per_source;
    // The largest value stored is the last cluster, blocks - 1, plus 3, which is blocks + 2.
    state.block_map.Resize(static_cast<uint32_t>(units), blocks + 2);

    uint32_t safe = 0;
    if (state.same_drive) {
        exact_.assign(blocks, 0);
        bad_.assign(blocks, 0);
        const uint64_t base = uint64_t{start} + first_data_sector;
        for (uint32_t c = 0; c < blocks; ++c) {
            const uint32_t flags = source.ClassifyRange(base + uint64_t{c} * block, block);
            // A bad cluster is marked used so that the search passes over it, and it leaves the
            // free count.
            if (flags & kClassBad) {
                if (blocks_free == 0) Throw(msg::ResizeImpossible);
                used.Set(c);
                bad_[c] = 1;
                ++blocks_bad;
                --blocks_free;
            } else if (flags & kClassExact) {
                if (clusters_to_copy == 0) Throw(msg::FatTooManyExactBlocks);
                used.Set(c);
                exact_[c] = 1;
                // A block that stays needs no new cluster and no write, so it counts neither
                // towards the space needed nor towards progress.
                --clusters_to_copy;
            } else if (!(flags & kClassData)) {
                ++safe;
            }
        }
    }
    // For example, 1000 clusters to copy with only 900 clear of source data makes the copy
    // ordered.
    state.ordered = state.same_drive && safe < clusters_to_copy;
    progress_total += clusters_to_copy * block;
    source.StartCoping(state.ordered ? this : nullptr);

    PlaceAndCopyBlocks(source, state);

    ReportProgress(sectors_written, progress_total);
    used_index = std::make_unique<RankIndex>(used);
    // Each cluster must be either used or free by now; a mismatch stops the copy before the FAT
    // and system area are written.
    if (used_index->total() + blocks_free != blocks) Throw(msg::FatUsedCountWrong);
    BuildDestinationFat(source, state);
    for (size_t k = 0; k < 4; ++k) boot_copies[k] = source.MapBootCopy(source.boot_copies[k], state);
    WriteSystemArea();
}

}  // namespace resizer
