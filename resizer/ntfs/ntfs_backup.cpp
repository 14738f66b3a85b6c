// Copies of an NTFS volume made outside the engine's own copy: a backup of
// its used clusters, and the repair of its boot sectors after a raw copy.
#include <algorithm>
#include <memory>
#include <vector>

#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

void NTFSProcessor::Backup(FSProcessor& backup) {
    Open();
    // The quick check loads the cluster map and the free count that the progress total and the
    // copy loop depend on, without walking the MFT records.
    Check(true, false, nullptr);
    backup.progress_total = (blocks - blocks_free) * block;
    backup.ReportProgress(0, backup.progress_total);

    const uint32_t cluster_bytes = block * ntfs::kSectorBytes;
    // The 4 MiB copy budget holds the clusters and their numbers.
    const uint32_t batch = std::max<uint32_t>(1, GetCopyBufferSize() / (cluster_bytes + 4));
    std::vector<uint32_t> clusters;
    clusters.reserve(batch);
    // With 4 KiB clusters a full batch is 4194304 / 4100 = 1023 clusters.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[std::size_t{batch} * cluster_bytes]);
    auto flush = [&] {
        const auto count = static_cast<uint32_t>(clusters.size());
        // Both transfers use the same list, so each cluster keeps its number in the backup.
        TransferBlockList(*this, &FSProcessor::ReadSectors, clusters.data(), count,
                          static_cast<void*>(buffer.get()));
        TransferBlockList(backup, &FSProcessor::WriteSectors, clusters.data(), count,
                          static_cast<const void*>(buffer.get()));
        backup.ReportProgress(backup.sectors_written, backup.progress_total);
        clusters.clear();
    };
    for (uint32_t c = 0; c < blocks; ++c) {
        if (!cluster_map.Test(c)) continue;
        clusters.push_back(c);
        // Flushing at exactly one batch keeps the list within what the buffer can hold.
        if (clusters.size() == batch) flush();
    }
    // The last batch is usually partial and would otherwise be lost.
    if (!clusters.empty()) flush();
}

void NTFSProcessor::Fixup(const FormatParameters& params, const PartitionDescriptor&) {
    ntfs::BootSector boot;
    ReadSectors(0, 1, &boot);
    // With keep_boot the primary sector stays as read; the backup below is still rewritten to
    // match it.
    if (!params.keep_boot) {
        uint16_t heads = 0, sectors_per_track = 0;
        GetGeometry(heads, sectors_per_track);
        boot.sectors_per_track = sectors_per_track;
        boot.heads = heads;
        hidden_sectors = start - params.hidden_base;
        boot.hidden_sectors = hidden_sectors;
        WriteSectors(0, 1, &boot);
    }
    // The division comes first to reach the start of the middle cluster: 1001 blocks of 8 sectors
    // give 500 * 8 = 4000. The flag must already be settled, as the cluster map comparison does.
    const uint32_t backup_sector = middle_backup ? blocks / 2 * block : fs_size - 1;
    WriteSectors(backup_sector, 1, &boot);
}

}  // namespace resizer
