#include "diskio/device_fence.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

bool device_fence_on() {
#ifdef DEVICE_FENCE
    return true;
#else
    return false;
#endif
}

namespace {

// Partitions of loop devices get numbers of the extended major, which other
// disks' partitions share: only the kernel's device tree tells whose they
// are. A loop device's own directory holds "loop".
bool partition_of_loop_device(dev_t device) {
    char path[96];
    std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u/../loop", major(device), minor(device));
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool device_fence_allows(const struct stat& st, bool fence_on) {
    if (!fence_on) return true;
    if (S_ISREG(st.st_mode)) return true;
    if (!S_ISBLK(st.st_mode)) return false;
    return major(st.st_rdev) == loop_major ||
           (major(st.st_rdev) == extended_major && partition_of_loop_device(st.st_rdev));
}

bool device_fence_allows_path(const char* path, bool fence_on) {
    if (!fence_on) return true;
    struct stat st {};
    // A path that does not exist yet can only become a regular file.
    if (stat(path, &st) != 0) return errno == ENOENT;
    return device_fence_allows(st, fence_on);
}

int fenced_open(const char* path, int flags, mode_t mode) {
    bool on = device_fence_on();
    if (!device_fence_allows_path(path, on)) {
        errno = EPERM;
        return -1;
    }
    int fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 || !on) return fd;
    // The path may have been swapped between the look and the open.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !device_fence_allows(st, on)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}
