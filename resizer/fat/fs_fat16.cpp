/*
 * Reads, sizes and writes FAT12 and FAT16 volumes, whose root directory lies in a fixed run of
 * sectors just before the data area. root_sectors ties the code together: it comes from the boot
 * sector, a descriptor or SetRootSize(), and then moves the first data sector, limits the space
 * left for clusters and sets the size of root_area. root_area holds the raw root entries between
 * reading or converting them and writing them out. The table width is not stored but follows from
 * blocks, so blocks must be settled before a table is loaded or written.
 */
#include "resizer/fat/fs_fat16.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/boot_templates.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"

namespace resizer {

namespace {

// The root area's size is a 16-bit entry count: at most 4095 sectors.
constexpr uint32_t kMaxRootSectors = 4096;
constexpr uint32_t kDefaultRootSectors = 32;  // 512 entries

}  // namespace

FAT16Processor::FAT16Processor() {
    // The same value is what EntryFirstCluster() returns for a directory entry that names cluster
    // 0.
    root = kFixedRoot;
    // A new FAT16 volume keeps its root in the fixed area and needs no
    // cluster at all (the base's one is FAT32's root cluster); a check or a
    // source replaces these counts.
    std::fill(std::begin(cluster_need), std::end(cluster_need), 0u);
}

void FAT16Processor::Open() {
    uint8_t sector[512];
    ReadBootSector(sector);
    fat::Fat16BootSector bs;
    std::memcpy(&bs, sector, sizeof bs);

    uint32_t volume = le16(bs.bpb.total_sectors16);
    if (volume == 0) volume = le32(bs.bpb.total_sectors32);
    TakeBiosParameters(sector);
    uint32_t root_entries = le16(bs.bpb.root_entries);
    // Sixteen 32-byte entries fill a sector, and the root must fill whole sectors: 512 entries
    // give 32 sectors, 500 are refused.
    if (root_entries == 0 || root_entries % 16 != 0) throw InvalidFileSystem();
    root_sectors = root_entries / 16;
    fat_sectors = le16(bs.bpb.fat_sectors16);
    TakeLayout(volume, fat::kMaxFat16Clusters);
    if (fs_size > partition_size) throw ErrorInSuperblock(&msg::InvalidPartitionSize);
    TakeIdentity(bs.serial, bs.boot_code, sizeof bs.boot_code);
}

void FAT16Processor::Fill(PartitionDescriptor& out) const {
    FATProcessor::Fill(out);
    // Despite its name the field carries sectors, and LoadDescriptor() reads it back in that unit:
    // a root of 512 entries is stored as 32.
    out.root_entries = root_sectors;
    if (Width() == fat::FatWidth::Fat12) out.options |= kOptionFat12;
}

uint32_t FAT16Processor::FatSectors(uint32_t clusters) const {
    // The width comes from the argument and not from blocks, so a count can be costed before it is
    // adopted: 4084 clusters as FAT12, 4085 as FAT16.
    return fat::FatSectorsFor(fat::WidthForClusters(clusters), clusters);
}

uint64_t FAT16Processor::FirstDataSector() const { return FATProcessor::FirstDataSector() + root_sectors; }

void FAT16Processor::LoadFat(uint32_t copy) { LoadFatCopy(copy, Width()); }

void FAT16Processor::WriteFat(uint32_t copy) { WriteFatCopy(copy, Width(), msg::Fat16InvalidClusterValue); }

uint32_t FAT16Processor::MinimumClusters() const {
    // The root directory's entries live in the fixed area, not in clusters.
    uint32_t need = FATProcessor::MinimumClusters();
    uint32_t root_units = RootUnits(block);
    // Both numbers are unsigned, so the test keeps a need of 3 with 5 root units at 0 instead of
    // wrapping round.
    return need > root_units ? need - root_units : 0;
}

void FAT16Processor::LoadRootDirectory() {
    root_area.assign(size_t{root_sectors} * 512, 0);
    ReadSectors(first_data_sector - root_sectors, root_sectors, root_area.data());
    ParseDirectory(root_area.data(), root_sectors * 16, kFixedRoot, -1);
}

int32_t FAT16Processor::EntryFirstCluster(const uint8_t* entry) const {
    uint32_t cluster = le16(entry + fat::kOffsetClusterLow);
    // Cluster 0 in a directory entry means the root, as in the ".." entry of a first-level
    // directory; in a file's entry it means no data.
    if (cluster == 0) return (entry[fat::kOffsetAttribute] & fat::kAttrDirectory) ? kFixedRoot : kNoCluster;
    // Clusters count from 2 on disk and from 0 here: with 100 blocks, 2 to 101 are accepted and
    // become 0 to 99.
    if (cluster < 2 || cluster >= uint64_t{blocks} + 2) return kInvalid;
    return static_cast<int32_t>(cluster - 2);
}

void FAT16Processor::RewriteRootInPlace() {
    // The fixed area cannot grow in place, so the need is tested before the entries or the disk
    // are changed.
    if (RootUnits(1) > root_sectors) throw ResizeRequired();
    ConvertDirectory(root_area.data(), root_sectors * 16, root_area.data(), root_sectors * 16, nullptr, true);
    WriteSectors(first_data_sector - root_sectors, root_sectors, root_area.data());
    uint8_t sector[512];
    WriteBootLabel(offsetof(fat::Fat16BootSector, label), sector);
}

void FAT16Processor::SetRootSize(const FormatParameters& params) {
    // The parameter counts sectors: 4095 make 65520 entries, which fit the 16-bit boot field,
    // while 4096 would make 65536.
    if (params.root_entries >= kMaxRootSectors) Throw(msg::FormatImpossible);
    const uint32_t needed = RootUnits(1);
    if (needed >= kMaxRootSectors) Throw(msg::ResizeImpossible);
    // Zero asks for the default. A request below the need is raised to it unless nofit is set:
    // with 40 sectors needed, a request for 20 gives 40 or throws.
    if (params.root_entries == 0)
        root_sectors = std::max(needed, kDefaultRootSectors);
    else if (params.root_entries >= needed)
        root_sectors = params.root_entries;
    else if (!params.nofit)
        root_sectors = needed;
    else
        Throw(msg::ResizeImpossible);
}

// Returns true only when the count was cut to the FAT16 maximum. False covers both success and
// failure; blocks is 0 only on failure.
bool FAT16Processor::ComputeClusters(const FormatParameters& params, bool keep_used) {
    const uint64_t front = uint64_t{reserved_sectors} + root_sectors;
    uint64_t clusters = FitClusters(partition_size > front ? partition_size - front : 0);
    const uint32_t minimum = keep_used ? std::max(MinimumClusters(), 1u) : 1u;
    // The capped count is compared, so a source that needs more clusters than the format allows
    // fails even where the partition has the space.
    if (std::min<uint64_t>(clusters, fat::kMaxNewFat16Clusters) < minimum) {
        blocks = 0;
        return false;
    }
    if (params.minimal) clusters = minimum;
    bool clamped = clusters > fat::kMaxNewFat16Clusters;
    if (clamped) clusters = fat::kMaxNewFat16Clusters;
    blocks = static_cast<uint32_t>(clusters);
    return clamped;
}

void FAT16Processor::AlignDataArea(FATProcessor* source) {
    const uint32_t minimum = source ? std::max(MinimumClusters(), 1u) : 1u;
    const uint64_t end = FirstDataSector() + uint64_t{blocks} * block;
    const uint32_t unused = partition_size > end ? static_cast<uint32_t>(partition_size - end) : 0;
    // SetRootSize() keeps root_sectors at 4095 or less, so this cannot wrap.
    const uint32_t room = kMaxRootSectors - 1 - root_sectors;
    uint32_t limit = 0;
    // Above the minimum a cluster can be given up, so nearly all the room is offered, less the
    // part of a cluster that shorter tables free by themselves. With 32 root sectors the room is
    // 4063; if each of two tables loses a sector and block is 4, the limit is 4061. At the minimum
    // only the unused tail is offered.
    if (blocks > minimum) {
        uint64_t fat_gain = uint64_t{fat_sectors - FatSectors(blocks - 1)} * fat_count % block;
        if (room > fat_gain) limit = static_cast<uint32_t>(room - fat_gain);
    }
    limit = std::min(std::max(limit, unused), room);
    root_sectors += DataShiftGrowth(source, limit);
}

void FAT16Processor::PrepareDestination() {
    FATProcessor::PrepareDestination();
    if (const fat::BootTemplate* os = fat::OsTemplate(os_type, false))
        std::copy(os->begin(), os->end(), system_area.begin());
    root_area.assign(size_t{root_sectors} * 512, 0);
    ConvertDirectory(root_area.data(), 0, root_area.data(), root_sectors * 16, nullptr, true);
}

void FAT16Processor::WriteSystemArea() {
    ReportProgress(sectors_written, progress_total);
    uint8_t* boot = system_area.data();
    // A volume of 65535 sectors goes into the 16-bit field; one of 65536 passes 0, the value that
    // makes Open() read the 32-bit field.
    PutBiosParameters(boot, static_cast<uint16_t>(root_sectors * 16),
                      static_cast<uint16_t>(fs_size < 0x10000 ? fs_size : 0),
                      static_cast<uint16_t>(fat_sectors));
    PutExtendedBootRecord(boot + offsetof(fat::Fat16BootSector, drive_number),
                          Width() == fat::FatWidth::Fat12 ? "FAT12   " : "FAT16   ");
    WriteReservedAndFats(false);
    WriteSectors(first_data_sector - root_sectors, root_sectors, root_area.data());
    CheckWrittenCount(msg::Fat16CopiedSectors);
    UpdateBootManagerCopy(fat::Fat16LoaderTemplate().data(), offsetof(fat::Fat16BootSector, boot_code));
}

void FAT16Processor::LoadDescriptor(const PartitionDescriptor& in) {
    FATProcessor::LoadDescriptor(in);
    root_sectors = in.root_entries;
    // Refuses a root too large for the 16-bit entry count or too small for the entries described,
    // before the layout is taken.
    if (root_sectors >= kMaxRootSectors || RootUnits(1) > root_sectors || !DescribesLayout())
        Throw(msg::Fat16InvalidPartitionInfo);
    TakeDescribedLayout();
}

void FAT16Processor::ReadRootArea(uint8_t* dst, uint32_t dst_entries, const PackedArray* map) {
    ConvertDirectory(root_area.data(), root_sectors * 16, dst, dst_entries, map, true);
}

void FAT16Processor::WriteRootArea(const uint8_t* entries, uint32_t count) {
    // Whole sectors are copied, up to the size of the root, and the rest is cleared so that no old
    // entries follow the new ones: 64 entries in a 32-sector root copy 4 sectors and clear 28.
    // root_area must already have its full size.
    const size_t bytes = size_t{std::min(count / 16, root_sectors)} * 512;
    std::memcpy(root_area.data(), entries, bytes);
    std::memset(root_area.data() + bytes, 0, root_area.size() - bytes);
}

void RegisterFAT16Processor() {
    SetProcessorFactory(kKindFAT16,
                        []() -> std::unique_ptr<FSProcessor> { return std::make_unique<FAT16Processor>(); });
}

}  // namespace resizer
