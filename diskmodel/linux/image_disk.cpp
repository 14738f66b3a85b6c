/*
 * Serves disk operations from one file descriptor. The two static makers open the file, settle its
 * size in sectors and pass both to the private constructor, which derives the last sector and
 * cylinder. After that io() picks the path by operation code, and positioned reads and writes
 * leave the file offset out of play. The object owns the descriptor until its destructor closes
 * it.
 */
#include "diskmodel/linux/image_disk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <unistd.h>

#include "diskio/device_fence.h"
#include "diskmodel/linux/zero_out.h"

namespace {

// Reads errno for the message, so a caller that closes the descriptor first must save errno and
// put it back, as close may overwrite it.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("image_disk: " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

std::unique_ptr<image_disk> image_disk::create(const std::string& path, uint64_t sectors,
                                               uint32_t sector_size) {
    int fd = fenced_open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("cannot create", path);
    if (ftruncate(fd, off_t(sectors * sector_size)) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        fail("cannot size", path);
    }
    return std::unique_ptr<image_disk>(new image_disk(path, fd, sectors, sector_size, false));
}

std::unique_ptr<image_disk> image_disk::open(const std::string& path, uint32_t sector_size, bool read_only) {
    int fd = fenced_open(path.c_str(), read_only ? O_RDONLY : O_RDWR);
    if (fd < 0) fail("cannot open", path);
    // Seeking to the end also measures a block device, for which stat gives no size.
    off_t bytes = lseek(fd, 0, SEEK_END);
    if (bytes < 0) {
        int e = errno;
        close(fd);
        errno = e;
        fail("cannot size", path);
    }
    // The engine reads and writes images mostly front to back: a larger
    // read-ahead window. Only a hint; a refusal changes nothing.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The division drops a trailing partial sector: 1300 bytes at 512 give 2 sectors.
    return std::unique_ptr<image_disk>(
        new image_disk(path, fd, uint64_t(bytes) / sector_size, sector_size, read_only));
}

image_disk::image_disk(std::string path, int fd, uint64_t sectors, uint32_t sector_size, bool read_only)
    : path_(std::move(path)), fd_(fd), sectors_(sectors) {
    if (!set_sector_size(sector_size)) throw std::runtime_error("image_disk: no sector buffer");
    // An empty image and a one-sector image both get 0 here, which is why io() checks ranges
    // against sectors_ instead.
    last_sector = sectors == 0 ? 0 : uint32_t(sectors - 1 > 0xFFFFFFFFu ? 0xFFFFFFFFu : sectors - 1);
    geometry.cylinder = last_cylinder_for(last_sector, geometry);
    writable = !read_only;
}

image_disk::~image_disk() {
    if (fd_ >= 0) close(fd_);
}

bool image_disk::is_block_device() const {
    struct stat st {};
    return fstat(fd_, &st) == 0 && S_ISBLK(st.st_mode);
}

// The sync has to come first: POSIX_FADV_DONTNEED does not discard pages that are still dirty.
bool image_disk::drop_cache(uint32_t lba, uint32_t count) {
    // sync() already dropped a block device's buffers, whole.
    if (!sync()) return false;
    if (is_block_device()) return true;
    return posix_fadvise(fd_, off_t(uint64_t(lba) * sector_size), off_t(uint64_t(count) * sector_size),
                         POSIX_FADV_DONTNEED) == 0;
}

bool image_disk::sync() {
    if (fdatasync(fd_) != 0) return false;
    // A loop or other block device keeps written buffers of its own.
    if (is_block_device()) return ioctl(fd_, BLKFLSBUF, 0) == 0;
    return true;
}

bool image_disk::io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (op == disk_flush) {
        modified = false;
        return fdatasync(fd_) == 0;
    }
    if (op == disk_drop_cache) return drop_cache(lba, count);
    if (op == disk_sync) return sync();
    if (op == disk_prefetch) {
        // Widened to 64 bits so the sum cannot wrap: 0xFFFFFFFF + 2 stays above the limit instead
        // of becoming 1.
        if (uint64_t(lba) + count > sectors_) return false;
        return posix_fadvise(fd_, off_t(uint64_t(lba) * sector_size), off_t(uint64_t(count) * sector_size),
                             POSIX_FADV_WILLNEED) == 0;
    }
    if (op == disk_zero) {
        // Only whole runs inside the image: the write path reports a run
        // that reaches past the end.
        if (uint64_t(lba) + count > sectors_) return false;
        return zero_out_range(fd_, is_block_device(), uint64_t(lba) * sector_size,
                              uint64_t(count) * sector_size);
    }
    if (op != disk_read && op != disk_write) return false;
    // A run past the end is cut, not refused: with 100 sectors, lba 98 and count 5, want is 2,
    // done ends at 2 and the result is false.
    uint64_t available = uint64_t(lba) < sectors_ ? sectors_ - lba : 0;
    uint64_t want = count < available ? count : available;
    uint64_t total = want * sector_size;
    uint64_t offset = uint64_t(lba) * sector_size;
    auto* p = static_cast<uint8_t*>(buffer);
    uint64_t moved = 0;
    while (moved < total) {
        ssize_t n = op == disk_read ? pread(fd_, p + moved, total - moved, off_t(offset + moved))
                                    : pwrite(fd_, p + moved, total - moved, off_t(offset + moved));
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file, for instance after the file shrank; stopping here keeps the loop
        // from spinning.
        if (n <= 0) break;
        moved += uint64_t(n);
    }
    // Counts whole sectors only: 1300 bytes moved at 512 report 2, and the caller sees false if it
    // asked for more.
    done = uint32_t(moved / sector_size);
    return done == count;
}
