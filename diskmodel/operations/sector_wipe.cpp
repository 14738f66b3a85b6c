/*
 * Writes a sector range block by block from one buffer, refilled for each pass, and leaves at the
 * first cancel or failed transfer.
 */
#include "diskmodel/operations/sector_wipe.h"

#include <algorithm>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"

namespace {

constexpr uint32_t wipe_block_bytes = 262144;

}  // namespace

bool wipe_sectors(stddisk* disk, uint32_t first, uint64_t count, uint32_t passes) {
    if (!disk) return false;
    if (count == 0 || passes == 0) return true;
    const resizer::CancelFlag& cancel = operation_context().cancel_flag;
    const uint32_t half = uint32_t(std::min<uint64_t>(count / 2, UINT32_MAX));
    progress(0, half);
    const uint32_t sector_size = disk->sector_size ? disk->sector_size : 512;
    // At least one sector, however large the sectors are; 512-byte sectors give blocks of 512.
    const uint32_t block = std::max<uint32_t>(wipe_block_bytes / sector_size, 1);
    std::vector<uint8_t> buffer(uint64_t(block) * sector_size);
    // The flip after each pass must end on zeros, so the parity picks the start: 3 passes write
    // 00, FF, 00.
    uint8_t pattern = (passes & 1) ? 0x00 : 0xFF;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        std::fill(buffer.begin(), buffer.end(), pattern);
        for (uint64_t done = 0; done < count;) {
            uint32_t n = uint32_t(std::min<uint64_t>(block, count - done));
            uint32_t written = 0;
            if (resizer::CancelRequested(cancel) ||
                !disk->transfer(disk_write, uint32_t(first + done), buffer.data(), n, written))
                return false;
            done += n;
            // Work over all passes, scaled to half: 1024 sectors, 2 passes, 512 into the second
            // give 1536 / 2 / 2 = 384 of 512.
            progress(uint32_t(std::min<uint64_t>((count * pass + done) / passes / 2, UINT32_MAX)), half);
        }
        pattern = uint8_t(~pattern);
    }
    return true;
}
