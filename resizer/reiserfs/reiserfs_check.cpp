// The journal test and the full check: bitmaps against the whole tree.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/reiserfs_messages.h"
#include "resizer/reiserfs/reiserfs_records.h"

namespace resizer {
using namespace reiserfs;

namespace {
constexpr std::uint32_t kModeTypeMask = 0xF000;
}  // namespace

void ReiserFSProcessor::Check(bool quick, bool, const PartitionDescriptor* previous) {
    if (quick) return;
    if (previous) {
        kept_nodes.Forget();
        blocks_free = previous->blocks_free;
        files = previous->files;
        dirs = previous->dirs;
        useful = previous->useful;
        links_hard = previous->links_hard;
        links_sym = previous->links_sym;
        devs_blk = previous->devs_blk;
        devs_char = previous->devs_char;
        sockets = previous->sockets;
        fifos = previous->fifos;
        used_end = block ? previous->safe_shrink_size / block : 0;
        return;
    }
    TestJournal();
    FullCheck();
}

// A transaction is waiting for replay when the header's first unflushed
// offset lies inside the journal, a description block sits there with an id
// above the last flushed one, and its commit block (after its logged blocks)
// carries the same id and length.
void ReiserFSProcessor::TestJournal() {
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t journal_first = sb_block + 2;
    std::vector<std::uint8_t> buf(bs);
    ReadSectors((journal_first + journal_size) * block, block, buf.data());
    const JournalHeader header = load<JournalHeader>(buf.data(), 0);
    const std::uint32_t offset = header.first_unflushed;
    if (journal_size == 0 || offset >= journal_size) return;

    ReadSectors((journal_first + offset) * block, block, buf.data());
    const JournalBlockHead desc = load<JournalBlockHead>(buf.data(), 0);
    if (std::memcmp(buf.data() + bs - 12, kJournalDescMagic, 8) != 0) return;
    if (desc.length == 0 || desc.trans_id <= header.last_flushed) return;

    const std::uint32_t commit_at =
        static_cast<std::uint32_t>((std::uint64_t{offset} + desc.length + 1) % journal_size);
    ReadSectors((journal_first + commit_at) * block, block, buf.data());
    const JournalBlockHead commit = load<JournalBlockHead>(buf.data(), 0);
    if (commit.trans_id == desc.trans_id && commit.length == desc.length) Throw(msg::UnfinishedTransactions);
}

std::uint32_t ReiserFSProcessor::RankOf(std::uint32_t b) const { return used_rank->rank(b); }

void ReiserFSProcessor::FullCheck() {
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t per_bitmap = BitsPerBitmap();
    scanned = 0;
    // The nodes are worth their memory only to a copy that follows and may
    // move blocks.
    if (copy_follows && !copy_grows_in_place)
        kept_nodes.Start(bs);
    else
        kept_nodes.Forget();
    used.Resize(blocks);
    files = dirs = 0;
    useful = 0;
    links_hard = links_sym = devs_blk = devs_char = sockets = fifos = 0;
    blocks_free = blocks;

    std::vector<std::uint8_t> map(bs);
    for (std::uint64_t b = 0; b < blocks; b += per_bitmap) {
        const std::uint32_t base = static_cast<std::uint32_t>(b);
        ReadSectors((base == 0 ? sb_block + 1 : base) * block, block, map.data());
        auto marked = [&](std::uint32_t i) { return (map[i / 8] >> (i % 8)) & 1; };
        const std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(b + per_bitmap, blocks));
        // The reserved area (first range) or the bitmap block itself must be in use.
        const std::uint32_t fixed_end = std::min(end, std::max(base + 1, first_data_block));
        for (std::uint32_t x = base; x < fixed_end; ++x) {
            if (!marked(x - base)) Throw(msg::BlockBitmapCorrupted);
            --blocks_free;
        }
        for (std::uint32_t x = fixed_end; x < end; ++x)
            if (marked(x - base)) {
                used.Set(x);
                --blocks_free;
            }
    }
    if (!used.Test(root)) Throw(msg::BlockBitmapCorrupted);

    used_rank = std::make_unique<RankIndex>(used);
    const std::uint32_t n = GetUsableBlocks() - first_data_block + 1;
    used_end = used_rank->select(n - 1) + 1;
    nodes.Resize(n);
    reached.Resize(n);

    nodes.Set(RankOf(root));
    pending_count = 1;
    const std::uint32_t k = BatchBlocks();
    std::vector<std::uint32_t> batch(k);
    std::vector<std::uint8_t> buf(std::size_t{k} * bs);
    while (pending_count != 0) {
        // Nodes waiting to be read, in ascending rank order.
        std::uint32_t count = 0;
        const std::uint32_t* nw = nodes.data();
        const std::uint32_t* rw = reached.data();
        for (std::uint32_t w = 0; w < nodes.words() && count < k; ++w) {
            std::uint32_t waiting = nw[w] & ~rw[w];
            while (waiting && count < k) {
                const std::uint32_t bit = static_cast<std::uint32_t>(__builtin_ctz(waiting));
                waiting &= waiting - 1;
                const std::uint32_t r = w * 32 + bit;
                reached.Set(r);
                --pending_count;
                batch[count++] = used_rank->select(r);
            }
        }
        if (count == 0) Throw(msg::ReiserNoBlocksToProcess);
        // Nodes lie scattered among file data: a gap between them is data
        // the check does not need. Only when a copy to another place
        // follows, which reads that data anyway, do fewer, larger requests
        // pay.
        if (copy_follows && !copy_in_place)
            TransferBlockList(*this, &FSProcessor::ReadSectors, batch.data(), count,
                              static_cast<void*>(buf.data()));
        else
            ReadBlockRuns(batch.data(), count, buf.data());
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t* node = buf.data() + std::size_t{i} * bs;
            if (CheckNode(node))
                kept_nodes.Keep(batch[i], node);
            else
                nodes.Clear(RankOf(batch[i]));
        }
    }

    // Every used block must have been reached from the root.
    for (std::uint32_t r = 0; r < n; ++r) {
        if (reached.Test(r)) continue;
        if (nodes.Test(r)) Throw(msg::ReiserBlocksNotProcessed);
        Throw(msg::BlockBitmapCorrupted);
    }
    reached.Resize(0);
    kept_nodes.Finish(sectors_written);
    scanned = 1;
}

void ReiserFSProcessor::CountStatData(const std::uint8_t* body, bool newer) {
    std::uint32_t mode, links;
    std::uint64_t size;
    if (newer) {
        const StatData sd = load<StatData>(body, 0);
        mode = sd.mode;
        links = sd.links;
        size = sd.size;
    } else {
        const StatDataOld sd = load<StatDataOld>(body, 0);
        mode = sd.mode;
        links = sd.links;
        size = sd.size;
    }
    switch (mode & kModeTypeMask) {
    case 0x8000:
        ++files;
        if (links > 1) links_hard += links - 1;
        useful += size;
        break;
    case 0x4000: ++dirs; break;
    case 0xA000: ++links_sym; break;
    case 0x6000: ++devs_blk; break;
    case 0x2000: ++devs_char; break;
    case 0xC000: ++sockets; break;
    case 0x1000: ++fifos; break;
    default: break;
    }
}

// The rewrite of a copy trusts the node as the full check found it and only
// replaces pointers; the bounds are still kept, so that a node that changed
// since ends the copy instead of reaching outside its block.
bool ReiserFSProcessor::CheckNode(std::uint8_t* node, bool rewrite) {
    const std::uint32_t bs = BlockBytes();
    const BlockHead head = load<BlockHead>(node, 0);
    const std::uint32_t count = head.item_count;
    bool has_pointer = false;

    // A block pointer of the tree: inside the data area, in use, and named once.
    auto claim = [&](std::uint32_t b, bool child) {
        if (b < first_data_block || b >= blocks) throw CorruptNodeError();
        if (!used.Test(b)) Throw(msg::BlockBitmapCorrupted);
        const std::uint32_t r = RankOf(b);
        if (nodes.Test(r) || reached.Test(r)) throw CorruptNodeError();
        if (child) {
            nodes.Set(r);
            ++pending_count;
        } else {
            reached.Set(r);
        }
        has_pointer = true;
    };
    auto pointer = [&](std::size_t at, bool child) {
        const std::uint32_t b = load<le32>(node, at);
        if (b == 0 && !child) return;
        if (rewrite) {
            le32 moved;
            moved = RemapBlock(b);
            store(node, at, moved);
            has_pointer = true;
        } else {
            claim(b, child);
        }
    };

    if (head.level == 1) {
        if (count > (bs - sizeof(BlockHead)) / sizeof(ItemHead)) throw CorruptNodeError();
        const std::uint32_t heads_end = sizeof(BlockHead) + sizeof(ItemHead) * count;
        std::uint32_t bound = bs;
        for (std::uint32_t i = 0; i < count; ++i) {
            const ItemHead ih = load<ItemHead>(node, sizeof(BlockHead) + sizeof(ItemHead) * i);
            const std::uint32_t len = ih.length, at = ih.location;
            if (len != 0) {
                if (at < heads_end || at >= bound || len > bound - at) throw CorruptNodeError();
                bound = at;
            }
            const std::uint32_t word = ih.key.type;
            const bool newer = ih.form == 1, older = ih.form == 0;
            if ((newer && (word >> 28) == kIndirect) || (older && word == kOldIndirect)) {
                for (std::uint32_t p = 0; p + 4 <= len; p += 4) pointer(at + p, false);
            } else if (!rewrite && ((newer && (word >> 28) == kStat) || (older && word == kOldStat))) {
                if (len < (newer ? sizeof(StatData) : sizeof(StatDataOld))) throw CorruptNodeError();
                CountStatData(node + at, newer);
            }
        }
        return has_pointer;
    }
    if (head.level >= 2 && head.level <= 5) {
        if (count > (bs - sizeof(BlockHead) - sizeof(DiskChild)) / (sizeof(Key) + sizeof(DiskChild)))
            throw CorruptNodeError();
        const std::uint32_t children_at = sizeof(BlockHead) + sizeof(Key) * count;
        for (std::uint32_t i = 0; i <= count; ++i) pointer(children_at + sizeof(DiskChild) * i, true);
        return true;
    }
    throw CorruptNodeError();
}

}  // namespace resizer
