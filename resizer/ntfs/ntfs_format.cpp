// Writing a new, empty NTFS volume as planned by PlanNewVolume.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_boot_code.h"
#include "resizer/ntfs/ntfs_boot_sector.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/ntfs_system_files.h"
#include "resizer/ntfs/runlist.h"
#include "resizer/ntfs/update_sequence.h"
#include "resizer/ntfs/upcase_table.h"

namespace resizer {

using namespace ntfs;

namespace {

// Writes an empty NTFS volume to disk from the cluster positions and counts that planning left in
// the processor. Format drives it: it fixes the creation time and the MFT's single run, then runs
// the write steps in a set order. The record step describes each system file through attributes
// appended at one moving cursor, and later steps fill the clusters those attributes point to. Both
// sides must derive the same positions, from FileFirstBlock or by equal arithmetic on mft_start
// and mirror_start. At the end the sectors written are checked against the total worked out
// beforehand.
constexpr uint32_t kAttrSecurityDescriptor = 0x50;
constexpr uint32_t kAttrVolumeInformation = 0x70;
constexpr uint32_t kRootRecord = 5;
constexpr uint32_t kAttrDefRecord = 4;
constexpr uint32_t kUpcaseRecord = 10;
constexpr uint32_t kLastSystemFile = 10;
// WriteSystemFileData marks exactly this many records in the MFT's bitmap, as two bytes of 0xFF,
// so the two have to change together.
constexpr uint32_t kSystemRecords = 16;
constexpr uint32_t kIndexBlockBytes = 4096;
constexpr uint32_t kIndexBlockSectors = kIndexBlockBytes / kSectorBytes;
// NTFS times count 100 ns from 1601-01-01 UTC.
constexpr uint64_t kUnixEpochIn1601 = 116444736000000000ull;

// Copied byte for byte into the attribute value, so the order and width of the fields are the
// on-disk format. The same holds for the other structures here.
struct StandardInformation {
    le64 created;
    le64 modified;
    le64 mft_changed;
    le64 accessed;
    le32 attributes;
    uint8_t reserved[12];
};
static_assert(sizeof(StandardInformation) == 48);

struct VolumeInformation {
    uint8_t reserved[8];
    uint8_t major;
    uint8_t minor;
    le16 flags;
};
static_assert(sizeof(VolumeInformation) == 12);

// The index header of an index root or an index block.
struct IndexHeader {
    le32 entries_offset;  // from this header
    le32 index_length;
    le32 allocated_length;
    uint8_t flags;  // 1: entries point to index blocks
    uint8_t reserved[3];
};
static_assert(sizeof(IndexHeader) == 16);

// The header lies at offset 16 and the entries follow the struct at 32, which is why the root's
// entries_offset equals the size of IndexHeader.
struct IndexRoot {
    le32 indexed_type;
    le32 collation_rule;
    le32 block_bytes;
    uint8_t clusters_per_block;
    uint8_t reserved[3];
    IndexHeader header;
};
static_assert(sizeof(IndexRoot) == 32);

// The key follows these 16 bytes. An entry with a sub-node ends in an 8-byte VCN, and length has
// to include it.
struct IndexEntryHeader {
    FileReference file;
    le16 length;
    le16 key_length;
    le16 flags;  // 1: has a sub-node, 2: last entry
    le16 reserved;
};
static_assert(sizeof(IndexEntryHeader) == 16);

// The header field lies at 0x18. Its offsets and lengths count from there and not from the start
// of the block, so each one is reduced by that offset when it is filled in.
struct IndexBlockHeader {
    uint8_t magic[4];  // "INDX"
    le16 usa_offset;
    le16 usa_count;
    le64 log_sequence;
    le64 vcn;
    IndexHeader header;
};
static_assert(sizeof(IndexBlockHeader) == 0x28);

constexpr uint32_t kCollateFileName = 1;
constexpr uint8_t kLargeIndex = 1;
constexpr uint16_t kEntryHasSubnode = 1;
constexpr uint16_t kEntryLast = 2;
// The update sequence array starts at 0x28 and takes nine 2-byte words for an eight-sector block,
// up to 0x3A. The entries begin at the next multiple of 8.
constexpr uint32_t kIndexEntriesStart = 0x40;

constexpr uint32_t kHiddenSystem = 0x06;
constexpr uint32_t kDirectoryIndex = 0x10000000;

uint32_t Round8(uint32_t v) { return (v + 7) & ~7u; }

// System files carry their record number as sequence number, except that record 0 uses 1. The
// parent reference built in GetFileNameStream follows the same rule with 5 and 5.
FileReference ReferenceTo(uint32_t record) {
    FileReference reference{};
    reference.record = record;
    reference.sequence = static_cast<uint16_t>(record == 0 ? 1 : record);
    return reference;
}

}  // namespace

// Opens room for a new attribute at the cursor and moves the cursor behind it, so successive calls
// append. NTFS expects the attributes of a record in rising type order; nothing is sorted here, so
// the caller has to add them in that order.
ntfs::AttributeHeader* NTFSProcessor::AddAttribute(FileRecord& record, AttributeHeader*& cursor,
                                                   uint32_t type, uint32_t length) {
    record.ResizeAttribute(cursor, length);
    AttributeHeader* attribute = cursor;
    attribute->type = type;
    auto* header = record.Header();
    // Each attribute takes the record's next free instance number, which keeps the numbers unique
    // within the record.
    attribute->instance = header->next_instance;
    header->next_instance = static_cast<uint16_t>(header->next_instance + 1);
    // The step uses the length stored in the attribute header after resizing, not the length that
    // was asked for.
    cursor = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(attribute), attribute->length);
    return attribute;
}

namespace {

// Widens an ASCII name into the attribute's name area.
void PutName(AttributeHeader* attribute, const char* name) {
    // The caller must have set name_offset and reserved NameBytes for the name. No terminator is
    // written; name_length alone tells where the name ends.
    uint8_t* at = reinterpret_cast<uint8_t*>(attribute) + attribute->name_offset;
    for (uint32_t i = 0; name[i] != 0; ++i) {
        at[2 * i] = static_cast<uint8_t>(name[i]);
        at[2 * i + 1] = 0;
    }
}

// Rounded so that the value or runlist behind the name starts on a multiple of 8: "$I30" needs 8
// bytes, a five-letter name would need 10 and gets 16. No name takes no room.
uint32_t NameBytes(const char* name) {
    return name ? Round8(2 * static_cast<uint32_t>(std::strlen(name))) : 0;
}

}  // namespace

void NTFSProcessor::AddResidentAttribute(FileRecord& record, AttributeHeader*& cursor, uint32_t type,
                                         const char* name, const uint8_t* value, uint32_t length,
                                         bool indexed) {
    // A named resident attribute keeps its name at 0x18 and its value
    // behind it.
    const uint32_t value_offset = sizeof(ResidentAttribute) + NameBytes(name);
    // The room covers header, name and value together. For "$I30" the value starts at 0x18 + 8 =
    // 0x20.
    AttributeHeader* attribute = AddAttribute(record, cursor, type, value_offset + length);
    if (name != nullptr) {
        attribute->name_length = static_cast<uint8_t>(std::strlen(name));
        attribute->name_offset = sizeof(ResidentAttribute);
        PutName(attribute, name);
    }
    ResidentAttribute* resident = AsResident(attribute);
    resident->value_length = length;
    resident->value_offset = static_cast<uint16_t>(value_offset);
    resident->indexed = indexed ? 1 : 0;
    // An empty value may come with a null pointer, as the empty $DATA attributes do, so the copy
    // is skipped.
    if (length != 0) std::memcpy(reinterpret_cast<uint8_t*>(attribute) + value_offset, value, length);
}

// Describes a file that lies in one contiguous run from first_cluster. It writes only the
// description; the clusters themselves are filled by other steps.
void NTFSProcessor::AddNonResidentAttribute(FileRecord& record, AttributeHeader*& cursor, uint32_t type,
                                            const char* name, uint32_t first_cluster, uint64_t size) {
    // A size of 0 would wrap in the size - 1 below and give an enormous last VCN.
    if (size == 0) Throw(msg::NtfsZeroSizeNonResident);
    const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;
    // The last VCN is one less than the cluster count. For 4096 bytes, 512-byte clusters give 4095
    // / 512 = 7, a run of 8 clusters; 4096-byte clusters give 0, a run of one.
    const uint64_t last_vcn = (size - 1) / cluster_bytes;
    // The runlist is encoded before the attribute is made, because its encoded size decides the
    // attribute's length.
    RunlistWriter runs(RecordBytes());
    runs.AddRun(first_cluster, static_cast<uint32_t>(last_vcn + 1));
    runs.Close();
    const uint32_t pairs_offset = sizeof(NonResidentAttribute) + NameBytes(name);
    AttributeHeader* attribute = AddAttribute(record, cursor, type, pairs_offset + runs.Size());
    attribute->non_resident = 1;
    if (name != nullptr) {
        attribute->name_length = static_cast<uint8_t>(std::strlen(name));
        attribute->name_offset = sizeof(NonResidentAttribute);
        PutName(attribute, name);
    }
    NonResidentAttribute* value = AsNonResident(attribute);
    value->highest_vcn = last_vcn;
    value->mapping_pairs_offset = static_cast<uint16_t>(pairs_offset);
    // Whole clusters, while data_size keeps the exact byte count: the MFT's 8-byte bitmap still
    // allocates a full cluster.
    value->allocated_size = (last_vcn + 1) * cluster_bytes;
    value->data_size = size;
    value->initialized_size = size;
    std::memcpy(reinterpret_cast<uint8_t*>(attribute) + pairs_offset, runs.Data(), runs.Size());
}

// Needs a finished plan. The order matters in that WriteMirror reads back what WriteRecords
// stored, and creation_time must be set before any record or index key is built.
void NTFSProcessor::Format() {
    const uint32_t s = block;
    // Counts the sectors of all clusters in use, less the tails that are not written, plus 1 for
    // the backup boot sector. With 16 sectors per cluster the index block fills only 8, so 8 are
    // taken off; the 32 sectors of 16 records end on a cluster boundary and take off none.
    progress_total = (blocks - blocks_free) * s - PadToMultiple(record_count * sectors_per_record, s) -
                     PadToMultiple(mirror_record_count * sectors_per_record, s) -
                     PadToMultiple(kIndexBlockSectors, s) + 1;
    ReportProgress(0, progress_total);
    // Seconds become 100 ns units, then move to the 1601 epoch. One value serves the whole volume,
    // so records and index keys carry equal times.
    creation_time = uint64_t{GetTimestamp()} * 10000000 + kUnixEpochIn1601;
    mft_runlist.Clear();
    mft_runlist.Add(0, mft_start, MftClusters());

    WriteBootArea();
    WriteRecords();
    WriteMirror();
    WriteSystemFileData();
    WriteLogAndBitmap();
    WriteRootIndexBlock();
    // Catches a plan and write steps that disagree about the size of an area. A step that writes
    // more or fewer sectors has to be matched in progress_total.
    if (sectors_written != progress_total) Throw(msg::NtfsWrittenSectorsDiffer);
}

// Fills the boot clusters and puts a copy of the first sector into the volume's last one.
void NTFSProcessor::WriteBootArea() {
    const uint32_t sectors = boot_clusters * block;
    std::vector<uint8_t> area(size_t{sectors} * kSectorBytes, 0);
    // The template goes in first and the volume's own figures are laid over it; the other order
    // would overwrite them. What the template does not cover stays zero.
    std::memcpy(area.data(), kBootCode, kBootCodeBytes);
    auto* boot = RecordAt<BootSector>(area.data(), 0);
    uint16_t heads = 0, sectors_per_track = 0;
    GetGeometry(heads, sectors_per_track);
    boot->sectors_per_cluster = static_cast<uint8_t>(block);
    boot->sectors_per_track = sectors_per_track;
    boot->heads = heads;
    boot->hidden_sectors = hidden_sectors;
    boot->total_sectors = blocks * block;
    boot->total_sectors_high = 0;
    boot->mft_start = mft_start;
    boot->mirror_start = mirror_start;
    // A record smaller than a cluster is stored as a negative power of two: 2 sectors in 8-sector
    // clusters give -10, for 2^10 = 1024 bytes.
    boot->clusters_per_record = static_cast<int8_t>(EncodeClustersPerRecord(sectors_per_record, block));
    boot->clusters_per_index_block = static_cast<int8_t>(EncodeClustersPerRecord(kIndexBlockSectors, block));
    std::memcpy(boot->serial, serial, sizeof boot->serial);
    WriteSectors(0, sectors, area.data());
    // The backup in the last sector.
    WriteSectors(fs_size - 1, 1, area.data());
}

void NTFSProcessor::WriteRecords() {
    const std::vector<uint8_t> system_security = SecurityDescriptor(Security::SystemFile);
    const std::vector<uint8_t> writable_security = SecurityDescriptor(Security::WritableFile);
    const std::vector<uint8_t> root_security = SecurityDescriptor(Security::RootDirectory);
    // Room for a name of 16 characters behind the 0x42 fixed bytes. The longest system name has 8.
    std::vector<uint8_t> file_name(0x42 + 2 * 16);
    FileRecord record(*this);

    // The additions below run in rising attribute type for every record; a new attribute has to go
    // in at its type's place.
    for (uint32_t number = 0; number < record_count; ++number) {
        record.Create(number);
        if (number >= kSystemRecords) {
            // Room for files to come, not in use.
            record.Header()->flags = 0;
            record.Store();
            continue;
        }
        AttributeHeader* cursor = record.Atributes();

        StandardInformation info{};
        info.created = creation_time;
        info.modified = creation_time;
        info.mft_changed = creation_time;
        info.accessed = creation_time;
        info.attributes = number == kRootRecord ? kDirectoryIndex | kHiddenSystem : kHiddenSystem;
        AddResidentAttribute(record, cursor, kAttrStandardInformation, nullptr,
                             reinterpret_cast<uint8_t*>(&info), sizeof info, false);

        // Records 11 to 15 are in use but have no name, so they get no $FILE_NAME and do not
        // appear in the root index.
        if (number <= kLastSystemFile) {
            record.Header()->link_count = 1;
            const uint32_t length = GetFileNameStream(number, file_name.data());
            // Marked as indexed because the root directory's index holds this same value as a key.
            // Both come from GetFileNameStream, so they agree.
            AddResidentAttribute(record, cursor, kAttrFileName, nullptr, file_name.data(), length, true);
        }

        const bool writable = number == kVolumeRecord || number == 9 || number > kLastSystemFile;
        const std::vector<uint8_t>& security = number == kRootRecord ? root_security
                                               : writable            ? writable_security
                                                                     : system_security;
        AddResidentAttribute(record, cursor, kAttrSecurityDescriptor, nullptr, security.data(),
                             static_cast<uint32_t>(security.size()), false);

        if (number == kVolumeRecord) {
            AddResidentAttribute(record, cursor, kAttrVolumeName, nullptr, label, LabelByteLength(label),
                                 false);
            VolumeInformation volume{};
            // NTFS version 1.2. The flags stay 0, so the volume is not marked dirty.
            volume.major = 1;
            volume.minor = 2;
            AddResidentAttribute(record, cursor, kAttrVolumeInformation, nullptr,
                                 reinterpret_cast<uint8_t*>(&volume), sizeof volume, false);
        }

        // Files with clusters of their own get a non-resident $DATA whose place and size come from
        // the plan. The root directory has none, and the rest get an empty resident one.
        switch (number) {
        case kMftRecord:
        case kMirrorRecord:
        case kLogFileRecord:
        case kAttrDefRecord:
        case kBitmapRecord:
        case kBootRecord:
        case kUpcaseRecord:
            AddNonResidentAttribute(record, cursor, kAttrData, nullptr, FileFirstBlock(number),
                                    SystemFileSize(number));
            break;
        case kRootRecord: break;
        default: AddResidentAttribute(record, cursor, kAttrData, nullptr, nullptr, 0, false); break;
        }

        if (number == kBadClusRecord) {
            // Every cluster, as one hole: no cluster is bad.
            RunlistWriter runs(RecordBytes());
            // Built by hand, since AddNonResidentAttribute would store a real first cluster and
            // call all data initialized. Here the run has a length but no place.
            runs.AddRun(kNoCluster, blocks);
            runs.Close();
            const uint32_t pairs_offset = sizeof(NonResidentAttribute) + NameBytes("$Bad");
            AttributeHeader* bad = AddAttribute(record, cursor, kAttrData, pairs_offset + runs.Size());
            bad->non_resident = 1;
            bad->name_length = 4;
            bad->name_offset = sizeof(NonResidentAttribute);
            PutName(bad, "$Bad");
            NonResidentAttribute* value = AsNonResident(bad);
            value->highest_vcn = blocks - 1;
            value->mapping_pairs_offset = static_cast<uint16_t>(pairs_offset);
            value->allocated_size = uint64_t{blocks} * block * kSectorBytes;
            value->data_size = uint64_t{blocks} * block * kSectorBytes;
            // Nothing of the stream is backed by disk, so no byte counts as initialized although
            // the size is that of the whole volume.
            value->initialized_size = 0;
            std::memcpy(reinterpret_cast<uint8_t*>(bad) + pairs_offset, runs.Data(), runs.Size());
        }

        if (number == kRootRecord) {
            // The root holds a single closing entry that leads to the index block; the names
            // themselves are in that block. The 8 extra bytes are its sub-node VCN, left at 0.
            std::vector<uint8_t> root(sizeof(IndexRoot) + sizeof(IndexEntryHeader) + 8, 0);
            auto* index = RecordAt<IndexRoot>(root.data(), 0);
            index->indexed_type = kAttrFileName;
            index->collation_rule = kCollateFileName;
            index->block_bytes = kIndexBlockBytes;
            // Counted in clusters, or in sectors when a cluster is larger
            // than the block.
            index->clusters_per_block = static_cast<uint8_t>(block <= 8 ? 8 / block : 8);
            index->header.entries_offset = sizeof(IndexHeader);
            // The header counts itself: 16 + 16 + 8 = 40 bytes, while the whole value with the 16
            // bytes before the header is 56.
            index->header.index_length = sizeof(IndexHeader) + sizeof(IndexEntryHeader) + 8;
            index->header.allocated_length = sizeof(IndexHeader) + sizeof(IndexEntryHeader) + 8;
            index->header.flags = kLargeIndex;
            auto* entry = RecordAt<IndexEntryHeader>(root.data(), sizeof(IndexRoot));
            entry->length = sizeof(IndexEntryHeader) + 8;  // with the sub-node's VCN 0
            entry->flags = kEntryHasSubnode | kEntryLast;
            AddResidentAttribute(record, cursor, kAttrIndexRoot, "$I30", root.data(),
                                 static_cast<uint32_t>(root.size()), false);
            // The index block ends where the mirror begins, so its first cluster is found by
            // counting back. WriteRootIndexBlock repeats this formula and must stay equal to it.
            AddNonResidentAttribute(record, cursor, kAttrIndexAllocation, "$I30",
                                    mirror_start - (kIndexBlockSectors + block - 1) / block,
                                    kIndexBlockBytes);
            // One bit for each index block; bit 0 marks the only one as used.
            const uint8_t in_use[8] = {1};
            AddResidentAttribute(record, cursor, kAttrBitmap, "$I30", in_use, sizeof in_use, false);
            record.Header()->flags = kRecordInUse | kRecordIsDirectory;
        }

        // The bitmap sits in the cluster directly before the MFT. Its 8 bytes cover 64 records,
        // the most PlanFormatLayout creates: 128-sector clusters give 128 * 512 / 1024 = 64.
        if (number == kMftRecord)
            AddNonResidentAttribute(record, cursor, kAttrBitmap, nullptr, mft_start - 1, 8);

        record.Store();
    }
}

// Reads the first records back from the MFT and writes them as one block, so the mirror repeats
// what was stored instead of being built a second time.
void NTFSProcessor::WriteMirror() {
    const uint32_t record_bytes = RecordBytes();
    std::vector<uint8_t> mirror(size_t{mirror_record_count} * record_bytes);
    for (uint32_t number = 0; number < mirror_record_count; ++number)
        TransferFileRecord(false, mirror.data() + size_t{number} * record_bytes, number);
    WriteSectors(mirror_start * block, mirror_record_count * sectors_per_record, mirror.data());
}

void NTFSProcessor::WriteSystemFileData() {
    // The MFT's bitmap: records 0-15 in use.
    std::vector<uint8_t> cluster(size_t{block} * kSectorBytes, 0);
    // Records behind 15, which exist with large clusters, keep their 0 bits and are free, in line
    // with the cleared flags in their headers.
    cluster[0] = 0xFF;
    cluster[1] = 0xFF;
    WriteSectors((mft_start - 1) * block, block, cluster.data());
    ReportProgress(sectors_written, progress_total);

    std::vector<uint8_t> upcase(kUpcaseTableBytes);
    BuildUpcaseTable(upcase.data());
    WriteSectors(FileFirstBlock(kUpcaseRecord) * block, kUpcaseTableBytes / kSectorBytes, upcase.data());
    ReportProgress(sectors_written, progress_total);

    // Rounds bytes up to sectors, then sectors up to whole clusters: 5 sectors in 4-sector
    // clusters would become 8. progress_total takes off no padding for this file, so the full
    // clusters have to be written.
    const uint32_t attrdef_sectors =
        ((kAttrDefBytes + kSectorBytes - 1) / kSectorBytes + block - 1) / block * block;
    std::vector<uint8_t> attrdef(size_t{attrdef_sectors} * kSectorBytes, 0);
    BuildAttrDef(attrdef.data());
    WriteSectors(FileFirstBlock(kAttrDefRecord) * block, attrdef_sectors, attrdef.data());
    ReportProgress(sectors_written, progress_total);
}

void NTFSProcessor::WriteLogAndBitmap() {
    // $LogFile is all 0xFF (no restart area: clean); $Bitmap follows it and
    // marks everything in use but the free clusters behind itself.
    const uint64_t cluster_bytes = uint64_t{block} * kSectorBytes;
    const uint64_t log_bytes = log_clusters * cluster_bytes;
    const uint64_t total_bytes = (uint64_t{log_clusters} + bitmap_clusters) * cluster_bytes;
    const uint64_t first_free = uint64_t{used_clusters} + log_clusters + bitmap_clusters;
    // Whole clusters and at least one, even when the copy buffer is smaller than a cluster. This
    // keeps each piece a multiple of the sector size.
    const uint64_t chunk_bytes = std::max<uint64_t>(GetCopyBufferSize() / cluster_bytes, 1) * cluster_bytes;
    std::vector<uint8_t> chunk(chunk_bytes);
    for (uint64_t done = 0; done < total_bytes;) {
        const uint64_t n = std::min(chunk_bytes, total_bytes - done);
        // Starting from all ones also leaves the bits behind the volume's last cluster set, so
        // they can't be taken for free space.
        std::memset(chunk.data(), 0xFF, n);
        // Clear the bits of the free clusters this chunk holds.
        const uint64_t chunk_start = done >= log_bytes ? done : log_bytes;
        // A chunk may lie wholly in the log, wholly in the bitmap or across both. Only the part
        // from chunk_start on is bitmap, and bits points to its first byte.
        if (chunk_start < done + n) {
            const uint64_t base = (chunk_start - log_bytes) * 8;  // first bit held in the chunk
            const uint64_t end = base + (done + n - chunk_start) * 8;
            // Limits the free range to the bits held here. When the chunk has no free cluster,
            // from is not below to and the loop does nothing.
            const uint64_t from = std::max(first_free, base);
            const uint64_t to = std::min<uint64_t>(blocks, end);
            uint8_t* bits = chunk.data() + (chunk_start - done);
            for (uint64_t bit = from; bit < to;) {
                // Whole bytes are cleared at once, the edges bit by bit. For free clusters 1003 to
                // 5004, bits 1003-1007 go singly, then 499 bytes cover 1008-4999, then 5000-5004
                // go singly.
                if ((bit & 7) == 0 && bit + 8 <= to) {
                    const uint64_t whole = (to - bit) / 8;
                    std::memset(bits + (bit - base) / 8, 0, whole);
                    bit += whole * 8;
                } else {
                    bits[(bit - base) / 8] &= static_cast<uint8_t>(~(1u << (bit & 7)));
                    ++bit;
                }
            }
        }
        // done counts from the start of the log, which begins at cluster used_clusters; the bitmap
        // follows without a gap.
        WriteSectors(static_cast<uint32_t>((used_clusters * cluster_bytes + done) / kSectorBytes),
                     static_cast<uint32_t>(n / kSectorBytes), chunk.data());
        ReportProgress(sectors_written, progress_total);
        done += n;
    }
}

// Builds the block the root's index entry points to. Its VCN stays 0 from the zero fill, the same
// value as the sub-node VCN there.
void NTFSProcessor::WriteRootIndexBlock() {
    std::vector<uint8_t> block_bytes(kIndexBlockBytes, 0);
    uint8_t* data = block_bytes.data();
    auto* header = RecordAt<IndexBlockHeader>(data, 0);
    std::memcpy(header->magic, "INDX", 4);
    header->usa_offset = sizeof(IndexBlockHeader);
    // One word for the sequence number and one for each of the 8 sectors.
    header->usa_count = kIndexBlockSectors + 1;
    header->header.entries_offset = kIndexEntriesStart - offsetof(IndexBlockHeader, header);
    header->header.allocated_length = kIndexBlockBytes - offsetof(IndexBlockHeader, header);

    std::vector<uint8_t> key(0x42 + 2 * 16);
    uint32_t at = kIndexEntriesStart;
    // Called before an entry is written, so an overfull block throws instead of writing past the
    // buffer.
    auto room_for = [&](uint32_t length) {
        if (uint64_t{at} + length > kIndexBlockBytes) Throw(msg::NtfsRootIndexOverflowed);
    };
    // Entries are laid down in the order received, so the list must already be in the index's
    // collation order or name lookups would miss files.
    for (uint32_t number : RootIndexRecords()) {
        const uint32_t key_length = GetFileNameStream(number, key.data());
        // Padding keeps the next entry on a multiple of 8, while key_length stays exact: "$MFT"
        // has a 74-byte key, padded to 80, and an entry of 96 bytes.
        const uint32_t length = Round8(key_length) + sizeof(IndexEntryHeader);
        room_for(length);
        auto* entry = RecordAt<IndexEntryHeader>(data, at);
        entry->file = ReferenceTo(number);
        entry->length = static_cast<uint16_t>(length);
        entry->key_length = static_cast<uint16_t>(key_length);
        std::memcpy(data + at + sizeof(IndexEntryHeader), key.data(), key_length);
        at += length;
    }
    room_for(sizeof(IndexEntryHeader));
    auto* last = RecordAt<IndexEntryHeader>(data, at);
    last->length = sizeof(IndexEntryHeader);
    last->flags = kEntryLast;
    at += sizeof(IndexEntryHeader);
    header->header.index_length = at - offsetof(IndexBlockHeader, header);
    // Has to come after all other changes: it alters the last two bytes of each sector, and a
    // later write there would break the check on reading.
    ApplyUpdateSequence(data);
    const uint32_t first_cluster = mirror_start - (kIndexBlockSectors + block - 1) / block;
    WriteSectors(first_cluster * block, kIndexBlockSectors, data);
    ReportProgress(sectors_written, progress_total);
}

}  // namespace resizer
