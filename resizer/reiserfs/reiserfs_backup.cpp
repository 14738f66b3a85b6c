// Backup: every block the on-disk bitmaps mark used, to the same place.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/reiserfs/fs_reis.h"

namespace resizer {

void ReiserFSProcessor::Backup(FSProcessor& backup) {
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t per_bitmap = BitsPerBitmap();
    const std::uint32_t k = std::max<std::uint32_t>(2, batch_bytes / (bs + 4));
    const std::uint32_t slots = k - 1;
    // The last block of the buffer holds the bitmap in force. Until the first
    // bitmap block is read every block counts as used, which covers the
    // blocks up to it.
    std::vector<std::uint8_t> buf(std::size_t{k} * bs);
    std::uint8_t* map = buf.data() + std::size_t{slots} * bs;
    std::memset(map, 0xFF, bs);
    std::uint32_t map_base = 0;

    std::vector<std::uint32_t> list(slots);
    std::uint32_t n = 0, read_upto = 0;
    const std::uint32_t total = (blocks - blocks_free) * block;
    backup.ReportProgress(0, total);

    auto read_pending = [&] {
        if (read_upto < n)
            TransferBlockList(*this, &FSProcessor::ReadSectors, list.data() + read_upto, n - read_upto,
                              static_cast<void*>(buf.data() + std::size_t{read_upto} * bs));
        read_upto = n;
    };
    auto flush = [&] {
        read_pending();
        TransferBlockList(backup, &FSProcessor::WriteSectors, list.data(), n,
                          static_cast<const void*>(buf.data()));
        backup.ReportProgress(backup.sectors_written, total);
        n = read_upto = 0;
    };

    for (std::uint32_t b = 0; b < blocks; ++b) {
        if (b == sb_block + 1 || (b != 0 && b % per_bitmap == 0)) {
            list[n++] = b;
            read_pending();
            std::memcpy(map, buf.data() + std::size_t{n - 1} * bs, bs);
            map_base = b == sb_block + 1 ? 0 : b;
        } else {
            const std::uint32_t bit = b - map_base;
            if (!((map[bit / 8] >> (bit % 8)) & 1)) continue;
            list[n++] = b;
        }
        if (n == slots) flush();
    }
    if (n) flush();
}

}  // namespace resizer
