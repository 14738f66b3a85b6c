// The check of a mounted NTFS volume through a snapshot source drive. The
// drive is told which units hold metadata (the MFT, the MFT's $BITMAP and
// $Bitmap's data); it then reports units about to change, which are scanned
// at once, and every other unit is scanned in turn. Each unit is read exactly
// once, so the order of the scan is the drive's, and every rule that compares
// two units is checked by whichever of the two comes second.
#include <algorithm>
#include <bit>
#include <memory>

#include "resizer/library/bitmap.h"
#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/bitmap_extent.h"
#include "resizer/ntfs/file_counts.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"

namespace resizer {

using namespace ntfs;

namespace {

// Warning bit: clusters marked used that no file uses were found.
constexpr uint32_t kWarningLostClusters = 0x8;
constexpr uint32_t kBitsPerSector = kSectorBytes * 8;
constexpr uint32_t kNoUnit = 0xFFFFFFFF;

// Record states while scanning.
constexpr uint32_t kNotInUse = 0;
constexpr uint32_t kFileUnnamed = 1;  // a file whose first name is still to be counted
constexpr uint32_t kFileNamed = 2;
constexpr uint32_t kInUse = 3;  // in use; counts nothing of its own

// The first clear bit at or after from, or the bit count when there is none.
uint32_t NextClear(const Bitmap& bitmap, uint32_t from) {
    const uint32_t count = bitmap.count();
    if (from >= count) return count;
    uint32_t w = from / 32;
    uint32_t word = ~bitmap.data()[w] & (~0u << (from % 32));
    while (word == 0) {
        if (++w >= bitmap.words()) return count;
        word = ~bitmap.data()[w];
    }
    return std::min<uint32_t>(w * 32 + std::countr_zero(word), count);
}

// Clusters of a bitmap of that many bits, at 4096 bits per sector.
uint32_t BitmapClusters(uint32_t bits, uint32_t sectors_per_cluster) {
    return (bits - 1) / sectors_per_cluster / kBitsPerSector + 1;
}

}  // namespace

void NTFSProcessor::LoadBitmapRunlist(StoredRunlist& runlist, FileRecord& record, uint32_t type,
                                      uint32_t bits) {
    runlist.Clear();
    if (bits == 0) throw CorruptBitmap();
    const uint32_t needed = BitmapClusters(bits, block);
    AttributeEnumerator attributes(record);
    uint32_t covered = 0;
    uint32_t vcn = 0;
    while (covered < needed) {
        const AttributeHeader* extent = BitmapExtent(attributes, type, vcn, bits);
        RunlistReader runs(*this, extent);
        uint32_t lcn = 0, length = 0;
        uint32_t extent_clusters = 0;
        while (covered < needed && runs.Next(lcn, length)) {
            // A hole in a bitmap has no clusters to hold its bits.
            if (lcn == kNoCluster) throw CorruptBitmap();
            // Only the clusters that hold bits are metadata; the rest of the
            // allocation is never read.
            const uint32_t take = std::min(length, needed - covered);
            runlist.Add(covered, lcn, take);
            covered += take;
            extent_clusters += length;
        }
        if (extent_clusters == 0) throw CorruptBitmap();
        vcn += extent_clusters;
    }
    runlist.SortByLcn();
}

// The two bitmaps' runs, kept for the length of one scan.
struct NTFSProcessor::LiveScanRuns {
    StoredRunlist mft_bitmap;
    StoredRunlist bitmap;
    uint32_t mft_bitmap_clusters = 0;
    uint32_t bitmap_clusters = 0;
};

void NTFSProcessor::Snapshot() {
    LoadMft();

    LiveScanRuns runs;
    {
        FileRecord record(*this);
        record.Read(kMftRecord);
        try {
            LoadBitmapRunlist(runs.mft_bitmap, record, kAttrBitmap, record_count);
        } catch (const CorruptBitmap&) {
            Throw(msg::MftBitmapCorrupted);
        }
        record.Read(kBitmapRecord);
        LoadBitmapRunlist(runs.bitmap, record, kAttrData, blocks);
    }

    // The unit map: a record where records are not larger than clusters,
    // else a cluster. Metadata that overlaps is a broken runlist.
    const uint32_t units_per_cluster = std::max<uint32_t>(block / sectors_per_record, 1);
    const uint64_t units = uint64_t{units_per_cluster} * blocks;
    if (units > 0xFFFFFFFFu) Throw(msg::NtfsInvalidPartitionInfo);
    work_map.Resize(static_cast<uint32_t>(units));
    mft_runlist.MarkClusters(work_map, units_per_cluster);
    runs.mft_bitmap.MarkClusters(work_map, units_per_cluster);
    runs.bitmap.MarkClusters(work_map, units_per_cluster);
    StartSnapshotMap(0, block / units_per_cluster, work_map);

    // From here on the work map is the scanned map: one bit per record,
    // then per cluster of the MFT's $BITMAP, then per cluster of $Bitmap.
    runs.mft_bitmap_clusters = BitmapClusters(record_count, block);
    runs.bitmap_clusters = BitmapClusters(blocks, block);
    const uint64_t scanned_bits = uint64_t{record_count} + runs.mft_bitmap_clusters + runs.bitmap_clusters;
    if (scanned_bits > 0xFFFFFFFFu) Throw(msg::NtfsInvalidPartitionInfo);
    work_map.Resize(0);
    work_map.Resize(static_cast<uint32_t>(scanned_bits));
    mft_runlist.SortByLcn();
    cluster_map.Resize(0);
    cluster_map.Resize(blocks);
    bitmap_free.Resize(0);
    bitmap_free.Resize(blocks);
    record_states.Resize(record_count, kInUse);
    dirs = 0;
    files = 0;
    useful = 0;
    extra_links = 0;
    free_records = 0;
    blocks_free = 0;
    blocks_bad = 0;
    used_clusters = 0;
    log_clusters = 0;

    struct Bind {
        Bind(LiveScanRuns*& slot, LiveScanRuns& r) : slot_(slot) { slot_ = &r; }
        ~Bind() { slot_ = nullptr; }
        LiveScanRuns*& slot_;
    } bind(live_runs_, runs);

    const uint32_t mft_bitmap_first = record_count;
    const uint32_t bitmap_first = record_count + runs.mft_bitmap_clusters;
    uint32_t sweep = 0;
    for (;;) {
        uint32_t unit;
        const uint32_t sector = SnapshotDriveLimit();
        if (sector != 0xFFFFFFFFu) {
            unit = UnitOfSector(sector);
            if (unit == kNoUnit) {
                // Nothing the scan reads lies there; passing over the
                // sector lets the drive drop it, or it stays pending.
                ReadSectors(sector, 1, nullptr);
                continue;
            }
        } else {
            // Everything behind the sweep has been scanned: it only moves on.
            unit = NextClear(work_map, sweep);
            if (unit >= work_map.count()) break;
            sweep = unit;
        }
        if (unit < mft_bitmap_first) {
            FileReference reference{};
            reference.record = unit;
            ScanRecordLive(reference, false);
        } else if (unit < bitmap_first)
            ScanBitmapCluster(kAttrBitmap, unit - mft_bitmap_first);
        else
            ScanBitmapCluster(kAttrData, unit - bitmap_first);
    }

    // After the scan the cluster map holds the free clusters as well as the
    // used ones: a clear cluster is marked used and owned by no file.
    const uint32_t middle = blocks / 2;
    if (!cluster_map.Test(middle)) {
        // An older layout keeps the backup boot sector there.
        middle_backup = 1;
        cluster_map.Set(middle);
    }
    if (NextClear(cluster_map, 0) < blocks) warnings |= kWarningLostClusters;
}

uint32_t NTFSProcessor::UnitOfSector(uint32_t sector) const {
    const uint32_t cluster = sector / block;
    if (cluster >= blocks) Throw(msg::NtfsSnapshotInvalidSector);
    uint32_t vcn = mft_runlist.LcnToVcn(cluster);
    if (vcn != kNoCluster) {
        uint64_t record;
        if (sectors_per_record <= block) {
            const uint32_t per_cluster = block / sectors_per_record;
            record = uint64_t{vcn} * per_cluster + (sector / sectors_per_record) % per_cluster;
        } else {
            record = vcn / (sectors_per_record / block);
        }
        // The MFT's allocation may run past its last record: a change there
        // touches nothing the scan reads.
        if (record >= record_count) return kNoUnit;
        return static_cast<uint32_t>(record);
    }
    // A cluster in no watched run must be refused here: the bit index of a
    // VCN of 0xFFFFFFFF would wrap onto a valid unit.
    vcn = live_runs_->mft_bitmap.LcnToVcn(cluster);
    if (vcn != kNoCluster) return record_count + vcn;
    vcn = live_runs_->bitmap.LcnToVcn(cluster);
    if (vcn != kNoCluster) return record_count + live_runs_->mft_bitmap_clusters + vcn;
    Throw(msg::NtfsSnapshotInvalidSector);
}

// One cluster of a bitmap: of the MFT's $BITMAP (type 0xB0), whose bits
// must agree with the records already scanned and tell the state of the
// others, or of $Bitmap's data, whose clear bits are free clusters.
void NTFSProcessor::ScanBitmapCluster(uint32_t type, uint32_t index) {
    const bool mft_bitmap = type == kAttrBitmap;
    const uint32_t bit = record_count + (mft_bitmap ? 0 : live_runs_->mft_bitmap_clusters) + index;
    if (work_map.Test(bit))
        Throw(mft_bitmap ? msg::NtfsMftBitmapBlockProcessed : msg::NtfsBitmapBlockProcessed);
    work_map.Set(bit);
    const uint32_t lcn = (mft_bitmap ? live_runs_->mft_bitmap : live_runs_->bitmap).VcnToLcn(index);
    std::unique_ptr<uint8_t[]> cluster(new uint8_t[block * kSectorBytes]);
    ReadSectors(lcn * block, block, cluster.get());

    const uint64_t first = uint64_t{index} * block * kBitsPerSector;
    const uint32_t end = static_cast<uint32_t>(
        std::min<uint64_t>(first + block * kBitsPerSector, mft_bitmap ? record_count : blocks));
    for (uint32_t i = static_cast<uint32_t>(first); i < end; ++i) {
        const uint32_t j = i - static_cast<uint32_t>(first);
        const uint8_t byte = cluster[j / 8];
        const bool set = (byte >> (j % 8)) & 1;
        if (mft_bitmap) {
            if (work_map.Test(i)) {
                if ((record_states.Get(i) != kNotInUse) != set) Throw(msg::MftBitmapCorrupted);
            } else {
                record_states.Set(i, set ? kInUse : kNotInUse);
            }
            continue;
        }
        if (j % 8 == 0 && byte == 0xFF && end - i >= 8) {
            i += 7;
            continue;
        }
        if (set) continue;
        // A free cluster that a file scanned before uses.
        if (cluster_map.Test(i)) throw CorruptBitmap();
        cluster_map.Set(i);
        bitmap_free.Set(i);
        ++blocks_free;
    }
}

void NTFSProcessor::ScanRecordLive(const FileReference& reference, bool base_lookup) {
    const uint32_t n = reference.record;
    if (reference.record_high != 0 || n >= record_count)
        Throw(base_lookup ? msg::InvalidFileReference : msg::NtfsSnapshotInvalidRecord);
    if (work_map.Test(n)) Throw(base_lookup ? msg::InvalidFileReference : msg::NtfsRecordAlreadyProcessed);
    work_map.Set(n);

    FileRecord record(*this);
    if (base_lookup) {
        record.Read(n);
        record.CheckFileRef(reference);
        if (!IsBaseRecord(record)) Throw(msg::InvalidFileReference);
    } else {
        try {
            record.Read(n);
        } catch (const NoFileRecordMagic&) {
            // An empty or torn slot is a free record, unless the MFT bitmap
            // said a file lives there.
            if (record_states.Get(n) != kNotInUse) throw;
            ++free_records;
            return;
        }
        if (!record.InUse()) {
            if (record_states.Get(n) != kNotInUse) Throw(msg::MftBitmapCorrupted);
            ++free_records;
            return;
        }
    }

    const uint32_t bits_per_cluster = block * kBitsPerSector;
    if (work_map.Test(record_count + n / bits_per_cluster)) {
        if (record_states.Get(n) == kNotInUse) Throw(msg::MftBitmapCorrupted);
    } else {
        record_states.Set(n, kInUse);
    }

    uint32_t owner = n;
    if (IsBaseRecord(record)) {
        if (record.Header()->flags & kRecordIsDirectory) {
            ++dirs;
        } else if (n >= kFirstUserRecord) {
            ++files;
            record_states.Set(n, kFileUnnamed);
        }
    } else {
        const FileReference base = record.Header()->base_record;
        if (base.record_high != 0 || base.record >= record_count) Throw(msg::InvalidFileReference);
        owner = base.record;
        // The counts of an extension go to its file, which must be known
        // first: the base is scanned out of turn, and its reference checked.
        if (!work_map.Test(owner)) ScanRecordLive(base, true);
    }

    uint32_t names = 0;
    uint64_t data = 0;
    for (AttributeHeader* a = record.Atributes(); a->type != kAttrEnd;
         a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
        if (a->type == kAttrFileName)
            CountFileNames(a, names);
        else if (a->type == kAttrData)
            SumDataSize(a, data);
        if (!a->non_resident) continue;
        RunlistReader runs(*this, a);
        uint32_t lcn = 0, length = 0;
        while (runs.Next(lcn, length)) {
            // Holes have no clusters: $BadClus's $Bad is one hole over the
            // whole volume until a bad cluster is found.
            if (lcn == kNoCluster) continue;
            for (uint32_t c = lcn; c < lcn + length; ++c) {
                if (cluster_map.Test(c)) {
                    // Met a cluster $Bitmap calls free, or one another run
                    // already claimed.
                    if (bitmap_free.Test(c)) throw CorruptBitmap();
                    Throw(msg::RunlistCorrupted);
                }
                cluster_map.Set(c);
            }
            if (a->type != kAttrData)
                used_clusters += length;
            else if (owner == kLogFileRecord)
                log_clusters += length;
            else if (owner == kBadClusRecord)
                blocks_bad += length;
            else if (owner != kBitmapRecord)
                used_clusters += length;
        }
    }

    // Only files count names and data; a record whose base is not a file
    // (a directory, a system file, or a slot not in use) counts nothing.
    const uint32_t state = record_states.Get(owner);
    if (state != kFileUnnamed && state != kFileNamed) return;
    if (state == kFileUnnamed && names > 0) {
        record_states.Set(owner, kFileNamed);
        --names;
    }
    extra_links += names;
    useful += data;
}

}  // namespace resizer
