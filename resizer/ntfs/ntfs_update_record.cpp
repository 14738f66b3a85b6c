// Rewriting one MFT record for the destination of a copy: every runlist to
// the clusters' new places, and $LogFile, $Bitmap and $BadClus at the
// destination's size.
#include <cstring>

#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"

namespace resizer {

using namespace ntfs;

namespace {

constexpr uint32_t kFileNameAllocatedAt = 0x28;
constexpr uint32_t kFileNameDataSizeAt = 0x30;
constexpr uint32_t kFileNameMinimum = 0x42;

// Puts a closed runlist into a non-resident attribute, resizing it.
void PutRuns(FileRecord& record, AttributeHeader* attribute, const RunlistWriter& runs) {
    NonResidentAttribute* value = AsNonResident(attribute);
    // The offset is read before the resize, and the new length is everything up to the mapping
    // pairs plus the encoded runs. The attribute pointer is used again afterwards, so the resize
    // must leave the attribute's start in place.
    const uint32_t offset = value->mapping_pairs_offset;
    record.ResizeAttribute(attribute, offset + runs.Size());
    std::memcpy(reinterpret_cast<uint8_t*>(attribute) + offset, runs.Data(), runs.Size());
}

}  // namespace

// Makes one pass over the attributes and returns whether anything was rewritten. A record of an
// ordinary file whose clusters all keep their places returns false and is left as it was.
bool NTFSProcessor::UpdateRecord(FileRecord& record) {
    if (!record.InUse()) Throw(msg::NtfsUpdateUnusedRecord);
    const NTFSProcessor& target = *destination;
    const FileReference& base = record.Header()->base_record;
    // An all-zero base reference means the record is itself a base record. Otherwise it is an
    // extension and is treated as part of the file it belongs to, so extension records of $Bitmap
    // or $LogFile get the same handling.
    const uint32_t owner = base.record == 0 && base.record_high == 0 && base.sequence == 0
                               ? record.Number()
                               : static_cast<uint32_t>(base.record);
    const bool is_bitmap = owner == kBitmapRecord;
    const bool is_log = owner == kLogFileRecord;
    const bool is_bad = owner == kBadClusRecord;
    const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;

    // The new sizes of $Bitmap or $LogFile.
    uint64_t size = 0, last_vcn = 0, allocated = 0;
    uint32_t first_position = 0;
    if (is_bitmap || is_log) {
        // Positions count the used clusters outside the zone first, then the log, then the bitmap.
        // With 1000 used clusters, 70 of them inside the zone, and a log of 50, the log starts at
        // position 930 and the bitmap at 980.
        const uint32_t used_inside = (zone_end - zone_start) - free_in_zone;
        first_position = used_clusters - used_inside;
        if (is_bitmap) {
            // One bit per cluster, rounded up to 8 bytes: 1000 clusters need 16 * 8 = 128 bytes,
            // which with 4096-byte clusters gives last_vcn 0 and 4096 bytes allocated.
            size = (uint64_t{target.blocks} + 63) / 64 * 8;
            last_vcn = (size - 1) / cluster_bytes;
            allocated = (last_vcn + 1) * cluster_bytes;
            first_position += target.log_clusters;
        } else {
            size = allocated = uint64_t{target.log_clusters} * cluster_bytes;
            last_vcn = target.log_clusters - 1;
        }
    }

    bool changed = false;
    AttributeHeader* a = record.Atributes();
    while (a->type != kAttrEnd) {
        if (a->type == kAttrFileName && !a->non_resident && (is_bitmap || is_log)) {
            ResidentAttribute* resident = AsResident(a);
            // The minimum guarantees that both 8-byte size fields, which end at 0x38, lie inside
            // the value. They repeat the sizes of the $DATA attribute and must agree with it.
            if (resident->value_length < kFileNameMinimum) Throw(msg::FileRecordCorrupted);
            uint8_t* value = reinterpret_cast<uint8_t*>(a) + resident->value_offset;
            *RecordAt<le64>(value, kFileNameAllocatedAt) = allocated;
            *RecordAt<le64>(value, kFileNameDataSizeAt) = size;
            changed = true;
        } else if (a->non_resident && a->type == kAttrData &&
                   (((is_bitmap || is_log) && a->name_length == 0) || is_bad)) {
            NonResidentAttribute* value = AsNonResident(a);
            changed = true;
            if (static_cast<uint64_t>(value->lowest_vcn) != 0) {
                // Further extents go: the first one holds the whole file.
                record.ResizeAttribute(a, 0);
                // The next attribute now starts at a, so the loop must not step forward by a
                // length.
                continue;
            }
            RunlistWriter runs(RecordBytes());
            if (is_bad) {
                // One sparse run over the whole destination records no cluster as bad.
                runs.AddRun(kNoCluster, target.blocks);
                value->highest_vcn = target.blocks - 1;
                value->allocated_size = uint64_t{target.blocks} * cluster_bytes;
                value->data_size = uint64_t{target.blocks} * cluster_bytes;
                value->initialized_size = 0;
            } else {
                // Clusters are added singly. AddRun joins neighbours, and a jump in the places
                // starts a new run.
                for (uint64_t k = 0; k <= last_vcn; ++k)
                    runs.AddRun(PlaceAfterZone(first_position + static_cast<uint32_t>(k)), 1);
                value->highest_vcn = last_vcn;
                value->allocated_size = allocated;
                value->data_size = size;
                value->initialized_size = size;
            }
            runs.Close();
            PutRuns(record, a, runs);
        } else if (a->non_resident) {
            RunlistReader reader(*this, a);
            RunlistWriter runs(RecordBytes());
            bool moved = false;
            uint32_t lcn = 0, length = 0;
            while (reader.Next(lcn, length)) {
                if (lcn == kNoCluster) {
                    runs.AddRun(kNoCluster, length);
                    continue;
                }
                // A run can split on its way: three clusters at 100 whose places are 100, 101 and
                // 500 become the runs (100, 2) and (500, 1). The longer list may no longer fit, in
                // which case the writer throws.
                for (uint32_t k = 0; k < length; ++k) {
                    const uint32_t place = RemapBlock(lcn + k);
                    moved |= place != lcn + k;
                    runs.AddRun(place, 1);
                }
            }
            if (moved) {
                runs.Close();
                PutRuns(record, a, runs);
                changed = true;
            }
        }
        // The length is read after any rewrite, so the step matches the attribute's new size.
        a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length);
    }
    return changed;
}

}  // namespace resizer
