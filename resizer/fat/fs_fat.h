#pragma once
#include <cstdint>
#include <memory>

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
    static constexpr int32_t kBad = -2;
    static constexpr int32_t kInvalid = -3;
    static constexpr int32_t kFixedRoot = -2;

    FATProcessor();
    ~FATProcessor() override;

    void Check(bool quick, bool fast, const PartitionDescriptor* previous) override;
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

    // Loads the active copy, compares the others when asked (and the copies
    // are meant to be mirrored), builds the internal FAT and counts the bad
    // clusters.
    void LoadAndCheck(bool compare);
    // One non-zero FAT entry, in the widened 28-bit form.
    void SetFatEntry(uint32_t index, uint32_t value);
    // Turns the loaded successor indexes into ranks.
    void BuildInternalFat();
    // Internal FAT value of the cluster of rank r.
    int32_t FatValue(uint32_t r) const { return static_cast<int32_t>(fat.Get(r)) - 3; }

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

protected:
    // Sector 0 with a boot signature and a jump opcode, else InvalidFileSystem.
    void ReadBootSector(uint8_t (&sector)[512]);
    // Cluster size, reserved sectors and FAT count of the boot sector.
    void TakeBiosParameters(const uint8_t* sector);
    // Cuts the volume to whole clusters behind FirstDataSector and checks
    // the cluster count and the FAT size against it.
    void TakeLayout(uint32_t volume_sectors, uint32_t max_clusters);
    // Cluster phase, serial number and boot-code family.
    void TakeIdentity(const uint8_t* serial_number, const uint8_t* boot_code, size_t code_length);

    void LoadFatCopy(uint32_t copy, fat::FatWidth width);
    void WriteFatCopy(uint32_t copy, fat::FatWidth width, const EngineMessage& invalid_value);
};

}  // namespace resizer
