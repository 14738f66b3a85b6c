/*
 * Holds the parts of the FAT engine that turn boot sector fields into a volume layout and move the
 * allocation table between disk and memory. For the layout, TakeBiosParameters comes first, the
 * variant then supplies fat_sectors, TakeLayout derives the data area and cluster count, and
 * TakeIdentity uses the result. For the table, LoadFatCopy feeds non-zero entries to SetFatEntry,
 * which records them by position among the used clusters; BuildInternalFat turns successors into
 * ranks, and WriteFatCopy reverses that. These steps share used, used_index and raw_fat.
 */
#include "resizer/fat/fs_fat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "resizer/fat/boot_os.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/fat_messages.h"

namespace resizer {

using fat::FatWidth;

uint32_t ClusterSizeCode(uint32_t sectors) {
    // 8 sectors give code 3; sizes such as 0, 3 or 256 match no code and throw.
    for (uint32_t code = 0; code < 8; ++code)
        if (sectors == 1u << code) return code;
    Throw(msg::FatInvalidClusterSize);
}

FATProcessor::FATProcessor() {
    // The label is 11 blank-filled characters; the serial number is 4 bytes.
    std::memset(label, ' ', 11);
    std::memset(serial + 4, 0, sizeof serial - 4);
}

FATProcessor::~FATProcessor() = default;

// The first load records entries; once used_index exists, the same calls compare instead. Entries
// must come in ascending index order, and loaded_count must start at 0 for each copy, since it
// stands for the entry's rank.
void FATProcessor::SetFatEntry(uint32_t index, uint32_t value) {
    int32_t v;
    // Cluster numbers start at 2, so value 5 becomes index 3. The sum is taken in 64 bits so that
    // blocks + 2 cannot wrap.
    if (value >= 2 && uint64_t{value} < uint64_t{blocks} + 2)
        v = static_cast<int32_t>(value - 2);
    else if (value == fat::kBadCluster)
        v = kBad;
    else if (value >= fat::kFirstEndOfChain && value <= fat::kEndOfChain)
        v = kEndOfChain;
    else
        v = kInvalid;

    // The rank test finds entries missing from this copy: with clusters 0, 3 and 4 used, a copy
    // lacking 3 arrives at 4 with rank 2 but loaded_count 1.
    if (used_index) {
        // A further copy must hold the same non-zero entries, in the same order.
        if (!used.Test(index) || used_index->rank(index) != loaded_count || raw_fat.Get(loaded_count) != v)
            throw DifferentFATCopies();
        ++loaded_count;
        return;
    }
    used.Set(index);
    // An invalid value is not stored but still takes up its position, so later entries stay in
    // step with their ranks.
    if (v != kInvalid) raw_fat.Set(loaded_count, v);
    ++loaded_count;
}

void FATProcessor::BuildInternalFat() {
    // The second argument is the largest value to be stored: the highest rank, used_count - 1,
    // plus 3.
    fat.Resize(used_count, used_count + 2);
    for (uint32_t r = 0; r < used_count; ++r) {
        // With clusters 0, 3 and 4 used and chained in that order, raw values 3, 4 and -1 become
        // ranks 1, 2 and -1, stored as 4, 5 and 2.
        int32_t v = raw_fat.Get(r);
        if (v >= 0) {
            auto next = static_cast<uint32_t>(v);
            // A successor that is free in the FAT cannot continue a chain.
            v = used.Test(next) ? static_cast<int32_t>(used_index->rank(next)) : kInvalid;
        }
        fat.Set(r, static_cast<uint32_t>(v + 3));
    }
}

void FATProcessor::LoadFatCopy(uint32_t copy, FatWidth width) {
    const uint32_t chunk_sectors = fat::FatChunkSectors(width);
    const uint32_t chunk_entries = fat::FatChunkEntries(width);
    const uint64_t entries = uint64_t{blocks} + 2;
    // Sectors the clusters need, which can be fewer than the copy occupies; the last read is cut
    // to this.
    const uint32_t table_sectors = FatSectors(blocks);
    const uint32_t base = reserved_sectors + copy * fat_sectors;
    std::vector<uint8_t> buffer(size_t{chunk_sectors} * 512);

    uint32_t sector = 0;
    for (uint64_t first = 0; first < entries; first += chunk_entries, sector += chunk_sectors) {
        ReadSectors(base + sector, std::min(chunk_sectors, table_sectors - sector), buffer.data());
        auto end = static_cast<uint32_t>(std::min<uint64_t>(chunk_entries, entries - first));
        // Entries 0 and 1 hold the media byte and flags, not clusters.
        for (uint32_t i = first == 0 ? 2 : 0; i < end; ++i) {
            uint32_t value = fat::GetFatEntry(width, buffer.data(), i);
            if (value != 0) SetFatEntry(static_cast<uint32_t>(first + i - 2), value);
        }
    }
}

void FATProcessor::WriteFatCopy(uint32_t copy, FatWidth width, const EngineMessage& invalid_value) {
    const uint32_t chunk_sectors = fat::FatChunkSectors(width);
    const uint32_t chunk_entries = fat::FatChunkEntries(width);
    const uint64_t entries = uint64_t{blocks} + 2;
    const uint32_t base = reserved_sectors + copy * fat_sectors;
    std::vector<uint8_t> buffer(size_t{chunk_sectors} * 512);

    uint32_t rank = 0;
    uint64_t first = 0;
    // Runs over the full length of the copy, so sectors behind the last needed entry are written
    // as zeros.
    for (uint32_t sector = 0; sector < fat_sectors; sector += chunk_sectors, first += chunk_entries) {
        // Free clusters get no entry below; without clearing, they would keep values from the
        // previous chunk.
        std::fill(buffer.begin(), buffer.end(), 0);
        if (first == 0) {
            // The media byte with every other bit set, then all ones.
            fat::PutFatEntry(width, buffer.data(), 0, 0xFFFFFFF8);
            fat::PutFatEntry(width, buffer.data(), 1, 0xFFFFFFFF);
        }
        uint64_t end = std::min(first + chunk_entries, entries);
        for (uint64_t entry = std::max<uint64_t>(first, 2); entry < end; ++entry) {
            if (!used.Test(static_cast<uint32_t>(entry - 2))) continue;
            // Advances for used clusters alone and in ascending order, so it equals the cluster's
            // rank.
            int32_t v = FatValue(rank++);
            uint32_t value;
            if (v == kEndOfChain) {
                value = fat::kEndOfChain;
            } else if (v < 0) {
                // Neither a bad cluster nor one without a usable successor may
                // be allocated again.
                value = fat::kBadCluster;
            } else {
                // Back from rank to cluster number: with clusters 0, 3 and 4 used, rank 1 selects
                // index 3 and is written as 5.
                uint32_t index = used_index->select(static_cast<uint32_t>(v));
                if (index == RankIndex::kNone) Throw(invalid_value);
                value = index + 2;
            }
            fat::PutFatEntry(width, buffer.data(), static_cast<uint32_t>(entry - first), value);
        }
        WriteSectors(base + sector, std::min(chunk_sectors, fat_sectors - sector), buffer.data());
        if (width == FatWidth::Fat32) ReportProgress(sectors_written, progress_total);
    }
    if (width != FatWidth::Fat32) ReportProgress(sectors_written, progress_total);
}

uint64_t FATProcessor::FirstDataSector() const {
    return reserved_sectors + uint64_t{fat_count} * fat_sectors;
}

void FATProcessor::ReadBootSector(uint8_t (&sector)[512]) {
    // Must come before the read, because the buffer holds exactly 512 bytes.
    if (sector_size != 512) throw InvalidFileSystem();
    ReadSectors(0, 1, sector);
    if (le16(sector + 510) != fat::kBootSignature || (sector[0] != 0xE9 && sector[0] != 0xEB))
        throw InvalidFileSystem();
}

void FATProcessor::TakeBiosParameters(const uint8_t* sector) {
    fat::BiosParameterBlock bpb;
    std::memcpy(&bpb, sector, sizeof bpb);
    try {
        // Called for its check alone. A bad size read from disk means an unusable volume, so the
        // internal error is translated.
        ClusterSizeCode(bpb.sectors_per_cluster);
    } catch (const Error&) {
        throw InvalidFileSystem();
    }
    block = bpb.sectors_per_cluster;
    reserved_sectors = le16(bpb.reserved_sectors);
    fat_count = bpb.fat_count;
    if (reserved_sectors == 0 || fat_count == 0 || fat_count > 127) throw InvalidFileSystem();
}

void FATProcessor::TakeLayout(uint32_t volume_sectors, uint32_t max_clusters) {
    uint64_t data_start = FirstDataSector();
    // Compared before narrowing to 32 bits; it also keeps the subtraction below from wrapping.
    if (data_start >= volume_sectors) throw InvalidFileSystem();
    first_data_sector = static_cast<uint32_t>(data_start);
    uint32_t clusters = (volume_sectors - first_data_sector) / block;
    if (clusters == 0 || clusters > max_clusters) throw InvalidFileSystem();
    blocks = clusters;
    // Sectors that fill no whole cluster are left out: 1000 sectors with data at 100 and 8-sector
    // clusters give 112 clusters and a size of 996.
    fs_size = first_data_sector + clusters * block;
    if (FatSectors(clusters) > fat_sectors) throw InvalidFileSystem();
}

void FATProcessor::TakeIdentity(const uint8_t* serial_number, const uint8_t* boot_code, size_t code_length) {
    // Offset of the data area within a cluster-sized grid over the drive: data at 100, start 63
    // and 8-sector clusters give 163 % 8 = 3.
    cluster_phase = static_cast<uint32_t>((uint64_t{first_data_sector} + start) % block);
    std::memcpy(serial, serial_number, 4);
    os_type = fat::DetectBootOs(boot_code, code_length);
}

void FATProcessor::Fill(PartitionDescriptor& out) const {
    FSProcessor::Fill(out);
    // The descriptor holds the label as text: the blanks that fill it on
    // disk are not part of it.
    for (int i = 10; i >= 0 && out.label[i] == ' '; --i) out.label[i] = 0;
    static_assert(sizeof out.kind_private == sizeof cluster_need);
    std::memcpy(out.kind_private, cluster_need, sizeof cluster_need);
    out.boot = reserved_sectors;
    out.fat = fat_sectors;
    out.fats = fat_count;
    out.root_used = root_entries_used;
    out.fat_byte = active_fat;
    // Sectors missing to the next cluster boundary, counted from the volume start: data at 101
    // with 8-sector clusters gives 3. An aligned data area leaves the field untouched.
    if (uint32_t rest = first_data_sector % block) out.align = static_cast<uint8_t>(block - rest);
}

}  // namespace resizer
