#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "resizer/fat/compact_array.h"
#include "resizer/fat/fat_entries.h"
#include "resizer/library/rank_index.h"
#include "resizer/generic/fs.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"

namespace resizer {

// Power of two of a cluster size of 1..128 sectors; any other size is an
// internal error.
uint32_t ClusterSizeCode(uint32_t sectors);

// The common engine of the FAT12/FAT16 and FAT32 processors. Clusters are
// counted by index (cluster number - 2); the FAT is held only for the used
// clusters, renumbered densely by rank among them. Internal FAT values:
// a successor rank, -1 end of chain, -2 bad, -3 invalid; every packed array
// holding them stores value + 3.
class FATProcessor : public FSProcessor {
public:
    static constexpr int32_t kEndOfChain = -1;
    static constexpr int32_t kNoCluster = -1;  // an entry that names no cluster
    static constexpr int32_t kBad = -2;
    static constexpr int32_t kInvalid = -3;
    static constexpr int32_t kFixedRoot = -2;

    FATProcessor();
    ~FATProcessor() override;

    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
    // A full check that also reads every sector holding live data, so that
    // a snapshot drive preserves it.
    void Snapshot() override;
    void SetLabel(const FormatParameters& params) override;
    void Plan(const FormatParameters& params, FSProcessor* source) override;
    void Copy(FSProcessor& source) override;
    void Format() override;
    void Backup(FSProcessor& backup) override;
    void Fixup(const FormatParameters& params, const PartitionDescriptor& source) override;
    void GetUsedBitmap(PackedArray& regions, Bitmap& bitmap) override;
    // Marks in `used` the clusters whose entries lie in the raw FAT sectors
    // [sector, sector + count) held in buffer and are neither free nor bad.
    void UpdateBlockBitmap(uint32_t sector, uint32_t count, const uint8_t* buffer);
    // Entry width of the allocation table.
    virtual fat::FatWidth TableWidth() const = 0;
    void Fill(PartitionDescriptor& out) const override;
    void LoadDescriptor(const PartitionDescriptor& in) override;

    // Sectors one FAT copy needs for the given number of clusters.
    virtual uint32_t FatSectors(uint32_t clusters) const = 0;
    // Sector of cluster 2, counted from the volume start.
    virtual uint64_t FirstDataSector() const;
    // Loads FAT copy `copy` into the tables; with the used-cluster index
    // built, compares it against them instead.
    virtual void LoadFat(uint32_t copy) = 0;
    // Writes FAT copy `copy` from the tables, rebuilt from scratch.
    virtual void WriteFat(uint32_t copy) = 0;
    // Clusters all files and directories need at the current cluster size.
    virtual uint32_t MinimumClusters() const;
    // Reads the root directory (or queues its chain) for the walk.
    virtual void LoadRootDirectory() = 0;
    // The cluster index an entry names, -1 none, the root's marker for a
    // directory entry of cluster 0, -3 invalid.
    virtual int32_t EntryFirstCluster(const uint8_t* entry) const = 0;
    // Writes the root directory back compacted, with the label entry, and
    // the label into the boot sector.
    virtual void RewriteRootInPlace() = 0;

    // Layout planning. Whether the automatic choice should keep a larger
    // cluster size than the current candidate.
    virtual bool PrefersLargerCluster() const { return false; }
    // Sizes the fixed root area (FAT12/16) for the planned volume.
    virtual void SetRootSize(const FormatParameters&) {}
    // Fits the cluster count (blocks) of the current cluster size into the
    // partition; 0 when nothing fits. True when the count was cut to the
    // variant's maximum.
    virtual bool ComputeClusters(const FormatParameters& params, bool keep_used) = 0;
    // Moves the data area so that source blocks can stay where they lie.
    virtual void AlignDataArea(FATProcessor* source) = 0;
    // Empty tables and the system area of a volume about to be written.
    virtual void PrepareDestination();
    // Boot sector, FSInfo, FAT copies and the root area of a new volume.
    virtual void WriteSystemArea() = 0;
    // Writes a boot sector as the backup copy, where the variant keeps one.
    virtual void WriteBackupBootSector(const uint8_t*) {}

    // Data-area shift (sectors, below one cluster) that lets most source
    // blocks stay in place; 0 without a source on this drive.
    uint32_t ChooseDataShift(FATProcessor* source, uint32_t limit);
    // On the source: the cluster-size ratio to the destination.
    void SetCrossRatio(const FATProcessor& dest);
    // On the source, once: chain heads and the copy blocks.
    void InvertFat();
    // Flags of what [abs_start, abs_start + count) of the drive holds in
    // this volume (the kClass* bits).
    uint32_t ClassifyRange(uint64_t abs_start, uint64_t count) const;
    struct BlockFacts {
        uint32_t first;         // rank of the unit's first cluster
        uint32_t clusters;      // source clusters of the unit
        uint64_t data_sectors;  // sectors of it that hold data
        bool file_piece;
    };
    BlockFacts BlockInfo(uint32_t rank) const;
    int64_t GetFirstBlockIndex(uint32_t piece_or_rank) const;
    // Number of the block (or first piece) that starts the chain at rank.
    uint32_t FirstBlockOf(uint32_t rank) const;
    int64_t GetNextBlock(int64_t block_number) const;
    // Sectors of a used cluster (rank) that hold data.
    uint32_t DataSectors(uint32_t rank) const;
    // Live sectors of the directory whose chain starts at rank.
    uint64_t DirectorySectors(uint32_t first_rank) const;

    // The copy passes.
    struct CopyGroup;
    struct CopyState;
    // Root area of a FAT12/16 volume: converted into a destination's slots,
    // and taken from converted entries.
    virtual void ReadRootArea(uint8_t* dst, uint32_t dst_entries, const PackedArray* map) = 0;
    virtual void WriteRootArea(const uint8_t* entries, uint32_t count) = 0;
    void StartCoping(FATProcessor* dest);
    int32_t GetBlocks(FATProcessor* dest, std::vector<CopyGroup>& list, uint32_t capacity, uint32_t& cursor,
                      const FATProcessor& destination);
    void ReadBlocks(CopyState& state, size_t from);
    void WriteBlocks(const uint8_t* data, const std::vector<uint32_t>& clusters);
    int64_t ExactBlockAt(uint64_t abs_sector) const;
    uint32_t MapBootCopy(uint32_t sector, const CopyState& state) const;
    void BuildDestinationFat(FATProcessor& source, const CopyState& state);
    void PlaceAndCopyBlocks(FATProcessor& source, CopyState& state);

    static constexpr uint32_t kClassData = 0x1;
    static constexpr uint32_t kClassUnread = 0x2;
    static constexpr uint32_t kClassBad = 0x4;
    static constexpr uint32_t kClassExact = 0x8;
    static constexpr uint32_t kClassFree = 0x10;

    // The tables, then the directory walk and what it repairs in the model.
    void LoadAndCheck(bool compare);
    // Loads the active copy, compares the others when asked (and the copies
    // are meant to be mirrored), builds the internal FAT and counts the bad
    // clusters.
    void LoadTables(bool compare);
    // One non-zero FAT entry, in the widened 28-bit form.
    void SetFatEntry(uint32_t index, uint32_t value);
    // Turns the loaded successor indexes into ranks.
    void BuildInternalFat();
    // Internal FAT value of the cluster of rank r.
    int32_t FatValue(uint32_t r) const { return static_cast<int32_t>(fat.Get(r)) - 3; }
    void SetFatValue(uint32_t r, int32_t v) { fat.Set(r, static_cast<uint32_t>(v + 3)); }

    // Root-directory units of n sectors its entries in use take.
    uint32_t RootUnits(uint32_t n) const;
    // The directory walk, in disk order.
    void WalkDirectories();
    // Follows a directory's chain, marking it; queues it for parsing, or
    // in quick mode accounts a directory below the root.
    void EnqueueDirectory(int32_t first, int32_t parent);
    void ParseDirectory(const uint8_t* entries, uint32_t count, int32_t dir, int32_t parent);
    // Accounts one file or directory of the given size.
    void StoreFileSize(int32_t first, uint64_t bytes, bool is_directory);
    // Quick mode: the chains nothing in the root reached, as file stretches.
    void ScanChains();
    // Copies a directory's live entries compacted into dst, with the cluster
    // numbers of the new volume (through block_map when given); the root
    // gets the processor's label entry.
    void ConvertDirectory(const uint8_t* src, uint32_t count, uint8_t* dst, uint32_t dst_count,
                          const PackedArray* map, bool is_root);
    // The processor's timestamp as a FAT date and time, in local time.
    void FatDateTime(uint16_t& date, uint16_t& time);
    // Clusters a directory may span.
    uint32_t MaxDirectoryClusters() const { return 0x7FFFFF / block; }

    uint32_t os_type = 0;
    uint32_t first_data_sector = 1;
    uint32_t reserved_sectors = 0;
    uint32_t fat_sectors = 0;
    uint8_t fat_count = 0;
    uint8_t active_fat = 0;
    uint8_t mirrored = 1;
    int32_t root = -3;
    uint32_t cluster_phase = 0;
    PackedArray fat;
    Bitmap used;
    std::unique_ptr<RankIndex> used_index;
    CompactArray raw_fat;
    uint32_t loaded_count = 0;
    uint32_t cluster_need[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t root_entries_used = 0;
    uint32_t check_mode = 0;
    uint32_t root_rank = static_cast<uint32_t>(-3);
    Bitmap visited;
    uint32_t used_count = 0;
    uint32_t peer_kind = 0;
    PackedArray sector_use;
    Bitmap dir_clusters;
    Bitmap full_dir_clusters;
    Bitmap block_heads;
    PackedArray block_map;
    // Directories waiting to be parsed: first cluster index -> parent.
    std::multimap<uint32_t, int32_t> dir_queue;
    uint32_t hidden_sectors = 0;
    std::vector<uint8_t> system_area;  // reserved sectors of a volume being written
    uint32_t clusters_to_copy = 0;
    uint32_t dest_per_source = 1;
    uint32_t source_per_dest = 1;
    uint8_t copying = 0;
    uint8_t root_emitted = 0;
    Bitmap partial_blocks;
    std::unique_ptr<RankIndex> block_index;
    bool fat_inverted = false;
    Bitmap read_done;  // copying pass: blocks whose data has been read

protected:
    // The cluster size and count of the automatic choice, or of the given
    // size; throws when none fits.
    void ChooseClusterSize(const FormatParameters& params, FATProcessor* source);
    // Clusters of the current size that fit into `available` sectors
    // together with their FAT copies.
    uint64_t FitClusters(uint64_t available) const;
    // Common part of AlignDataArea: shifts by ChooseDataShift and returns
    // the sectors the variant's area in front of the data grows by.
    uint32_t DataShiftGrowth(FATProcessor* source, uint32_t limit);
    // Fields every boot sector shares (bytes 11-35); the variant fills the rest.
    void PutBiosParameters(uint8_t* sector, uint16_t root_entries, uint16_t total16,
                           uint16_t fat_sectors16) const;
    // Writes every reserved sector and every FAT copy.
    void WriteReservedAndFats(bool progress_per_copy);
    // Refreshes the boot-manager copy of the boot sector after a rewrite.
    void UpdateBootManagerCopy(const uint8_t* loader, uint32_t bpb_end);
    // Label for the boot sector: a blank label is written as "NO NAME".
    void PutBootLabel(uint8_t* at) const;
    // Drive number, signature, serial number, label and type name of the
    // extended boot record that starts at `at`.
    void PutExtendedBootRecord(uint8_t* at, const char* fs_type) const;
    // Whether the figures taken from a descriptor form a consistent layout.
    bool DescribesLayout() const;
    void TakeDescribedLayout();
    // Sum check of what a new system area wrote.
    void CheckWrittenCount(const EngineMessage& mismatch) const;

    // Sector 0 with a boot signature and a jump opcode, else InvalidFileSystem.
    void ReadBootSector(uint8_t (&sector)[512]);
    // Cluster size, reserved sectors and FAT count of the boot sector.
    void TakeBiosParameters(const uint8_t* sector);
    // Cuts the volume to whole clusters behind FirstDataSector and checks
    // the cluster count and the FAT size against it.
    void TakeLayout(uint32_t volume_sectors, uint32_t max_clusters);
    // Puts the label into the boot sector at offset and writes sector 0
    // back; the sector is left in `sector`.
    void WriteBootLabel(uint32_t offset, uint8_t (&sector)[512]);
    // Whether `first` names this volume's root directory.
    bool IsRoot(int32_t first) const { return first == root; }
    // Cluster phase, serial number and boot-code family.
    void TakeIdentity(const uint8_t* serial_number, const uint8_t* boot_code, size_t code_length);

    void LoadFatCopy(uint32_t copy, fat::FatWidth width);
    void WriteFatCopy(uint32_t copy, fat::FatWidth width, const EngineMessage& invalid_value);

private:
    bool BlockRead(int64_t number) const;
    void MarkRead(int64_t number);
    uint32_t CursorCluster(uint32_t cursor) const;
    uint32_t FindDestinationCluster(FATProcessor& source, CopyState& state);
    void ReadFileBlock(int64_t number, uint8_t* into);
    uint32_t ReadChainInto(uint32_t first_rank, std::vector<uint8_t>& out);
    uint32_t DestinationOf(const CopyGroup& g, const CopyState& state) const;
    bool PlaceGroup(FATProcessor& source, CopyState& state, size_t i);
    bool WriteSafe(const FATProcessor& source, const CopyState& state, uint32_t c) const;
    size_t WriteReady(FATProcessor& source, CopyState& state);

    std::vector<uint8_t> exact_;       // destination clusters whose source block stays
    std::vector<uint8_t> bad_;         // destination clusters over bad source clusters
    bool classify_read_done_ = false;  // the unread flag follows the reads

    // Reads a directory's chain into dir_buffer_; returns its length.
    uint32_t ReadDirectoryChain(uint32_t first, uint32_t& last);
    // Follows a file's chain over the clusters its size needs.
    void FollowFileChain(uint32_t first, uint32_t size);
    // Snapshot mode: reads clusters without a buffer, so that the drive
    // preserves them; consecutive clusters go in one request.
    void MarkClusters(uint32_t index, uint32_t count);

    std::vector<uint8_t> dir_buffer_;
};

}  // namespace resizer
