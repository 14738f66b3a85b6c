// The plan of a new NTFS volume: cluster size, the system area and the
// sizes of the system files.
#include <algorithm>
#include <cstring>

#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/ntfs_system_files.h"
#include "resizer/ntfs/upcase_table.h"

namespace resizer {

using namespace ntfs;

namespace {

// Plans an NTFS volume before anything is written: cluster size, the places of the system files
// and their sizes. PlanNewVolume lays out a fresh system area with PlanFormatLayout, while
// PlanCopy takes its figures from an existing volume; both end in SizeSystemFiles, which fits log
// and bitmap behind used_clusters. The results stay in the processor's fields. FileFirstBlock,
// SystemFileSize and GetFileNameStream turn them into positions, sizes and name keys, so they give
// right answers only once the plan is made.
constexpr uint32_t kBootTemplateSectors = 7;
constexpr uint32_t kSystemRecords = 16;
constexpr uint32_t kMinimumMirrorRecords = 4;
constexpr uint32_t kIndexBlockSectors = 8;
// Divided by the cluster size without rounding up in the layout, so it has to be a multiple of
// 128, the largest cluster allowed.
constexpr uint32_t kUpcaseSectors = kUpcaseTableBytes / kSectorBytes;
constexpr uint32_t kAttrDefSectors = (kAttrDefBytes + kSectorBytes - 1) / kSectorBytes;
constexpr uint32_t kLogSectors = 4096;  // 2 MiB before the share of the volume

// Indexed by record number, so the order is fixed.
constexpr const char* kSystemNames[] = {"$MFT",    "$MFTMirr", "$LogFile", "$Volume", "$AttrDef", ".",
                                        "$Bitmap", "$Boot",    "$BadClus", "$Quota",  "$UpCase"};
constexpr uint32_t kRootRecord = 5;
constexpr uint32_t kAttrDefRecord = 4;
constexpr uint32_t kUpcaseRecord = 10;

uint32_t CeilDiv(uint32_t v, uint32_t d) { return (v + d - 1) / d; }

struct FileNameValue {
    FileReference parent;
    le64 created;
    le64 modified;
    le64 mft_changed;
    le64 accessed;
    le64 allocated_size;
    le64 data_size;
    le32 attributes;
    le32 reparse;
    uint8_t name_length;
    uint8_t name_space;
};
static_assert(sizeof(FileNameValue) == 0x42);

constexpr uint32_t kHiddenSystem = 0x06;
constexpr uint32_t kDirectoryIndex = 0x10000000;
constexpr uint8_t kWin32AndDos = 3;

}  // namespace

// Gives a positive cluster count when the record fills at least one cluster, otherwise the negated
// log2 of its bytes. 8 sectors in 8-sector clusters give 1; in 16-sector clusters they give -12,
// for 4096 bytes. Sector counts must be powers of two for this to be exact.
uint8_t EncodeClustersPerRecord(uint32_t sectors, uint32_t sectors_per_cluster) {
    if (sectors >= sectors_per_cluster) return static_cast<uint8_t>(sectors / sectors_per_cluster);
    uint32_t log2 = 0;
    while ((1u << log2) < sectors * kSectorBytes) ++log2;
    return static_cast<uint8_t>(-static_cast<int>(log2));
}

// The amount missing to the next multiple: 32 sectors in 64-sector clusters lack 32, in 8-sector
// clusters none.
uint32_t PadToMultiple(uint32_t v, uint32_t m) { return v % m == 0 ? 0 : m - v % m; }

uint32_t NTFSProcessor::MftClusters() const { return CeilDiv(record_count * sectors_per_record, block); }

uint32_t NTFSProcessor::MirrorClusters() const {
    return CeilDiv(mirror_record_count * sectors_per_record, block);
}

void NTFSProcessor::PlanFormatLayout(const FormatParameters& params) {
    if (params.block != 0) {
        const uint32_t b = params.block;
        // b & (b - 1) is 0 only for a power of two (or 0, excluded above): 8 & 7 = 0, but 6 & 5 =
        // 4. The limit keeps clusters at 64 KiB.
        if (b > 128 || (b & (b - 1)) != 0) Throw(msg::FormatImpossible);
        block = b;
    } else if (params.minimal || fs_size < 0x100000) {
        // fs_size counts 512-byte sectors, so the steps lie at 512 MiB, 1 GiB and 2 GiB.
        block = 1;
    } else if (fs_size < 0x200000) {
        block = 2;
    } else if (fs_size < 0x400000) {
        block = 4;
    } else {
        block = 8;
    }
    // The boot code always needs its seven sectors.
    boot_clusters = CeilDiv(std::max<uint32_t>(params.boot, kBootTemplateSectors), block);
    sectors_per_record = 2;
    // The mirror holds at least a whole cluster of records, and readers take
    // that many from the MFT: large clusters need more than 16 records.
    mirror_record_count = std::max(kMinimumMirrorRecords, block * kSectorBytes / 1024);
    // With 8-sector clusters the mirror has 4 records and the MFT 16; with 128-sector clusters
    // both have 64, of which 48 are free.
    record_count = std::max(kSystemRecords, mirror_record_count);
    first_run_records = record_count;
    free_records = record_count - kSystemRecords;
    // The cluster left out before the MFT holds the MFT's own bitmap. With 8-sector clusters and
    // the minimum boot area, boot is cluster 0, the bitmap 1 and the MFT starts at 2.
    mft_start = boot_clusters + 1;
    // $UpCase, $AttrDef and the root's index block follow the MFT; the index
    // block ends where the mirror starts.
    mirror_start = mft_start + MftClusters() + kUpcaseSectors / block + CeilDiv(kAttrDefSectors, block) +
                   CeilDiv(kIndexBlockSectors, block);
    used_clusters = mirror_start + MirrorClusters();
}

void NTFSProcessor::PlanNewVolume(const FormatParameters& params) {
    if (sector_size != kSectorBytes) Throw(msg::FormatImpossible);
    PlanFormatLayout(params);
    // Must precede SizeSystemFiles, which copies a given label into the field.
    std::memset(label, 0, sizeof label);
    files = 0;
    dirs = 1;
    useful = 0;
    SizeSystemFiles(params, msg::FormatImpossible);
}

void NTFSProcessor::PlanCopy(const FormatParameters& params, FSProcessor& source_base) {
    if (sector_size != kSectorBytes) Throw(msg::FormatImpossible);
    // The kind is checked before the cast below, which is valid only for an NTFS source.
    if (source_base.GetKind() != kKindNTFS || source_base.blocks_bad != 0) Throw(msg::ResizeImpossible);
    const auto& source = static_cast<const NTFSProcessor&>(source_base);
    // Clusters keep their size: every runlist counts in them.
    if (params.block != 0 && params.block != source.block) Throw(msg::ResizeImpossible);
    block = source.block;
    sectors_per_record = source.sectors_per_record;
    record_count = source.record_count;
    mirror_record_count = source.mirror_record_count;
    free_records = source.free_records;
    extra_links = source.extra_links;
    files = source.files;
    dirs = source.dirs;
    useful = source.useful;
    used_clusters = source.used_clusters;
    boot_clusters = source.boot_clusters;
    std::memcpy(label, source.label, sizeof label);
    nofit = params.nofit;
    // Without a new identity the copy keeps the source's serial number.
    if (!params.new_identity) std::memcpy(serial, source.serial, 8);
    SizeSystemFiles(params, msg::ResizeImpossible);
}

// $LogFile and $Bitmap at this volume's size, and the volume's figures.
void NTFSProcessor::SizeSystemFiles(const FormatParameters& params, const EngineMessage& too_small) {
    if (fs_size <= block) Throw(msg::FormatImpossible);
    log_clusters = kLogSectors / block;
    // The last sector stays for the backup boot sector.
    blocks = (fs_size - 1) / block;
    // A sector of bitmap covers 4096 clusters. With 8-sector clusters, 32768 clusters need one
    // bitmap cluster and 32769 need two.
    bitmap_clusters = (blocks - 1) / block / 4096 + 1;
    // The first test keeps blocks - bitmap_clusters from wrapping below zero; the 64-bit sum keeps
    // the left side from overflowing.
    if (blocks < bitmap_clusters || uint64_t{used_clusters} + log_clusters > blocks - bitmap_clusters)
        Throw(too_small);
    if (!params.minimal) {
        // Zero is possible here, since an exact fit passes the check above; the share is then
        // limited to 0 as well.
        blocks_free = blocks - used_clusters - log_clusters - bitmap_clusters;
        // $LogFile grows by half a percent of the volume.
        const uint32_t share = std::min((blocks - 1) / 200 + 1, blocks_free);
        log_clusters += share;
        blocks_free -= share;
    } else {
        uint32_t total = 0;
        // The bitmap also maps its own clusters, so its size is raised until it fits. With
        // 1-sector clusters and 4496 for the rest, 1 gives a total of 4497 and needs 2; 2 gives
        // 4498 and still needs 2.
        for (bitmap_clusters = 1;;) {
            total = bitmap_clusters + used_clusters + log_clusters;
            const uint32_t needed = (total - 1) / block / 4096 + 1;
            if (needed == bitmap_clusters) break;
            bitmap_clusters = needed;
        }
        blocks = total;
        blocks_free = 0;
        // Shrinks the volume to its used clusters plus one sector for the backup boot sector.
        fs_size = total * block + 1;
    }
    hidden_sectors = start - params.hidden_base;
    // A given label replaces the cleared one of a new volume or the one copied from the source.
    if (params.label_given) std::memcpy(label, params.label, sizeof label);
}

// Valid only for system files with clusters of their own; any other record throws.
uint32_t NTFSProcessor::FileFirstBlock(uint32_t record) const {
    switch (record) {
    case kMftRecord: return mft_start;
    case kMirrorRecord: return mirror_start;
    case kLogFileRecord: return used_clusters;
    case kAttrDefRecord: return mft_start + MftClusters() + kUpcaseSectors / block;
    case kBitmapRecord: return used_clusters + log_clusters;
    case kBootRecord: return 0;
    case kUpcaseRecord: return mft_start + MftClusters();
    default: Throw(msg::NtfsFirstBlockInvalidRecord);
    }
}

uint64_t NTFSProcessor::SystemFileSize(uint32_t record) const {
    const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;
    switch (record) {
    case kMftRecord: return uint64_t{record_count} * RecordBytes();
    case kMirrorRecord: return uint64_t{mirror_record_count} * RecordBytes();
    case kLogFileRecord: return log_clusters * cluster_bytes;
    case kAttrDefRecord: return kAttrDefBytes;
    // Rounded up to 8-byte units: 100 clusters take 2 units, 16 bytes.
    case kBitmapRecord: return (uint64_t{blocks} + 63) / 64 * 8;
    case kBootRecord: return boot_clusters * cluster_bytes;
    case kUpcaseRecord: return kUpcaseTableBytes;
    default: return 0;
    }
}

// Builds a $FILE_NAME value, used both in the file's record and as its key in the root index. A
// null out only asks for the length; otherwise the buffer must hold that many bytes.
uint32_t NTFSProcessor::GetFileNameStream(uint32_t record, uint8_t* out) const {
    if (record > kUpcaseRecord) Throw(msg::NtfsFileNameInvalidRecord);
    const char* name = kSystemNames[record];
    const uint32_t name_length = static_cast<uint32_t>(std::strlen(name));
    const uint32_t length = sizeof(FileNameValue) + 2 * name_length;
    if (out == nullptr) return length;
    // Also supplies the high byte of each UTF-16 character, since only the low bytes are written
    // below.
    std::memset(out, 0, length);
    auto* value = RecordAt<FileNameValue>(out, 0);
    // The parent is the root directory for every system file, the root itself included.
    value->parent.record = kRootRecord;
    value->parent.sequence = kRootRecord;
    value->created = creation_time;
    value->modified = creation_time;
    value->mft_changed = creation_time;
    value->accessed = creation_time;
    const uint64_t size = SystemFileSize(record);
    const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;
    value->allocated_size = (size + cluster_bytes - 1) / cluster_bytes * cluster_bytes;
    value->data_size = size;
    value->attributes = record == kRootRecord ? kDirectoryIndex | kHiddenSystem : kHiddenSystem;
    value->name_length = static_cast<uint8_t>(name_length);
    value->name_space = kWin32AndDos;
    for (uint32_t i = 0; i < name_length; ++i)
        out[sizeof(FileNameValue) + 2 * i] = static_cast<uint8_t>(name[i]);
    return length;
}

std::vector<uint32_t> NTFSProcessor::RootIndexRecords() const {
    // $AttrDef, $BadClus, $Bitmap, $Boot, $LogFile, $MFT, $MFTMirr, $Quota,
    // $UpCase, $Volume, "." in the order of their upper-case names.
    return {4, 8, 6, 7, 2, 0, 1, 9, 10, 3, 5};
}

}  // namespace resizer
