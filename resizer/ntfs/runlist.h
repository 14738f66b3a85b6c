#pragma once
#include <cstdint>
#include <memory>

#include "resizer/ntfs/ntfs_layout.h"

namespace resizer {

class NTFSProcessor;

// Decodes the mapping pairs of a non-resident attribute run by run. Every
// run is checked against the attribute's bytes and the volume's clusters.
class RunlistReader {
public:
    RunlistReader(const NTFSProcessor& processor, const ntfs::AttributeHeader* attribute);
    RunlistReader(uint32_t cluster_count, const ntfs::AttributeHeader* attribute);

    // Puts the cursor back on the first run.
    void Start();
    // The next run (lcn 0xFFFFFFFF for a sparse one), or false at the end.
    bool Next(uint32_t& lcn, uint32_t& length);

private:
    uint32_t cluster_count_;
    const ntfs::AttributeHeader* attribute_;
    const uint8_t* cursor_ = nullptr;
    uint32_t left_ = 0;
    // The previous LCN plus one, so that LCN -1 (sparse) fits without wrap.
    uint32_t previous_plus_one_ = 1;
};

// Encodes runs into mapping pairs, joining runs that continue each other.
// One byte of the capacity always stays free for the terminator.
class RunlistWriter {
public:
    explicit RunlistWriter(uint32_t capacity);

    void AddRun(uint32_t lcn, uint32_t length);
    void Close();

    const uint8_t* Data() const { return buffer_.get(); }
    uint32_t Size() const { return used_; }

private:
    void WritePending();

    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t used_ = 0;
    uint32_t free_;
    uint32_t pending_lcn_ = 0;
    uint32_t pending_length_ = 0;  // 0: no run pending
    uint32_t last_lcn_ = 0;
    bool closed_ = false;
};

}  // namespace resizer
