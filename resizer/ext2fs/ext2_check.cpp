// The check of an ext2 or ext3 volume. It never writes; the first fault ends
// it with an engine message. On the way it builds the block and inode maps, the
// counts and the safe shrink size that planning and relocation rely on.
#include <algorithm>
#include <bit>
#include <cstring>

#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/ext2_safe_shrink.h"
#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

namespace {
// Inode tables are read in runs of at most this many bytes (a full check
// reads them whole, in runs that still fit the processor's cache while the
// check goes over them twice; one with an earlier check only the blocks with
// used inodes), and hinted to the drive this far ahead of the read, so that
// the drive fetches the next tables while the check works on the last ones.
constexpr uint32_t kTableBatchBytes = 256u << 10;
constexpr uint32_t kSparseTableBatchBytes = 0xF000;
constexpr uint32_t kTablesAheadBytes = 4u << 20;
// Groups whose bitmap blocks are hinted ahead of their read.
constexpr uint32_t kBitmapsAhead = 64;
// A link-count balance settles here when references and link count agree.
constexpr uint32_t kBalanced = kMaxLinks;
}  // namespace

void Ext2fsProcessor::Check(bool quick, bool /*fast*/, const PartitionDescriptor* previous) {
    // What an earlier check noted of the tables must not outlive a new one.
    TableDirs.clear();
    // Directory and indirect blocks are worth their memory only to a copy
    // that follows a full check.
    if (copy_follows && !quick && !previous)
        kept_blocks.Start(BlockSize());
    else
        kept_blocks.Forget();
    CheckLayout();
    if (quick) {
        ReadJournalSize();
        return;
    }
    ScanInodes(previous);
    if (previous) return;
    CheckLinkBalances();
    ComputeSafeShrink();
    CompareBlockBitmaps();
    kept_blocks.Finish(sectors_written);
}

void Ext2fsProcessor::CheckLayout() {
    ReadGroupDescriptors();
    BlockBitmap.Resize(blocks);
    BlockBitmap.SetRange(0, FirstDataBlock, true);
    for (uint32_t g = 0; g < GroupCount; ++g) {
        const uint32_t s = GroupFirstBlock(g), e = GroupEnd(g);
        if (HasSuperblockCopy(g)) {
            if (e - s <= DescBlocks) Throw(msg::GroupDescriptorCorrupted);
            BlockBitmap.SetRange(s, s + DescBlocks + 1, true);
        }
        const GroupDesc gd = GroupDescriptor(g);
        for (uint32_t b : {gd.block_bitmap.get(), gd.inode_bitmap.get()}) {
            if (b < s || b >= e || BlockBitmap.Test(b)) Throw(msg::GroupDescriptorCorrupted);
            BlockBitmap.Set(b);
        }
        // The table must end before the group's last block.
        const uint32_t t = gd.inode_table.get();
        if (t < s || uint64_t(t) + InodeTableBlocks >= e) Throw(msg::GroupDescriptorCorrupted);
        for (uint32_t b = t; b < t + InodeTableBlocks; ++b) {
            if (BlockBitmap.Test(b)) Throw(msg::GroupDescriptorCorrupted);
            BlockBitmap.Set(b);
        }
    }
}

uint32_t Ext2fsProcessor::InodeTableBlock(uint32_t ordinal) const {
    return GroupDescriptor(ordinal / InodeTableBlocks).inode_table.get() + ordinal % InodeTableBlocks;
}

void Ext2fsProcessor::ReadJournalSize() {
    if (JournalInode >= InodeCount) return;
    const uint32_t within = JournalInode % InodesPerGroup;
    const uint32_t ordinal = JournalInode / InodesPerGroup * InodeTableBlocks + within / InodesPerBlock;
    std::vector<uint8_t> data(BlockSize());
    ReadBlocks(InodeTableBlock(ordinal), 1, data.data());
    const Inode inode = load<Inode>(data.data() + (within % InodesPerBlock) * kInodeSize);
    if (inode.type() != kTypeRegular || inode.links_count.get() == 0) Throw(msg::InodeCorrupted);
    JournalBlocks = uint32_t((inode.size64() + BlockSize() - 1) / BlockSize());
    JournalTotalBlocks = inode.sectors.get() / (BlockSize() / 512);
}

void Ext2fsProcessor::ScanInodes(const PartitionDescriptor* previous) {
    const uint32_t block_size = BlockSize();
    std::vector<uint8_t> data(block_size);

    // 4. The inode map from each group's inode bitmap.
    UsedDataBlocks = 0;
    InodeBitmap.Resize(InodeCount);
    for (uint32_t g = 0; g < GroupCount; ++g) {
        PrefetchBitmaps(g, true);
        ReadBlocks(GroupDescriptor(g).inode_bitmap.get(), 1, data.data());
        const uint32_t base = g * InodesPerGroup;
        for (uint32_t i = 0; i < InodesPerGroup; i += 8)
            for (uint32_t bits = data[i / 8]; bits != 0; bits &= bits - 1)
                if (const uint32_t j = i + uint32_t(std::countr_zero(bits)); j < InodesPerGroup)
                    InodeBitmap.Set(base + j);
    }

    // 5.-8.
    BlockBitmap2.Resize(blocks);
    AnyUsed = AnyUsedView(&BlockBitmap, &BlockBitmap2);
    ReservedInodeTable.assign(size_t(ReservedInodeBlocks) * block_size, 0);
    if (previous) {
        FreeInodes = previous->inodes_free;
        blocks_free = previous->blocks_free;
        MinBlocks = previous->safe_shrink_size / block;
    } else {
        InodeRank = std::make_unique<RankIndex>(InodeBitmap);
        const uint32_t used = InodeRank->total();
        FreeInodes = InodeCount - used;
        LinkCounts.Resize(used, kBalanced);
        MinBlocks = 0;
    }
    if (Options & kOptExtAttr) AttrBlocks.Resize(blocks);
    dirs = 0;
    walk_blocks.assign(size_t(4) * (block_size / 4), 0);

    // 9. The inode tables, in batches of consecutive ordinals. With an earlier
    // check only the blocks that hold used inodes are read.
    const uint32_t total_ordinals = GroupCount * InodeTableBlocks;
    const uint32_t batch_blocks =
        std::max<uint32_t>(1, (previous ? kSparseTableBatchBytes : kTableBatchBytes) / block_size);
    std::vector<uint8_t> batch(size_t(batch_blocks) * block_size);
    std::vector<uint32_t> ordinals, table_blocks;
    TableDirs.assign(total_ordinals, kTableRewrite);
    // A full check reads every table block: they are hinted ahead, in runs
    // that end with their group's table.
    const uint32_t tables_ahead = std::max<uint32_t>(1, kTablesAheadBytes / block_size);
    uint32_t hinted = 0;
    uint32_t k = 0;
    while (k < total_ordinals) {
        const uint32_t hint_end = uint32_t(std::min<uint64_t>(total_ordinals, uint64_t(k) + tables_ahead));
        while (!previous && hinted < hint_end) {
            const uint32_t n =
                std::min(hint_end, (hinted / InodeTableBlocks + 1) * InodeTableBlocks) - hinted;
            PrefetchBlocks(InodeTableBlock(hinted), n);
            hinted += n;
        }
        ordinals.clear();
        table_blocks.clear();
        while (ordinals.size() < batch_blocks && k < total_ordinals) {
            if (previous && k >= ReservedInodeBlocks) {
                const uint32_t next = select_from(InodeBitmap, k * InodesPerBlock, 0, InodeCount);
                if (next == RankIndex::kNone) {
                    k = total_ordinals;
                    break;
                }
                k = next / InodesPerBlock;
            }
            ordinals.push_back(k);
            table_blocks.push_back(InodeTableBlock(k));
            ++k;
        }
        if (ordinals.empty()) break;
        TransferBlockList(*static_cast<FSProcessor*>(this), &FSProcessor::ReadSectors, table_blocks.data(),
                          uint32_t(table_blocks.size()), static_cast<void*>(batch.data()));
        if (!previous)
            for (size_t j = 0; j < ordinals.size(); ++j)
                PrefetchWalks(ordinals[j] * InodesPerBlock, batch.data() + j * block_size, InodesPerBlock);
        for (size_t j = 0; j < ordinals.size(); ++j) {
            const uint8_t* table = batch.data() + j * block_size;
            const uint32_t first = ordinals[j] * InodesPerBlock;
            if (first < ReservedInodes)
                std::memcpy(ReservedInodeTable.data() + size_t(first) * kInodeSize, table, block_size);
            for (uint32_t i = 0; i < InodesPerBlock; ++i)
                CheckInode(first + i, load<Inode>(table + i * kInodeSize), previous != nullptr);
            // Only blocks with used inodes take part in a relocation.
            if (ordinals[j] >= ReservedInodeBlocks &&
                count_bits(InodeBitmap.data(), first, first + InodesPerBlock))
                TableDirs[ordinals[j]] = TableBlockDirs(first, table);
        }
    }

    walk_blocks = {};

    // 10.
    if ((Options & kOptExtAttr) && !previous) CheckAttributeBlocks();
    AttrBlocks.Resize(0);
}

void Ext2fsProcessor::PrefetchBitmaps(uint32_t group, bool inode_bitmaps) {
    // Group 0 hints a window of groups; every later group the one that
    // enters it.
    for (uint32_t h = group == 0 ? 0 : group + kBitmapsAhead - 1;
         h < std::min(GroupCount, group + kBitmapsAhead); ++h) {
        const GroupDesc gd = GroupDescriptor(h);
        PrefetchBlocks(inode_bitmaps ? gd.inode_bitmap.get() : gd.block_bitmap.get(), 1);
    }
}

void Ext2fsProcessor::PrefetchWalks(uint32_t first, const uint8_t* table, uint32_t inodes) {
    // The check reads attribute blocks, a directory's blocks, a slow link's
    // first block and the indirect blocks of both and of files; the blocks
    // below an indirect block are hinted as the walk reads it. What a
    // damaged inode names is only a wasted hint: the check proper judges it.
    for (uint32_t i = 0; i < inodes; ++i) {
        if (first + i >= InodeCount || !InodeBitmap.Test(first + i)) continue;
        const Inode inode = load<Inode>(table + i * kInodeSize);
        const uint32_t attr = inode.attr_block.get();
        if (Options & kOptExtAttr) PrefetchBlockList(&attr, 1);
        uint32_t pointers[kBlockPointers];
        for (uint32_t p = 0; p < kBlockPointers; ++p) pointers[p] = inode.block[p].get();
        const uint32_t attr_share = attr != 0 ? BlockSize() / 512 : 0;
        switch (inode.type()) {
        case kTypeDir: PrefetchBlockList(pointers, kBlockPointers); break;
        case kTypeRegular:
            PrefetchBlockList(pointers + kDirectPointers, kBlockPointers - kDirectPointers);
            break;
        case kTypeSymlink:
            if (inode.sectors.get() > attr_share) PrefetchBlockList(pointers, 1);
            break;
        default: break;
        }
    }
}

uint16_t Ext2fsProcessor::TableBlockDirs(uint32_t first, const uint8_t* table) const {
    static constexpr uint8_t kFreeSlot[kInodeSize] = {};
    uint16_t found = 0;
    for (uint32_t i = 0; i < InodesPerBlock; ++i) {
        const uint8_t* slot = table + i * kInodeSize;
        if (InodeBitmap.Test(first + i)) {
            if (load<Inode>(slot).type() == kTypeDir) ++found;
        } else if (std::memcmp(slot, kFreeSlot, kInodeSize) != 0) {
            return kTableRewrite;
        }
    }
    return found;
}

void Ext2fsProcessor::CheckInode(uint32_t index, const Inode& inode, bool counts_known) {
    // 1.
    if (index >= InodeCount) Throw(msg::InvalidInodeNumber);
    const uint32_t links = inode.links_count.get();
    if (links > kMaxLinks) Throw(msg::InodeCorrupted);

    // 2. A free inode.
    if (links == 0 && index >= ReservedInodes) {
        if (InodeBitmap.Test(index)) Throw(msg::InodeBitmapCorrupted);
        if (inode.dtime.get() == 0 && inode.mode.get() != 0) Throw(msg::InodeCorrupted);
        return;
    }

    // 3. A used inode.
    if (!InodeBitmap.Test(index)) Throw(msg::InodeBitmapCorrupted);
    if (!counts_known) {
        const uint32_t rank = InodeRank->rank(index);
        const uint32_t v = LinkCounts.Get(rank);
        if (v > links) Throw(msg::InconsistentLinkCount);
        LinkCounts.Set(rank, v - links + kBalanced);
    }

    BlockWalk walk;
    walk.quick = counts_known;
    const uint32_t sectors_per_block = BlockSize() / 512;
    const uint32_t counted_blocks = inode.sectors.get() / sectors_per_block;

    // 4. Reserved inodes.
    if (index == 1) {
        if (inode.type() != kTypeDir || links == 0) Throw(msg::InodeCorrupted);
    } else if (index == JournalInode) {
        if (inode.type() != kTypeRegular || links == 0) Throw(msg::InodeCorrupted);
    } else if (index < ReservedInodes) {
        constexpr uint32_t kBootLoaderIndex = 4;
        constexpr uint32_t kJournalIndex = 7;
        constexpr uint32_t kBadBlocksIndex = 0;
        if (inode.mode.get() != 0 && index != kBootLoaderIndex) Throw(msg::InodeCorrupted);
        if (inode.sectors.get() == 0) return;
        if (index == kJournalIndex) Throw(msg::InodeCorrupted);
        CheckBlockList(inode, walk, true);
        // The bad-block list counts only the bad blocks themselves.
        if (index == kBadBlocksIndex) blocks_bad = walk.data;
        const uint32_t total = index == kBadBlocksIndex ? walk.data : walk.total;
        if (total != counted_blocks) Throw(msg::InvalidBlockList);
        return;
    }

    // 5.
    if (inode.dtime.get() != 0 || inode.fragment_address.get() != 0 || inode.fragment_number != 0 ||
        inode.fragment_size != 0)
        Throw(msg::InodeCorrupted);

    // 6. By type. Every inode may own an attribute block; only regular files,
    // directories and links with blocks beyond it name blocks in their pointers.
    const uint32_t attr_share = inode.attr_block.get() != 0 ? sectors_per_block : 0;
    bool walk_pointers = true;
    switch (inode.type()) {
    case kTypeBlockDev:
        ++BlockDevices;
        walk_pointers = false;
        break;
    case kTypeCharDev:
        ++CharDevices;
        walk_pointers = false;
        break;
    case kTypeSocket:
        ++Sockets;
        walk_pointers = false;
        break;
    case kTypeFifo:
        ++Fifos;
        walk_pointers = false;
        break;
    case kTypeDir:
        if (inode.size.get() == 0 || inode.size.get() % BlockSize() != 0 || inode.size_high.get() != 0)
            Throw(msg::InodeCorrupted);
        ++dirs;
        walk.type = kWalkDirectory;
        break;
    case kTypeSymlink: {
        ++Symlinks;
        const uint32_t size = inode.size.get();
        if (size == 0) warnings |= kWarnOddSymlink;
        if (inode.sectors.get() <= attr_share) {
            // A fast link: the target text fills the pointer area.
            walk_pointers = false;
            if (!(warnings & kWarnOddSymlink)) {
                const uint8_t* text = reinterpret_cast<const uint8_t*>(inode.block);
                if (!(size < kBlockPointers * 4 && SymlinkTargetOk(text, size + 1, size)))
                    warnings |= kWarnOddSymlink;
            }
        } else {
            if (inode.block[0].get() == 0 || size >= BlockSize()) warnings |= kWarnOddSymlink;
            walk.type = kWalkSymlink;
            walk.link_size = size;
        }
        break;
    }
    case kTypeRegular:
        if (index >= ReservedInodes) ++files;
        HardLinks += links - 1;
        walk.type = kWalkRegular;
        break;
    default: Throw(msg::InodeCorrupted);
    }

    // 7.
    CheckBlockList(inode, walk, walk_pointers);
    if (walk.total != counted_blocks) Throw(msg::InvalidBlockList);

    // 8. Sizes.
    if (walk.type == kWalkRegular) {
        if (inode.size_high.get() != 0) HasLargeFile = 1;
        if (index == JournalInode) {
            JournalBlocks = uint32_t((inode.size64() + BlockSize() - 1) / BlockSize());
            JournalTotalBlocks = walk.total;
        } else {
            useful += inode.size64();
        }
    } else if (walk.type == kWalkDirectory) {
        if ((inode.size.get() + BlockSize() - 1) / BlockSize() != walk.end) Throw(msg::InvalidFileSize);
    }
}

bool Ext2fsProcessor::SymlinkTargetOk(const uint8_t* text, uint32_t available, uint32_t size) const {
    const void* zero = std::memchr(text, 0, available);
    return zero == text + size;
}

void Ext2fsProcessor::CheckBlockList(const Inode& inode, BlockWalk& walk, bool walk_pointers) {
    // 1.
    if (inode.sectors.get() % (BlockSize() / 512) != 0) Throw(msg::InodeCorrupted);
    uint32_t pointers[kBlockPointers];
    for (uint32_t i = 0; i < kBlockPointers; ++i) pointers[i] = inode.block[i].get();
    if (walk_pointers)
        for (uint32_t p : pointers)
            if (p >= blocks) Throw(msg::InodeCorrupted);

    // 2. The attribute block, which identical attribute sets share.
    if (const uint32_t attr = inode.attr_block.get(); attr != 0) {
        if (!(Options & kOptExtAttr)) Throw(msg::InodeCorrupted);
        if (attr >= blocks) Throw(msg::InvalidBlockList);
        ++walk.total;
        if (!AttrBlocks.Test(attr)) {
            if (AnyUsed.Test(attr)) Throw(msg::InvalidBlockList);
            ++UsedDataBlocks;
            MinBlocks = std::max(MinBlocks, attr);
            BlockBitmap.Set(attr);
            AttrBlocks.Set(attr);
        }
    }

    // 3.
    if (!walk_pointers) return;
    CheckBlockRefs(0, pointers, kDirectPointers, walk);
    for (uint32_t level = 1; level <= 3; ++level) CheckBlockRefs(level, &pointers[11 + level], 1, walk);
}

void Ext2fsProcessor::CheckBlockRefs(uint32_t level, const uint32_t* pointers, uint32_t count,
                                     BlockWalk& walk) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t p = pointers[i];
        // 1. A hole.
        if (p == 0) {
            const uint64_t span = level == 0   ? 1
                                  : level == 1 ? PointersPerBlock
                                  : level == 2 ? uint64_t(PointersPerBlock) * PointersPerBlock
                                               : 0;
            walk.position = uint32_t(std::min<uint64_t>(walk.position + span, 0xFFFFFFFF));
            continue;
        }
        // 2.-3.
        if (p >= blocks || AnyUsed.Test(p)) Throw(msg::InvalidBlockList);
        ++walk.total;
        ++UsedDataBlocks;
        MinBlocks = std::max(MinBlocks, p);

        // 4. An indirect block. Its pointers take the place of its bytes;
        // the walk one level down uses a block of its own.
        if (level > 0) {
            BlockBitmap2.Set(p);
            uint8_t* data = WalkBlock(level);
            ReadBlocks(p, 1, data);
            kept_blocks.Keep(p, data);
            uint32_t* inner = WalkPointers(level);
            for (uint32_t j = 0; j < PointersPerBlock; ++j) inner[j] = load<U32le>(data + 4 * j).get();
            // The walk below reads the blocks this one names when they are
            // indirect blocks or a directory's.
            if (level >= 2 || (walk.type == kWalkDirectory && !walk.quick))
                PrefetchBlockList(inner, PointersPerBlock);
            CheckBlockRefs(level - 1, inner, PointersPerBlock, walk);
            continue;
        }

        // 5. A data block.
        BlockBitmap.Set(p);
        ++walk.data;
        if (walk.type == kWalkDirectory) {
            BlockBitmap2.Set(p);
            if (walk.end != walk.position) Throw(msg::DirectoryCorrupted);
            if (!walk.quick) {
                uint8_t* data = WalkBlock(0);
                ReadBlocks(p, 1, data);
                kept_blocks.Keep(p, data);
                ParseDirectoryBlock(data, walk.position == 0);
            }
        } else if (walk.type == kWalkSymlink && walk.position == 0 && !walk.quick &&
                   !(warnings & kWarnOddSymlink)) {
            uint8_t* data = WalkBlock(0);
            ReadBlocks(p, 1, data);
            const uint32_t available = std::min(walk.link_size + 1, BlockSize());
            if (!SymlinkTargetOk(data, available, walk.link_size)) warnings |= kWarnOddSymlink;
        }
        // 6.
        ++walk.position;
        walk.end = walk.position;
    }
}

void Ext2fsProcessor::ParseDirectoryBlock(const uint8_t* data, bool first_block) {
    int dot_state = first_block ? 0 : 2;
    uint32_t offset = 0, remaining = BlockSize();
    while (remaining != 0) {
        if (remaining < sizeof(DirEntryHeader)) Throw(msg::DirectoryCorrupted);
        const DirEntryHeader entry = load<DirEntryHeader>(data + offset);
        const uint32_t record = entry.record_length.get();
        const uint32_t name_length = entry.name_length;
        const uint32_t inode_number = entry.inode.get();
        if (record < name_length + 8 || record > remaining || record % 4 != 0 || inode_number > InodeCount)
            Throw(msg::DirectoryCorrupted);
        if (inode_number != 0 && (name_length == 0 || !InodeBitmap.Test(inode_number - 1)))
            Throw(msg::DirectoryCorrupted);
        const uint8_t* name = data + offset + 8;
        for (uint32_t i = 0; i < name_length; ++i)
            if (name[i] == '/' || name[i] == 0) Throw(msg::DirectoryCorrupted);
        if (dot_state == 0) {
            if (name_length != 1 || name[0] != '.') Throw(msg::DirectoryCorrupted);
            dot_state = 1;
        } else if (dot_state == 1) {
            if (name_length != 2 || name[0] != '.' || name[1] != '.') Throw(msg::DirectoryCorrupted);
            dot_state = 2;
        }
        if (inode_number != 0) AddReference(inode_number);
        offset += record;
        remaining -= record;
    }
}

void Ext2fsProcessor::AddReference(uint32_t inode_number) {
    const uint32_t rank = InodeRank->rank(inode_number - 1);
    const uint32_t v = LinkCounts.Get(rank);
    if (v == kBalanced) Throw(msg::InconsistentLinkCount);
    LinkCounts.Set(rank, v + 1);
}

void Ext2fsProcessor::CheckAttributeBlocks() {
    const uint32_t block_size = BlockSize();
    std::vector<uint8_t> data(block_size);
    std::vector<uint8_t> taken(block_size);
    // Every byte of the block belongs to at most one header, entry or value.
    auto mark = [&](uint64_t from, uint64_t length) {
        for (uint64_t i = from; i < from + length; ++i) {
            if (i >= block_size || taken[i]) Throw(msg::AttributeListCorrupted);
            taken[i] = 1;
        }
    };
    for (uint32_t b = select_from(AttrBlocks, 0, 0, blocks); b != RankIndex::kNone;
         b = select_from(AttrBlocks, b + 1, 0, blocks)) {
        ReadBlocks(b, 1, data.data());
        const AttrHeader header = load<AttrHeader>(data.data());
        if (header.magic.get() != kAttrMagic || header.blocks.get() != 1) Throw(msg::AttributeListCorrupted);
        std::fill(taken.begin(), taken.end(), 0);
        mark(0, kAttrHeaderSize);
        uint32_t offset = kAttrHeaderSize;
        for (;;) {
            mark(offset, 4);
            if (load<U32le>(data.data() + offset).get() == 0) break;
            if (offset > block_size - sizeof(AttrEntry)) Throw(msg::AttributeListCorrupted);
            const AttrEntry entry = load<AttrEntry>(data.data() + offset);
            if (entry.name_index == 0 || entry.value_block.get() != 0) Throw(msg::AttributeListCorrupted);
            const uint32_t length = (entry.name_length + sizeof(AttrEntry) + 3) & ~3u;
            mark(uint64_t(offset) + 4, length - 4);
            if (entry.value_size.get() != 0) mark(entry.value_offset.get(), entry.value_size.get());
            offset += length;
        }
    }
}

void Ext2fsProcessor::CheckLinkBalances() {
    const uint32_t used = LinkCounts.count();
    if (LinkCounts.Get(InodeRank->rank(1)) != kBalanced) Throw(msg::InconsistentLinkCount);
    for (uint32_t r = InodeRank->rank(ReservedInodes); r < used; ++r)
        if (LinkCounts.Get(r) != kBalanced) Throw(msg::InconsistentLinkCount);
    LinkCounts.Resize(0, 0);
}

void Ext2fsProcessor::ComputeSafeShrink() {
    const uint32_t used = InodeRank->total();
    const uint32_t last_used = used ? InodeRank->select(used - 1) : 0;
    SafeShrinkInput in;
    in.highest_used_block = MinBlocks;
    in.last_inode = std::max(last_used, ReservedInodes - 1);
    in.inodes_per_block = InodesPerBlock;
    in.inode_table_blocks = InodeTableBlocks;
    in.blocks_per_group = BlocksPerGroup;
    in.first_data_block = FirstDataBlock;
    in.descriptor = [this](uint32_t g) { return GroupDescriptor(g); };
    MinBlocks = SafeShrinkBlocks(in);
    InodeRank.reset();
}

void Ext2fsProcessor::CompareBlockBitmaps() {
    std::vector<uint8_t> data(BlockSize());
    blocks_free = 0;
    // Both maps cover the volume's blocks: a block is used when either has it.
    const uint32_t* map = BlockBitmap.data();
    const uint32_t* map2 = BlockBitmap2.data();
    const uint32_t words = BlockBitmap.words(), words2 = BlockBitmap2.words();
    auto used_word = [&](uint32_t w) { return (w < words ? map[w] : 0u) | (w < words2 ? map2[w] : 0u); };
    for (uint32_t g = 0; g < GroupCount; ++g) {
        PrefetchBitmaps(g, false);
        ReadBlocks(GroupDescriptor(g).block_bitmap.get(), 1, data.data());
        const uint64_t s = GroupFirstBlock(g);
        auto compare_one = [&](uint32_t j) {
            const bool set = data[j / 8] >> (j % 8) & 1;
            const uint64_t b = s + j;
            if (b >= blocks) {
                if (!set) Throw(msg::BlockBitmapCorrupted);
            } else if (AnyUsed.Test(uint32_t(b))) {
                if (!set) Throw(msg::BlockBitmapCorrupted);
            } else {
                // Marked but referenced by nothing: harmless, and free to reuse.
                if (set) warnings |= kWarnUnreferencedBlock;
                ++blocks_free;
            }
        };
        uint32_t j = 0;
        // 32 blocks at a time while they all lie on the volume; a word with
        // a used block the group's bitmap lacks goes block by block.
        for (; j + 32 <= BlocksPerGroup && s + j + 32 <= blocks; j += 32) {
            const uint64_t b = s + j;
            const uint32_t w = uint32_t(b / 32), shift = uint32_t(b % 32);
            const uint64_t pair = uint64_t(used_word(w)) | uint64_t(used_word(w + 1)) << 32;
            const uint32_t used = uint32_t(pair >> shift);
            const uint32_t set = load<U32le>(data.data() + j / 8).get();
            if (used & ~set) {
                for (uint32_t k = j; k < j + 32; ++k) compare_one(k);
                continue;
            }
            if (set & ~used) warnings |= kWarnUnreferencedBlock;
            blocks_free += uint32_t(std::popcount(~used));
        }
        for (; j < BlocksPerGroup; ++j) compare_one(j);
    }
}

}  // namespace resizer
