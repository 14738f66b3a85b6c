// A new, empty 3.6 volume in the layout that Plan chose.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/reiserfs_messages.h"
#include "resizer/reiserfs/reiserfs_records.h"

namespace resizer {
using namespace reiserfs;

namespace {

constexpr std::uint32_t kZeroStepBytes = 65536;
constexpr std::uint16_t kStateClean = 1;
constexpr std::uint16_t kVersion36 = 2;
constexpr std::uint16_t kRootMode = 040755;
constexpr std::uint32_t kRootDirId = 1, kRootObjectId = 2;

// The root directory's leaf: its stat data and one directory item holding
// "." and "..". Names lie on 8-byte boundaries in the 3.6 format, so each of
// the two short names takes 8 bytes.
void BuildRootLeaf(std::uint8_t* leaf, std::uint32_t block_size, std::uint32_t now) {
    const std::uint32_t dir_len = 2 * sizeof(DirEntryHead) + 8 + 8;
    // Item bodies fill the block from its end downwards, in the order of their heads: the stat
    // data last, the 48-byte directory item just below it. The heads grow upwards from the block
    // head, and free_space is the gap between.
    const std::uint32_t sd_at = block_size - sizeof(StatData);
    const std::uint32_t dir_at = sd_at - dir_len;

    BlockHead bh{};
    bh.level = 1;
    bh.item_count = 2;
    bh.free_space = static_cast<std::uint16_t>(block_size - sizeof(BlockHead) - 2 * sizeof(ItemHead) -
                                               sizeof(StatData) - dir_len);
    std::memset(&bh.right_key, 0xFF, sizeof bh.right_key);
    store(leaf, 0, bh);

    ItemHead sd_head{};
    // Offset 0 sorts the stat data before the directory item, whose offset is 1; items in a leaf
    // must ascend by key.
    sd_head.key = make_key(kRootDirId, kRootObjectId, 0, kStat, true);
    sd_head.length = sizeof(StatData);
    sd_head.location = static_cast<std::uint16_t>(sd_at);
    sd_head.form = 1;
    store(leaf, sizeof(BlockHead), sd_head);

    ItemHead dir_head{};
    dir_head.key = make_key(kRootDirId, kRootObjectId, 1, kDirectory, true);
    dir_head.count_or_free = 2;
    dir_head.length = static_cast<std::uint16_t>(dir_len);
    dir_head.location = static_cast<std::uint16_t>(dir_at);
    dir_head.form = 1;
    store(leaf, sizeof(BlockHead) + sizeof(ItemHead), dir_head);

    StatData sd{};
    sd.mode = kRootMode;
    sd.links = 3;
    sd.size = dir_len;
    sd.atime = now;
    sd.mtime = now;
    sd.ctime = now;
    sd.blocks = (dir_len + 511) / 512;
    store(leaf, sd_at, sd);

    // "." names the root itself; ".." names the root's parent key [0 1].
    DirEntryHead dot{}, dotdot{};
    dot.offset = 1;
    dot.dir_id = kRootDirId;
    dot.object_id = kRootObjectId;
    // Names are stored backwards from the item's end: the first entry's at 40 to 47, the second's
    // at 32 to 39. Their padding is zero only because the caller passes a zeroed leaf.
    dot.location = 40;
    dot.state = kEntryVisible;
    dotdot.offset = 2;
    dotdot.dir_id = 0;
    dotdot.object_id = 1;
    dotdot.location = 32;
    dotdot.state = kEntryVisible;
    store(leaf, dir_at, dot);
    store(leaf, dir_at + sizeof(DirEntryHead), dotdot);
    leaf[dir_at + 40] = '.';
    leaf[dir_at + 32] = '.';
    leaf[dir_at + 33] = '.';
}

// The range is half-open and the lowest bit of a byte comes first, so bit 10 is mask 4 in byte 1.
// An empty or reversed range changes nothing.
void SetBits(std::uint8_t* map, std::uint32_t from, std::uint32_t to, bool value) {
    for (std::uint32_t i = from; i < to; ++i) {
        if (value)
            map[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        else
            map[i / 8] &= static_cast<std::uint8_t>(~(1u << (i % 8)));
    }
}

}  // namespace

void ReiserFSProcessor::Format() {
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t per_bitmap = BitsPerBitmap();
    const std::uint32_t bitmaps = (blocks - 1) / per_bitmap + 1;
    // Blocks in use are written once each, so this is also the count sectors_written must reach; a
    // blocks_free that disagrees with the layout makes the final check throw.
    progress_total = (blocks - blocks_free) * block;
    progress(0, progress_total);
    auto write_blocks = [&](std::uint32_t first, std::uint32_t count, const std::uint8_t* buf) {
        WriteSectors(first * block, count * block, buf);
        progress(sectors_written, progress_total);
    };

    const std::uint32_t step = std::max<std::uint32_t>(1, kZeroStepBytes / bs);
    // One zero buffer serves both the boot area, written in a single call, and the journal,
    // written in steps, so it takes the larger size.
    std::vector<std::uint8_t> zeros(std::size_t{std::max(step, sb_block)} * bs, 0);
    write_blocks(0, sb_block, zeros.data());

    // The superblock, the first bitmap and the start of the journal, in one write.
    const std::uint32_t head_end = std::min(first_data_block, sb_block + step);
    std::vector<std::uint8_t> head(std::size_t{head_end - sb_block} * bs, 0);
    Superblock sb{};
    sb.block_count = blocks;
    sb.free_blocks = blocks_free;
    sb.root_block = first_data_block;
    sb.journal_first = sb_block + 2;
    // The superblock, first bitmap and journal header account for the 3: with sb_block 16 and
    // first_data_block 8211, the journal is blocks 18 to 8209, 8192 in all, and its header is
    // block 8210.
    sb.journal_size = first_data_block - sb_block - 3;
    sb.block_size = static_cast<std::uint16_t>(bs);
    sb.oid_max = static_cast<std::uint16_t>((bs - kOidMapOffset36) / 8 * 2);
    sb.oid_cur = 2;
    sb.state = kStateClean;
    std::memcpy(sb.magic, kMagic36, 9);
    sb.hash_code = kHashR5;
    sb.tree_height = 2;
    sb.bitmap_count = static_cast<std::uint16_t>(bitmaps);
    sb.version = kVersion36;
    std::memcpy(sb.uuid, serial, sizeof sb.uuid);
    std::memcpy(sb.label, label, sizeof sb.label);
    store(head.data(), 0, sb);
    // Object ids 1 and 2 (the root's parent key and the root) are taken.
    le32 oid;
    // Entries alternate between the first id of a used range and the first id of a free one, so 1
    // and 3 mark [1, 3) as used; oid_cur counts these two entries.
    oid = 1;
    store(head.data(), kOidMapOffset36, oid);
    oid = 3;
    store(head.data(), kOidMapOffset36 + 4, oid);

    std::uint8_t* first_map = head.data() + bs;
    std::memset(first_map, 0xFF, bs);
    // Only blocks after the root leaf become free. Bits for the metadata, the leaf itself and
    // positions past the volume's end stay set, so none of them can be allocated.
    SetBits(first_map, first_data_block + 1, std::min(per_bitmap, blocks), false);
    write_blocks(sb_block, head_end - sb_block, head.data());

    // The rest of the journal and its header: an empty journal.
    for (std::uint32_t b = head_end; b < first_data_block;) {
        const std::uint32_t n = std::min(step, first_data_block - b);
        write_blocks(b, n, zeros.data());
        b += n;
    }

    std::vector<std::uint8_t> leaf(bs, 0);
    BuildRootLeaf(leaf.data(), bs, GetTimestamp());
    write_blocks(first_data_block, 1, leaf.data());

    std::vector<std::uint8_t> map(bs);
    for (std::uint32_t b = per_bitmap; b < blocks; b += per_bitmap) {
        std::memset(map.data(), 0, bs);
        // Each later bitmap block sits at the start of the range it describes, so its own bit is
        // the first.
        SetBits(map.data(), 0, 1, true);
        // Bits past the end count as used: with 40000 blocks and 32768 bits per bitmap, the second
        // map has 7232 real bits and the rest are set.
        if (blocks - b < per_bitmap) SetBits(map.data(), blocks - b, per_bitmap, true);
        write_blocks(b, 1, map.data());
    }

    if (sectors_written != progress_total) Throw(msg::ReiserSectorCountDiffers);
}

}  // namespace resizer
