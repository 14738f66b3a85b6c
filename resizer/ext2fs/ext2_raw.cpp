// Raw services of an ext2 volume: the backup of its used blocks and the
// rewrite of the superblock copies after a raw copy.
#include <algorithm>
#include <vector>

#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/library/error.h"

namespace resizer {

using namespace ext2;

void Ext2fsProcessor::Backup(FSProcessor& backup) {
    Open();
    ReadGroupDescriptors();
    const uint32_t block_size = BlockSize();
    const uint32_t capacity =
        std::max({GetCopyBufferSize() / (block_size + 4), uint32_t(2), FirstDataBlock}) - 1;
    std::vector<uint8_t> buffer(size_t(capacity) * block_size);
    std::vector<uint8_t> bitmap(block_size);
    std::vector<uint32_t> list;
    list.reserve(capacity);

    // The copies of the superblock and descriptors beyond group 0 are used
    // but not copied: the total leaves them out so that progress ends at it.
    const uint64_t skipped = uint64_t(CountSuperblockCopies() - 1) * (DescBlocks + 1);
    const uint64_t used = blocks > uint64_t(blocks_free) + skipped ? blocks - blocks_free - skipped : 0;
    backup.progress_total = uint32_t(std::min<uint64_t>(used * block, 0xFFFFFFFF));
    backup.ReportProgress(0, backup.progress_total);
    auto flush = [&] {
        if (list.empty()) return;
        const uint32_t n = uint32_t(list.size());
        TransferBlockList(*static_cast<FSProcessor*>(this), &FSProcessor::ReadSectors, list.data(), n,
                          static_cast<void*>(buffer.data()));
        TransferBlockList(backup, &FSProcessor::WriteSectors, list.data(), n,
                          static_cast<const void*>(buffer.data()));
        list.clear();
        backup.ReportProgress(backup.sectors_written, backup.progress_total);
    };
    auto add = [&](uint32_t b) {
        list.push_back(b);
        if (list.size() == capacity) flush();
    };

    for (uint32_t b = 0; b < FirstDataBlock; ++b) add(b);
    for (uint32_t g = 0; g < GroupCount; ++g) {
        const uint32_t s = GroupFirstBlock(g), e = GroupEnd(g);
        const uint32_t bitmap_block = GroupDescriptor(g).block_bitmap.get();
        if (bitmap_block < s || bitmap_block >= e) Throw(msg::GroupDescriptorCorrupted);
        ReadBlocks(bitmap_block, 1, bitmap.data());
        auto is_set = [&](uint32_t j) { return bitmap[j / 8] >> (j % 8) & 1; };
        if (!is_set(bitmap_block - s)) Throw(msg::BlockBitmapCorrupted);
        uint32_t first = 0;
        if (HasSuperblockCopy(g)) {
            if (bitmap_block - s <= DescBlocks) Throw(msg::GroupDescriptorCorrupted);
            // The copies of other groups are rebuilt by the fix-up.
            if (g != 0) first = DescBlocks + 1;
        }
        for (uint32_t j = first; j < e - s; ++j)
            if (is_set(j)) add(s + j);
    }
    flush();
}

void Ext2fsProcessor::Fixup(const FormatParameters&, const PartitionDescriptor&) {
    Open();
    ReadGroupDescriptors();
    std::vector<uint8_t> copy(BlockSize());
    for (uint32_t g = 1; g < GroupCount; ++g) {
        if (!HasSuperblockCopy(g)) continue;
        ext2::Superblock sb = Superblock;
        sb.group_number.set(uint16_t(g));
        store(copy.data(), sb);
        const uint32_t first = GroupFirstBlock(g);
        WriteSectors(first * block, block, copy.data());
        WriteSectors((first + 1) * block, DescBlocks * block, GroupDescs.data());
    }
}

}  // namespace resizer
