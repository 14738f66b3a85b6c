/*
 * Carries out the mounter's device requests with ioctls on an open descriptor, and with a sysfs
 * lookup where a block device has no geometry. Callers reach the operations through drive_calls(),
 * which follows one process-wide pointer; set_drive_calls turns it to another object, which must
 * live as long as it is installed.
 */
#include "files/mounter/drive_operations.h"

#include "diskio/device_fence.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fd.h>
#include <linux/hdreg.h>
#include <scsi/scsi_ioctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

int drive_operations::open_device(const char* path) { return fenced_open(path, O_RDONLY | O_NONBLOCK); }

void drive_operations::close_device(int fd) {
    if (fd >= 0) ::close(fd);
}

bool drive_operations::start_sector(int fd, uint64_t& start) {
    // The kernel's own record: its start is a long, so the record is 16
    // bytes on 64-bit machines.
    struct hd_geometry g {};
    if (ioctl(fd, HDIO_GETGEO, &g) == 0) {
        start = g.start;
        return true;
    }
    // ENOTTY means the device does not know the request; any other error is final.
    if (errno != ENOTTY) return false;
    // Devices without a geometry (loop partitions) still tell their start.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode)) return false;
    // Two ten-digit numbers make 42 characters and the end mark, so the path fits.
    char path[64];
    std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u/start", major(st.st_rdev), minor(st.st_rdev));
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    unsigned long long value = 0;
    bool ok = std::fscanf(f, "%llu", &value) == 1;
    std::fclose(f);
    // The caller's value is left alone unless a number was read.
    if (ok) start = value;
    return ok;
}

int drive_operations::clear_cd_options(int fd, int options) {
    return ioctl(fd, CDROM_CLEAR_OPTIONS, options);
}

int drive_operations::cd_media_changed(int fd) { return ioctl(fd, CDROM_MEDIA_CHANGED, CDSL_CURRENT); }

bool drive_operations::floppy_changed(int fd) {
    struct floppy_drive_struct state {};
    // A failed query counts as an unchanged disk.
    return ioctl(fd, FDPOLLDRVSTAT, &state) == 0 && (state.flags & FD_DISK_CHANGED);
}

int drive_operations::unlock_door(int fd) { return ioctl(fd, SCSI_IOCTL_DOORUNLOCK, 0); }

namespace {
drive_operations real_calls;
drive_operations* calls_in_force = &real_calls;
}  // namespace

drive_operations& drive_calls() { return *calls_in_force; }

void set_drive_calls(drive_operations* calls) { calls_in_force = calls ? calls : &real_calls; }
