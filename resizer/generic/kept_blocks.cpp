#include "resizer/generic/kept_blocks.h"

#include <algorithm>
#include <cstring>

#include "resizer/generic/fs.h"

namespace resizer {

namespace {
// Bytes of one slab of kept blocks (at least one block).
constexpr std::size_t kSlabBytes = std::size_t{1} << 20;
}  // namespace

void KeptBlocks::Start(std::uint32_t block_bytes) {
    Forget();
    block_bytes_ = block_bytes;
    slab_blocks_ =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kSlabBytes / std::max(block_bytes, 1u)));
}

std::uint8_t* KeptBlocks::Slot(std::uint32_t slot) const {
    return slabs_[slot / slab_blocks_].get() + std::size_t{slot % slab_blocks_} * block_bytes_;
}

void KeptBlocks::Keep(std::uint32_t block, const std::uint8_t* bytes) {
    if (!HasRoom()) return;
    const auto slot = static_cast<std::uint32_t>(index_.size());
    // A slab's pages are taken only as blocks are copied into them.
    if (slot / slab_blocks_ == slabs_.size())
        slabs_.push_back(
            std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{slab_blocks_} * block_bytes_));
    std::memcpy(Slot(slot), bytes, block_bytes_);
    index_.emplace_back(block, slot);
}

void KeptBlocks::Finish(std::uint32_t written_sectors) {
    std::sort(index_.begin(), index_.end());
    written_ = written_sectors;
    kept_ = true;
}

void KeptBlocks::Forget() {
    index_.clear();
    index_.shrink_to_fit();
    slabs_.clear();
    slabs_.shrink_to_fit();
    block_bytes_ = 0;
    slab_blocks_ = 0;
    kept_ = false;
}

const std::uint8_t* KeptBlocks::Find(std::uint32_t block, std::uint32_t written_sectors) const {
    if (!kept_ || written_sectors != written_) return nullptr;
    const auto at = std::lower_bound(index_.begin(), index_.end(), std::make_pair(block, std::uint32_t{0}));
    if (at == index_.end() || at->first != block) return nullptr;
    return Slot(at->second);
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
