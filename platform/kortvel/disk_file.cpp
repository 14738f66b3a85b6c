/*
 * Opens a configured disk after checking that its storage belongs to the machine's root, then
 * serves reads and writes at byte offsets. The check works on the path and opens nothing; open()
 * repeats it, takes the descriptor through the fence and compares the file's identity before and
 * after. The size is settled at open, from the file or from the block device.
 */
#include "platform/kortvel/disk_file.h"

#include "diskio/device_fence.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kortvel {

namespace {

// Gives an empty string when the path cannot be resolved, which under() takes as a refusal.
std::string real(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Both sides are resolved first, so ".." and linked directories count by where they lead. The
// slash test keeps /vm10/a from passing as a file under /vm1.
bool under(const std::string& path, const std::string& root) {
    std::string r = real(root);
    std::string p = real(path);
    return !r.empty() && !p.empty() && p.size() > r.size() && p.compare(0, r.size(), r) == 0 &&
           p[r.size()] == '/';
}

// The kernel publishes a loop device's file in sysfs by major and minor number; without an entry
// the result is empty and the device is refused.
std::string backing_file(const struct stat& st) {
    std::ifstream in("/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                     std::to_string(minor(st.st_rdev)) + "/loop/backing_file");
    std::string path;
    std::getline(in, path);
    return path;
}

}  // namespace

// The image must not be empty, since front() needs a character; read_machine_config rejects a disk
// without one.
std::string disk_path(const std::string& root, const disk_config& d) {
    return d.image.front() == '/' ? d.image : root + "/" + d.image;
}

bool check_disk_line(const std::string& root, const disk_config& d, std::string& error) {
    const std::string path = disk_path(root, d);
    auto refuse = [&](const std::string& why) {
        error = "machine.ini line " + std::to_string(d.line) + ": image=" + d.image + ": " + why;
        return false;
    };
    struct stat st;
    // lstat describes the link itself, where stat would follow it and hide it from the next test.
    if (::lstat(path.c_str(), &st) != 0)
        return refuse(std::string("cannot be used: ") + std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link");
    if (S_ISREG(st.st_mode)) {
        if (!under(path, root)) return refuse("lies outside the machine's root");
        return true;
    }
    if (!S_ISBLK(st.st_mode)) return refuse("is neither an image file nor a loop device");
    if (major(st.st_rdev) != loop_major) return refuse("is a block device that is not a loop device");
    if (!d.allow_loop) return refuse("is a loop device, and allow_loop=1 is not given");
    std::string backing = backing_file(st);
    if (backing.empty() || !under(backing, root))
        return refuse("is a loop device whose file lies outside the root");
    return true;
}

disk_file::~disk_file() {
    if (fd_ >= 0) ::close(fd_);
}

bool disk_file::open(const std::string& root, const disk_config& d, std::string& error) {
    if (!check_disk_line(root, d, error)) return false;
    const std::string path = disk_path(root, d);
    // Kept to compare with the opened descriptor, as the path could name another file by then.
    struct stat before;
    if (::lstat(path.c_str(), &before) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    fd_ = fenced_open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // What was opened must be what was checked.
    if (::fstat(fd_, &st) != 0 || st.st_dev != before.st_dev || st.st_ino != before.st_ino ||
        (st.st_mode & S_IFMT) != (before.st_mode & S_IFMT)) {
        error = path + ": changed while it was opened";
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        bytes_ = static_cast<ULONGLONG>(st.st_size);
    } else {
        // st_size does not give a block device's capacity, so the kernel is asked for it.
        std::uint64_t size = 0;
        if (::ioctl(fd_, BLKGETSIZE64, &size) != 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        bytes_ = size;
    }
    return true;
}

// Loops because pread may return less than asked, and moves the pointer, offset and remaining
// length together.
bool disk_file::read(ULONGLONG offset, void* buffer, std::size_t length) const {
    auto* p = static_cast<unsigned char*>(buffer);
    while (length) {
        ssize_t n = ::pread(fd_, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Past the end of a sparse image nothing is stored: zeros.
            if (n == 0) {
                // Only the missing part is cleared: 1024 bytes read from 512 before the end give
                // 512 stored bytes and 512 zeros.
                std::memset(p, 0, length);
                return true;
            }
            return false;
        }
        p += n;
        offset += static_cast<ULONGLONG>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Continues after short writes; on failure the earlier part may already be on the disk.
bool disk_file::write(ULONGLONG offset, const void* buffer, std::size_t length) const {
    const auto* p = static_cast<const unsigned char*>(buffer);
    while (length) {
        ssize_t n = ::pwrite(fd_, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<ULONGLONG>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool disk_file::flush() const { return ::fsync(fd_) == 0; }

}  // namespace kortvel
