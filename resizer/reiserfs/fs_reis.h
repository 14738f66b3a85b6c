#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "resizer/generic/fs.h"
#include "resizer/generic/kept_blocks.h"
#include "resizer/library/bitmap.h"

namespace resizer {

class RankIndex;

// A tree node that breaks the format's rules.
class CorruptNodeError : public Error {
public:
    CorruptNodeError();
};

// A zone that cannot be kept in place; the plan falls back to a full packing.
class FittingImpossible : public Error {
public:
    FittingImpossible();
};

// ReiserFS volumes: 3.6 (magic "ReIsEr2Fs") and, for checking and copying,
// 3.5 ("ReIsErFs" at 64 KiB). Blocks below first_data_block (the first
// 64 KiB, the superblock, the first bitmap, the journal and its header) form
// the reserved area; bitmap block k covers blocks [k*B, (k+1)*B) and lies at
// k*B, except the first, which follows the superblock.
class ReiserFSProcessor : public FSProcessor {
public:
    ReiserFSProcessor();
    ~ReiserFSProcessor() override;

    FileSystemKind GetKind() const override { return kKindReiserFS; }
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fill(PartitionDescriptor& out) const override;
    void LoadDescriptor(const PartitionDescriptor& in) override;
    void SetLabel(const FormatParameters& params) override;

    // Blocks in use apart from the bitmap blocks.
    std::uint32_t GetUsableBlocks() const;
    // Writes this volume's figures into a superblock held in `sb`.
    void UpdateSuperblock(std::uint8_t* sb) const;

    // Blocks per bitmap block (B).
    std::uint32_t BitsPerBitmap() const { return block * sector_size * 8; }
    std::uint32_t BlockBytes() const { return block * sector_size; }
    // Blocks per batch of the tree walk and the backup: the copy budget
    // divided by the block size plus one list entry.
    std::uint32_t BatchBlocks() const;

    std::uint32_t sb_block = 0;
    std::uint32_t first_data_block = 0;
    std::uint32_t root = 0;
    Bitmap used;  // used blocks outside the reserved area and the bitmap blocks
    std::unique_ptr<RankIndex> used_rank;
    Bitmap nodes;    // by rank in `used`: nodes that hold block pointers
    Bitmap reached;  // by rank in `used`: blocks reached from the root
    std::uint32_t pending_count = 0;
    ReiserFSProcessor* destination = nullptr;
    std::uint32_t journal_size = 0;
    std::uint32_t links_hard = 0, links_sym = 0, devs_blk = 0, devs_char = 0, sockets = 0, fifos = 0;
    std::uint32_t zone_start = 0, zone_end = 0, slots_before_zone = 0, linear_at_zone_end = 0,
                  used_before_zone = 0, free_in_zone = 0, zone_must_move = 0, zone_first_bitmap = 0;
    std::uint32_t used_end = 0;  // one past the highest used block
    std::uint8_t scanned = 0;
    std::uint8_t old_format = 0;
    // The byte budget of one batch; tests lower it to make walks span batches.
    std::uint32_t batch_bytes = GetCopyBufferSize();
    // The nodes the last full check read, for the copy's rewrite in place.
    KeptBlocks kept_nodes;

    // Checks one tree node held in `node` (a whole block), claims the blocks
    // it points to and counts its stat data. True when it holds at least one
    // block pointer. With `rewrite` it only replaces every block pointer by
    // its place in the destination.
    bool CheckNode(std::uint8_t* node, bool rewrite = false);

    // The relocation, on the source processor with `destination` set. Source
    // blocks that move are numbered (used blocks before the zone, zone blocks
    // standing where the destination needs a bitmap block, used blocks after
    // the zone) and packed into the destination's data slots before the
    // zone, the zone's usable free slots and the slots from the zone end on.
    std::uint32_t RemapBlock(std::uint32_t b);
    bool BlockIsCopied(std::uint32_t b) const;
    std::uint32_t PackedToBlock(std::uint32_t p);
    // The source block of the j-th usable free slot of the zone.
    std::uint32_t ZoneSlot(std::uint32_t j);
    // The block of data-slot index i: bitmap positions are skipped.
    std::uint32_t LinearToBlock(std::uint32_t i) const;
    // Data slots between first_data_block and block x (x >= first_data_block).
    std::uint32_t DataSlotsBelow(std::uint32_t x) const;
    // Reads the listed source blocks into `buffer`, then WriteBlockBatch.
    void CopyBlockBatch(std::uint32_t* list, std::uint32_t n, std::uint8_t* buffer);
    // Rewrites the pointers of the tree nodes among them, renames every entry
    // to its destination block and writes them to the destination.
    void WriteBlockBatch(std::uint32_t* list, std::uint32_t n, std::uint8_t* buffer);

private:
    void ReadBytes(std::uint64_t offset, std::uint32_t count, std::uint8_t* out);
    void TestJournal();
    void FullCheck();
    void CountStatData(const std::uint8_t* body, bool newer);
    std::uint32_t RankOf(std::uint32_t block) const;
    // blocks_free for `needed` blocks in use; with `minimal` blocks shrinks to fit.
    void FitBlocks(std::uint32_t needed, bool minimal, const EngineMessage& refusal);
    void EnsureScanned();
    void PlanCopy(const FormatParameters& params, ReiserFSProcessor& source);
    void PlanZone(ReiserFSProcessor& source, std::uint32_t shift, std::uint32_t needed);
    void ClearZone();
    void Relocate();
    void ResizeInPlace();
    void Repack();
    std::uint32_t CopyBatchBlocks() const;
    void PrepareZoneMaps();
    // Source blocks of the zone that stand where the destination needs a
    // bitmap block, and the zone's usable free slots; built on first use.
    std::vector<std::uint32_t> zone_movers_;
    Bitmap zone_slots_;
    std::unique_ptr<RankIndex> zone_slots_rank_;
    bool zone_maps_ready_ = false;
};

void RegisterReiserFSProcessor();

}  // namespace resizer
