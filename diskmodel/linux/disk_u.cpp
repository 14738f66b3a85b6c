#include "diskmodel/linux/disk_u.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "diskio/device_fence.h"
#include "diskmodel/linux/zero_out.h"

namespace {

constexpr unsigned long scsi_ioctl_send_command = 1;
constexpr uint32_t inquiry_length = 256;
constexpr uint32_t identify_length = 512;

// The request of the SCSI send-command ioctl: lengths, then the command
// bytes, whose place the response takes.
struct scsi_request {
    uint32_t in_length;
    uint32_t out_length;
    uint8_t data[inquiry_length];
};
static_assert(sizeof(scsi_request) == 8 + inquiry_length);

bool kernel_inquiry(int fd, uint8_t* response) {
    scsi_request r{};
    r.in_length = 0;
    r.out_length = inquiry_length;
    const uint8_t inquiry[6] = {0x12, 0, 0, 0, 0xFF, 0};
    std::memcpy(r.data, inquiry, sizeof inquiry);
    if (ioctl(fd, scsi_ioctl_send_command, &r) != 0) return false;
    std::memcpy(response, r.data, inquiry_length);
    return true;
}

std::wstring widen(const char* path) {
    std::wstring w;
    for (const char* p = path; *p; ++p) w.push_back(wchar_t(static_cast<unsigned char>(*p)));
    return w;
}

}  // namespace

block_device_calls kernel_block_device_calls() {
    block_device_calls c;
    c.open = [](const char* path, int flags) { return fenced_open(path, flags); };
    c.scsi_inquiry = kernel_inquiry;
    c.size_512 = [](int fd, unsigned long& units) { return ioctl(fd, BLKGETSIZE, &units) == 0; };
    c.sector_size = [](int fd, int& size) { return ioctl(fd, BLKSSZGET, &size) == 0; };
    c.geometry = [](int fd, hd_geometry& g) { return ioctl(fd, HDIO_GETGEO, &g) == 0; };
    c.identity = [](int fd, uint8_t* record) { return ioctl(fd, HDIO_GET_IDENTITY, record) == 0; };
    c.reread_partitions = [](int fd) { (void)ioctl(fd, BLKRRPART, 0); };
    c.flush_buffers = [](int fd) { return ioctl(fd, BLKFLSBUF, 0) == 0; };
    return c;
}

block_device_calls& block_device_calls_in_use() {
    static block_device_calls calls = kernel_block_device_calls();
    return calls;
}

disk_u::disk_u(const char* path, bool& ok) {
    ok = false;
    local_computer* owner = local_computer::instance();
    if (!owner) return;
    block_device_calls& k = block_device_calls_in_use();

    // Synchronous, so that a write has reached the device when it returns;
    // non-blocking only while the device is probed.
    fd_ = k.open(path, O_RDWR | O_NONBLOCK | O_SYNC);
    if (fd_ < 0) {
        fd_ = k.open(path, O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        writable = false;
    }

    uint8_t inquiry[inquiry_length] = {};
    if (k.scsi_inquiry(fd_, inquiry)) {
        if (inquiry[1] & 0x80) return;  // removable media are not disks of the model
        read_scsi_model(inquiry);
    }

    if (fcntl(fd_, F_SETFL, 0) != 0) return;

    unsigned long units = 0;
    if (!k.size_512(fd_, units) || units == 0) return;
    uint64_t count = units;
    int reported = 0;
    uint32_t size = 512;
    if (k.sector_size(fd_, reported) && reported > 512 && reported <= 32768) {
        size = uint32_t(reported);
        count /= size / 512;
    }
    if (count == 0 || !set_sector_size(size)) return;
    // A 32-bit last sector cannot hold a larger device: it stops at the last
    // sector it can name, and the mark tells whole-disk work that it would
    // not cover the device.
    if (count - 1 > 0xFFFFFFFFull) {
        last_sector = 0xFFFFFFFFu;
        size_beyond_reach = true;
    } else {
        last_sector = uint32_t(count - 1);
    }

    hd_geometry g{};
    if (k.geometry(fd_, g) && g.sectors != 0) {
        geometry.sector = g.sectors;
        geometry.head = uint8_t(g.heads - 1);
    }

    auto record = std::make_unique<uint8_t[]>(identify_length);
    std::memset(record.get(), 0, identify_length);
    if (k.identity(fd_, record.get())) {
        identify_ = std::move(record);
        // The ATA model number, in place of a SCSI model text.
        set_model(identify_.get() + 54, 40);
    }

    geometry.cylinder = uint32_t(uint64_t(last_sector) / head_count(geometry) / geometry.sector);
    system_name = widen(path);
    present = true;
    disk_list_push_back(*owner, this);
    ok = true;
}

void disk_u::read_scsi_model(const uint8_t* response) {
    uint8_t r[inquiry_length];
    std::memcpy(r, response, inquiry_length);
    uint32_t end = uint32_t(r[4]) + 5;
    // Bytes past the additional length are not part of the answer.
    for (uint32_t i = end; i < 32; ++i) r[i] = 0;
    // Vendor (8-15) and product (16-31) become one text with a separator.
    std::memmove(r + 17, r + 16, 16);
    r[16] = 0;
    set_model(r + 8, 25);
}

disk_u::~disk_u() {
    if (fd_ >= 0) close(fd_);
}

bool disk_u::io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (op == disk_read || op == disk_write) {
        if (fd_ < 0) return false;
        size_t length = size_t(count) * sector_size;
        off_t offset = off_t(uint64_t(lba) * sector_size);
        ssize_t n;
        do {
            n = op == disk_read ? pread(fd_, buffer, length, offset) : pwrite(fd_, buffer, length, offset);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return false;
        done = uint32_t(size_t(n) / sector_size);
        return size_t(n) == length;
    }
    if (op == disk_prefetch) {
        if (fd_ < 0 || uint64_t(lba) + count > uint64_t(last_sector) + 1) return false;
        return posix_fadvise(fd_, off_t(uint64_t(lba) * sector_size), off_t(uint64_t(count) * sector_size),
                             POSIX_FADV_WILLNEED) == 0;
    }
    if (op == disk_zero) {
        if (fd_ < 0 || uint64_t(lba) + count > uint64_t(last_sector) + 1) return false;
        return zero_out_range(fd_, true, uint64_t(lba) * sector_size, uint64_t(count) * sector_size);
    }
    if (op == disk_drop_cache || op == disk_sync) {
        // The whole device's buffers go: the kernel writes back and drops
        // no smaller part.
        return fd_ >= 0 && fdatasync(fd_) == 0 && block_device_calls_in_use().flush_buffers(fd_);
    }
    if (op == disk_flush) {
        if (modified) {
            block_device_calls_in_use().reread_partitions(fd_);
            modified = false;
        }
        return true;
    }
    return false;
}
