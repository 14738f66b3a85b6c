/*
 * Performs real mounts behind two checks that run anew on every call: the target's path, then the
 * state of the process's mount namespace. A mount that passes is noted and then goes to ntfs-3g or
 * to the kernel, depending on its type.
 */
#include "platform/mount/mount_substitute.h"

#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string link_text(const char* path) {
    char buffer[256];
    // readlink writes no terminator, so the text's length comes from n.
    ssize_t n = readlink(path, buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

// The last test wants a character after the slash: "/mnt/c" passes, "/mnt/" itself does not.
bool below_mnt(const char* target) { return target && std::strncmp(target, "/mnt/", 5) == 0 && target[5]; }

int refuse() {
    errno = EPERM;
    return -1;
}

// Runs ntfs-3g in the background mode it chooses itself; the mount is there
// when it exits 0.
int mount_ntfs_read_only(const char* source, const char* target) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execlp("ntfs-3g", "ntfs-3g", "-o", "ro", source, target, static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit keeps the child from running the parent's exit
        // handlers or flushing its copied buffers; the parent turns 127 into EIO.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    errno = EIO;
    return -1;
}

}  // namespace

std::string mount_substitute::refusal() {
    std::string own = link_text("/proc/self/ns/mnt");
    // Processes sharing a mount namespace read the same link text, so a match with process 1 means
    // the system's own mounts.
    if (own.empty() || own == link_text("/proc/1/ns/mnt")) return "not in a mount namespace of its own";
    struct statfs fs {};
    if (statfs("/mnt", &fs) != 0 || fs.f_type != TMPFS_MAGIC) return "/mnt is not a tmpfs";
    return "";
}

int mount_substitute::mount(const char* source, const char* target, const char* type, unsigned long flags,
                            const void* data) {
    if (!below_mnt(target) || !refusal().empty()) return refuse();
    // Remounts leave before the noting below, so they never appear in mounts.
    if (flags & MS_REMOUNT) return ::mount(nullptr, target, nullptr, flags, nullptr);
    std::string t = type ? type : "";
    mounts.push_back({t, data ? static_cast<const char*>(data) : ""});
    if (t == "ntfs") {
        // Already noted at this point, so a refused writable ntfs mount still appears in mounts.
        if (!(flags & MS_RDONLY)) return refuse();
        return mount_ntfs_read_only(source, target);
    }
    if (t == "vfat" || t == "udf" || t == "iso9660") t = "ext2";
    return ::mount(source, target, t.c_str(), flags, nullptr);
}

int mount_substitute::umount(const char* target) {
    if (!below_mnt(target) || !refusal().empty()) return refuse();
    return ::umount(target);
}

int mount_substitute::umount2(const char* target, int flags) {
    if (!below_mnt(target) || !refusal().empty()) return refuse();
    return ::umount2(target, flags);
}
