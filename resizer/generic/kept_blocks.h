#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace resizer {

class FSProcessor;

// Metadata blocks as the full check read them (tree nodes, directory and
// indirect blocks), kept for the copy that follows it, so that the copy need
// not read them again. Only up to a byte budget: blocks the check met after
// it was spent are read again by the copy. The blocks stay valid only as
// long as nothing was written to the volume since the check: the caller
// passes its written-sector count when the check ends and when it asks. A
// check that no copy follows keeps none.
class KeptBlocks {
public:
    // Starts over, keeping blocks of that many bytes.
    void Start(std::uint32_t block_bytes);
    // A block the check read; kept while the budget lasts, when started.
    void Keep(std::uint32_t block, const std::uint8_t* bytes);
    // The check is complete: the blocks are kept from now on.
    void Finish(std::uint32_t written_sectors);
    // Drops every block; nothing is kept until the next Start.
    void Forget();

    // The block as the check read it, or null when it was not kept or
    // anything was written since.
    const std::uint8_t* Find(std::uint32_t block, std::uint32_t written_sectors) const;
    std::size_t Count() const { return kept_ ? index_.size() : 0; }
    // Whether one more block would be kept: a check that reads more than it
    // needs only to keep it stops doing so once the budget is spent.
    bool HasRoom() const {
        return block_bytes_ != 0 && (index_.size() + 1) * std::size_t{block_bytes_} <= byte_limit;
    }

    // The listed blocks of `fs` into `buffer`, one after the other, as a
    // block-list read gives them: the kept ones from memory, the others read
    // from the volume in one block-list read.
    void Read(FSProcessor& fs, const std::uint32_t* list, std::uint32_t n, std::uint8_t* buffer) const;

    // Tests lower it to see the blocks past the budget read again.
    std::size_t byte_limit = std::size_t{64} << 20;

private:
    std::uint8_t* Slot(std::uint32_t slot) const;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> index_;  // block, slot; sorted once finished
    // The kept bytes, in slabs of slab_blocks_ slots each: one allocation
    // for many blocks, not one per block.
    std::vector<std::unique_ptr<std::uint8_t[]>> slabs_;
    std::uint32_t slab_blocks_ = 0;
    std::uint32_t block_bytes_ = 0;
    std::uint32_t written_ = 0;
    bool kept_ = false;
};

}  // namespace resizer
