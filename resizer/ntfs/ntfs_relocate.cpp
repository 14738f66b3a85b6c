// Copying a checked NTFS volume to another place, size or drive: used
// clusters are packed in their old order, except a stretch that keeps its
// place when the destination overlaps the source (the zone); every runlist
// follows, $LogFile and $Bitmap are made anew at the destination's size.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "resizer/library/rank_index.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

using namespace ntfs;

namespace {

// Moves a volume through one mapping from used source clusters to destination clusters. Relocate
// drives the work: it ranks the cluster map, lets TryZone decide whether a stretch stays in place,
// then copies clusters and writes boot sectors, records, mirror and new system clusters in that
// order. RemapBlock and PlaceAfterZone read destination, rank_index and the zone fields, so these
// must be set before anything is remapped. record_map is the list of records still to rewrite:
// those updated while their clusters travel are cleared from it, and UpdateMarkedRecords takes the
// rest.
uint32_t SetBits(const Bitmap& bitmap) { return RankIndex(bitmap).total(); }

// The ranges are half open and summed in 64 bits: a volume that ends at sector 1000 does not
// overlap one that starts there, and a range near the 32-bit limit does not wrap.
bool RangesOverlap(const FSProcessor& a, const FSProcessor& b) {
    if (a.drive != b.drive) return false;
    const uint64_t a_end = uint64_t{a.start} + a.fs_size;
    const uint64_t b_end = uint64_t{b.start} + b.fs_size;
    return a.start < b_end && b.start < a_end;
}

}  // namespace

// Gives the destination cluster of a used source cluster. Free or out-of-range clusters throw, so
// callers that may meet one test cluster_map first.
uint32_t NTFSProcessor::RemapBlock(uint32_t cluster) {
    if (cluster >= blocks) Throw(msg::RemapInvalidBlock);
    if (cluster >= cluster_map.count() || !cluster_map.Test(cluster) || !rank_index)
        Throw(msg::RemapFreeBlock);
    // Before the zone, or with no zone (zone_end is 0), a cluster's position is the number of used
    // clusters in front of it.
    if (cluster < zone_start || zone_end == 0) return PlaceAfterZone(rank_index->rank(cluster));
    if (cluster < zone_end) {
        // The same absolute sectors, in the destination's clusters.
        const uint64_t sector = uint64_t{cluster} * block + start - destination->start;
        // The division leaves no remainder because TryZone has shifted the destination until its
        // cluster borders fall on the source's.
        return static_cast<uint32_t>(sector / block);
    }
    // Used clusters inside the zone take no position, so the count goes on from used_before_zone
    // as if the zone held nothing.
    return PlaceAfterZone(rank_index->count(zone_end, cluster) + used_before_zone);
}

// Turns a position among the moved clusters into a destination cluster: first the clusters before
// the zone, then the zone's free ones, then those behind it. With a destination zone of 10 to 20
// and 3 free clusters in it, positions 10 to 12 fill the free ones and position 13 gives 13 - 10 -
// 3 + 20 = 20. Without a zone all three values are 0 and the position comes back unchanged.
uint32_t NTFSProcessor::PlaceAfterZone(uint32_t position) {
    const NTFSProcessor& target = *destination;
    if (position < target.zone_start) return position;
    const uint32_t q = position - target.zone_start;
    if (q < free_in_zone) return SelectClearInZone(q) - zone_start + target.zone_start;
    return q - free_in_zone + target.zone_end;
}

// Finds the clear source cluster number q, counted from 0, in the zone by binary search over
// ranks. If 100 and 102 are used and 101 and 103 clear, with the zone starting at 100, q = 1 gives
// the end 104 and so cluster 103.
uint32_t NTFSProcessor::SelectClearInZone(uint32_t q) const {
    // The smallest end e with q + 1 clear clusters in [zone start, e).
    const uint32_t used_before = rank_index->rank(zone_start);
    auto clear_below = [&](uint64_t end) {
        const uint32_t clamped = static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFu));
        return (end - zone_start) - (rank_index->rank(clamped) - used_before);
    };
    uint64_t low = uint64_t{zone_start} + 1;
    // No more than total() clusters can be used behind the zone's start, so a stretch of this
    // length must hold q + 1 clear ones and the search has an answer.
    uint64_t high = uint64_t{zone_start} + q + 1 + rank_index->total();
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (clear_below(mid) >= uint64_t{q} + 1)
            high = mid;
        else
            low = mid + 1;
    }
    return static_cast<uint32_t>(low - 1);
}

// Throws FullCopyingRequired when the zone would split a run that has to stay in one piece;
// TryZone catches it and gives the zone up.
void NTFSProcessor::CheckRunContiguous(uint32_t first_cluster, uint32_t records) {
    // The boot sector names only where the MFT and its mirror start.
    const uint32_t clusters = (records * sectors_per_record + block - 1) / block;
    if (clusters <= 1) return;
    const uint32_t first = RemapBlock(first_cluster);
    for (uint32_t i = 1; i < clusters; ++i)
        if (RemapBlock(first_cluster + i) != first + i) throw FullCopyingRequired(&msg::NtfsMftFragmented);
}

// Looks for a stretch that can keep its absolute sectors and, if it pays, sets the zone in both
// processors and shrinks the target to match. Returns the number of records left to rewrite, which
// is the number passed in when no zone is used.
uint32_t NTFSProcessor::TryZone(NTFSProcessor& target, uint32_t used_records) {
    const uint32_t s = block;
    // Cluster borders must fall on the same absolute sectors in both volumes, so the target's
    // start moves up by less than a cluster. With 8 sectors per cluster, a source at 63 and a
    // target at 2048, the shift is 7 and 2055 % 8 is 7 again. For a source at 2048 and a target at
    // 63 it is -7, made 1 below. A target marked nofit cannot be shifted.
    int64_t shift = int64_t{start % s} - int64_t{target.start % s};
    if (shift != 0 && target.nofit) return used_records;
    if (shift < 0) shift += s;
    if (uint64_t{target.fs_size} <= uint64_t(shift) + 1) return used_records;
    // One sector is held back behind the clusters: WriteCopiedBootSectors puts the second boot
    // sector in the last sector of the file system.
    const uint32_t n = static_cast<uint32_t>((target.fs_size - shift - 1) / s);
    if (n == 0) return used_records;
    // The shift can cost the target a cluster, so its bitmap is sized again, at 4096 bits per
    // sector, and the used clusters, log and bitmap must still fit.
    const uint32_t bitmap = (n - 1) / s / 4096 + 1;
    if (n < bitmap || uint64_t{used_clusters} + target.log_clusters > n - bitmap) return used_records;
    const uint64_t aligned = uint64_t{target.start} + shift;
    // The zone is where both cluster areas overlap, less the boot clusters behind the later of the
    // two starts.
    const uint64_t from = std::max<uint64_t>(aligned, start) + uint64_t{boot_clusters} * s;
    const uint64_t to = std::min<uint64_t>(uint64_t{start} + uint64_t{blocks} * s, aligned + uint64_t{n} * s);
    if (from >= to) return used_records;
    const uint32_t first = static_cast<uint32_t>((from - start) / s);
    const uint32_t end = static_cast<uint32_t>((to - start) / s);
    const uint32_t used_inside = rank_index->count(first, end);
    // Keeping clusters in place must save more than rewriting the records
    // that stay behind costs.
    if (uint64_t{used_inside} * s <= uint64_t{used_records} * sectors_per_record) return used_records;

    // The checks below remap clusters and so need the zone and the shifted target in place
    // already. The old values are kept to undo all of it if one of them throws.
    const uint32_t saved_start = target.start, saved_hidden = target.hidden_sectors,
                   saved_partition = target.partition_size, saved_fs_size = target.fs_size,
                   saved_blocks = target.blocks, saved_free = target.blocks_free,
                   saved_bitmap = target.bitmap_clusters;
    zone_start = first;
    zone_end = end;
    used_before_zone = rank_index->rank(first);
    free_in_zone = (end - first) - used_inside;
    target.start += static_cast<uint32_t>(shift);
    target.hidden_sectors += static_cast<uint32_t>(shift);
    target.partition_size -= static_cast<uint32_t>(shift);
    target.fs_size -= static_cast<uint32_t>(shift);
    target.blocks = n;
    target.bitmap_clusters = bitmap;
    target.blocks_free = n - used_clusters - target.log_clusters - bitmap;
    target.zone_start = static_cast<uint32_t>((from - target.start) / s);
    target.zone_end = static_cast<uint32_t>((to - target.start) / s);
    try {
        CheckRunContiguous(mft_start, first_run_records);
        CheckRunContiguous(mirror_start, mirror_record_count);
        // The assignment is not reached when a check throws, so the catch block leaves
        // used_records at the count passed in.
        used_records = DropStayingRecords(used_records);
    } catch (const FullCopyingRequired&) {
        kept_clusters.Forget();
        zone_start = zone_end = used_before_zone = free_in_zone = 0;
        target.zone_start = target.zone_end = 0;
        target.start = saved_start;
        target.hidden_sectors = saved_hidden;
        target.partition_size = saved_partition;
        target.fs_size = saved_fs_size;
        target.blocks = saved_blocks;
        target.blocks_free = saved_free;
        target.bitmap_clusters = saved_bitmap;
    }
    return used_records;
}

// Tells whether a record's runlists stay true as they are, which needs each of their clusters to
// keep its number, not merely its place on the drive. A zone cluster in a target with another
// start keeps its sectors but gets a new number, so its record must be rewritten. A record without
// runs stays.
bool NTFSProcessor::WalkedRecordStays(uint32_t record) {
    // $LogFile, $Bitmap and $BadClus are rewritten at the new size.
    if (walked_runs_.ResizedFile(record)) return false;
    for (const WalkedRuns::Run& run : walked_runs_.Of(record)) {
        for (uint32_t k = 0; k < run.length; ++k) {
            const uint32_t c = run.lcn + k;
            // A cluster the copy does not carry: reading the record reports it.
            if (c >= cluster_map.count() || !cluster_map.Test(c)) return false;
            if (RemapBlock(c) != c) return false;
        }
    }
    return true;
}

// The source must have been checked before, since cluster_map, record_map and mft_runlist are
// taken as they are. Both zones are reset first, because a zone_end left from an earlier copy
// would be taken for a zone by RemapBlock.
void NTFSProcessor::Relocate(NTFSProcessor& target) {
    // What the zone search kept serves this copy alone.
    struct ForgetKept {
        KeptBlocks& kept;
        ~ForgetKept() { kept.Forget(); }
    } forget_kept{kept_clusters};
    destination = &target;
    rank_index = std::make_unique<RankIndex>(cluster_map);
    uint32_t used_records = SetBits(record_map);
    zone_start = zone_end = used_before_zone = free_in_zone = 0;
    target.zone_start = target.zone_end = 0;
    if (drive == target.drive) used_records = TryZone(target, used_records);

    target.mft_start = RemapBlock(mft_start);
    target.mirror_start = RemapBlock(mirror_start);
    target.sectors_written = 0;
    const uint32_t system_clusters = target.log_clusters + ((target.blocks - 1) / 4096 / block + 1);
    target.bitmap_clusters = system_clusters - target.log_clusters;
    // The 2 stands for the two boot sectors. CopyClusters adds the clusters that really move,
    // which are not known yet.
    target.progress_total =
        (used_records + mirror_record_count) * sectors_per_record + 2 + system_clusters * block;

    mft_runlist.SortByLcn();
    CopyClusters();
    // Set only once the clusters are in place; the record, mirror and label steps that follow work
    // on the copied volume.
    copying = 1;
    WriteCopiedBootSectors();
    UpdateMarkedRecords();
    kept_clusters.Forget();
    WriteCopiedMirror();
    WriteNewLogAndBitmap();
    // The label write below has no share in progress_total, so the comparison comes before it.
    if (target.sectors_written != target.progress_total) Throw(msg::NtfsCopiedSectorsDiffer);

    // If the name cannot be written, target.label goes back to the source's label, which is the
    // one the copied volume still carries.
    if (std::memcmp(target.label, label, sizeof label) != 0 && !WriteVolumeName(target.label))
        std::memcpy(target.label, label, sizeof label);

    // Boot records kept inside the volume travel with their cluster.
    for (int i = 1; i < 4; ++i) {
        // boot_copies holds absolute sectors. With start 63 and 8 sectors per cluster, sector 143
        // is cluster 10; if that moves to cluster 6 of a target at 2048, the new entry is 2096.
        // Entries off a cluster border or outside the volume are left alone.
        const uint32_t sector = boot_copies[i];
        if (sector < start || (sector - start) % block != 0) continue;
        const uint32_t cluster = (sector - start) / block;
        if (cluster < blocks && cluster_map.Test(cluster))
            target.boot_copies[i] = RemapBlock(cluster) * block + target.start;
    }
}

void NTFSProcessor::CopyClusters() {
    NTFSProcessor& target = *destination;
    const uint32_t cluster_bytes = block * kSectorBytes;
    // The 4 bytes are the cluster's entry in the list: a 1 MiB buffer with 4096-byte clusters
    // gives 1048576 / 4100 = 255 clusters.
    const uint32_t batch = std::max<uint32_t>(64, GetCopyBufferSize() / (cluster_bytes + 4));
    std::vector<uint32_t> list(batch);
    // Every batch is read in full before it is written: the buffer's pages
    // are touched only when clusters move.
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t{batch} * cluster_bytes]);
    auto flush = [&](uint32_t* first, uint32_t count) {
        if (count != 0) CopyClusterBatch(first, count, buffer.get());
    };

    if (!RangesOverlap(*this, target)) {
        target.progress_total += used_clusters * block;
        target.ReportProgress(target.sectors_written, target.progress_total);
        uint32_t n = 0;
        for (uint32_t c = 0; c < blocks; ++c) {
            if (!cluster_map.Test(c)) continue;
            list[n++] = c;
            if (n == batch) {
                flush(list.data(), n);
                n = 0;
            }
        }
        flush(list.data(), n);
        return;
    }

    // Clusters moving up come first in the order of the map, then those
    // moving down: the first are copied from the top down, the others
    // upwards, so that no cluster is overwritten before it was read.
    auto old_sector = [&](uint32_t c) { return uint64_t{c} * block + start; };
    auto new_sector = [&](uint32_t c) { return uint64_t{RemapBlock(c)} * block + target.start; };
    uint32_t split = blocks;
    for (uint32_t c = 0; c < blocks; ++c) {
        if (!cluster_map.Test(c)) continue;
        const uint64_t from = old_sector(c), to = new_sector(c);
        if (to == from) continue;
        // A cluster moving up behind one moving down would break the two-pass order, so the copy
        // stops here, before a cluster has been written.
        if (to > from && split != blocks) Throw(msg::NtfsRemapIncorrect);
        if (to < from && split == blocks) split = c;
        target.progress_total += block;
    }
    target.ReportProgress(target.sectors_written, target.progress_total);

    uint32_t n = 0;
    for (uint32_t c = split; c-- > 0;) {
        if (!cluster_map.Test(c) || new_sector(c) == old_sector(c)) continue;
        // The batch is filled from its end, so that clusters met from the top down still stand in
        // rising order; UpdateRecordsInBatch finds a record that spans clusters only in that
        // order. With a batch of 4, clusters 9, 8 and 7 land in slots 3, 2 and 1, and the last
        // flush starts at slot 1.
        list[batch - 1 - n++] = c;
        if (n == batch) {
            flush(list.data(), n);
            n = 0;
        }
    }
    flush(list.data() + batch - n, n);
    n = 0;
    for (uint32_t c = split; c < blocks; ++c) {
        if (!cluster_map.Test(c) || new_sector(c) == old_sector(c)) continue;
        list[n++] = c;
        if (n == batch) {
            flush(list.data(), n);
            n = 0;
        }
    }
    flush(list.data(), n);
}

void NTFSProcessor::CopyClusterBatch(uint32_t* clusters, uint32_t count, uint8_t* buffer) {
    NTFSProcessor& target = *destination;
    kept_clusters.Read(*this, clusters, count, buffer);
    // Records are looked up by source cluster, so this must come before the list is overwritten
    // with destination clusters.
    UpdateRecordsInBatch(clusters, count, buffer);
    for (uint32_t i = 0; i < count; ++i) clusters[i] = RemapBlock(clusters[i]);
    TransferBlockList(target, &FSProcessor::WriteSectors, clusters, count, static_cast<const void*>(buffer));
    target.ReportProgress(target.sectors_written, target.progress_total);
}

// MFT records that travel in a batch are rewritten there, so that they are
// written once.
void NTFSProcessor::UpdateRecordsInBatch(const uint32_t* clusters, uint32_t count, uint8_t* buffer) {
    NTFSProcessor& target = *destination;
    const uint32_t cluster_bytes = block * kSectorBytes;
    const uint32_t record_bytes = RecordBytes();
    FileRecord record(*this);
    auto update = [&](uint32_t number, uint8_t* at) {
        record.Read(number, at);
        if (UpdateRecord(record)) record.Store(at);
        // Cleared even when nothing changed, so that UpdateMarkedRecords does not take the record
        // again.
        record_map.Clear(number);
        // progress_total counts a record apart from the cluster it travels in, and the cluster's
        // write covers only the latter.
        target.sectors_written += sectors_per_record;
    };
    if (sectors_per_record > block) {
        const uint32_t per_record = sectors_per_record / block;
        for (uint32_t i = 0; i + per_record <= count; ++i) {
            const uint32_t vcn = mft_runlist.LcnToVcn(clusters[i]);
            if (vcn == kNoCluster || vcn % per_record != 0) continue;
            const uint32_t number = vcn / per_record;
            if (number >= record_count || !record_map.Test(number)) continue;
            bool whole = true;
            for (uint32_t k = 1; k < per_record && whole; ++k)
                whole = mft_runlist.LcnToVcn(clusters[i + k]) == vcn + k;
            // A record whose clusters are split between batches, or not next to each other in the
            // list, stays marked and is left to UpdateMarkedRecords.
            if (!whole) continue;
            update(number, buffer + size_t{i} * cluster_bytes);
            i += per_record - 1;
        }
        return;
    }
    // With 8 sectors per cluster and 2 per record, VCN 5 holds records 20 to 23, one every 1024
    // bytes of the cluster.
    const uint32_t per_cluster = block / sectors_per_record;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t vcn = mft_runlist.LcnToVcn(clusters[i]);
        if (vcn == kNoCluster) continue;
        for (uint32_t k = 0; k < per_cluster; ++k) {
            const uint64_t number = uint64_t{vcn} * per_cluster + k;
            if (number < record_count && record_map.Test(static_cast<uint32_t>(number)))
                update(static_cast<uint32_t>(number),
                       buffer + size_t{i} * cluster_bytes + size_t{k} * record_bytes);
        }
    }
}

// Reads the whole batch, updates it in memory, then writes back just the records that changed.
void NTFSProcessor::UpdateRecordBatch(const uint32_t* records, uint32_t count, uint8_t* buffer) {
    NTFSProcessor& target = *destination;
    const uint32_t record_bytes = RecordBytes();
    for (uint32_t i = 0; i < count; ++i)
        if (!KeptRecord(records[i], buffer + size_t{i} * record_bytes))
            TransferFileRecord(false, buffer + size_t{i} * record_bytes, records[i]);
    std::vector<uint32_t> changed;
    FileRecord record(*this);
    for (uint32_t i = 0; i < count; ++i) {
        record.Read(records[i], buffer + size_t{i} * record_bytes);
        if (!UpdateRecord(record)) {
            // Unchanged records are not written, but their share of progress_total must still be
            // counted or the final check in Relocate fails.
            target.sectors_written += sectors_per_record;
            continue;
        }
        // Changed records close up towards the front. The slot written is never behind slot i, so
        // no record still to be handled is overwritten: if slot 1 is unchanged, the record of slot
        // 2 goes to slot 1.
        record.Store(buffer + changed.size() * record_bytes);
        changed.push_back(records[i]);
    }
    for (size_t k = 0; k < changed.size(); ++k)
        TransferFileRecord(true, buffer + k * record_bytes, changed[k]);
    target.ReportProgress(target.sectors_written, target.progress_total);
}

// Takes the records that did not travel whole in one batch, among them those in clusters that were
// not moved.
void NTFSProcessor::UpdateMarkedRecords() {
    const uint32_t batch = std::max<uint32_t>(1, GetCopyBufferSize() / (RecordBytes() + 4));
    std::vector<uint32_t> list;
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t{batch} * RecordBytes()]);
    for (uint32_t r = 0; r < record_count; ++r) {
        if (!record_map.Test(r)) continue;
        list.push_back(r);
        if (list.size() == batch) {
            UpdateRecordBatch(list.data(), batch, buffer.get());
            list.clear();
        }
    }
    if (!list.empty()) UpdateRecordBatch(list.data(), static_cast<uint32_t>(list.size()), buffer.get());
}

void NTFSProcessor::WriteCopiedBootSectors() {
    // Cluster 0 never moves: the destination's sector 0 is the source's.
    NTFSProcessor& target = *destination;
    BootSector boot{};
    // Read back from the target, so the clusters must have been copied before.
    target.ReadSectors(0, 1, &boot);
    uint16_t heads = 0, sectors_per_track = 0;
    target.GetGeometry(heads, sectors_per_track);
    boot.total_sectors = target.blocks * block;
    boot.total_sectors_high = 0;
    boot.mft_start = target.mft_start;
    boot.mft_start_high = 0;
    boot.mirror_start = target.mirror_start;
    boot.mirror_start_high = 0;
    boot.hidden_sectors = target.hidden_sectors;
    boot.sectors_per_track = sectors_per_track;
    boot.heads = heads;
    std::memcpy(boot.serial, target.serial, sizeof boot.serial);
    target.WriteSectors(0, 1, &boot);
    target.WriteSectors(target.fs_size - 1, 1, &boot);
    target.ReportProgress(target.sectors_written, target.progress_total);
}

// Reads the first records again after their update, so that the mirror matches the rewritten MFT;
// run earlier, it would hold old runlists. The single write relies on the mirror's clusters lying
// together.
void NTFSProcessor::WriteCopiedMirror() {
    NTFSProcessor& target = *destination;
    const uint32_t record_bytes = RecordBytes();
    std::vector<uint8_t> mirror(size_t{mirror_record_count} * record_bytes);
    for (uint32_t r = 0; r < mirror_record_count; ++r)
        TransferFileRecord(false, mirror.data() + size_t{r} * record_bytes, r);
    target.WriteSectors(target.mirror_start * block, mirror_record_count * sectors_per_record, mirror.data());
    target.ReportProgress(target.sectors_written, target.progress_total);
}

void NTFSProcessor::WriteNewLogAndBitmap() {
    NTFSProcessor& target = *destination;
    const uint32_t cluster_bytes = block * kSectorBytes;
    const uint32_t log = target.log_clusters;
    const uint32_t total = log + target.bitmap_clusters;
    const uint32_t used_inside = (zone_end - zone_start) - free_in_zone;
    // The new system clusters take the positions right after the last moved cluster; used zone
    // clusters have no position and are taken off.
    const uint32_t first_position = used_clusters - used_inside;
    const uint32_t last = PlaceAfterZone(first_position + total - 1);
    const uint64_t bits_per_cluster = uint64_t{cluster_bytes} * 8;
    const uint32_t batch = std::min(total, std::max<uint32_t>(1, GetCopyBufferSize() / (cluster_bytes + 4)));
    std::vector<uint32_t> list(batch);
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t{batch} * cluster_bytes]);
    // The buffer's first clusters that hold 0xFF throughout: a batch of log
    // clusters leaves them so, a bitmap cluster does not.
    uint32_t filled = 0;

    for (uint32_t done = 0; done < total;) {
        const uint32_t n = std::min(batch, total - done);
        if (filled < n)
            std::memset(buffer.get() + size_t{filled} * cluster_bytes, 0xFF,
                        size_t{n - filled} * cluster_bytes);
        filled = n;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t j = done + i;
            list[i] = PlaceAfterZone(first_position + j);
            if (j < log) continue;
            // From the first bitmap cluster on, the buffer no longer counts as filled. If the log
            // ends at slot 10 of a batch, the next round sets slots from 10 on to 0xFF again.
            filled = std::min(filled, i);
            // Free clusters behind the last system cluster; zone clusters
            // that keep used data stay marked.
            uint8_t* bits = buffer.get() + size_t{i} * cluster_bytes;
            const uint64_t base = (j - log) * bits_per_cluster;
            const uint64_t from = std::max<uint64_t>(uint64_t{last} + 1, base);
            // Bits beyond the target's last cluster are not cleared and so stay marked as used.
            const uint64_t to = std::min<uint64_t>(target.blocks, base + bits_per_cluster);
            for (uint64_t v = from; v < to; ++v) {
                if (v >= target.zone_start && v < target.zone_end &&
                    cluster_map.Test(static_cast<uint32_t>(v - target.zone_start + zone_start)))
                    continue;
                // With 4096-byte clusters the second bitmap cluster has base 32768, so cluster
                // 32773 is bit 5 of its byte 0. The base is a multiple of 8, which lets v % 8
                // stand for the bit.
                bits[(v - base) / 8] &= static_cast<uint8_t>(~(1u << (v % 8)));
            }
        }
        TransferBlockList(target, &FSProcessor::WriteSectors, list.data(), n,
                          static_cast<const void*>(buffer.get()));
        target.ReportProgress(target.sectors_written, target.progress_total);
        done += n;
    }
}

}  // namespace resizer
