// The check of an NTFS volume: the cluster map from $Bitmap and, in full,
// a walk over every MFT record that counts files and finds clusters
// claimed twice or used but marked free.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "resizer/library/bitmap.h"
#include "resizer/ntfs/attribute_enumerator.h"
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

// The walk reads the MFT in spans of records that lie one after another on
// the disk, of up to this many bytes: one request per span, not per record.
constexpr uint32_t kWalkSpanBytes = 1u << 20;

uint32_t CountSetBits(const Bitmap& bitmap) {
    uint32_t set = 0;
    for (uint32_t w = 0; w < bitmap.words(); ++w) set += std::popcount(bitmap.data()[w]);
    return set;
}

}  // namespace

void NTFSProcessor::Check(bool quick, bool, const PartitionDescriptor* previous) {
    LoadMft();

    cluster_map.Resize(blocks);
    {
        FileRecord record(*this);
        record.Read(kBitmapRecord);
        AttributeEnumerator attributes(record);
        LoadBitmap(cluster_map, attributes, kAttrData);
    }
    used_clusters = CountSetBits(cluster_map);
    blocks_free = blocks - used_clusters;

    if (!quick) {
        record_map.Resize(record_count);
        {
            FileRecord record(*this);
            record.Read(kMftRecord);
            AttributeEnumerator attributes(record);
            try {
                LoadBitmap(record_map, attributes, kAttrBitmap);
            } catch (const CorruptBitmap&) {
                Throw(msg::MftBitmapCorrupted);
            }
        }
        if (previous == nullptr || (previous->fs_warnings & kWarningLostClusters) != 0)
            WalkRecords();
        else
            TakePreviousCounters(*previous);
    }

    log_clusters = ExcludeFileClusters(kLogFileRecord, quick);
    ExcludeFileClusters(kBitmapRecord, quick);
}

void NTFSProcessor::WalkRecords() {
    Bitmap referenced;
    referenced.Resize(blocks);
    dirs = 0;
    files = 0;
    useful = 0;
    extra_links = 0;
    blocks_bad = 0;
    free_records = 0;
    walked_runs_.Start(record_count);

    FileRecord record(*this);
    const uint32_t span_bytes = std::max(kWalkSpanBytes, RecordBytes());
    const std::unique_ptr<uint8_t[]> span(new uint8_t[span_bytes]);
    // Reads of records in the span, extension records included, are served
    // from it until the walk ends.
    struct EndSpan {
        RecordSpan& span;
        ~EndSpan() { span = {}; }
    } end_span{walk_span_};
    for (uint32_t n = 0; n < record_count; ++n) {
        if (n >= walk_span_.end) {
            walk_span_ = {};
            const uint32_t count = ReadRecordSpan(n, span.get(), span_bytes);
            if (count != 0) walk_span_ = {span.get(), n, n + count};
        }
        try {
            record.Read(n);
        } catch (const NoFileRecordMagic&) {
            // An empty or torn slot is a free record, unless the MFT bitmap
            // says a file lives there.
            if (record_map.Test(n)) throw;
            ++free_records;
            continue;
        }
        if (!record.InUse()) {
            if (record_map.Test(n)) Throw(msg::MftBitmapCorrupted);
            ++free_records;
            continue;
        }
        if (!record_map.Test(n)) Throw(msg::MftBitmapCorrupted);

        const bool base = IsBaseRecord(record);
        const uint32_t owner = base ? n : static_cast<uint32_t>(record.Header()->base_record.record);
        walked_runs_.BeginRecord(
            n, owner == kLogFileRecord || owner == kBitmapRecord || owner == kBadClusRecord);
        if (base) {
            if (record.Header()->flags & kRecordIsDirectory) {
                ++dirs;
            } else if (n >= kFirstUserRecord) {
                ++files;
                // Names and sizes may live in extension records; the
                // enumerator reads those into its own record object.
                AttributeEnumerator attributes(record);
                uint32_t names = 0;
                attributes.EnumAttrs(kAttrFileName,
                                     [&](AttributeHeader* a) { return CountFileNames(a, names); });
                if (names > 1) extra_links += names - 1;
                attributes.EnumAttrs(kAttrData, [&](AttributeHeader* a) { return SumDataSize(a, useful); });
            }
        }

        bool has_non_resident = false;
        bool has_file_name = false;
        for (AttributeHeader* a = record.Atributes(); a->type != kAttrEnd;
             a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
            has_file_name |= a->type == kAttrFileName && !a->non_resident;
            if (!a->non_resident) continue;
            has_non_resident = true;
            RunlistReader runs(*this, a);
            uint32_t lcn = 0, length = 0;
            while (runs.Next(lcn, length)) {
                // Holes have no clusters: $BadClus's $Bad is one hole over
                // the whole volume until a bad cluster is found.
                if (lcn == kNoCluster) continue;
                walked_runs_.AddRun(lcn, length);
                for (uint32_t c = lcn; c < lcn + length; ++c) {
                    if (referenced.Test(c)) Throw(msg::RunlistCorrupted);
                    referenced.Set(c);
                }
                if (owner == kBadClusRecord && a->type == kAttrData) blocks_bad += length;
            }
        }
        // After the check the record map names the records a copy must
        // rewrite: those that point at clusters, and those of $LogFile and
        // $Bitmap whose file names carry sizes that change in a copy.
        const bool sized_file_name = (owner == kLogFileRecord || owner == kBitmapRecord) && has_file_name;
        if (!has_non_resident && !sized_file_name) record_map.Clear(n);
    }
    CompareClusterMaps(referenced);
    walked_runs_.Finish(sectors_written);
}

uint32_t NTFSProcessor::ReadRecordSpan(uint32_t first, uint8_t* span, uint32_t span_bytes) {
    const uint32_t record_bytes = RecordBytes();
    const uint32_t cluster_bytes = block * kSectorBytes;
    const uint64_t offset = uint64_t{first} * record_bytes;  // in the MFT's data
    if (offset / cluster_bytes >= kNoCluster) return 0;
    const uint32_t vcn = static_cast<uint32_t>(offset / cluster_bytes);
    const uint32_t lcn = mft_runlist.VcnToLcn(vcn);
    if (lcn >= blocks) return 0;  // the record's own read reports it
    // Clusters that follow the first on the disk, up to the span's size.
    const uint64_t limit = offset % cluster_bytes + span_bytes;
    uint32_t clusters = 1;
    while (uint64_t{clusters + 1} * cluster_bytes <= limit && uint64_t{vcn} + clusters < kNoCluster &&
           uint64_t{lcn} + clusters < blocks && mft_runlist.VcnToLcn(vcn + clusters) == lcn + clusters)
        ++clusters;
    const uint64_t bytes = uint64_t{clusters} * cluster_bytes - offset % cluster_bytes;
    const uint32_t count =
        static_cast<uint32_t>(std::min<uint64_t>(bytes / record_bytes, record_count - first));
    if (count == 0) return 0;  // a record split between runs is read on its own
    ReadSectors(lcn * block + static_cast<uint32_t>(offset % cluster_bytes / kSectorBytes),
                count * sectors_per_record, span);
    return count;
}

void NTFSProcessor::CompareClusterMaps(const Bitmap& referenced) {
    const uint32_t middle = blocks / 2;
    for (uint32_t w = 0; w < cluster_map.words(); ++w) {
        if (cluster_map.data()[w] == referenced.data()[w]) continue;
        const uint32_t first = w * 32;
        const uint32_t end = std::min<uint64_t>(uint64_t{first} + 32, blocks);
        for (uint32_t c = first; c < end; ++c) {
            const bool marked = cluster_map.Test(c);
            const bool used = referenced.Test(c);
            if (used && !marked) throw CorruptBitmap();
            if (marked && !used) {
                cluster_map.Clear(c);
                --used_clusters;
                // An older layout keeps the backup boot sector in the
                // middle cluster, which no file owns.
                if (c == middle)
                    middle_backup = 1;
                else
                    warnings |= kWarningLostClusters;
            }
        }
    }
}

void NTFSProcessor::TakePreviousCounters(const PartitionDescriptor& previous) {
    dirs = previous.dirs;
    files = previous.files;
    extra_links = previous.links_hard;
    useful = previous.useful;
    blocks_bad = previous.blocks_bad;
    free_records = previous.inodes_free;
    if ((previous.kind_private[1] & 0xFF) != 0) {
        const uint32_t middle = blocks / 2;
        if (!cluster_map.Test(middle)) Throw(msg::NtfsBackupBootNotUsed);
        cluster_map.Clear(middle);
        --used_clusters;
        middle_backup = 1;
    }
}

}  // namespace resizer
