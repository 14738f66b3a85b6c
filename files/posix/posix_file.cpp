/*
 * Wraps the POSIX calls on one descriptor and turns their failures into error codes. Reads,
 * writes, flushes and truncation do nothing once an error is recorded, whereas seek does not look
 * at it first.
 */
#include "files/posix/posix_file.h"

#include <sys/stat.h>
#include <unistd.h>

posix_file::~posix_file() { ::close(fd_); }

void posix_file::read(void* buffer, std::uint32_t size, std::uint32_t& done) {
    done = 0;
    if (error) return;
    // May deliver fewer bytes than asked, and 0 at the end without an error, so callers go by
    // done.
    ssize_t n = ::read(fd_, buffer, size);
    if (n < 0) {
        error = fe_read;
        return;
    }
    done = static_cast<std::uint32_t>(n);
}

void posix_file::write(const void* buffer, std::uint32_t size, std::uint32_t& done) {
    done = 0;
    if (error) return;
    ssize_t n = ::write(fd_, buffer, size);
    if (n < 0) {
        error = fe_write;
        return;
    }
    done = static_cast<std::uint32_t>(n);
}

void posix_file::flush() {
    if (error) return;
    if (::fsync(fd_) != 0) error = fe_write;
}

std::uint64_t posix_file::seek(std::int64_t offset, int whence) {
    static const int whences[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // A whence outside 0 to 2 takes the same failure path as a refused lseek, such as one on a
    // pipe.
    off_t at = whence >= 0 && whence <= 2 ? ::lseek(fd_, offset, whences[whence]) : -1;
    if (at < 0) {
        error = fe_seek;
        return 0;
    }
    return static_cast<std::uint64_t>(at);
}

void posix_file::truncate(std::uint64_t new_size) {
    if (error) return;
    // A larger value would turn negative when cast to off_t.
    if (new_size > static_cast<std::uint64_t>(INT64_MAX) ||
        ::ftruncate(fd_, static_cast<off_t>(new_size)) != 0)
        error = fe_write;
}

bool posix_file::is_regular() const {
    struct stat status {};
    return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}
