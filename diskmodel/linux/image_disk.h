#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "diskmodel/disks/disk.h"

// A disk over an image file (or a loop device), reached with pread/pwrite.
// Programs open the images they are given with it; tests make theirs with
// create(). Geometry 63 sectors per track, 16 heads, with the last
// cylinder that the size gives. Opened behind the device fence.
class image_disk : public plain_disk {
public:
    // Makes a sparse image file of `sectors` sectors (replacing one that is
    // there) and opens it.
    static std::unique_ptr<image_disk> create(const std::string& path, uint64_t sectors,
                                              uint32_t sector_size = 512);
    // Opens an existing image or loop device; its size gives the sectors.
    static std::unique_ptr<image_disk> open(const std::string& path, uint32_t sector_size = 512,
                                            bool read_only = false);
    ~image_disk() override;

    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    uint64_t sectors() const { return sectors_; }

private:
    // A block device's buffers are flushed and dropped whole; an image
    // file's pages of the run are written back and dropped.
    bool drop_cache(uint32_t lba, uint32_t count);
    // fdatasync, and on a block device its buffers written back.
    bool sync();
    bool is_block_device() const;

    image_disk(std::string path, int fd, uint64_t sectors, uint32_t sector_size, bool read_only);

    std::string path_;
    int fd_;
    uint64_t sectors_;
};
