#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace resizer {

// Tree nodes as the full check read them, kept for the copy that rewrites
// the pointers of the nodes that stay where they are, so that it need not
// read them again. Only up to a byte budget: nodes the check met after it
// was spent are read again by the copy. The nodes stay valid only as long
// as nothing was written to the volume since the check: the caller passes
// its written-sector count when the check ends and when it asks.
class KeptNodes {
public:
    // Starts over for a check of blocks of that many bytes.
    void Start(std::uint32_t block_bytes);
    // A node the check read; kept while the budget lasts.
    void Keep(std::uint32_t block, const std::uint8_t* bytes);
    // The check is complete: the nodes are kept from now on.
    void Finish(std::uint32_t written_sectors);
    void Forget();

    // The node at that block as the check read it, or null when it was not
    // kept or anything was written since.
    const std::uint8_t* Find(std::uint32_t block, std::uint32_t written_sectors) const;
    std::size_t Count() const { return kept_ ? index_.size() : 0; }

    // Tests lower it to see the nodes past the budget read again.
    std::size_t byte_limit = std::size_t{64} << 20;

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index_;  // block, slot; sorted once finished
    std::vector<std::unique_ptr<std::uint8_t[]>> nodes_;
    std::uint32_t block_bytes_ = 0;
    std::uint32_t written_ = 0;
    bool kept_ = false;
};

}  // namespace resizer
