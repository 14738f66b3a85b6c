/*
 * Recognises a ReiserFS volume by its superblock, carries its figures between the processor's
 * fields, partition descriptors and raw superblocks, and plans new volumes. The field `block`
 * holds the block size in sectors, and nearly all the arithmetic here rests on it, so Open,
 * LoadDescriptor or Plan has to set it first. Open accepts a superblock only after its figures
 * agree with each other and with the partition. Plan lays out an empty volume itself, but passes a
 * plan that has a source to PlanCopy.
 */
#include "resizer/reiserfs/fs_reis.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/reiserfs_messages.h"
#include "resizer/reiserfs/reiserfs_records.h"

namespace resizer {
using namespace reiserfs;

namespace {

// Blocks of a new volume up to its first data block: the first 64 KiB, the
// superblock, one bitmap block, a journal of 8192 blocks and its header.
constexpr std::uint32_t kNewJournalBlocks = 8192;
constexpr std::uint32_t kNewReservedAfterSuperblock = 1 + 1 + kNewJournalBlocks + 1;
constexpr std::uint32_t kNewBlockSize = 4096;
constexpr std::size_t kLabelBytes = 16;

bool Starts(const std::uint8_t* p, const char* magic, std::size_t n) { return std::memcmp(p, magic, n) == 0; }

}  // namespace

CorruptNodeError::CorruptNodeError() : Error(&msg::NodeCorrupted) {}
FittingImpossible::FittingImpossible() : Error(&msg::ReiserFittingImpossible) {}

// Defined here, where RankIndex is a complete type: the unique_ptr members cannot be destroyed
// with only the header's forward declaration.
ReiserFSProcessor::ReiserFSProcessor() = default;
ReiserFSProcessor::~ReiserFSProcessor() = default;

// With blocks_free at 0 this gives the capacity, which Open and FitBlocks rely on. For 4096-byte
// blocks one bitmap covers 32768, so 40000 blocks need 39999 / 32768 + 1 = 2 bitmaps and leave
// 39998.
std::uint32_t ReiserFSProcessor::GetUsableBlocks() const {
    if (blocks == 0) return 0;
    const std::uint32_t bitmaps = (blocks - 1) / BitsPerBitmap() + 1;
    return blocks - bitmaps - blocks_free;
}

// Never 0, even when the budget is below one block: FullCheck would then gather no nodes and
// throw.
std::uint32_t ReiserFSProcessor::BatchBlocks() const {
    return std::max<std::uint32_t>(1, batch_bytes / (BlockBytes() + 4));
}

// The offset must be a multiple of the sector size, as the division drops any remainder. The count
// is rounded up to whole sectors, hence the temporary buffer: 700 bytes at 512 per sector read 2
// sectors.
void ReiserFSProcessor::ReadBytes(std::uint64_t offset, std::uint32_t count, std::uint8_t* out) {
    const std::uint32_t sectors = (count + sector_size - 1) / sector_size;
    std::vector<std::uint8_t> buf(std::size_t{sectors} * sector_size);
    ReadSectors(static_cast<std::uint32_t>(offset / sector_size), sectors, buf.data());
    std::memcpy(out, buf.data(), count);
}

void ReiserFSProcessor::Open() {
    kept_nodes.Forget();
    const std::uint64_t bytes = std::uint64_t{fs_size} * sector_size;
    std::uint8_t raw[sizeof(Superblock)];
    if (kSuperblockOffset % sector_size == 0 && bytes >= kSuperblockOffset + sizeof raw) {
        ReadBytes(kSuperblockOffset, sizeof raw, raw);
        const Superblock sb = load<Superblock>(raw, 0);
        const auto* magic = reinterpret_cast<const std::uint8_t*>(sb.magic);
        bool recognised = true;
        if (Starts(magic, kMagic36, 9)) {
            if (sb.version != 0 && sb.version != 2) throw ErrorInSuperblock(&msg::UnsupportedVersion);
            old_format = 0;
        } else if (Starts(magic, kMagicJr, 9)) {
            throw ErrorInSuperblock(&msg::UnsupportedVersion);
        } else if (Starts(magic, kMagic35, 8)) {
            if (sb.version != 0) throw InvalidFileSystem();
            old_format = 1;
        } else {
            recognised = false;
        }
        if (recognised) {
            const std::uint32_t block_size = sb.block_size;
            // The lower limit also rejects a size of 0, which would pass the first test and then
            // divide by zero below.
            if (block_size % sector_size != 0 || block_size < 4096) throw InvalidFileSystem();
            block = block_size / sector_size;
            if (kSuperblockOffset % block_size != 0) throw InvalidFileSystem();
            sb_block = kSuperblockOffset / block_size;
            // The superblock is followed by the first bitmap and then the journal: with 4096-byte
            // blocks sb_block is 16 and the journal starts at 18.
            if (sb.journal_first != sb_block + 2) throw InvalidFileSystem();

            const std::uint32_t map_at = old_format ? kOidMapOffset35 : kOidMapOffset36;
            // The object id map fills the rest of the superblock's block in 4-byte entries, so its
            // capacity depends on where the format places it.
            if (sb.oid_max > (block_size - map_at) / 4 || sb.oid_cur > sb.oid_max) throw InvalidFileSystem();

            blocks = sb.block_count;
            journal_size = sb.journal_size;
            const std::uint32_t per_bitmap = BitsPerBitmap();
            // The order guards the unsigned subtractions: blocks is known to be nonzero and above
            // journal_first before either is subtracted.
            if (blocks == 0 || sb.journal_first >= blocks || journal_size >= blocks - sb.journal_first ||
                sb.bitmap_count != (blocks - 1) / per_bitmap + 1)
                throw InvalidFileSystem();
            first_data_block = sb.journal_first + journal_size + 1;
            root = sb.root_block;
            // The reserved area must fit under the first bitmap, and the root can be neither
            // inside that area nor on a multiple of per_bitmap, where a bitmap block lies.
            if (first_data_block > per_bitmap || root < first_data_block || root >= blocks ||
                root % per_bitmap == 0)
                throw InvalidFileSystem();

            // Cleared so that GetUsableBlocks returns the capacity. The free count must stay below
            // it, which keeps later results above zero.
            blocks_free = 0;
            if (sb.free_blocks >= GetUsableBlocks()) throw InvalidFileSystem();
            blocks_free = sb.free_blocks;

            if (blocks > fs_size / block) throw ErrorInSuperblock(&msg::InvalidPartitionSize);
            // The volume may be smaller than its partition; from here on the size covers only its
            // whole blocks.
            fs_size = blocks * block;

            std::memset(label, 0, sizeof label);
            if (old_format) {
                std::memset(serial, 0, sizeof serial);
            } else {
                std::memcpy(label, sb.label, kLabelBytes);
                std::memcpy(serial, sb.uuid, sizeof serial);
            }
            return;
        }
    }
    // Volumes of the format's first release keep the superblock at 8 KiB.
    if (kOldSuperblockOffset % sector_size != 0 || bytes < kOldSuperblockOffset + sizeof raw)
        throw InvalidFileSystem();
    ReadBytes(kOldSuperblockOffset, sizeof raw, raw);
    // The magic is looked for at two places in the old superblock. Either match reports an
    // unsupported version, no match an invalid file system.
    if (!Starts(raw + 52, kMagic35, 8) && !Starts(raw + 20, kMagic35, 8)) throw InvalidFileSystem();
    throw ErrorInSuperblock(&msg::UnsupportedVersion);
}

void ReiserFSProcessor::Fill(PartitionDescriptor& out) const {
    FSProcessor::Fill(out);
    out.links_hard = links_hard;
    out.links_sym = links_sym;
    out.devs_blk = devs_blk;
    out.devs_char = devs_char;
    out.sockets = sockets;
    out.fifos = fifos;
    out.journal = journal_size;
    // Stored in sectors; LoadDescriptor divides by block to get used_end back.
    out.safe_shrink_size = block * used_end;
    out.options = old_format ? std::uint32_t{kOptionReiser35} : 0u;
}

void ReiserFSProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    FSProcessor::LoadDescriptor(in);
    // A block must be a whole number of sectors that divides the superblock's place.
    if (block == 0 || kSuperblockOffset % (std::uint64_t{block} * sector_size) != 0)
        Throw(msg::InvalidPartitionInfo);
    links_hard = in.links_hard;
    links_sym = in.links_sym;
    devs_blk = in.devs_blk;
    devs_char = in.devs_char;
    sockets = in.sockets;
    fifos = in.fifos;
    journal_size = in.journal;
    used_end = in.safe_shrink_size / block;
    sb_block = kSuperblockOffset / block / sector_size;
    old_format = (in.options & kOptionReiser35) ? 1 : 0;
}

void ReiserFSProcessor::SetLabel(const FormatParameters& params) {
    if (!params.label_given) return;
    // The 3.5 superblock has no label field.
    if (old_format) Throw(msg::UnableToSetLabel);
    DisableCancel();
    std::memset(label, 0, sizeof label);
    std::memcpy(label, params.label, kLabelBytes);
    std::vector<std::uint8_t> buf(BlockBytes());
    // The whole block is read, patched and written back, so the other superblock fields survive.
    // The superblock starts at the block's first byte because the block size divides its offset.
    ReadSectors(sb_block * block, block, buf.data());
    std::memcpy(buf.data() + offsetof(Superblock, label), label, kLabelBytes);
    WriteSectors(sb_block * block, block, buf.data());
}

void ReiserFSProcessor::UpdateSuperblock(std::uint8_t* raw) const {
    // Fields not assigned below, such as the journal's, keep the values already in `raw`.
    Superblock sb = load<Superblock>(raw, 0);
    sb.block_count = blocks;
    sb.bitmap_count = static_cast<std::uint16_t>((blocks - 1) / BitsPerBitmap() + 1);
    sb.free_blocks = blocks_free;
    sb.root_block = root;
    if (!old_format) {
        std::memcpy(sb.uuid, serial, sizeof sb.uuid);
        std::memcpy(sb.label, label, kLabelBytes);
    }
    store(raw, 0, sb);
}

void ReiserFSProcessor::Plan(const FormatParameters& params, FSProcessor* source) {
    if (source) {
        // Both the kind and the actual class must match; a source of another kind is refused.
        auto* reiser =
            source->GetKind() == kKindReiserFS ? dynamic_cast<ReiserFSProcessor*>(source) : nullptr;
        if (!reiser) Throw(msg::ResizeImpossible);
        try {
            PlanCopy(params, *reiser);
        } catch (...) {
            reiser->kept_nodes.Forget();
            throw;
        }
        // Only a zone copy uses the nodes its check kept: any other plan
        // gives their memory back now.
        if (reiser->zone_end == 0) reiser->kept_nodes.Forget();
        return;
    }
    const std::uint32_t block_size = kNewBlockSize;
    if (block_size % sector_size != 0 || (params.block != 0 && params.block != block_size / sector_size))
        Throw(msg::FormatImpossible);
    block = block_size / sector_size;
    sb_block = kSuperblockOffset / block_size;
    // Rounded down to a multiple of 8, so the bitmap's bits fill whole bytes: 100000 sectors with
    // 8 per block make 12500 blocks, cut to 12496.
    blocks = fs_size / block / 8 * 8;
    if (blocks == 0) Throw(msg::FormatImpossible);

    // 16 + 8195 = 8211 with the 64 KiB offset; the root takes this block, so used_end is 8212.
    first_data_block = sb_block + kNewReservedAfterSuperblock;
    journal_size = kNewJournalBlocks;
    used_end = first_data_block + 1;
    old_format = 0;
    // Blocks 0 to 8210 without the first bitmap are 8210, and the root makes 8211, the same number
    // as first_data_block.
    const std::uint32_t needed = first_data_block;

    if (params.label_given) {
        std::memset(label, 0, sizeof label);
        std::memcpy(label, params.label, kLabelBytes);
    }
    FitBlocks(needed, params.minimal, msg::FormatImpossible);
    root = first_data_block;
    // Must follow FitBlocks, which may have lowered blocks.
    fs_size = blocks * block;
}

void ReiserFSProcessor::FitBlocks(std::uint32_t needed, bool minimal, const EngineMessage& refusal) {
    blocks_free = 0;
    std::uint32_t usable = GetUsableBlocks();
    if (usable < needed) Throw(refusal);
    // Each step drops the surplus; fewer bitmap blocks may leave a smaller one.
    if (minimal) {
        // For 40000 blocks and 8211 needed, usable is 39998 and blocks drops to 8213; only one
        // bitmap is left, so usable is 8212 and a second step ends at 8212 blocks. Usable never
        // falls by more than blocks does, so it cannot pass below needed.
        while (usable > needed) {
            blocks -= usable - needed;
            usable = GetUsableBlocks();
        }
    }
    blocks_free = usable - needed;
}

void RegisterReiserFSProcessor() {
    SetProcessorFactory(kKindReiserFS, []() -> std::unique_ptr<FSProcessor> {
        return std::make_unique<ReiserFSProcessor>();
    });
}

}  // namespace resizer
