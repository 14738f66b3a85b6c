/*
 * Keeps an attribute's runs as an array of (VCN, LCN) pairs in which a run's length is the
 * distance to the next pair's VCN, so a closing pair always follows the last run. Both lookups are
 * binary searches. SortByLcn builds a separate index and leaves the pairs in VCN order, so
 * VcnToLcn works before and after it, while LcnToVcn needs the index.
 */
#include "resizer/ntfs/stored_runlist.h"

#include <algorithm>
#include <numeric>

#include "resizer/library/error.h"
#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/ntfs_messages.h"

namespace resizer {

using ntfs::kNoCluster;

StoredRunlist::StoredRunlist() : pairs_(new Pair[2]) { pairs_[0] = {0, kNoCluster}; }

void StoredRunlist::Clear() {
    sort_index_.reset();
    count_ = 0;
    pairs_[0] = {0, kNoCluster};
}

void StoredRunlist::Add(uint32_t vcn, uint32_t lcn, uint32_t length) {
    // Runs must follow each other without gaps, so a hole has to be added as a sparse run.
    if (vcn != EndVcn() || length == 0 || Sorted()) Throw(msg::StoredRunlistInvalidAdd);
    // VCNs are 32-bit here: an attribute reaching past that cannot be mapped.
    if (uint64_t{vcn} + length > kNoCluster) Throw(msg::RunlistCorrupted);
    // Room is needed for the new run and the closing pair: with one run and capacity 2, the array
    // grows to 4. The copy takes the old closing pair along.
    if (count_ + 2 > capacity_) {
        const uint32_t capacity = capacity_ * 2;
        std::unique_ptr<Pair[]> pairs(new Pair[capacity]);
        std::copy(pairs_.get(), pairs_.get() + count_ + 1, pairs.get());
        pairs_ = std::move(pairs);
        capacity_ = capacity;
    }
    pairs_[count_] = {vcn, lcn};
    ++count_;
    pairs_[count_] = {vcn + length, kNoCluster};
}

uint32_t StoredRunlist::VcnToLcn(uint32_t vcn) const {
    uint32_t low = 0;
    uint32_t high = count_;
    while (low < high) {
        // Rounding up lets low = middle make progress when only two candidates remain.
        const uint32_t middle = (low + high + 1) / 2;
        if (pairs_[middle].vcn <= vcn)
            low = middle;
        else
            high = middle - 1;
    }
    if (low == count_ || pairs_[low].lcn == kNoCluster) return kNoCluster;
    return pairs_[low].lcn + (vcn - pairs_[low].vcn);
}

void StoredRunlist::SortByLcn() {
    if (Sorted()) Throw(msg::RunlistAlreadySorting);
    // Even an empty list gets an array, because Sorted() goes by the pointer alone.
    std::unique_ptr<uint32_t[]> index(new uint32_t[count_ ? count_ : 1]);
    std::iota(index.get(), index.get() + count_, 0u);
    // Sparse runs hold 0xFFFFFFFF as their LCN and so sort behind those with clusters.
    std::stable_sort(index.get(), index.get() + count_,
                     [this](uint32_t a, uint32_t b) { return pairs_[a].lcn < pairs_[b].lcn; });
    sort_index_ = std::move(index);
}

uint32_t StoredRunlist::LcnToVcn(uint32_t lcn) const {
    if (!Sorted()) Throw(msg::RunlistNotSorting);
    if (count_ == 0 || lcn < pairs_[sort_index_[0]].lcn) return kNoCluster;
    // The last run in LCN order whose LCN is at most lcn.
    uint32_t low = 0;
    uint32_t high = count_ - 1;
    while (low < high) {
        const uint32_t middle = (low + high + 1) / 2;
        if (pairs_[sort_index_[middle]].lcn <= lcn)
            low = middle;
        else
            high = middle - 1;
    }
    const uint32_t run = sort_index_[low];
    if (pairs_[run].lcn == kNoCluster) return kNoCluster;
    const uint64_t vcn = uint64_t{pairs_[run].vcn} + (lcn - pairs_[run].lcn);
    // The LCN may lie in a gap behind the run found: for 128 clusters at LCN 32 and VCN 0, LCN 200
    // gives 168, past the end.
    if (vcn >= pairs_[run + 1].vcn) return kNoCluster;
    return static_cast<uint32_t>(vcn);
}

void StoredRunlist::MarkClusters(Bitmap& bitmap, uint32_t units_per_cluster) const {
    for (uint32_t run = 0; run < count_; ++run) {
        if (pairs_[run].lcn == kNoCluster) continue;
        const uint64_t first = uint64_t{pairs_[run].lcn} * units_per_cluster;
        const uint64_t end = first + uint64_t{RunLength(run)} * units_per_cluster;
        // Checked in 64 bits before the casts below. A failing run sets no unit, but earlier runs
        // stay marked.
        if (end > bitmap.count()) Throw(msg::RunlistCorrupted);
        for (uint64_t unit = first; unit < end; ++unit)
            if (bitmap.Test(static_cast<uint32_t>(unit))) Throw(msg::RunlistCorrupted);
        bitmap.SetRange(static_cast<uint32_t>(first), static_cast<uint32_t>(end), true);
    }
}

}  // namespace resizer
