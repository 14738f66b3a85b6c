// Opening an NTFS volume: the boot sector, the MFT's own description and
// the bitmaps.
#include <algorithm>
#include <cstring>
#include <memory>

#include "resizer/library/bitmap.h"
#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/bitmap_extent.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"

namespace resizer {

using namespace ntfs;

namespace {

// The MFT's first run holds at most this many records for a copy to rely on.
constexpr uint32_t kFirstRunRecordLimit = 16;

// Clearing the lowest set bit leaves zero only if it was the sole one: 8 & 7 is 0, but 12 & 11 is
// 8. Zero itself would pass that test, so it is ruled out first.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

[[noreturn]] void RecordCorrupted() { Throw(msg::FileRecordCorrupted); }

// The unnamed $DATA of a record that must be one plain non-resident
// attribute (no compression, encryption or sparse runs).
const NonResidentAttribute* PlainData(AttributeHeader* data) {
    // A missing attribute counts as corruption too, so callers may pass on the result of Find
    // unchecked.
    if (data == nullptr || !data->non_resident || data->flags != 0) RecordCorrupted();
    return AsNonResident(data);
}

// The first run of a non-resident attribute; a list without runs has none.
bool FirstRun(const NTFSProcessor& p, const AttributeHeader* a, uint32_t& lcn, uint32_t& length) {
    RunlistReader runs(p, a);
    return runs.Next(lcn, length);
}

}  // namespace

// The geometry members are set only after every check has passed, so a refused volume leaves them
// as they were. LoadMft divides by sectors_per_record and compares runs with mft_start and
// mirror_start, so they must be set before it runs.
void NTFSProcessor::Open() {
    if (sector_size != kSectorBytes) throw InvalidFileSystem();
    BootSector boot;
    ReadSectors(0, 1, &boot);
    const uint32_t per_cluster = boot.sectors_per_cluster;
    const int per_record_code = boot.clusters_per_record;
    if (boot.signature[0] != 0x55 || boot.signature[1] != 0xAA || std::memcmp(boot.oem, "NTFS    ", 8) != 0 ||
        boot.bytes_per_sector != kSectorBytes || !IsPowerOfTwo(per_cluster) || per_cluster > 128 ||
        boot.total_sectors_high != 0 || boot.mft_start_high != 0 || boot.mirror_start_high != 0 ||
        boot.mft_start == 0 || boot.mirror_start == 0 || boot.mft_start == boot.mirror_start ||
        !(per_record_code > 0 || (per_record_code >= -16 && per_record_code <= -9)) ||
        boot.clusters_per_index_block == 0)
        throw InvalidFileSystem();

    // The division drops a partial cluster at the end: 1003 sectors of 8 per cluster make 125
    // clusters.
    const uint32_t clusters = boot.total_sectors / per_cluster;
    // Code -10 stands for 2^10 bytes, so the shift is 1 and a record has 2 sectors. The range
    // check above keeps the shift between 0 and 7.
    const uint32_t per_record =
        per_record_code > 0 ? per_record_code * per_cluster : 1u << (-per_record_code - 9);
    // A negative code gives at most 128 sectors, but a positive one can exceed that: 3 clusters of
    // 64 sectors make 192.
    if (per_record > 128 || std::max(per_record, per_cluster) % std::min(per_record, per_cluster) != 0)
        throw InvalidFileSystem();
    // Record 0 is read at the MFT start before anything else is known: the
    // clusters of one whole record must lie inside the volume.
    const uint32_t record_clusters = (per_record + per_cluster - 1) / per_cluster;
    // The first test keeps the subtraction in the second from wrapping. Of the mirror only the
    // start is checked here; LoadMft compares its length with its run.
    if (boot.mft_start >= clusters || clusters - boot.mft_start < record_clusters ||
        boot.mirror_start >= clusters)
        throw InvalidFileSystem();
    // Reported apart from the cases above: the boot sector is well formed, but describes more than
    // the partition holds.
    if (uint64_t{clusters} * per_cluster > fs_size) throw ErrorInSuperblock(&msg::InvalidPartitionSize);

    block = per_cluster;
    blocks = clusters;
    sectors_per_record = per_record;
    mft_start = boot.mft_start;
    mirror_start = boot.mirror_start;
    std::memcpy(serial, boot.serial, sizeof boot.serial);
}

// The order matters: the MFT's runlist and record count are built first, because the mirror, $Boot
// and $Volume records are then read with their help.
void NTFSProcessor::LoadMft() {
    walked_runs_.Forget();
    mft_runlist.Clear();
    // Only record 0 can be counted on so far; the count grows below as runs become known.
    record_count = 1;
    FileRecord mft(*this);
    mft.Read(kMftRecord);
    {
        AttributeEnumerator attributes(mft);
        uint64_t full_count = 0;
        bool first_extent = true;
        // Extents are followed in VCN order; once an extent's runs are known,
        // the records they cover can be read, extension records of $MFT
        // itself included.
        for (;;) {
            // EndVcn is the first VCN not yet mapped: with runs for VCN 0 to 99 in the list, the
            // extent starting at 100 is sought.
            AttributeHeader* extent = attributes.Find(kAttrData, mft_runlist.EndVcn());
            if (extent == nullptr) break;
            const NonResidentAttribute* data = PlainData(extent);
            if (first_extent) {
                // NTFS keeps the attribute's sizes in its first extent, so they are read only
                // there. They must make whole records whose count fits 32 bits.
                if (data->data_size % RecordBytes() != 0 || data->data_size / RecordBytes() > 0xFFFFFFFF)
                    RecordCorrupted();
                full_count = data->data_size / RecordBytes();
            }
            RunlistReader runs(*this, extent);
            uint32_t lcn = 0, length = 0;
            const uint32_t end_before = mft_runlist.EndVcn();
            while (runs.Next(lcn, length)) {
                if (first_extent && mft_runlist.Count() == 0) {
                    // With 8-sector clusters and 2-sector records, a run of 2 clusters holds 8
                    // records and one of 10 holds 40, cut to 16. A run too short for one record
                    // gives 0 and is refused.
                    first_run_records = static_cast<uint32_t>(std::min<uint64_t>(
                        uint64_t{length} * block / sectors_per_record, kFirstRunRecordLimit));
                    if (lcn != mft_start || first_run_records == 0) RecordCorrupted();
                }
                mft_runlist.Add(mft_runlist.EndVcn(), lcn, length);
            }
            first_extent = false;
            // Rounded down, so a record whose clusters are only partly mapped is not counted yet:
            // 3 clusters of one sector hold one 2-sector record. The data size caps the count,
            // since the last cluster may reach beyond it.
            const uint64_t covered = uint64_t{mft_runlist.EndVcn()} * block / sectors_per_record;
            record_count = static_cast<uint32_t>(std::min(full_count, covered));
            // An extent without runs would be found again at the same VCN.
            if (mft_runlist.EndVcn() == end_before) break;
        }
        if (mft_runlist.Count() == 0 || record_count != full_count) RecordCorrupted();
    }

    // One object serves three records in turn; the braces end each enumerator before the next Read
    // gives the record new contents.
    FileRecord record(*this);
    record.Read(kMirrorRecord);
    {
        AttributeEnumerator attributes(record);
        const NonResidentAttribute* data = PlainData(attributes.Find(kAttrData, 0));
        if (data->data_size % RecordBytes() != 0) RecordCorrupted();
        const uint64_t mirrored = data->data_size / RecordBytes();
        if (mirrored < 1 || mirrored > record_count) RecordCorrupted();
        mirror_record_count = static_cast<uint32_t>(mirrored);
        uint32_t lcn = 0, length = 0;
        // The last mirrored sector must lie in the first run. With 8-sector clusters, 4 records of
        // 2 sectors give 7 / 8 = 0, so one cluster is enough; 5 records give 9 / 8 = 1, so two are
        // needed.
        if (!FirstRun(*this, &data->header, lcn, length) || lcn != mirror_start ||
            length <= (uint64_t{sectors_per_record} * mirror_record_count - 1) / block)
            RecordCorrupted();
    }

    record.Read(kBootRecord);
    {
        AttributeEnumerator attributes(record);
        const NonResidentAttribute* data = PlainData(attributes.Find(kAttrData, 0));
        if (data->data_size < kSectorBytes) RecordCorrupted();
        uint32_t lcn = 0, length = 0;
        if (!FirstRun(*this, &data->header, lcn, length) || lcn != 0) RecordCorrupted();
        const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;
        // Rounded up to whole clusters but held to the first run: 8192 bytes in 4096-byte clusters
        // take 2.
        boot_clusters = static_cast<uint32_t>(
            std::min<uint64_t>(length, (data->data_size + cluster_bytes - 1) / cluster_bytes));
    }

    record.Read(kVolumeRecord);
    {
        AttributeEnumerator attributes(record);
        const AttributeHeader* name = attributes.Find(kAttrVolumeName, 0);
        if (name != nullptr && !name->non_resident) {
            const ResidentAttribute* value = AsResident(name);
            // Whole UTF-16 units only, 32 at most: a value of 7 bytes gives 6, one of 70 gives 64.
            // A missing or non-resident name leaves the label untouched.
            const uint32_t bytes = std::min<uint32_t>(value->value_length / 2, 32) * 2;
            std::memset(label, 0, sizeof label);
            std::memcpy(label, reinterpret_cast<const uint8_t*>(name) + value->value_offset, bytes);
        }
    }
}

// Bits are set here but never cleared, so any bit already set in the bitmap stays set.
void NTFSProcessor::LoadBitmap(Bitmap& bitmap, AttributeEnumerator& attributes, uint32_t type) {
    const uint32_t bits = bitmap.count();
    if (bits == 0) return;
    const uint32_t cluster_bytes = block * kSectorBytes;
    const uint32_t bits_per_cluster = cluster_bytes * 8;
    std::unique_ptr<uint8_t[]> cluster(new uint8_t[cluster_bytes]);
    uint32_t filled = 0;
    uint32_t vcn = 0;
    while (filled < bits) {
        const AttributeHeader* extent = BitmapExtent(attributes, type, vcn, bits);
        RunlistReader runs(*this, extent);
        uint32_t lcn = 0, length = 0;
        uint32_t extent_clusters = 0;
        while (filled < bits && runs.Next(lcn, length)) {
            // A hole in a bitmap has no clusters to read the bits from.
            if (lcn == kNoCluster) throw CorruptBitmap();
            for (uint32_t i = 0; i < length && filled < bits; ++i) {
                ReadSectors((lcn + i) * block, block, cluster.get());
                // The last cluster may be used in part: of 100000 bits in 4096-byte clusters,
                // three clusters give 32768 each and the fourth 1696.
                const uint32_t take = std::min(bits - filled, bits_per_cluster);
                for (uint32_t bit = 0; bit < take;) {
                    const uint8_t byte = cluster[bit / 8];
                    // Bytes of all zeros or all ones are handled whole. At least 8 bits must
                    // remain, or padding in the last byte would be set past the bitmap's end.
                    if (bit % 8 == 0 && take - bit >= 8 && (byte == 0 || byte == 0xFF)) {
                        if (byte) bitmap.SetRange(filled + bit, filled + bit + 8, true);
                        bit += 8;
                        continue;
                    }
                    // Bits count from the low end of each byte: bit 10 is bit 2 of byte 1.
                    if (byte >> (bit % 8) & 1) bitmap.Set(filled + bit);
                    ++bit;
                }
                filled += take;
            }
            extent_clusters += length;
        }
        // Without this an extent that has no runs would be looked up at the same VCN forever.
        if (extent_clusters == 0) throw CorruptBitmap();
        vcn += extent_clusters;
    }
}

// Quick spares only the cluster map; used_clusters shrinks either way, so a second call for the
// same record would subtract its clusters again.
uint32_t NTFSProcessor::ExcludeFileClusters(uint32_t number, bool quick) {
    FileRecord record(*this);
    record.Read(number);
    AttributeEnumerator attributes(record);
    uint64_t sum = 0;
    uint32_t vcn = 0;
    for (;;) {
        const AttributeHeader* extent = attributes.Find(kAttrData, vcn);
        // Resident data occupies no clusters of its own, so such a file ends here with a sum of 0.
        if (extent == nullptr || !extent->non_resident) break;
        RunlistReader runs(*this, extent);
        uint32_t lcn = 0, length = 0;
        uint32_t extent_clusters = 0;
        while (runs.Next(lcn, length)) {
            extent_clusters += length;
            // A hole advances the VCN but owns no clusters: 4 real clusters and a hole of 6 move
            // vcn by 10 and sum by 4.
            if (lcn == kNoCluster) continue;
            sum += length;
            if (!quick) cluster_map.SetRange(lcn, lcn + length, false);
        }
        if (extent_clusters == 0) break;
        vcn += extent_clusters;
    }
    // The clusters were counted as used when the bitmap was read; a file
    // claiming more than that contradicts the bitmap.
    if (sum > used_clusters) throw CorruptBitmap();
    used_clusters -= static_cast<uint32_t>(sum);
    return static_cast<uint32_t>(sum);
}

}  // namespace resizer
