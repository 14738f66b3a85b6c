#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "diskmodel/disks/local_disk.h"

struct hd_geometry;

// What the block-device class asks of the kernel. The defaults are the
// real calls (the open goes through the device fence); tests replace single
// members to show answers that loop devices never give.
struct block_device_calls {
    std::function<int(const char* path, int flags)> open;
    // SCSI INQUIRY (ioctl 1); response holds 256 bytes.
    std::function<bool(int fd, uint8_t* response)> scsi_inquiry;
    // BLKGETSIZE: the size in 512-byte units, whatever the sector size.
    std::function<bool(int fd, unsigned long& units)> size_512;
    // BLKSSZGET
    std::function<bool(int fd, int& sector_size)> sector_size;
    // HDIO_GETGEO
    std::function<bool(int fd, hd_geometry& geometry)> geometry;
    // HDIO_GET_IDENTITY; record holds 512 bytes.
    std::function<bool(int fd, uint8_t* record)> identity;
    // BLKRRPART: the kernel reads the partition table again.
    std::function<void(int fd)> reread_partitions;
    // BLKFLSBUF: writes back and drops the device's buffers.
    std::function<bool(int fd)> flush_buffers;
};

block_device_calls kernel_block_device_calls();
// The calls in force (process-wide).
block_device_calls& block_device_calls_in_use();

// A block device of the local computer, reached through its device file.
class disk_u : public local_disk {
public:
    // Opens and measures the device; ok tells whether the disk was appended
    // to the local computer. A device reporting a removable medium, one that
    // cannot leave non-blocking mode or reports no size is refused.
    disk_u(const char* path, bool& ok);
    ~disk_u() override;

    const uint8_t* linux_ide() const override { return identify_.get(); }
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;

    int descriptor() const { return fd_; }

private:
    void read_scsi_model(const uint8_t* response);

    int fd_ = -1;
    std::unique_ptr<uint8_t[]> identify_;
};
