// The ext2 and ext3 processors of the engine: open, describe, label, check,
// raw backup and the rewrite of superblock copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "resizer/ext2fs/ext2_records.h"
#include "resizer/library/rank_index.h"
#include "resizer/generic/fs.h"
#include "resizer/generic/kept_blocks.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"

namespace resizer {

namespace ext2 {
// Answers whether a block is set in either of two block maps; its size is the
// larger of the two.
class AnyUsedView {
public:
    AnyUsedView() = default;
    AnyUsedView(const Bitmap* a, const Bitmap* b) : a_(a), b_(b) {}
    uint32_t count() const;
    bool Test(uint32_t block) const;

private:
    const Bitmap* a_ = nullptr;
    const Bitmap* b_ = nullptr;
};

// What the walk of one inode's blocks has seen.
struct BlockWalk {
    uint32_t position = 0;  // logical block index reached, holes included
    uint32_t end = 0;       // logical index after the last data block seen
    uint32_t total = 0;     // every block of the inode: data, indirect, attribute
    uint32_t data = 0;
    uint32_t link_size = 0;
    uint8_t quick = 0;  // counts are known from an earlier check
    uint8_t type = 0;   // kWalkRegular, kWalkDirectory, kWalkSymlink or 0
};
inline constexpr uint8_t kWalkRegular = 1;
inline constexpr uint8_t kWalkDirectory = 2;
inline constexpr uint8_t kWalkSymlink = 7;

struct Relocation;

// Set sizes of the last relocation, for tests and measurements.
struct RelocationFigures {
    uint32_t su = 0, di = 0, du = 0, td = 0, fd = 0, ft = 0, m = 0;
};
RelocationFigures LastRelocationFigures();
// Lowers the relocation's copy buffer (never below 8200 bytes); 0 restores it.
void SetRelocationBufferLimit(uint32_t bytes);

// Warning bits of the descriptor's fs_warnings.
inline constexpr uint32_t kWarnUnreferencedBlock = 0x08;
inline constexpr uint32_t kWarnOddSymlink = 0x10;
}  // namespace ext2

class Ext2fsProcessor : public FSProcessor {
public:
    Ext2fsProcessor();
    ~Ext2fsProcessor() override;

    FileSystemKind GetKind() const override;
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fixup(const FormatParameters& params, const PartitionDescriptor& source) override;
    void Fill(PartitionDescriptor& descriptor) const override;
    void LoadDescriptor(const PartitionDescriptor& descriptor) override;
    void SetLabel(const FormatParameters& params) override;

    // Layout planning and new volumes.
    // Fits the inode tables and the group count to the block count in `blocks`;
    // false (group and block counts as on entry) when the volume cannot hold them.
    bool DoCalculateParameters(const FormatParameters& params, uint32_t bytes_per_inode);
    void BuildSuperblock();
    void BlockBitmapTemplate(uint32_t group, uint8_t* buffer) const;
    void MakeJournalInode(uint8_t* inode);
    void WriteJournalAndSuperblocks();
    // Where a group's block bitmap goes in a layout this processor makes.
    uint32_t NewBlockBitmapBlock(uint32_t group) const;

    // Relocation of a checked volume into the layout planned by a destination.
    void Relocate(Ext2fsProcessor& destination);
    // The first steps of a relocation, which write nothing: journal figures,
    // block shifts, the destination's superblock, the sets and the numbering.
    void PrepareRelocation(Ext2fsProcessor& destination);
    uint32_t RemapBlock(uint32_t block) const;
    uint32_t RemapInode(uint32_t index) const;
    uint32_t InodeSrc2Int(uint32_t index) const;
    uint32_t InodeInt2Src(uint32_t internal) const;
    bool DestInodeIsUsed(uint32_t index) const;
    bool DestBlockIsUsed(uint32_t block) const;
    void CopyBlocks(const uint32_t* list, uint32_t count, uint8_t* buffer);
    // Handles inodes from the front of the list until the output is full;
    // removes the handled ones.
    void WriteInodeTables(std::vector<uint32_t>& list, uint8_t* buffer, uint32_t capacity);
    void DropJournalBlocks(uint32_t level, const uint32_t* pointers, uint32_t count);
    // Keeps a copy of a journal inode's pointers and size in the superblock.
    void SetJournalBackup(const ext2::Inode& inode);

    void ReadGroupDescriptors();
    bool HasSuperblockCopy(uint32_t group) const;
    uint32_t CountSuperblockCopies() const;
    uint32_t MetadataBlocks() const;
    uint32_t BlocksWithIndirect(uint32_t n) const;

    uint32_t BlockSize() const { return block * sector_size; }
    uint32_t GroupFirstBlock(uint32_t group) const { return FirstDataBlock + group * BlocksPerGroup; }
    // End of a group: its first block plus the blocks per group, at most the block count.
    uint32_t GroupEnd(uint32_t group) const;
    ext2::GroupDesc GroupDescriptor(uint32_t group) const;
    void ReadBlocks(uint32_t first, uint32_t count, uint8_t* buffer);
    // Hints that the blocks are read soon (see PrefetchSectors); the list
    // form hints consecutive numbers as one run and passes over holes and
    // numbers past the volume.
    void PrefetchBlocks(uint32_t first, uint32_t count);
    void PrefetchBlockList(const uint32_t* list, uint32_t count);
    // Block number of an inode-table block by its ordinal over all groups.
    uint32_t InodeTableBlock(uint32_t ordinal) const;

    // Members, as the rest of the ext2 code knows them.
    uint32_t BlockShift = 0;
    ext2::Superblock Superblock{};
    std::vector<uint8_t> GroupDescs;
    uint32_t ReservedInodes = 0;
    uint32_t ReservedInodeBlocks = 0;
    uint32_t BlocksPerGroup = 0;
    uint32_t InodesPerBlock = 0;
    uint32_t InodesPerGroup = 0;
    uint32_t InodeTableBlocks = 0;
    uint32_t FirstDataBlock = 0;
    uint32_t GroupCount = 0;
    uint32_t DescBlocks = 0;
    uint32_t InodeCount = 0;
    uint32_t HardLinks = 0;
    uint32_t Symlinks = 0;
    uint32_t BlockDevices = 0;
    uint32_t CharDevices = 0;
    uint32_t Sockets = 0;
    uint32_t Fifos = 0;
    uint32_t FreeInodes = 0;
    uint32_t PointersPerBlock = 0;
    std::vector<uint8_t> ReservedInodeTable;
    PackedArray LinkCounts;
    Bitmap InodeBitmap;
    std::unique_ptr<RankIndex> InodeRank;
    uint32_t UsedDataBlocks = 0;
    uint32_t NeededTableBlocks = 0;
    uint32_t MinBlocks = 0;
    uint8_t InodeRatioGiven = 0;
    Ext2fsProcessor* Peer = nullptr;
    Bitmap BlockBitmap;
    Bitmap BlockBitmap2;
    // The directory and indirect blocks the last full check read, for the
    // relocation that follows it.
    KeptBlocks kept_blocks;
    ext2::AnyUsedView AnyUsed;
    Bitmap AttrBlocks;
    uint32_t Options = 0;
    uint8_t HasLargeFile = 0;
    uint8_t FiletypeChanged = 0;
    uint32_t JournalInode = 0xFFFFFFFF;
    uint32_t JournalBlocks = 0;
    uint32_t JournalTotalBlocks = 0;
    std::vector<uint32_t> JournalBlockList;
    uint32_t PeerJournalBlocks = 0;
    // Per inode-table ordinal beyond the reserved blocks, as the last check
    // read it: how many directories its used inodes hold, or kTableRewrite
    // when the block was not read or a free slot holds other bytes than zeros
    // (a relocation clears free slots, so such a block changes).
    static constexpr uint16_t kTableRewrite = 0xFFFF;
    std::vector<uint16_t> TableDirs;
    std::unique_ptr<ext2::Relocation> Reloc;  // the working set of a relocation

private:
    bool IsExt3() const { return GetKind() == kKindExt3; }
    // One block per level of the check's walk of block pointers (0: a data
    // block, 1-3: indirect blocks), read and parsed in place.
    uint8_t* WalkBlock(uint32_t level) {
        return reinterpret_cast<uint8_t*>(walk_blocks.data()) + level * BlockSize();
    }
    uint32_t* WalkPointers(uint32_t level) { return walk_blocks.data() + level * (BlockSize() / 4); }
    std::vector<uint32_t> walk_blocks;

    void CheckLayout();
    void ReadJournalSize();
    void ScanInodes(const PartitionDescriptor* previous);
    void CheckAttributeBlocks();
    void CheckLinkBalances();
    void ComputeSafeShrink();
    void CompareBlockBitmaps();
    // Hints the inode or block bitmaps of the groups read after this one.
    void PrefetchBitmaps(uint32_t group, bool inode_bitmaps);
    // Hints the blocks the walk of the batch's used inodes reads first.
    void PrefetchWalks(uint32_t first, const uint8_t* table, uint32_t inodes);
    void CheckInode(uint32_t index, const ext2::Inode& inode, bool counts_known);
    // The TableDirs entry of a checked table block whose first inode is first.
    uint16_t TableBlockDirs(uint32_t first, const uint8_t* table) const;
    void CheckBlockList(const ext2::Inode& inode, ext2::BlockWalk& walk, bool walk_pointers);
    void CheckBlockRefs(uint32_t level, const uint32_t* pointers, uint32_t count, ext2::BlockWalk& walk);
    void RegisterAttributeBlock(uint32_t attr_block, ext2::BlockWalk& walk);
    void ParseDirectoryBlock(const uint8_t* data, bool first_block);
    void AddReference(uint32_t inode_number);
    bool SymlinkTargetOk(const uint8_t* text, uint32_t available, uint32_t size) const;
    void WriteSuperblock();
    uint32_t DefaultBlockSize(const FormatParameters& params) const;
    void PlanBlockSize(const FormatParameters& params, const Ext2fsProcessor* source);
    void PlanFromSource(const FormatParameters& params, Ext2fsProcessor& source, uint32_t& used_inodes,
                        uint32_t& bytes_per_inode);
    void PlanMinimal(const FormatParameters& params, uint32_t bytes_per_inode);
    void GrowNewJournal();
    void LayOutJournal();
    void BuildRelocationSets(Ext2fsProcessor& dst);
    void NumberInodes(Ext2fsProcessor& dst);
    void FillTypeTable();
    void RewriteBlock(uint32_t source_block, uint8_t* data) const;
    void RewriteInode(uint32_t source_index, uint32_t dest_index, ext2::Inode& inode);
    void WriteDestinationGroups(uint8_t* buffer);
    void RemoveFixedMetadata();
    uint32_t SourceTableReadBlock(uint32_t ordinal, bool& through_destination) const;
    // A table block (by internal number) that the relocation would give back
    // its own bytes on its own sectors: the check saw it, every number stays
    // and its free slots are zeros.
    bool TableBlockStays(uint32_t internal) const;
    bool SourceInodeUsed(uint32_t index) const;
    void SetGroupDescriptor(uint32_t group, const ext2::GroupDesc& desc);
    void WriteGroup(uint32_t group, std::vector<uint8_t>& buffer, uint32_t used_inodes);
    void ProgressNow() { ReportProgress(sectors_written, progress_total); }
};

class Ext3fsProcessor : public Ext2fsProcessor {
public:
    ~Ext3fsProcessor() override;
    FileSystemKind GetKind() const override;
};

std::unique_ptr<FSProcessor> CreateExt2fsProcessor();
std::unique_ptr<FSProcessor> CreateExt3fsProcessor();
void RegisterExt2fsProcessor();
void RegisterExt3fsProcessor();

}  // namespace resizer
