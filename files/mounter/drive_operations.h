#pragma once
#include <cstdint>

// What the mounter asks of a device node: opening it for media checks, the
// start sector of a partition, and the ioctls of removable drives. The real
// calls unless a test installed a scripted drive.
class drive_operations {
public:
    virtual ~drive_operations() = default;
    // A descriptor opened read-only and non-blocking behind the device
    // fence, or -1.
    virtual int open_device(const char* path);
    virtual void close_device(int fd);
    // The partition's first sector on its disk.
    virtual bool start_sector(int fd, uint64_t& start);
    // CDROM_CLEAR_OPTIONS; the ioctl's result.
    virtual int clear_cd_options(int fd, int options);
    // CDROM_MEDIA_CHANGED of the current slot; above 0 when changed.
    virtual int cd_media_changed(int fd);
    // FDPOLLDRVSTAT succeeded and reports a changed disk.
    virtual bool floppy_changed(int fd);
    // SCSI_IOCTL_DOORUNLOCK; the ioctl's result.
    virtual int unlock_door(int fd);
};

drive_operations& drive_calls();
// Installs operations (not owned); null puts the real calls back.
void set_drive_calls(drive_operations* calls);
