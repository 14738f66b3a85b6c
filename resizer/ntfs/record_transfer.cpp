#include <cstdint>
#include <cstring>
#include <iterator>

#include "resizer/library/error.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

namespace {

// Moves sectors on the processor that holds the records: this one, or the
// destination while copying.
void MoveSectors(FSProcessor& target, bool write, uint64_t first, uint32_t count, uint8_t* buffer) {
    if (first > 0xFFFFFFFF) Throw(msg::InvalidFileReference);
    if (write)
        target.WriteSectors(static_cast<uint32_t>(first), count, buffer);
    else
        target.ReadSectors(static_cast<uint32_t>(first), count, buffer);
}

}  // namespace

void NTFSProcessor::TransferFileRecord(bool write, uint8_t* buffer, uint32_t record) {
    if (record >= record_count) Throw(msg::InvalidFileReference);
    const bool copy_mode = copying != 0;
    if (!write && !copy_mode && record >= walk_span_.first && record < walk_span_.end) {
        std::memcpy(buffer, walk_span_.bytes + size_t{record - walk_span_.first} * RecordBytes(),
                    RecordBytes());
        return;
    }
    FSProcessor& target = copy_mode ? static_cast<FSProcessor&>(*destination) : *this;

    // Record 0 is read before the MFT's runlist is known: it sits at the
    // start the boot sector names.
    if (record == 0 && !copy_mode) {
        MoveSectors(target, write, uint64_t{mft_start} * block, sectors_per_record, buffer);
        return;
    }

    // The cluster of a VCN of the MFT, checked against the volume (a sparse
    // or missing VCN maps to 0xFFFFFFFF and fails the same way).
    auto cluster_of = [&](uint64_t vcn) {
        const uint32_t lcn =
            vcn > 0xFFFFFFFF ? ntfs::kNoCluster : mft_runlist.VcnToLcn(static_cast<uint32_t>(vcn));
        if (lcn >= blocks) Throw(msg::InvalidFileReference);
        return copy_mode ? RemapBlock(lcn) : lcn;
    };

    if (sectors_per_record > block) {
        // Every cluster is looked up before any sector moves, so that a bad
        // reference writes nothing.
        const uint32_t clusters_per_record = sectors_per_record / block;
        // A record holds at most 128 sectors.
        uint32_t clusters[128];
        if (clusters_per_record > std::size(clusters)) Throw(msg::FileRecordCorrupted);
        const uint64_t first_vcn = uint64_t{record} * clusters_per_record;
        for (uint32_t i = 0; i < clusters_per_record; ++i) clusters[i] = cluster_of(first_vcn + i);
        // Clusters that follow each other on disk go in one transfer.
        for (uint32_t i = 0; i < clusters_per_record;) {
            uint32_t run = 1;
            while (i + run < clusters_per_record && uint64_t{clusters[i]} + run == clusters[i + run]) ++run;
            const uint32_t sectors = run * block;
            MoveSectors(target, write, uint64_t{clusters[i]} * block, sectors, buffer);
            buffer += uint64_t{sectors} * ntfs::kSectorBytes;
            i += run;
        }
        return;
    }

    const uint32_t records_per_cluster = block / sectors_per_record;
    const uint32_t lcn = cluster_of(record / records_per_cluster);
    const uint64_t sector =
        (uint64_t{record % records_per_cluster} + uint64_t{lcn} * records_per_cluster) * sectors_per_record;
    MoveSectors(target, write, sector, sectors_per_record, buffer);
}

}  // namespace resizer
