// Layout planning of a new ext2 or ext3 volume, empty or as the destination
// of a copy: block size, groups, inode tables, inodes, free blocks, journal.
#include <algorithm>
#include <cstring>

#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

namespace {
constexpr uint32_t kLargeVolumeBytes = 0x20000000;  // from here a new volume takes 4 KiB blocks
constexpr uint32_t kSmallVolumeBytes = 3145728;     // up to here, 8192 bytes per inode
// The starting size, which GrowNewJournal may raise on larger volumes.
constexpr uint32_t kNewJournalBlocks = 1024;

// Rounds up, so 9 over 4 gives 3 and 0 gives 0; b must not be zero.
uint32_t CeilDiv(uint64_t a, uint64_t b) { return uint32_t((a + b - 1) / b); }

// Compares half-open sector ranges, so volumes that merely touch do not overlap. The first volume
// counts with its file system size, the second with its whole partition.
bool Overlapping(const FSProcessor& a, const FSProcessor& b) {
    if (!a.drive || a.drive != b.drive) return false;
    const uint64_t a_end = uint64_t(a.start) + a.fs_size;
    const uint64_t b_end = uint64_t(b.start) + b.partition_size;
    return a.start < b_end && b.start < a_end;
}
}  // namespace

uint32_t Ext2fsProcessor::DefaultBlockSize(const FormatParameters& params) const {
    if (!params.minimal && uint64_t(partition_size) * sector_size >= kLargeVolumeBytes) return 4096;
    // Takes the smallest size from 1024 that covers a sector, stopping at 4096; 2048-byte sectors
    // give 2048.
    uint32_t size = 1024;
    while (size < sector_size && size < 4096) size *= 2;
    return size;
}

// Fixes the block size and the values that follow from it, so it has to run before the rest of the
// plan. A copy keeps the source's block size in bytes, even if the sector sizes differ, and a
// request for another size is refused.
void Ext2fsProcessor::PlanBlockSize(const FormatParameters& params, const Ext2fsProcessor* source) {
    uint32_t block_size;
    if (!source) {
        // The request counts sectors: 8 sectors of 512 bytes ask for 4096, and 0 leaves the choice
        // to DefaultBlockSize.
        const uint32_t asked = uint32_t(params.block) * sector_size;
        if (asked != 0 && asked != 1024 && asked != 2048 && asked != 4096) Throw(msg::FormatImpossible);
        block_size = asked ? asked : DefaultBlockSize(params);
        if (block_size % sector_size != 0) Throw(msg::ResizeImpossible);
    } else {
        block_size = source->block * source->sector_size;
        if (block_size % sector_size != 0) Throw(msg::ResizeImpossible);
        if (params.block != 0 && params.block != block_size / sector_size) Throw(msg::ResizeImpossible);
        warnings |= source->warnings & kWarnOddSymlink;
    }
    block = block_size / sector_size;
    // The superblock sits at byte 1024, which is block 1 with 1 KiB blocks but inside block 0 with
    // larger ones.
    FirstDataBlock = block_size == 1024 ? 1 : 0;
    // A group's block bitmap fills one block with one bit per block, so 1 KiB blocks allow 8192
    // blocks per group.
    BlocksPerGroup = 8 * block_size;
    InodesPerBlock = block_size / kInodeSize;
}

// Takes over the source's counts and identity, and hands back the inodes in use and, if none was
// requested, the source's inode ratio. It may also shift or shrink this volume, so Plan derives
// the block count only afterwards.
void Ext2fsProcessor::PlanFromSource(const FormatParameters& params, Ext2fsProcessor& source,
                                     uint32_t& used_inodes, uint32_t& bytes_per_inode) {
    // Without a drive the final start is not known: the fitting leaves room for
    // any alignment of it, and the answer gets those sectors back.
    if (!drive) {
        if (fs_size < block) Throw(msg::FormatImpossible);
        fs_size -= block - 1;
    } else if (Overlapping(source, *this)) {
        // An in-place copy needs both volumes on one block grid.
        const uint32_t m = ((source.start % block) + block - (start % block)) % block;
        // With 8-sector blocks, a source start of 63 and a start of 100, m is 7 + 8 - 4 = 11 mod 8
        // = 3; the start moves to 103, and both then leave remainder 7.
        if (m != 0) {
            if (params.nofit || partition_size <= m) Throw(msg::ResizeImpossible);
            start += m;
            partition_size -= m;
            fs_size -= m;
        }
    }
    UsedDataBlocks = source.UsedDataBlocks;
    ReservedInodes = source.ReservedInodes;
    ReservedInodeBlocks = source.ReservedInodeBlocks;
    HardLinks = source.HardLinks;
    Symlinks = source.Symlinks;
    BlockDevices = source.BlockDevices;
    CharDevices = source.CharDevices;
    Sockets = source.Sockets;
    Fifos = source.Fifos;
    files = source.files;
    dirs = source.dirs;
    useful = source.useful;
    std::memcpy(label, source.label, sizeof label);
    if (!params.new_identity) std::memcpy(serial, source.serial, sizeof serial);
    used_inodes = source.InodeCount - source.FreeInodes;
    // Recovers the ratio from the table size: 8192 blocks per group with 256 table blocks mean
    // 8192 * 128 / 256 = 4096 bytes per inode.
    if (bytes_per_inode == 0 && source.InodeTableBlocks != 0)
        bytes_per_inode = uint32_t(uint64_t(source.BlocksPerGroup) * kInodeSize / source.InodeTableBlocks);
    const bool source_ext3 = source.GetKind() == kKindExt3;
    if (source_ext3 && IsExt3()) {
        JournalInode = source.JournalInode;
        JournalBlocks = source.JournalBlocks;
        JournalTotalBlocks = source.JournalTotalBlocks;
    } else if (source_ext3) {
        // An ext2 destination drops the journal, so its blocks, indirect ones included, no longer
        // count; the min keeps the subtraction from wrapping.
        UsedDataBlocks -= std::min(UsedDataBlocks, source.JournalTotalBlocks);
    }
}

// Settles options, block size, contents and journal in that order, then lets DoCalculateParameters
// fit the groups and tables. Changes the source too when the file-type option differs.
void Ext2fsProcessor::Plan(const FormatParameters& params, FSProcessor* source_in) {
    Ext2fsProcessor* source = nullptr;
    if (source_in) {
        source = dynamic_cast<Ext2fsProcessor*>(source_in);
        if (!source) Throw(msg::ResizeImpossible);
    }
    const EngineMessage& impossible = source ? msg::ResizeImpossible : msg::FormatImpossible;

    // Options: only sparse copies, file types and large files can be chosen;
    // extended attributes stay as the source has them.
    Options = kOptSparseSuper | kOptFiletype;
    if (source) {
        Options = source->Options;
        HasLargeFile = source->HasLargeFile;
    }
    const uint32_t changed = (Options ^ params.ext2_options) & params.ext2_options_mask;
    // Flips only the bits that are both masked and different: options 0x06 with request 0x02 and
    // mask 0x04 become 0x02.
    Options ^= changed & (kOptSparseSuper | kOptFiletype | kOptLargeFile);
    if (!(Options & kOptLargeFile) && HasLargeFile) Throw(impossible);
    if (source && (changed & kOptFiletype)) source->FiletypeChanged = 1;

    PlanBlockSize(params, source);
    const uint32_t block_size = BlockSize();
    InodeRatioGiven = params.inode_bytes != 0;
    uint32_t bytes_per_inode = params.inode_bytes;

    uint32_t used_inodes;
    if (!source) {
        UsedDataBlocks = 2;  // the root and lost+found directory blocks
        ReservedInodes = 10;
        dirs = 2;
        // The ten reserved inodes span two table blocks at 8 inodes per block, and one at 32.
        ReservedInodeBlocks = 9 / InodesPerBlock + 1;
        used_inodes = 11;
    } else {
        PlanFromSource(params, *source, used_inodes, bytes_per_inode);
    }
    PointersPerBlock = block_size / 4;

    const bool new_journal = IsExt3() && !(source && source->GetKind() == kKindExt3);
    if (new_journal) {
        JournalInode = kJournalIndex;
        JournalBlocks = kNewJournalBlocks;
        // With 1 KiB blocks, 1024 journal blocks need 5 indirect ones, 1029 in all.
        JournalTotalBlocks = BlocksWithIndirect(kNewJournalBlocks);
        UsedDataBlocks += JournalTotalBlocks;
    }

    NeededTableBlocks = (used_inodes - 1) / InodesPerBlock + 1;
    blocks = fs_size / block;
    // Also keeps the subtraction in the next line from wrapping.
    if (blocks <= FirstDataBlock) Throw(msg::FormatImpossible);
    GroupCount = (blocks - FirstDataBlock - 1) / BlocksPerGroup + 1;

    if (!DoCalculateParameters(params, bytes_per_inode)) Throw(msg::ResizeImpossible);
    if (!params.minimal) {
        if (new_journal) GrowNewJournal();
    } else {
        PlanMinimal(params, bytes_per_inode);
    }

    InodesPerGroup = InodesPerBlock * InodeTableBlocks;
    InodeCount = InodesPerGroup * GroupCount;
    uint64_t sectors = uint64_t(blocks) * block;
    // Returns the sectors that PlanFromSource held back for alignment.
    if (source && !drive) sectors += block - 1;
    if (sectors > partition_size || used_inodes > InodeCount) Throw(msg::ParametersIncorrect);
    fs_size = uint32_t(sectors);
    FreeInodes = InodeCount - used_inodes;

    // One group: the group spans the volume. Its size must be a multiple of 8,
    // since a checker expects the block bitmap's padding bits from there on set.
    if (GroupCount == 1) {
        // Done last because the fitting needs the full group size. 1001 blocks round up to 1008,
        // unless the inodes per group are more; one bitmap block sets the upper limit.
        const uint32_t spanned = std::max(InodesPerGroup, blocks - FirstDataBlock);
        BlocksPerGroup = std::min((spanned + 7) / 8 * 8, 8 * block_size);
    }

    if (params.label_given) {
        std::memset(label, 0, sizeof label);
        std::memcpy(label, params.label, sizeof Superblock.volume_name);
    }
}

void Ext2fsProcessor::GrowNewJournal() {
    if (blocks < 32768) return;
    // Tries the largest size first and halves it until the extra blocks fit; if even 2048 does not
    // fit, the journal stays at 1024.
    for (uint32_t n = blocks < 262144 ? 4096 : 8192; n > kNewJournalBlocks; n /= 2) {
        const uint32_t more = BlocksWithIndirect(n) - JournalTotalBlocks;
        if (more <= blocks_free) {
            UsedDataBlocks += more;
            JournalBlocks = n;
            // Blocks move from free to used, so their sum stays as DoCalculateParameters left it.
            blocks_free -= more;
            JournalTotalBlocks += more;
            return;
        }
    }
}

// Shrinks the volume to its contents: first all wholly free groups at once, then one group at a
// time until the layout fails.
void Ext2fsProcessor::PlanMinimal(const FormatParameters& params, uint32_t bytes_per_inode) {
    const uint32_t whole_free_groups = blocks_free / BlocksPerGroup;
    if (whole_free_groups > 0) {
        GroupCount -= whole_free_groups;
        blocks = GroupCount * BlocksPerGroup + FirstDataBlock;
        if (!DoCalculateParameters(params, bytes_per_inode)) Throw(msg::CalculateFailedForGroupCount);
    }
    while (GroupCount >= 2) {
        const uint32_t groups = GroupCount, count = blocks;
        GroupCount -= 1;
        blocks = GroupCount * BlocksPerGroup + FirstDataBlock;
        if (!DoCalculateParameters(params, bytes_per_inode)) {
            GroupCount = groups;
            blocks = count;
            // The failed try restored its own smaller count and left table sizes behind, so the
            // larger layout is computed afresh.
            if (!DoCalculateParameters(params, bytes_per_inode)) Throw(msg::CalculateFailedAfterRestore);
            break;
        }
    }
    // The last group ends at the last block the volume needs.
    blocks -= blocks_free;
    blocks_free = 0;
}

// Repeats the layout until metadata and data fit, shortening the inode tables or dropping a short
// last group between passes. On success GroupCount and blocks may be smaller than on entry; on
// failure both are put back, but InodeTableBlocks and DescBlocks are not.
bool Ext2fsProcessor::DoCalculateParameters(const FormatParameters& params, uint32_t bytes_per_inode) {
    const uint32_t groups_on_entry = GroupCount, blocks_on_entry = blocks;
    const uint32_t block_size = BlockSize();
    uint32_t e = 0;  // inode-table blocks taken off each group
    for (;;) {
        if (params.minimal) {
            InodeTableBlocks = 0;
        } else {
            const uint64_t group_blocks = GroupCount == 1 ? blocks - FirstDataBlock : BlocksPerGroup;
            uint32_t ratio = bytes_per_inode;
            if (ratio != 0)
                ratio = std::max(ratio, block_size);
            else
                ratio = block_size == 4096 || blocks <= kSmallVolumeBytes / block_size ? 8192 : 4096;
            InodeTableBlocks = uint32_t(group_blocks * kInodeSize / ratio);
        }
        const uint32_t need = CeilDiv(NeededTableBlocks, GroupCount);
        InodeTableBlocks = std::max(InodeTableBlocks, need);
        // The tables may not shrink below what the inodes in use need, which also ends the loop,
        // as e only grows. The max above keeps the difference from wrapping.
        if (InodeTableBlocks - need < e) {
            GroupCount = groups_on_entry;
            blocks = blocks_on_entry;
            return false;
        }
        InodeTableBlocks -= e;
        DescBlocks = (GroupCount - 1) / (block_size / kGroupDescSize) + 1;

        // The last group must keep at least one data block.
        const uint32_t last = GroupCount - 1;
        // Adds the superblock and descriptor copy, two bitmaps and the inode table. For a single 1
        // KiB group with 256 table blocks this is 1 + 2 + 2 + 256 = 261, so 262 blocks are the
        // least.
        const uint64_t last_data = uint64_t(last) * BlocksPerGroup + FirstDataBlock +
                                   (HasSuperblockCopy(last) ? DescBlocks + 1 : 0) + 2 + InodeTableBlocks;
        if (blocks <= last_data) {
            if (GroupCount == 1 || blocks % BlocksPerGroup == 0) {
                ++e;
            } else {
                // A short last group is left out: 8300 blocks of 1 KiB become 8193.
                GroupCount -= 1;
                blocks = GroupCount * BlocksPerGroup + FirstDataBlock;
            }
            continue;
        }

        const uint64_t needed = uint64_t(MetadataBlocks()) + UsedDataBlocks;
        if (needed <= blocks) {
            blocks_free = uint32_t(blocks - needed);
            return true;
        }
        // Groups dropped in this pass come back, since shorter tables may let them fit.
        GroupCount = groups_on_entry;
        blocks = blocks_on_entry;
        // Spreads the shortage over the groups: 500 blocks too few in 4 groups take 125 more off
        // each table.
        e += needed > blocks_on_entry ? CeilDiv(needed - blocks_on_entry, groups_on_entry) : 1;
    }
}

}  // namespace resizer
