// The NTFS figures of a partition descriptor, and the cluster map handed to
// a snapshot drive.
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

namespace {
// Words of the kind-private area.
constexpr int kUsedClustersWord = 0;
constexpr int kMiddleBackupWord = 1;
}  // namespace

void NTFSProcessor::Fill(PartitionDescriptor& out) const {
    FSProcessor::Fill(out);
    // The volume's clusters, plus the backup boot sector in the partition's
    // last sector when that sector lies behind them.
    out.fs_size = blocks * block;
    if (out.fs_size < fs_size && !middle_backup) ++out.fs_size;
    out.inode = RecordBytes();
    out.inodes = record_count;
    out.inodes_free = free_records;
    out.links_hard = extra_links;
    out.boot = boot_clusters * block;
    out.journal = log_clusters;
    out.kind_private[kUsedClustersWord] = used_clusters;
    out.kind_private[kMiddleBackupWord] = middle_backup;
}

void NTFSProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    FSProcessor::LoadDescriptor(in);
    if (sector_size != ntfs::kSectorBytes) Throw(msg::NtfsInvalidSectorSize);
    if (fs_size > in.size) Throw(msg::NtfsInvalidPartitionInfo);
    // An NTFS volume always owns its whole partition.
    fs_size = in.size;
    sectors_per_record = in.inode / ntfs::kSectorBytes;
    record_count = in.inodes;
    free_records = in.inodes_free;
    extra_links = in.links_hard;
    boot_clusters = in.boot / block;
    log_clusters = in.journal;
    used_clusters = in.kind_private[kUsedClustersWord];
    middle_backup = static_cast<uint8_t>(in.kind_private[kMiddleBackupWord] & 0xFF);
}

void NTFSProcessor::GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) {
    used_map.Resize(1, 0);  // one region, starting at cluster 0
    block_bitmap.Resize(cluster_map.count());
    for (uint32_t c = 0; c < cluster_map.count(); ++c)
        if (cluster_map.Test(c)) block_bitmap.Set(c);
    // The map now belongs to the caller.
    cluster_map.Resize(0);
    StartSnapshotMap(0, block, block_bitmap);
}

}  // namespace resizer
