/*
 * Keeps copies of tree nodes in memory and finds them by block number. Keep stores the bytes and a
 * block and slot pair, Finish sorts the pairs, and Find searches them, answering null until Finish
 * has run.
 */
#include "resizer/reiserfs/reiserfs_kept_nodes.h"

#include <algorithm>
#include <cstring>

namespace resizer {

void KeptNodes::Start(std::uint32_t block_bytes) {
    Forget();
    block_bytes_ = block_bytes;
}

void KeptNodes::Keep(std::uint32_t block, const std::uint8_t* bytes) {
    // The 1 counts the node about to be added: 64 MiB holds 16384 nodes of 4096 bytes. Nodes past
    // the limit are dropped silently.
    if (block_bytes_ == 0 || (nodes_.size() + 1) * std::size_t{block_bytes_} > byte_limit) return;
    auto copy = std::make_unique<std::uint8_t[]>(block_bytes_);
    std::memcpy(copy.get(), bytes, block_bytes_);
    index_.emplace_back(block, static_cast<std::uint32_t>(nodes_.size()));
    nodes_.push_back(std::move(copy));
}

void KeptNodes::Finish(std::uint32_t written_sectors) {
    std::sort(index_.begin(), index_.end());
    written_ = written_sectors;
    kept_ = true;
}

void KeptNodes::Forget() {
    index_.clear();
    index_.shrink_to_fit();
    nodes_.clear();
    nodes_.shrink_to_fit();
    kept_ = false;
}

const std::uint8_t* KeptNodes::Find(std::uint32_t block, std::uint32_t written_sectors) const {
    if (!kept_ || written_sectors != written_) return nullptr;
    const auto at = std::lower_bound(index_.begin(), index_.end(), std::make_pair(block, std::uint32_t{0}));
    if (at == index_.end() || at->first != block) return nullptr;
    return nodes_[at->second].get();
}

}  // namespace resizer
