#include "resizer/generic/kept_blocks.h"

#include <algorithm>
#include <cstring>

#include "resizer/generic/fs.h"

namespace resizer {

void KeptBlocks::Start(std::uint32_t block_bytes) {
    Forget();
    block_bytes_ = block_bytes;
}

void KeptBlocks::Keep(std::uint32_t block, const std::uint8_t* bytes) {
    if (!HasRoom()) return;
    auto copy = std::make_unique<std::uint8_t[]>(block_bytes_);
    std::memcpy(copy.get(), bytes, block_bytes_);
    index_.emplace_back(block, static_cast<std::uint32_t>(blocks_.size()));
    blocks_.push_back(std::move(copy));
}

void KeptBlocks::Finish(std::uint32_t written_sectors) {
    std::sort(index_.begin(), index_.end());
    written_ = written_sectors;
    kept_ = true;
}

void KeptBlocks::Forget() {
    index_.clear();
    index_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    block_bytes_ = 0;
    kept_ = false;
}

const std::uint8_t* KeptBlocks::Find(std::uint32_t block, std::uint32_t written_sectors) const {
    if (!kept_ || written_sectors != written_) return nullptr;
    const auto at = std::lower_bound(index_.begin(), index_.end(), std::make_pair(block, std::uint32_t{0}));
    if (at == index_.end() || at->first != block) return nullptr;
    return blocks_[at->second].get();
}

// The blocks not kept are read into the front of the buffer, then spread to
// their places from the last one down (each moves up, or stays), and the
// kept blocks fill the places left.
void KeptBlocks::Read(FSProcessor& fs, const std::uint32_t* list, std::uint32_t n,
                      std::uint8_t* buffer) const {
    std::vector<const std::uint8_t*> kept;
    std::vector<std::uint32_t> unkept;
    if (Count() != 0) {
        kept.resize(n);
        unkept.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            kept[i] = Find(list[i], fs.sectors_written);
            if (!kept[i]) unkept.push_back(list[i]);
        }
    }
    if (kept.empty() || unkept.size() == n) {
        fs.TransferBlockList(fs, &FSProcessor::ReadSectors, list, n, static_cast<void*>(buffer));
        return;
    }
    const std::size_t bytes = block_bytes_;
    const auto m = static_cast<std::uint32_t>(unkept.size());
    if (m != 0)
        fs.TransferBlockList(fs, &FSProcessor::ReadSectors, unkept.data(), m, static_cast<void*>(buffer));
    for (std::uint32_t i = n, j = m; i-- > 0;) {
        if (kept[i]) continue;
        --j;
        if (j != i) std::memmove(buffer + i * bytes, buffer + j * bytes, bytes);
    }
    for (std::uint32_t i = 0; i < n; ++i)
        if (kept[i]) std::memcpy(buffer + i * bytes, kept[i], bytes);
}

}  // namespace resizer
