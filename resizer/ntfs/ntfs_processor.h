#pragma once
#include <cstdint>
#include <memory>

#include "resizer/generic/error.h"
#include "resizer/generic/fs.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"
#include "resizer/ntfs/stored_runlist.h"

namespace resizer {

class RankIndex;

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

    // Reads or writes one whole MFT record through the MFT's runlist; while
    // copying, to the destination at the remapped clusters.
    void TransferFileRecord(bool write, uint8_t* buffer, uint32_t record);
    // The destination cluster of a used source cluster while copying.
    virtual uint32_t RemapBlock(uint32_t cluster);

    uint32_t RecordBytes() const { return sectors_per_record * 512; }

    uint32_t mft_start = 0;            // boot sector 0x30
    uint32_t mirror_start = 0;         // boot sector 0x38
    uint32_t sectors_per_record = 0;
    uint32_t record_count = 0;
    uint32_t mirror_record_count = 0;
    uint32_t free_records = 0;
    uint32_t hidden_sectors = 0;       // boot sector 0x1C of a new or copied volume
    StoredRunlist mft_runlist;         // runs of the MFT's $DATA
    Bitmap cluster_map;
    Bitmap work_map;
    PackedArray record_states;
    uint32_t extra_links = 0;          // sum over files of (names - 1)
    NTFSProcessor* destination = nullptr;
    std::unique_ptr<RankIndex> rank_index;  // over the cluster map, while copying
    uint8_t copying = 0;               // record transfers go to the destination
    uint32_t used_clusters = 0;        // without $LogFile and $Bitmap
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
    uint8_t middle_backup = 0;         // backup boot sector in the middle cluster
};

} // namespace resizer
