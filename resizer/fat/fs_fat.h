#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "resizer/fat/compact_array.h"
#include "resizer/fat/fat_entries.h"
#include "resizer/fat/rank_index.h"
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
    void Fill(PartitionDescriptor& out) const override;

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

protected:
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
