#pragma once
// The wipe engine: overwrites a range of one disk pass by pass, and reads
// it back where an algorithm asks for verification. Every sector goes
// through the disk's transfer, in chunks of at most 64 KiB; a verify chunk
// is the same sectors as the write chunk before it, and the pattern starts
// again at the first byte of every chunk, so that both fill one buffer the
// same way.
//
// Positions and ends are 64-bit: a range may end at sector 0xFFFFFFFF, and
// pos + chunk must not wrap back to sector 0.
#include <cstddef>
#include <cstdint>

class stddisk;
class WAlgorithm;
class WPattern;

// The buffer equals the pattern repeated from its first byte.
bool compare_pattern(const std::uint8_t* buffer, std::uint64_t n, const std::uint8_t* pattern,
                     std::uint32_t length);

// The root of the engines: a disk, and what a range walk reports to.
// Engines are plain objects of their users; the destructor is not virtual,
// so none is deleted through this base.
class wipe {
public:
    explicit wipe(stddisk* disk) : disk(disk) {}

    // True when every pass completed over the range, cut at the disk's end.
    virtual bool run(std::uint32_t first, std::uint32_t count) = 0;
    // After every chunk of a range: sectors done, sectors in the range.
    virtual void progress(std::uint32_t done, std::uint32_t total) = 0;
    // Polled after every chunk; true stops the run.
    virtual bool cancelled() = 0;

    // One write pass of the pattern over the range.
    bool wipe_write_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                          std::uint32_t length);

    stddisk* disk;

protected:
    ~wipe() = default;

    // The range cut at the disk's last sector; false (count 0) when nothing
    // of it lies on the disk.
    bool clamp_range(std::uint32_t first, std::uint32_t& count) const;
    // Sectors per transfer for a range: 64 KiB worth, at least one sector,
    // at most the range.
    std::uint32_t chunk_sectors(std::uint32_t count) const;
};

// Passes of 0x00 and 0xFF in turn, starting with 0x00; no verification.
class simple_wipe : public wipe {
public:
    simple_wipe(stddisk* disk, std::int32_t passes) : wipe(disk), pass_count(passes) {}

    bool run(std::uint32_t first, std::uint32_t count) override;

    std::int32_t chunk_counter = 1;
    std::int32_t pass_count;
    std::int32_t current_pass = 1;

protected:
    ~simple_wipe() = default;
};

// The Write and Verify passes of an algorithm.
class algorithm_wipe : public simple_wipe {
public:
    algorithm_wipe(stddisk* disk, WAlgorithm* algorithm);

    // False without a transfer for an algorithm that is not valid.
    bool run(std::uint32_t first, std::uint32_t count) override;
    // One verify pass: the range read back from the medium and compared
    // with the pattern.
    virtual bool wipe_verify_range(std::uint32_t first, std::uint32_t count, const std::uint8_t* pattern,
                                   std::uint32_t length);
    // A chunk that differs, named by its first sector: the answer of the
    // I/O-error question (1 fail, 2 go on, 3 stop verifying for the rest of
    // the run, 5 read the chunk again). Without a model, a mismatch fails.
    virtual int onMismatch(std::uint32_t sector);

    WAlgorithm* algorithm;  // borrowed
    bool stop_verifying = false;

protected:
    ~algorithm_wipe() = default;

private:
    // The pattern a Verify pass at index compares with: that of the nearest
    // pass before it that has one.
    WPattern* verify_pattern(std::size_t index) const;
};

namespace wipe_testing {
// Whether verify passes drop the disk's cached copy of the range first
// (on unless a test turns it off to show what a verify from the cache
// misses).
void set_drop_cache(bool on);
}  // namespace wipe_testing
