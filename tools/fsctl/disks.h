#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "diskmodel/linux/image_disk.h"

// The images of one fsctl run, one disk object per image however its path
// is spelt (same device and inode), so that a move inside one image is seen
// as one: in place, not cancellable, copied in the safe direction.
class disk_set {
public:
    // Opens (or returns) the disk of an existing image or test-made loop device.
    image_disk& open(const std::string& path, uint32_t sector_size, bool read_only);
    // The disk of an image that holds at least `sectors`: made when missing
    // (then *created is set), grown when smaller.
    image_disk& open_sized(const std::string& path, uint32_t sector_size, uint64_t sectors,
                                        bool* created = nullptr);
    // Makes what was written to every disk durable (the image's data on
    // the medium, a device's buffers written back); the path of the first
    // disk that failed (errno tells why), empty when all succeeded.
    std::string sync();
    // One line per disk: its path and its read and write counters.
    std::string counters() const;

private:
    struct entry {
        std::unique_ptr<image_disk> disk;
        uint32_t sector_size;
        bool read_only;
    };
    std::map<std::pair<uint64_t, uint64_t>, entry> disks_;
};
