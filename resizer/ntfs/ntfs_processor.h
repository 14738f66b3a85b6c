#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "resizer/library/error.h"
#include "resizer/generic/fs.h"
#include "resizer/generic/kept_blocks.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/stored_runlist.h"
#include "resizer/ntfs/walked_runs.h"

namespace resizer {

class RankIndex;
class AttributeEnumerator;
class FileRecord;

// A cluster bitmap that does not agree with the volume, or cannot be read.
class CorruptBitmap : public Error {
public:
    CorruptBitmap() : Error(&msg::BlockBitmapCorrupted) {}
};

// The processor of NTFS volumes (kind 4). Sectors are always 512 bytes and
// cluster numbers 32-bit.
class NTFSProcessor : public FSProcessor {
public:
    // A record or a runlist would overflow its room: a copy falls back to
    // packing every cluster, or reports the failure.
    class FullCopyingRequired : public Error {
    public:
        using Error::Error;
    };
    // A record slot without a valid record: a free slot when the MFT bitmap
    // agrees.
    class NoFileRecordMagic : public Error {
    public:
        NoFileRecordMagic() : Error(&msg::FileRecordCorrupted) {}
    };

    NTFSProcessor();
    ~NTFSProcessor() override;

    FileSystemKind GetKind() const override { return kKindNTFS; }
    void Open() override;
    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fixup(const FormatParameters& params, const PartitionDescriptor& source) override;
    void Fill(PartitionDescriptor& out) const override;
    void LoadDescriptor(const PartitionDescriptor& in) override;
    void SetLabel(const FormatParameters& params) override;
    void GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) override;

    // Reads the MFT's own description: its runlist and record count, the
    // mirror, $Boot and the volume label.
    void LoadMft();
    // Fills a bitmap (its bit count set by the caller) from the bitmap
    // attribute of the given type of the enumerated file.
    void LoadBitmap(Bitmap& bitmap, AttributeEnumerator& attributes, uint32_t type);
    // The clusters of a file's unnamed $DATA; unless quick, they leave the
    // cluster map. Used clusters decrease by the sum, which is returned.
    uint32_t ExcludeFileClusters(uint32_t record, bool quick);
    // Stores a new volume name (64 bytes of UTF-16) in $Volume; false when
    // the record has no resident name or no room for it.
    bool WriteVolumeName(const uint8_t* label);

    // Reads or writes one whole MFT record through the MFT's runlist; while
    // copying, to the destination at the remapped clusters.
    void TransferFileRecord(bool write, uint8_t* buffer, uint32_t record);
    // The destination cluster of a used source cluster while copying.
    virtual uint32_t RemapBlock(uint32_t cluster);

    uint32_t RecordBytes() const { return sectors_per_record * 512; }

    // The check of a volume that stays mounted, read through a snapshot
    // source drive: metadata units the drive reports as about to change are
    // scanned at once, every other unit in turn, each exactly once.
    void Snapshot() override;
    void ScanRecordLive(const ntfs::FileReference& reference, bool base_lookup);
    // The runs of a bitmap attribute that cover its bits, sorted by LCN.
    void LoadBitmapRunlist(StoredRunlist& runlist, FileRecord& record, uint32_t type, uint32_t bits);

    // The layout of a new volume from the cluster size on: the system area
    // in front of $LogFile.
    void PlanFormatLayout(const FormatParameters& params);
    // First cluster and data size of the system files with data (records
    // 0-10); the $FILE_NAME value of a system file into out (when given),
    // answering its length.
    uint32_t FileFirstBlock(uint32_t record) const;
    uint64_t SystemFileSize(uint32_t record) const;
    uint32_t GetFileNameStream(uint32_t record, uint8_t* out) const;
    // Appends a non-resident attribute of one run at the cursor, which then
    // points behind it.
    void AddNonResidentAttribute(FileRecord& record, ntfs::AttributeHeader*& cursor, uint32_t type,
                                 const char* name, uint32_t first_cluster, uint64_t size);
    // Records the new root directory lists, in the index's order.
    virtual std::vector<uint32_t> RootIndexRecords() const;

    // Copying, on the source: carries every used cluster to the destination.
    void Relocate(NTFSProcessor& target);
    // The destination cluster of a packed position (the n-th cluster that
    // does not keep its place).
    uint32_t PlaceAfterZone(uint32_t position);
    // The q-th clear cluster of the map from the zone start on; clusters
    // past the map count as clear.
    uint32_t SelectClearInZone(uint32_t q) const;
    // The records from first on must stay contiguous at their new place.
    void CheckRunContiguous(uint32_t first_cluster, uint32_t records);
    // Rewrites a record's runs and sizes for the destination; true when
    // anything changed.
    bool UpdateRecord(FileRecord& record);
    void CopyClusters();
    void CopyClusterBatch(uint32_t* clusters, uint32_t count, uint8_t* buffer);
    void UpdateRecordBatch(const uint32_t* records, uint32_t count, uint8_t* buffer);

    uint32_t mft_start = 0;     // boot sector 0x30
    uint32_t mirror_start = 0;  // boot sector 0x38
    uint32_t sectors_per_record = 0;
    uint32_t record_count = 0;
    uint32_t mirror_record_count = 0;
    uint32_t free_records = 0;
    uint32_t hidden_sectors = 0;  // boot sector 0x1C of a new or copied volume
    StoredRunlist mft_runlist;    // runs of the MFT's $DATA
    Bitmap cluster_map;
    Bitmap work_map;
    PackedArray record_states;
    uint32_t extra_links = 0;  // sum over files of (names - 1)
    NTFSProcessor* destination = nullptr;
    std::unique_ptr<RankIndex> rank_index;  // over the cluster map, while copying
    uint8_t copying = 0;                    // record transfers go to the destination
    uint32_t used_clusters = 0;             // without $LogFile and $Bitmap
    Bitmap record_map;
    uint32_t zone_start = 0;
    uint32_t zone_end = 0;
    uint32_t used_before_zone = 0;
    uint32_t free_in_zone = 0;
    uint32_t boot_clusters = 0;
    uint32_t first_run_records = 0;
    uint8_t nofit = 1;
    uint32_t log_clusters = 0;
    uint64_t creation_time = 0;
    uint8_t middle_backup = 0;     // backup boot sector in the middle cluster
    Bitmap bitmap_free;            // during a snapshot scan: clusters $Bitmap marks free
    uint32_t bitmap_clusters = 0;  // $Bitmap of a new volume
    // MFT clusters the zone search read, kept for the copy that moves or
    // rewrites them, so that it need not read them again.
    KeptBlocks kept_clusters;

private:
    struct LiveScanRuns;
    LiveScanRuns* live_runs_ = nullptr;  // while a snapshot scan runs
    WalkedRuns walked_runs_;             // of the last full check's walk
    // While the full check walks the MFT: the records it read last, in one
    // span; reads of those records take them from there.
    struct RecordSpan {
        const uint8_t* bytes = nullptr;
        uint32_t first = 0;
        uint32_t end = 0;
    } walk_span_;
    void ScanBitmapCluster(uint32_t type, uint32_t index);
    uint32_t UnitOfSector(uint32_t sector) const;

    void PlanNewVolume(const FormatParameters& params);
    void PlanCopy(const FormatParameters& params, FSProcessor& source);
    void SizeSystemFiles(const FormatParameters& params, const EngineMessage& too_small);
    uint32_t TryZone(NTFSProcessor& target, uint32_t used_records);
    // Whether every cluster of a record the check walked keeps its number,
    // so that the record stays valid as it is; false when only reading it
    // can tell.
    bool WalkedRecordStays(uint32_t record);
    // The zone search's pass over the records: clears those that stay valid
    // as they are and answers how many remain; keeps the MFT clusters it read
    // that the copy moves or rewrites.
    uint32_t DropStayingRecords(uint32_t used_records);
    // The MFT cluster holding the VCN, checked against the volume.
    uint32_t MftCluster(uint32_t vcn) const;
    // A record as the zone search read it into out; false when its clusters
    // were not kept, or anything was written since.
    bool KeptRecord(uint32_t record, uint8_t* out) const;
    void WriteCopiedBootSectors();
    void UpdateMarkedRecords();
    void WriteCopiedMirror();
    void WriteNewLogAndBitmap();
    void UpdateRecordsInBatch(const uint32_t* clusters, uint32_t count, uint8_t* buffer);
    uint32_t MftClusters() const;
    uint32_t MirrorClusters() const;
    void WriteBootArea();
    void WriteRecords();
    void WriteMirror();
    void WriteSystemFileData();
    void WriteLogAndBitmap();
    void WriteRootIndexBlock();
    void AddResidentAttribute(FileRecord& record, ntfs::AttributeHeader*& cursor, uint32_t type,
                              const char* name, const uint8_t* value, uint32_t length, bool indexed);
    // A zeroed attribute of the type and length at the cursor, with the
    // record's next instance number.
    ntfs::AttributeHeader* AddAttribute(FileRecord& record, ntfs::AttributeHeader*& cursor, uint32_t type,
                                        uint32_t length);
    void WalkRecords();
    // Reads the records from first on that lie one after another on the
    // disk into span, as many as its bytes hold; answers how many (0: the
    // first record is read on its own).
    uint32_t ReadRecordSpan(uint32_t first, uint8_t* span, uint32_t span_bytes);
    void CompareClusterMaps(const Bitmap& referenced);
    void TakePreviousCounters(const PartitionDescriptor& previous);
    void StoreRecordWithMirror(FileRecord& record);
};

// The boot sector's clusters-per-record byte: a count of clusters, or the
// negative log2 of the bytes when a record is smaller than a cluster.
uint8_t EncodeClustersPerRecord(uint32_t sectors, uint32_t sectors_per_cluster);
// What v lacks to a multiple of m.
uint32_t PadToMultiple(uint32_t v, uint32_t m);

// Puts the NTFS processor into the factory table (kind 4).
void RegisterNTFSProcessor();

}  // namespace resizer
