#pragma once
#include <cstdint>
#include <memory>

namespace resizer {

class Bitmap;

// The VCN to LCN map of one attribute, built by appending runs in VCN order,
// then optionally sorted by LCN for the reverse lookup.
class StoredRunlist {
public:
    StoredRunlist();
    StoredRunlist(const StoredRunlist&) = delete;
    StoredRunlist& operator=(const StoredRunlist&) = delete;

    // Back to the empty list (0, 0xFFFFFFFF), unsorted.
    void Clear();
    // Appends a run at the end VCN; lcn 0xFFFFFFFF is a sparse run.
    void Add(uint32_t vcn, uint32_t lcn, uint32_t length);
    // The LCN of a VCN, or 0xFFFFFFFF when sparse or past the end.
    uint32_t VcnToLcn(uint32_t vcn) const;
    // Orders the runs by LCN; no run can be added afterwards.
    void SortByLcn();
    // The VCN of an LCN, or 0xFFFFFFFF when no run holds it.
    uint32_t LcnToVcn(uint32_t lcn) const;
    // Sets the units of every run with clusters; a unit already set means
    // two runs claim one cluster.
    void MarkClusters(Bitmap& bitmap, uint32_t units_per_cluster) const;

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t EndVcn() const { return pairs_[count_].vcn; }
    uint32_t RunVcn(uint32_t run) const { return pairs_[run].vcn; }
    uint32_t RunLcn(uint32_t run) const { return pairs_[run].lcn; }
    uint32_t RunLength(uint32_t run) const { return pairs_[run + 1].vcn - pairs_[run].vcn; }
    bool Sorted() const { return sort_index_ != nullptr; }

private:
    struct Pair {
        uint32_t vcn;
        uint32_t lcn;
    };

    // Pair count_ closes the list: (end VCN, 0xFFFFFFFF).
    std::unique_ptr<Pair[]> pairs_;
    std::unique_ptr<uint32_t[]> sort_index_;
    uint32_t count_ = 0;
    uint32_t capacity_ = 2;
};

}  // namespace resizer
