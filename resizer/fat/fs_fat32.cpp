/*
 * Reads, plans and writes FAT32 volumes, whose root directory is a cluster chain and whose
 * reserved area holds more than the boot sector: a free-space sector, backups and continuation
 * code. root is the zero-based index of the root's first cluster, two less than the number on
 * disk. For a volume made without a source, Plan() chooses that cluster, PrepareDestination()
 * marks it used and ends its chain, and WriteSystemArea() fills it, so they must run in that
 * order. Aligning the data area grows the reserved area, since there is no fixed root to stretch.
 */
#include "resizer/fat/fs_fat32.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/boot_templates.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"

namespace resizer {

namespace {

constexpr uint16_t kActiveCopyMask = 0x000F;
constexpr uint16_t kNotMirrored = 0x0080;
constexpr uint16_t kFsInfoSector = 1;
// The backups lie six sectors after their originals: 0, 1 and 2 are repeated at 6, 7 and 8.
constexpr uint32_t kBackupSector = 6;
constexpr uint32_t kContinuationSector = 2;
constexpr uint32_t kBackupContinuationSector = 8;
constexpr uint32_t kNtContinuationSector = 12;
// Above this many clusters a larger cluster size is preferred up to 64 sectors.
constexpr uint32_t kManyClusters = 0x200000;

}  // namespace

void FAT32Processor::Open() {
    uint8_t sector[512];
    ReadBootSector(sector);
    fat::Fat32BootSector bs;
    std::memcpy(&bs, sector, sizeof bs);
    // A 16-bit FAT size belongs to FAT12 and FAT16 volumes.
    if (le16(bs.bpb.fat_sectors16) != 0) throw InvalidFileSystem();

    uint32_t volume = le32(bs.bpb.total_sectors32);
    if (volume == 0) volume = le16(bs.bpb.total_sectors16);
    TakeBiosParameters(sector);
    fat_sectors = le32(bs.fat_sectors32);
    TakeLayout(volume, fat::kMaxFat32Clusters);

    // The subtraction is unsigned, so a root cluster of 0 or 1 wraps to a huge index and fails the
    // same test as one past the end.
    uint32_t root_index = le32(bs.root_cluster) - 2;
    if (root_index >= blocks) throw InvalidFileSystem();
    root = static_cast<int32_t>(root_index);
    // Flags of 0x0081 make copy 1 the active table and clear mirrored; 0x0082 is refused on a
    // volume with two tables.
    uint16_t flags = le16(bs.extended_flags);
    active_fat = static_cast<uint8_t>(flags & kActiveCopyMask);
    if (active_fat >= fat_count) throw InvalidFileSystem();
    if (flags & kNotMirrored) mirrored = 0;

    if (fs_size > partition_size) throw ErrorInSuperblock(&msg::InvalidPartitionSize);
    if (le16(bs.version) != 0) throw ErrorInSuperblock(&msg::UnsupportedVersion);
    TakeIdentity(bs.serial, bs.boot_code, sizeof bs.boot_code);
}

uint32_t FAT32Processor::FatSectors(uint32_t clusters) const {
    return fat::FatSectorsFor(fat::FatWidth::Fat32, clusters);
}

void FAT32Processor::LoadFat(uint32_t copy) { LoadFatCopy(copy, fat::FatWidth::Fat32); }

void FAT32Processor::WriteFat(uint32_t copy) {
    WriteFatCopy(copy, fat::FatWidth::Fat32, msg::Fat32InvalidClusterValue);
}

void FAT32Processor::LoadRootDirectory() { EnqueueDirectory(root, -1); }

int32_t FAT32Processor::EntryFirstCluster(const uint8_t* entry) const {
    // The number is split over two fields: a high word of 1 and a low word of 2 make cluster
    // 65538, index 65536.
    uint32_t cluster =
        uint32_t{le16(entry + fat::kOffsetClusterHigh)} << 16 | le16(entry + fat::kOffsetClusterLow);
    // A directory entry naming cluster 0 stands for the root, which here has a real first cluster
    // to return.
    if (cluster == 0) return (entry[fat::kOffsetAttribute] & fat::kAttrDirectory) ? root : kNoCluster;
    if (cluster == 1 || cluster >= uint64_t{blocks} + 2) return kInvalid;
    return static_cast<int32_t>(cluster - 2);
}

void FAT32Processor::RewriteRootInPlace() {
    std::vector<uint32_t> chain;
    // The table in memory is indexed by rank among the used clusters, and select() turns a rank
    // into a cluster index: with clusters 0, 5 and 9 used, rank 1 is cluster 5. A negative value
    // ends the chain, and the size limit also stops one that loops.
    for (int32_t r = static_cast<int32_t>(root_rank); r >= 0; r = FatValue(static_cast<uint32_t>(r))) {
        if (chain.size() >= MaxDirectoryClusters()) Throw(msg::NotEnoughMemory);
        chain.push_back(used_index->select(static_cast<uint32_t>(r)));
    }
    // Tested before anything is written, since the chain is not lengthened here.
    if (RootUnits(block) > chain.size()) throw ResizeRequired();
    const size_t cluster_bytes = size_t{block} * 512;
    // The clusters may lie apart on disk; joining them lets the entries be converted as one run
    // across cluster borders.
    std::vector<uint8_t> buffer(chain.size() * cluster_bytes);
    for (size_t i = 0; i < chain.size(); ++i)
        ReadSectors(first_data_sector + chain[i] * block, block, buffer.data() + i * cluster_bytes);
    uint32_t entries = static_cast<uint32_t>(chain.size()) * block * 16;
    ConvertDirectory(buffer.data(), entries, buffer.data(), entries, nullptr, true);
    for (size_t i = 0; i < chain.size(); ++i)
        WriteSectors(first_data_sector + chain[i] * block, block, buffer.data() + i * cluster_bytes);
    uint8_t sector[512];
    // This must come first, because it fills the buffer that the backup is then written from.
    WriteBootLabel(offsetof(fat::Fat32BootSector, label), sector);
    WriteBackupBootSector(sector);
}

void FAT32Processor::WriteBackupBootSector(const uint8_t* sector) {
    // Only where the boot sector itself names sector 6 as its backup.
    if (reserved_sectors > kBackupSector &&
        le16(sector + offsetof(fat::Fat32BootSector, backup_boot_sector)) == kBackupSector)
        WriteSectors(kBackupSector, 1, sector);
}

void FAT32Processor::Plan(const FormatParameters& params, FSProcessor* source) {
    FATProcessor::Plan(params, source);
    if (!source) {
        // A new volume's root directory is cluster 2, written with the system area.
        root = 0;
        progress_total += block;
    }
}

bool FAT32Processor::PrefersLargerCluster() const {
    // A cluster of 4 sectors is always worth enlarging, one of 8 only above 2097152 clusters, and
    // one of 64 never.
    return block < 8 || (block < 64 && blocks > kManyClusters);
}

// As with FAT16, true means the count was cut to the maximum, and a failure leaves blocks at 0.
bool FAT32Processor::ComputeClusters(const FormatParameters& params, bool keep_used) {
    uint64_t clusters =
        FitClusters(partition_size > reserved_sectors ? partition_size - reserved_sectors : 0);
    // The lower bound holds for empty volumes too, because readers tell FAT32 from FAT16 by the
    // number of clusters.
    const uint64_t minimum =
        keep_used ? std::max(MinimumClusters(), fat::kMinNewFat32Clusters) : fat::kMinNewFat32Clusters;
    if (minimum > clusters || minimum > fat::kMaxFat32Clusters) {
        blocks = 0;
        return false;
    }
    if (params.minimal) clusters = minimum;
    bool clamped = clusters > fat::kMaxFat32Clusters;
    if (clamped) clusters = fat::kMaxFat32Clusters;
    blocks = static_cast<uint32_t>(clusters);
    return clamped;
}

void FAT32Processor::AlignDataArea(FATProcessor* source) {
    const uint32_t minimum = source ? MinimumClusters() : 1u;
    const uint64_t end = FirstDataSector() + uint64_t{blocks} * block;
    const uint32_t unused = partition_size > end ? static_cast<uint32_t>(partition_size - end) : 0;
    // At the minimum no cluster may be lost, so only the unused tail can be spent; otherwise one
    // cluster's worth may be. With 8-sector clusters and 3 sectors unused, the limit is 3 or 8.
    const uint32_t limit = blocks == minimum ? unused : block;
    reserved_sectors += DataShiftGrowth(source, limit);
}

void FAT32Processor::PrepareDestination() {
    FATProcessor::PrepareDestination();
    if (const fat::BootTemplate* os = fat::OsTemplate(os_type, true))
        std::copy(os->begin(), os->end(), system_area.begin());
    // The continuation sectors go wherever the reserved area reaches, so that
    // a family's code can be installed later over the first sector alone.
    auto put = [this](uint32_t sector, const fat::BootTemplate& t) {
        // Sector numbers start at 0, so sector 8 needs at least 9 reserved sectors; with exactly
        // 9, sectors 2 and 8 are filled and 12 is left out.
        if (reserved_sectors > sector)
            std::copy(t.begin(), t.end(), system_area.begin() + size_t{sector} * 512);
    };
    put(kContinuationSector, fat::Fat32ContinuationTemplate());
    put(kBackupContinuationSector, fat::Fat32ContinuationTemplate());
    put(kNtContinuationSector, fat::Fat32NtContinuationTemplate());
    // Without a source the root is the one cluster in use, so the table, which has entries for
    // used clusters only, needs a single entry that ends the chain.
    if (peer_kind == 0) {
        used.Set(static_cast<uint32_t>(root));
        fat.Resize(1, 3);
        SetFatValue(0, kEndOfChain);
    }
}

void FAT32Processor::WriteSystemArea() {
    ReportProgress(sectors_written, progress_total);
    uint8_t* boot = system_area.data();
    // The three zeros are the root entry count, the 16-bit volume size and the 16-bit table size;
    // Open() refuses a volume where the last is not zero.
    PutBiosParameters(boot, 0, 0, 0);
    fat::Fat32BootSector bs;
    // The sector is copied out, changed and copied back, so the template's code and the parameters
    // just set are kept.
    std::memcpy(&bs, boot, sizeof bs);
    put_le32(bs.fat_sectors32, fat_sectors);
    // Zero makes copy 0 active with mirroring on, whatever the source volume used.
    put_le16(bs.extended_flags, 0);
    put_le16(bs.version, 0);
    put_le32(bs.root_cluster, static_cast<uint32_t>(root) + 2);
    put_le16(bs.fsinfo_sector, kFsInfoSector);
    // The backup is named only where the reserved area holds more than it.
    put_le16(bs.backup_boot_sector, reserved_sectors > 8 ? kBackupSector : 0);
    std::memcpy(boot, &bs, sizeof bs);
    PutExtendedBootRecord(boot + offsetof(fat::Fat32BootSector, drive_number), "FAT32   ");
    put_le16(boot + 510, fat::kBootSignature);

    if (reserved_sectors >= 2) {
        fat::FsInfoSector info{};
        std::memcpy(info.lead_signature, "RRaA", 4);
        std::memcpy(info.struct_signature, "rrAa", 4);
        // blocks_free must be final by now, as this is the count the volume will carry.
        put_le32(info.free_clusters, blocks_free);
        put_le16(info.signature, fat::kBootSignature);
        std::memcpy(system_area.data() + 512, &info, sizeof info);
    }
    // Copied only after the last change to the boot sector, so that the backup is identical to it.
    // The second copy puts the free-space sector at 7 and needs 8 reserved sectors.
    if (reserved_sectors > kBackupSector) std::memcpy(system_area.data() + kBackupSector * 512, boot, 512);
    if (reserved_sectors > kBackupSector + 1)
        std::memcpy(system_area.data() + (kBackupSector + 1) * 512, system_area.data() + 512, 512);
    WriteReservedAndFats(true);

    if (peer_kind == 0) {
        std::vector<uint8_t> cluster(size_t{block} * 512, 0);
        // One sector's worth of entries fits even the smallest cluster, and the zeros after it
        // mark the end of the directory.
        ConvertDirectory(cluster.data(), 0, cluster.data(), 16, nullptr, true);
        WriteSectors(first_data_sector + static_cast<uint32_t>(root) * block, block, cluster.data());
    }
    CheckWrittenCount(msg::Fat32CopiedSectors);
    UpdateBootManagerCopy(fat::Fat32LoaderTemplate().data(), offsetof(fat::Fat32BootSector, boot_code));
}

void FAT32Processor::LoadDescriptor(const PartitionDescriptor& in) {
    FATProcessor::LoadDescriptor(in);
    if (!DescribesLayout()) Throw(msg::Fat32InvalidPartitionInfo);
    TakeDescribedLayout();
}

void FAT32Processor::ReadRootArea(uint8_t*, uint32_t, const PackedArray*) {
    // There is no fixed root area to read from; the root is reached through its chain, so a call
    // here is an error.
    Throw(msg::Fat32RootNotSpecialRead);
}

void FAT32Processor::WriteRootArea(const uint8_t*, uint32_t) { Throw(msg::Fat32RootNotSpecialWrite); }

void RegisterFAT32Processor() {
    SetProcessorFactory(kKindFAT32,
                        []() -> std::unique_ptr<FSProcessor> { return std::make_unique<FAT32Processor>(); });
}

}  // namespace resizer
