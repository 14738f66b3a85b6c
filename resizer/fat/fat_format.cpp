// Writing a new FAT volume's system area, and the figures a descriptor
// carries between engine calls.
#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"

namespace resizer {

namespace {

constexpr uint8_t kMediaFixedDisk = 0xF8;
constexpr uint8_t kFirstHardDisk = 0x80;
constexpr uint8_t kExtendedBootSignature = 0x29;

}  // namespace

// PrepareDestination drops the old index and zeroes used_count, so the rank index is built after
// it. The counts and the root's rank derive from that index and are settled before WriteSystemArea
// runs.
void FATProcessor::Format() {
    PrepareDestination();
    used_index = std::make_unique<RankIndex>(used);
    used_count = used_index->total();
    blocks_free = blocks - used_count;
    if (root >= 0) root_rank = used_index->rank(static_cast<uint32_t>(root));
    WriteSystemArea();
}

// The block is copied out of the sector, changed and copied back, so bytes not set here keep what
// the caller put there. total_sectors32 gets fs_size even when total16 carries a count.
void FATProcessor::PutBiosParameters(uint8_t* sector, uint16_t root_entries, uint16_t total16,
                                     uint16_t fat_sectors16) const {
    fat::BiosParameterBlock bpb;
    std::memcpy(&bpb, sector, sizeof bpb);
    put_le16(bpb.bytes_per_sector, 512);
    bpb.sectors_per_cluster = static_cast<uint8_t>(block);
    put_le16(bpb.reserved_sectors, static_cast<uint16_t>(reserved_sectors));
    bpb.fat_count = fat_count;
    put_le16(bpb.root_entries, root_entries);
    put_le16(bpb.total_sectors16, total16);
    bpb.media = kMediaFixedDisk;
    put_le16(bpb.fat_sectors16, fat_sectors16);
    uint16_t heads = 0, sectors_per_track = 0;
    GetGeometry(heads, sectors_per_track);
    put_le16(bpb.sectors_per_track, sectors_per_track);
    put_le16(bpb.heads, heads);
    put_le32(bpb.hidden_sectors, hidden_sectors);
    put_le32(bpb.total_sectors32, fs_size);
    std::memcpy(sector, &bpb, sizeof bpb);
}

// Fills 26 bytes: three single bytes, the serial at 3, the label at 3 + 4 = 7 and the type at 7 +
// 11 = 18. Exactly 8 bytes of fs_type are read, so shorter names need padding.
void FATProcessor::PutExtendedBootRecord(uint8_t* at, const char* fs_type) const {
    at[0] = kFirstHardDisk;
    at[1] = 0;
    at[2] = kExtendedBootSignature;
    std::memcpy(at + 3, serial, 4);
    PutBootLabel(at + 7);
    std::memcpy(at + 18, fs_type, 8);
}

void FATProcessor::PutBootLabel(uint8_t* at) const {
    // Eleven blanks are no valid label to checkers; a volume without a label
    // says so in the boot sector.
    bool blank = std::all_of(label, label + 11, [](uint8_t c) { return c == ' '; });
    std::memcpy(at, blank ? reinterpret_cast<const uint8_t*>("NO NAME    ") : label, 11);
}

void FATProcessor::WriteReservedAndFats(bool progress_per_copy) {
    put_le16(system_area.data() + 510, fat::kBootSignature);
    WriteSectors(0, reserved_sectors, system_area.data());
    for (uint32_t copy = 0; copy < fat_count; ++copy) {
        WriteFat(copy);
        if (progress_per_copy) ReportProgress(sectors_written, progress_total);
    }
}

// Plan sets progress_total to first_data_sector, so with that total every sector ahead of the data
// area has to be counted exactly once.
void FATProcessor::CheckWrittenCount(const EngineMessage& mismatch) const {
    ReportProgress(sectors_written, progress_total);
    if (sectors_written != progress_total) Throw(mismatch);
}

void FATProcessor::UpdateBootManagerCopy(const uint8_t* loader, uint32_t bpb_end) {
    const uint64_t copy = boot_copies[0];
    // boot_copies holds absolute sectors. A copy outside this volume's data area is left alone,
    // and the entry is kept.
    if (copy < uint64_t{start} + first_data_sector || copy >= uint64_t{start} + fs_size) return;
    const auto at = static_cast<uint32_t>(copy - start);
    uint8_t sector[512];
    ReadSectors(at, 1, sector);
    if (le16(sector + 510) != fat::kBootSignature || (sector[0] != 0xE9 && sector[0] != 0xEB)) {
        // Whatever lies there now is no boot sector: forget it rather than
        // overwrite it.
        boot_copies[0] = 0;
        return;
    }
    // Between volumes of the same kind the copy keeps its own boot code and only bytes 11 up to
    // bpb_end are replaced; after a change of kind the whole sector starts from loader. The
    // parameters come from system_area, which must be filled by then.
    if (peer_kind != static_cast<uint32_t>(GetKind())) std::memcpy(sector, loader, 512);
    std::memcpy(sector + 11, system_area.data() + 11, bpb_end - 11);
    put_le32(sector + offsetof(fat::BiosParameterBlock, hidden_sectors), start);
    WriteSectors(at, 1, sector);
}

void FATProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    FSProcessor::LoadDescriptor(in);
    if (sector_size != 512) Throw(msg::FatInvalidSectorSize);
    static_assert(sizeof in.kind_private == sizeof cluster_need);
    std::memcpy(cluster_need, in.kind_private, sizeof cluster_need);
    fat::CopyLabelText(label, in.label);
    reserved_sectors = in.boot;
    fat_sectors = in.fat;
    fat_count = in.fats;
    root_entries_used = in.root_used;
    active_fat = in.fat_byte;
    // ClusterSizeCode reports a bad size by throwing; catching it lets one message cover all the
    // descriptor checks.
    bool valid_cluster = true;
    try {
        ClusterSizeCode(block);
    } catch (const Error&) {
        valid_cluster = false;
    }
    if (!valid_cluster || reserved_sectors == 0 || fat_count == 0 || fat_count > 127)
        Throw(msg::FatInvalidPartitionInfo);
}

// The FAT may be larger than the clusters need, but the data area has to end exactly at fs_size.
bool FATProcessor::DescribesLayout() const {
    const uint64_t data_start = FirstDataSector();
    return FatSectors(blocks) <= fat_sectors && data_start + uint64_t{blocks} * block == fs_size;
}

void FATProcessor::TakeDescribedLayout() {
    first_data_sector = static_cast<uint32_t>(FirstDataSector());
    // Where cluster starts fall on the disk, modulo the cluster size: start 63 and data at sector
    // 534 with 8-sector clusters give 597 % 8 = 5.
    cluster_phase = static_cast<uint32_t>((uint64_t{first_data_sector} + start) % block);
}

}  // namespace resizer
