#include "diskmodel/linux/device_fence.h"

#include <cerrno>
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

bool device_fence_allows(const struct stat& st, bool fence_on) {
    if (!fence_on)
        return true;
    if (S_ISREG(st.st_mode))
        return true;
    return S_ISBLK(st.st_mode) && major(st.st_rdev) == loop_major;
}

bool device_fence_allows_path(const char* path, bool fence_on) {
    if (!fence_on)
        return true;
    struct stat st{};
    // A path that does not exist yet can only become a regular file.
    if (stat(path, &st) != 0)
        return errno == ENOENT;
    return device_fence_allows(st, fence_on);
}

int fenced_open(const char* path, int flags, mode_t mode) {
    bool on = device_fence_on();
    if (!device_fence_allows_path(path, on)) {
        errno = EPERM;
        return -1;
    }
    int fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0 || !on)
        return fd;
    // The path may have been swapped between the look and the open.
    struct stat st{};
    if (fstat(fd, &st) != 0 || !device_fence_allows(st, on)) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}
