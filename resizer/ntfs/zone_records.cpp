// The records a copy with a zone must rewrite, and the MFT clusters the
// search for them read, kept for the copy. A kept cluster is one the copy
// reads again: it moves, or holds a record rewritten in place. The copy
// reads every cluster before anything overwrites it, so the kept bytes are
// those it would read, as long as nothing was written to the source since.
#include <cstring>
#include <vector>

#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

uint32_t NTFSProcessor::MftCluster(uint32_t vcn) const {
    const uint32_t lcn = mft_runlist.VcnToLcn(vcn);
    if (lcn >= blocks) Throw(msg::InvalidFileReference);
    return lcn;
}

uint32_t NTFSProcessor::DropStayingRecords(uint32_t used_records) {
    const uint32_t cluster_bytes = block * ntfs::kSectorBytes;
    const uint32_t record_bytes = RecordBytes();
    kept_clusters.Start(cluster_bytes);
    // Records whose clusters all keep their place stay valid as they are.
    // The runs the check met tell most of them without a second read.
    const bool walked = walked_runs_.Kept(record_count, sectors_written);
    FileRecord record(*this);
    auto drop = [&](uint32_t r) {
        record_map.Clear(r);
        --used_records;
    };

    if (sectors_per_record >= block) {
        // Each record fills clusters of its own.
        const uint32_t per_record = sectors_per_record / block;
        std::vector<uint8_t> raw(record_bytes);
        for (uint32_t r = 0; r < record_count; ++r) {
            if (!record_map.Test(r)) continue;
            if (walked && WalkedRecordStays(r)) {
                drop(r);
                continue;
            }
            TransferFileRecord(false, raw.data(), r);
            record.Read(r, raw.data());
            bool read_again = UpdateRecord(record);
            if (!read_again) drop(r);
            const uint64_t first_vcn = uint64_t{r} * per_record;
            for (uint32_t k = 0; k < per_record && !read_again; ++k) {
                const uint32_t c = MftCluster(static_cast<uint32_t>(first_vcn + k));
                read_again = RemapBlock(c) != c;
            }
            if (!read_again) continue;
            for (uint32_t k = 0; k < per_record; ++k)
                kept_clusters.Keep(MftCluster(static_cast<uint32_t>(first_vcn + k)),
                                   raw.data() + size_t{k} * cluster_bytes);
        }
    } else {
        // Records share clusters: while the budget lasts, each cluster the
        // pass needs is read once, whole, and its records taken from it in
        // turn; after that records are read one by one.
        const uint32_t per_cluster = block / sectors_per_record;
        std::vector<uint8_t> held(cluster_bytes), raw(record_bytes);
        uint32_t held_cluster = ntfs::kNoCluster;
        bool read_again = false;
        auto release = [&] {
            if (held_cluster != ntfs::kNoCluster && read_again) kept_clusters.Keep(held_cluster, held.data());
            held_cluster = ntfs::kNoCluster;
        };
        for (uint32_t r = 0; r < record_count; ++r) {
            if (!record_map.Test(r)) continue;
            if (walked && WalkedRecordStays(r)) {
                drop(r);
                continue;
            }
            const uint32_t c = MftCluster(r / per_cluster);
            if (c != held_cluster) {
                release();
                if (kept_clusters.HasRoom()) {
                    ReadSectors(c * block, block, held.data());
                    held_cluster = c;
                    read_again = RemapBlock(c) != c;
                }
            }
            if (c == held_cluster) {
                record.Read(r, held.data() + size_t{r % per_cluster} * record_bytes);
            } else {
                TransferFileRecord(false, raw.data(), r);
                record.Read(r, raw.data());
            }
            if (UpdateRecord(record))
                read_again = true;
            else
                drop(r);
        }
        release();
    }
    kept_clusters.Finish(sectors_written);
    return used_records;
}

bool NTFSProcessor::KeptRecord(uint32_t record, uint8_t* out) const {
    if (kept_clusters.Count() == 0) return false;
    const uint32_t cluster_bytes = block * ntfs::kSectorBytes;
    if (sectors_per_record >= block) {
        const uint32_t per_record = sectors_per_record / block;
        const uint64_t first_vcn = uint64_t{record} * per_record;
        std::vector<const uint8_t*> parts(per_record);
        for (uint32_t k = 0; k < per_record; ++k) {
            parts[k] = kept_clusters.Find(MftCluster(static_cast<uint32_t>(first_vcn + k)), sectors_written);
            if (!parts[k]) return false;
        }
        for (uint32_t k = 0; k < per_record; ++k)
            std::memcpy(out + size_t{k} * cluster_bytes, parts[k], cluster_bytes);
        return true;
    }
    const uint32_t per_cluster = block / sectors_per_record;
    const uint8_t* cluster = kept_clusters.Find(MftCluster(record / per_cluster), sectors_written);
    if (!cluster) return false;
    std::memcpy(out, cluster + size_t{record % per_cluster} * RecordBytes(), RecordBytes());
    return true;
}

}  // namespace resizer
