// Writing a new ext2 or ext3 volume: superblock and descriptors of a planned
// layout, block-bitmap templates, root and lost+found, the ext3 journal, and
// the superblock copies that go last.
#include <algorithm>
#include <cstring>

#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

namespace {
constexpr uint32_t kWriteBuffer = 61440;
constexpr uint32_t kMaxMountCount = 20;
constexpr uint32_t kCheckInterval = 15552000;  // 180 days
constexpr uint16_t kStateClean = 1;
constexpr uint16_t kErrorsContinue = 1;
constexpr uint16_t kModeRoot = 0x41ED;       // directory, 0755
constexpr uint16_t kModeLostFound = 0x41C0;  // directory, 0700
constexpr uint16_t kModeJournal = 0x8180;    // regular file, 0600
constexpr uint8_t kDirEntryTypeDir = 2;

// Bitmaps count from the lowest bit of the first byte: bit 10 is mask 0x04 in byte 1.
void SetBit(uint8_t* map, uint32_t bit) { map[bit / 8] |= uint8_t(1u << (bit % 8)); }
void ClearBit(uint8_t* map, uint32_t bit) { map[bit / 8] &= uint8_t(~(1u << (bit % 8))); }

// Writes one entry at a position the caller has chosen. The name is stored without a terminator,
// so name_length alone bounds it. Inode number 0 marks an unused record, which gets no type even
// when typed is set.
void PutDirEntry(uint8_t* at, uint32_t inode_number, uint16_t record_length, const char* name, bool typed) {
    DirEntryHeader h{};
    h.inode.set(inode_number);
    h.record_length.set(record_length);
    h.name_length = uint8_t(std::strlen(name));
    h.file_type = typed && inode_number ? kDirEntryTypeDir : 0;
    store(at, h);
    std::memcpy(at + sizeof h, name, h.name_length);
}
// A new directory of one block.
Inode DirectoryInode(uint16_t mode, uint16_t links, uint32_t data_block, uint32_t block_size, uint32_t now) {
    Inode inode{};
    inode.mode.set(mode);
    inode.size.set(block_size);
    inode.atime.set(now);
    inode.ctime.set(now);
    inode.mtime.set(now);
    inode.links_count.set(links);
    // The inode counts its space in 512-byte units whatever the block size, so a 4096-byte block
    // counts as 8.
    inode.sectors.set(block_size / 512);
    inode.block[0].set(data_block);
    return inode;
}
}  // namespace

uint32_t Ext2fsProcessor::NewBlockBitmapBlock(uint32_t group) const {
    // A group with a superblock copy begins with that copy and DescBlocks of descriptors, and its
    // bitmap follows them. Other groups begin with the bitmap itself.
    return GroupFirstBlock(group) + (HasSuperblockCopy(group) ? DescBlocks + 1 : 0);
}

void Ext2fsProcessor::SetGroupDescriptor(uint32_t group, const GroupDesc& desc) {
    // GroupDescs must already have its full size, which BuildSuperblock gives it before the first
    // call.
    store(GroupDescs.data() + size_t(group) * kGroupDescSize, desc);
}

// Fills the superblock fields that follow from the planned layout and rebuilds every descriptor as
// if its group held metadata only. Format takes the directory blocks, journal blocks and used
// inodes off those counts afterwards, so calling this later would discard the adjustments.
void Ext2fsProcessor::BuildSuperblock() {
    ext2::Superblock& sb = Superblock;
    const uint32_t block_size = BlockSize();
    sb.magic.set(kSuperMagic);
    sb.revision.set(1);
    uint32_t compat = 0, incompat = 0, ro_compat = 0;
    if (Options & kOptFiletype) incompat |= kIncompatFiletype;
    if (Options & kOptSparseSuper) ro_compat |= kRoCompatSparseSuper;
    if (Options & kOptLargeFile) ro_compat |= kRoCompatLargeFile;
    if (Options & kOptExtAttr) compat |= kCompatExtAttr;
    if (IsExt3()) compat |= kCompatHasJournal;
    sb.feature_compat.set(compat);
    sb.feature_incompat.set(incompat);
    sb.feature_ro_compat.set(ro_compat);
    sb.inodes_count.set(InodeCount);
    sb.blocks_count.set(blocks);
    sb.first_data_block.set(FirstDataBlock);
    // The format stores the block size as a shift of 1024: 4096 gives 2. Fragments get the same
    // shift, since they are as large as blocks here.
    uint32_t log = 0;
    while ((1024u << log) < block_size) ++log;
    sb.log_block_size.set(log);
    sb.log_frag_size.set(log);
    sb.blocks_per_group.set(BlocksPerGroup);
    sb.frags_per_group.set(BlocksPerGroup);
    sb.inodes_per_group.set(InodesPerGroup);
    sb.first_inode.set(ReservedInodes + 1);
    sb.inode_size.set(kInodeSize);
    std::memcpy(sb.uuid, serial, sizeof sb.uuid);
    std::memcpy(sb.volume_name, label, sizeof sb.volume_name);
    const uint32_t now = GetTimestamp();
    sb.mount_time.set(now);
    sb.write_time.set(now);
    sb.last_check.set(now);
    sb.state.set(kStateClean);
    sb.mount_count.set(0);

    // Journal fields: a volume without a journal must not name one (a checker
    // refuses a journal inode number without the feature); a journal built or
    // moved here sets the inode backup again when its inode is written.
    std::memset(sb.journal_uuid, 0, sizeof sb.journal_uuid);
    sb.journal_inode.set(0);
    sb.journal_device.set(0);
    std::memset(sb.journal_blocks, 0, sizeof sb.journal_blocks);
    sb.journal_backup_type = 0;
    // JournalInode is a zero-based index while on-disk inode numbers start at 1, hence the
    // addition. 0xFFFFFFFF means there is no index to record.
    if (IsExt3() && JournalInode != 0xFFFFFFFF) sb.journal_inode.set(JournalInode + 1);

    GroupDescs.assign(size_t(DescBlocks) * block_size, 0);
    for (uint32_t g = 0; g < GroupCount; ++g) {
        const uint32_t b = NewBlockBitmapBlock(g);
        GroupDesc d{};
        // Each group keeps a fixed order: block bitmap, inode bitmap, inode table, then data. The
        // free count is what lies between the table and the end of the group.
        d.block_bitmap.set(b);
        d.inode_bitmap.set(b + 1);
        d.inode_table.set(b + 2);
        d.free_blocks.set(uint16_t(GroupEnd(g) - (b + 2 + InodeTableBlocks)));
        d.free_inodes.set(uint16_t(InodesPerGroup));
        SetGroupDescriptor(g, d);
    }
}

void Ext2fsProcessor::BlockBitmapTemplate(uint32_t group, uint8_t* buffer) const {
    const uint32_t block_size = BlockSize();
    // Starting from all ones leaves the padding marked used: the bits past BlocksPerGroup and, in
    // a short last group, those past the end of the volume. Only blocks known to be free are
    // cleared below.
    std::memset(buffer, 0xFF, block_size);
    const uint32_t first = GroupFirstBlock(group);
    const uint32_t bitmap = NewBlockBitmapBlock(group);
    // Bits below this one cover a superblock copy and its descriptors, and stay set. With first =
    // 1, one descriptor block and a 10-block inode table, bitmap is 3, from is 2 and table_end is
    // 15, so the first bit cleared is 14, for block 15.
    const uint32_t from = bitmap - first;
    const uint32_t table_end = bitmap + 2 + InodeTableBlocks;
    for (uint32_t j = from; j < BlocksPerGroup; ++j) {
        const uint64_t b = uint64_t(first) + j;
        if (b >= blocks) break;
        if (b >= bitmap && b < table_end) continue;
        ClearBit(buffer, j);
    }
}

void Ext2fsProcessor::SetJournalBackup(const Inode& inode) {
    // The backup holds the inode's block pointers followed by the high and low halves of its size.
    // It changes only the superblock in memory, so it must happen before the superblock copies are
    // written.
    for (uint32_t i = 0; i < kBlockPointers; ++i) Superblock.journal_blocks[i].set(inode.block[i].get());
    Superblock.journal_blocks[15].set(inode.size_high.get());
    Superblock.journal_blocks[16].set(inode.size.get());
    Superblock.journal_backup_type = kJournalBackupBlocks;
}

// Needs the block list from LayOutJournal and throws without it. Besides storing the inode at the
// given place, it refreshes the backup in the superblock.
void Ext2fsProcessor::MakeJournalInode(uint8_t* at) {
    if (JournalBlockList.empty()) Throw(msg::JournalListNotInitialized);
    const uint32_t block_size = BlockSize();
    Inode inode{};
    inode.mode.set(kModeJournal);
    const uint64_t size = uint64_t(JournalBlocks) * block_size;
    inode.size.set(uint32_t(size));
    inode.size_high.set(uint32_t(size >> 32));
    const uint32_t now = GetTimestamp();
    inode.atime.set(now);
    inode.ctime.set(now);
    inode.mtime.set(now);
    inode.links_count.set(1);
    // The space count includes the indirect blocks, unlike the file size above, which covers
    // journal data only.
    inode.sectors.set(block_size / 512 * JournalTotalBlocks);
    const bool double_indirect = JournalBlocks > PointersPerBlock + kDirectPointers;
    // The list holds the double-indirect block if there is one, then the indirect blocks, then the
    // data. This difference is therefore also the index of the first data block.
    const uint32_t indirect_blocks = JournalTotalBlocks - JournalBlocks;
    const uint32_t direct = std::min(JournalBlocks, kDirectPointers);
    for (uint32_t i = 0; i < direct && indirect_blocks + i < JournalBlockList.size(); ++i)
        inode.block[i].set(JournalBlockList[indirect_blocks + i]);
    if (JournalBlocks > kDirectPointers) {
        if (double_indirect) {
            // With a double-indirect block at entry 0, the first indirect block moves to entry 1.
            // Pointer 12 is the single-indirect one and 13 the double-indirect one.
            inode.block[12].set(JournalBlockList.at(1));
            inode.block[13].set(JournalBlockList.at(0));
        } else {
            inode.block[12].set(JournalBlockList.at(0));
        }
    }
    store(at, inode);
    SetJournalBackup(inode);
}

// Hands out blocks upward from MinBlocks, lowering the free count of the group each one falls in.
// Throws when the groups run out.
void Ext2fsProcessor::LayOutJournal() {
    JournalBlockList.assign(JournalTotalBlocks, 0);
    uint32_t next = MinBlocks;
    uint32_t group = (next - FirstDataBlock) / BlocksPerGroup;
    for (uint32_t i = 0; i < JournalTotalBlocks; ++i) {
        if (next >= GroupEnd(group)) {
            ++group;
            if (group >= GroupCount) Throw(msg::NoSpaceForJournal);
            // A new group's own metadata comes first, so allocation resumes behind its inode
            // table.
            next = NewBlockBitmapBlock(group) + 2 + InodeTableBlocks;
            if (next >= GroupEnd(group)) Throw(msg::NoSpaceForJournal);
        }
        JournalBlockList[i] = next++;
        GroupDesc d = GroupDescriptor(group);
        d.free_blocks.set(uint16_t(d.free_blocks.get() - 1));
        SetGroupDescriptor(group, d);
    }
    // Everything below MinBlocks is now in use, and WriteGroup relies on that to mark the journal
    // in the block bitmaps.
    MinBlocks = next;
}

void Ext2fsProcessor::Format() {
    const uint32_t block_size = BlockSize();
    Superblock = ext2::Superblock{};
    BuildSuperblock();
    Superblock.creator_os.set(0);
    Superblock.max_mount_count.set(kMaxMountCount);
    Superblock.errors.set(kErrorsContinue);
    Superblock.check_interval.set(kCheckInterval);
    // Reserves a twentieth, 5 percent, of the free and used data blocks together. The sum is taken
    // in 64 bits so that it cannot wrap.
    Superblock.reserved_blocks.set(uint32_t((uint64_t(blocks_free) + UsedDataBlocks) / 20));
    {
        GroupDesc d = GroupDescriptor(0);
        // Two blocks go to the root directory and lost+found.
        d.free_blocks.set(uint16_t(d.free_blocks.get() - 2));
        SetGroupDescriptor(0, d);
    }

    // The 3 added below stands for the superblock and the two bitmaps, which d leaves out.
    // MinBlocks is 2 higher still, just past both directory blocks, and the journal starts there.
    const uint32_t d = FirstDataBlock + DescBlocks + InodeTableBlocks;
    const uint32_t root_block = d + 3;  // lost+found's block follows it
    MinBlocks = d + 5;
    if (JournalBlocks != 0) LayOutJournal();

    // The bound is inclusive because lost+found takes the first inode after the reserved ones.
    // Indexes are zero-based, and the division finds the right group even if these inodes spill
    // over into a second one.
    for (uint32_t i = 0; i <= ReservedInodes; ++i) {
        GroupDesc desc = GroupDescriptor(i / InodesPerGroup);
        desc.free_inodes.set(uint16_t(desc.free_inodes.get() - 1));
        if (i == kRootIndex || i == ReservedInodes) desc.used_dirs.set(uint16_t(desc.used_dirs.get() + 1));
        SetGroupDescriptor(i / InodesPerGroup, desc);
    }

    // Counts the sectors of every block in use. The closing check in WriteJournalAndSuperblocks
    // compares this with what was written, so a block that becomes used must also be written, and
    // only once.
    progress_total = uint32_t(uint64_t(blocks - blocks_free) * block);
    ReportProgress(0, progress_total);

    std::vector<uint8_t> buffer(kWriteBuffer);
    const uint32_t used_inodes = ReservedInodes + 1;
    for (uint32_t g = 0; g < GroupCount; ++g) {
        WriteGroup(g, buffer, used_inodes);
        if (g == 0) {
            // Both directory blocks, in one write.
            std::fill(buffer.begin(), buffer.begin() + 2 * block_size, 0);
            const bool typed = Options & kOptFiletype;
            const uint32_t lost_found = ReservedInodes + 1;
            uint8_t* root = buffer.data();
            // The records of a directory block must fill it exactly. For 1024 bytes the root has
            // 12 + 12 + 20 and an unused record of 980. "lost+found" needs 8 header bytes and 10
            // for the name, rounded up to 20.
            PutDirEntry(root, kRootIndex + 1, 12, ".", typed);
            PutDirEntry(root + 12, kRootIndex + 1, 12, "..", typed);
            PutDirEntry(root + 24, lost_found, 20, "lost+found", typed);
            PutDirEntry(root + 44, 0, uint16_t(block_size - 44), "", typed);
            uint8_t* lf = buffer.data() + block_size;
            PutDirEntry(lf, lost_found, 12, ".", typed);
            PutDirEntry(lf + 12, kRootIndex + 1, 12, "..", typed);
            PutDirEntry(lf + 24, 0, uint16_t(block_size - 24), "", typed);
            WriteSectors(root_block * block, 2 * block, buffer.data());
        }
        ProgressNow();
    }
    WriteJournalAndSuperblocks();
}

void Ext2fsProcessor::WriteGroup(uint32_t g, std::vector<uint8_t>& buffer, uint32_t used_inodes) {
    const uint32_t block_size = BlockSize();
    const GroupDesc desc = GroupDescriptor(g);
    const uint32_t first = GroupFirstBlock(g);

    BlockBitmapTemplate(g, buffer.data());
    // The template knows only metadata, so the directory and journal blocks are added here. The
    // min stops at this group's last bit when the used area runs on into later groups.
    if (first < MinBlocks) {
        const uint32_t upto = std::min(MinBlocks - first, BlocksPerGroup);
        for (uint32_t j = 0; j < upto; ++j) SetBit(buffer.data(), j);
    }
    WriteSectors(desc.block_bitmap.get() * block, block, buffer.data());

    std::memset(buffer.data(), 0xFF, block_size);
    const uint64_t group_first_inode = uint64_t(g) * InodesPerGroup;
    // The number of used inodes that fall in this group. With 11 used and 8 per group, group 0
    // keeps 8 and group 1 keeps 3; later groups get 0 rather than a wrapped difference.
    const uint32_t keep = used_inodes > group_first_inode ? uint32_t(used_inodes - group_first_inode) : 0;
    for (uint32_t j = keep; j < InodesPerGroup; ++j) ClearBit(buffer.data(), j);
    WriteSectors(desc.inode_bitmap.get() * block, block, buffer.data());

    // The inode table: zeros but for root, journal and lost+found. The table
    // blocks that hold none of them are zeroed by the drive in one run each;
    // the others are written in chunks.
    const uint32_t chunk_blocks = uint32_t(buffer.size() / block_size);
    const uint32_t now = GetTimestamp();
    auto holds_new_inode = [&](uint32_t table_block) {
        const uint64_t first_index = group_first_inode + uint64_t(table_block) * InodesPerBlock;
        auto in = [&](uint32_t index) { return index >= first_index && index < first_index + InodesPerBlock; };
        return in(kRootIndex) || (JournalBlocks != 0 && in(kJournalIndex)) || in(ReservedInodes);
    };
    for (uint32_t at = 0; at < InodeTableBlocks;) {
        if (!holds_new_inode(at)) {
            uint32_t run = 1;
            while (at + run < InodeTableBlocks && !holds_new_inode(at + run)) ++run;
            ZeroSectors((desc.inode_table.get() + at) * block, run * block);
            at += run;
            continue;
        }
        uint32_t count = 1;
        while (count < chunk_blocks && at + count < InodeTableBlocks && holds_new_inode(at + count)) ++count;
        // The buffer still holds the inode bitmap or an earlier chunk, so it is cleared before
        // inodes are placed in it.
        std::memset(buffer.data(), 0, size_t(count) * block_size);
        const uint64_t chunk_first = group_first_inode + uint64_t(at) * InodesPerBlock;
        auto slot = [&](uint32_t index) -> uint8_t* {
            // A null result means that the inode lies outside this chunk, and the callers below
            // then skip it.
            if (index < chunk_first || index >= chunk_first + uint64_t(count) * InodesPerBlock)
                return nullptr;
            return buffer.data() + size_t(index - chunk_first) * kInodeSize;
        };
        const uint32_t root_block = FirstDataBlock + DescBlocks + InodeTableBlocks + 3;
        if (uint8_t* root = slot(kRootIndex))
            store(root, DirectoryInode(kModeRoot, 3, root_block, block_size, now));
        if (JournalBlocks != 0)
            if (uint8_t* journal = slot(kJournalIndex)) MakeJournalInode(journal);
        if (uint8_t* lf = slot(ReservedInodes)) {
            store(lf, DirectoryInode(kModeLostFound, 2, root_block + 1, block_size, now));
            MinBlocks = std::max(MinBlocks, desc.inode_table.get() + InodeTableBlocks);
        }
        WriteSectors((desc.inode_table.get() + at) * block, count * block, buffer.data());
        at += count;
    }
}

void Ext2fsProcessor::WriteJournalAndSuperblocks() {
    const uint32_t block_size = BlockSize();
    if (!JournalBlockList.empty()) {
        const uint32_t p = PointersPerBlock;
        // Rounds up the blocks beyond the 12 direct ones; it needs a journal of at least 13
        // blocks, as the subtraction is unsigned. With 4096 blocks and p = 256, a is 4083 / 256 +
        // 1 = 16, dd is 270 / 256 = 1 and the total must be 4113.
        const uint32_t a = (JournalBlocks - 13) / p + 1;  // lowest-level indirect blocks
        const uint32_t dd = (p - 2 + a) / p;              // double-indirect blocks
        if (dd > 1) Throw(msg::TooManyJournalIndirectBlocks);
        if (uint64_t(a) + JournalBlocks + dd != JournalTotalBlocks ||
            JournalBlockList.size() != JournalTotalBlocks)
            Throw(msg::JournalSizeMiscalculated);
        const uint32_t* data = JournalBlockList.data() + dd + a;
        std::vector<uint8_t> buffer(block_size);
        if (dd == 1) {
            std::fill(buffer.begin(), buffer.end(), 0);
            // Entry 1, the first indirect block, hangs directly off the inode, so the
            // double-indirect block starts with entry 2.
            for (uint32_t i = 2; i <= a; ++i) put_le32(buffer.data() + 4 * (i - 2), JournalBlockList[i]);
            WriteSectors(JournalBlockList[0] * block, block, buffer.data());
        }
        for (uint32_t j = 0; j < a; ++j) {
            std::fill(buffer.begin(), buffer.end(), 0);
            for (uint32_t k = 0; k < p; ++k) {
                // The first 12 data blocks are reached from the inode, so indirect block j starts
                // at data block 12 + j * p. Slots past the end of the journal stay zero.
                const uint64_t n = kDirectPointers + uint64_t(j) * p + k;
                if (n >= JournalBlocks) break;
                put_le32(buffer.data() + 4 * k, data[n]);
            }
            WriteSectors(JournalBlockList[dd + j] * block, block, buffer.data());
        }
        ProgressNow();

        std::fill(buffer.begin(), buffer.end(), 0);
        JournalSuperblock jsb{};
        jsb.magic.set(kJournalMagic);
        jsb.block_type.set(kJournalSuperblockV2);
        jsb.sequence.set(0);
        jsb.block_size.set(block_size);
        jsb.max_length.set(JournalBlocks);
        // The log area begins at block 1, behind this superblock. A start of 0 marks the log as
        // empty, so there is nothing to replay.
        jsb.first.set(1);
        jsb.first_sequence.set(1);
        jsb.start.set(0);
        std::memcpy(jsb.uuid, serial, sizeof jsb.uuid);
        jsb.users.set(1);
        store(buffer.data(), jsb);
        WriteSectors(data[0] * block, block, buffer.data());

        // The rest of the journal is zeroed by the drive, one run of
        // consecutive blocks at a time.
        for (uint32_t i = 1; i < JournalBlocks;) {
            // Runs break where the journal skips over the metadata of the next group.
            uint32_t run = 1;
            while (i + run < JournalBlocks && data[i + run] == data[i] + run) ++run;
            ZeroSectors(data[i] * block, run * block);
            ProgressNow();
            i += run;
        }
        // The emptied list makes a later call skip the journal part.
        JournalBlockList.clear();
        JournalBlockList.shrink_to_fit();
    }

    Superblock.free_blocks.set(blocks_free);
    Superblock.free_inodes.set(FreeInodes);

    std::vector<uint8_t> buffer(block_size, 0);
    // With 1024-byte blocks the first group starts at block 1, so block 0 belongs to no group and
    // is cleared separately.
    if (FirstDataBlock == 1) WriteSectors(0, block, buffer.data());
    for (uint32_t g = 0; g < GroupCount; ++g) {
        if (!HasSuperblockCopy(g)) continue;
        std::fill(buffer.begin(), buffer.end(), 0);
        ext2::Superblock copy = Superblock;
        copy.group_number.set(uint16_t(g));
        // The primary superblock sits 1024 bytes into the volume, which is inside block 0 when
        // blocks are larger. The copies in other groups start at the beginning of their block.
        const uint32_t offset = (g == 0 && block_size > 1024) ? kSuperblockOffset : 0;
        store(buffer.data() + offset, copy);
        const uint32_t first = GroupFirstBlock(g);
        WriteSectors(first * block, block, buffer.data());
        // Each copy is followed by the whole descriptor table, not just its own group's entry, so
        // all descriptor changes must be finished by now.
        WriteSectors((first + 1) * block, DescBlocks * block, GroupDescs.data());
        ProgressNow();
    }
    // This check comes after the last write, so when it throws the volume has already been
    // overwritten.
    if (sectors_written != progress_total) Throw(msg::CopiedSectorsDiffer);
}

}  // namespace resizer
