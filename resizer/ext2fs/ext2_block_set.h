// A set of block positions with counted rank and select, for the relocation
// of an ext2 volume: membership, members before a position, k-th member.
#pragma once

#include <cstdint>
#include <memory>

#include "resizer/library/rank_index.h"
#include "resizer/library/bitmap.h"

namespace resizer::ext2 {

class BlockSet {
public:
    static constexpr uint32_t kNone = RankIndex::kNone;

    explicit BlockSet(uint32_t positions) { bits_.Resize(positions); }
    BlockSet(const BlockSet&) = delete;
    BlockSet& operator=(const BlockSet&) = delete;

    void Add(uint32_t p) { bits_.Set(p); }
    void AddRange(uint32_t first, uint32_t end) { bits_.SetRange(first, end, true); }
    // Builds the counted index; members cannot change afterwards.
    void Seal() { index_ = std::make_unique<RankIndex>(bits_); }

    bool Has(uint32_t p) const { return p < bits_.count() && bits_.Test(p); }
    uint32_t Size() const { return index_->total(); }
    uint32_t Rank(uint32_t p) const { return index_->rank(p); }
    // The k-th member (from 0) in position order, kNone when there is none.
    uint32_t Select(uint32_t k) const { return k < Size() ? index_->select(k) : kNone; }
    uint32_t Positions() const { return bits_.count(); }
    // Members at positions 32 * w to 32 * w + 31, as the bits of one word.
    uint32_t Word(uint32_t w) const { return bits_.data()[w]; }

private:
    Bitmap bits_;
    std::unique_ptr<RankIndex> index_;
};

}  // namespace resizer::ext2
