#pragma once
// The objects behind the flat functions' handles: the client with its
// lists, and the disks, volumes and snapshots it hands out. Each object
// keeps the id the driver gave it and gives it back (memory function 1)
// when it is destroyed.

#include "platform/nt/snapshot/change_log.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/kbuffer.h"
#include "platform/nt/snapshot/kdevice.h"
#include "platform/nt/snapshot/kobj_list.h"
#include "platform/nt/snapshot/vsl_blocks.h"

namespace snapshot {

class vsl_object : public kobj {
public:
    vsl_object(ULONG kind, kdevice* device, ULONG driver_id)
        : kobj(kind), device_(device), driver_id_(driver_id) {}
    ~vsl_object() override;

    ULONG driver_id() const { return driver_id_; }
    void set_driver_id(ULONG id) { driver_id_ = id; }
    kdevice* device() const { return device_; }

private:
    kdevice* device_;
    ULONG driver_id_;
};

class vsl_disk : public vsl_object {
public:
    vsl_disk(kdevice* device, ULONG driver_id) : vsl_object(kind_disk, device, driver_id) {}
    ULONG sector_size = 512;
    nt_string name;
};

class vsl_volume : public vsl_object {
public:
    vsl_volume(kdevice* device, ULONG driver_id) : vsl_object(kind_volume, device, driver_id) {}
    // Byte 0: a snapshot uses the volume.
    UCHAR state[5] = {};
    // Learnt from the volume's information; reads advance by it.
    ULONG sector_size = 512;
};

class vsl_snapshot : public vsl_object {
public:
    vsl_snapshot(kdevice* device, khandle volume, ULONG flags)
        : vsl_object(kind_snapshot, device, 0), volume(volume), flags(flags) {}
    // Gives the volume free for another snapshot.
    ~vsl_snapshot() override;

    khandle volume;
    ULONG flags;
    bool started = false;
    kbuffer* bitmap = nullptr;
    kmutant mutant;
    kevent event;
    kbuffer* log_buffer = nullptr;
    change_log log;
};

// The one client of the driver: its device, what vsl_init read and the
// lists that own the objects handed out.
struct vsl_client {
    kdevice* device = nullptr;
    ULONG volume_count = 0;
    ULONG free_letters = 0;
    kobj_list snapshots;
    kobj_list disks;
    kobj_list volumes;
};

// The client, made by vsl_init; null before it and after vsl_close.
vsl_client* vsl_current_client();
vsl_client* vsl_make_client(NTSTATUS& status);
void vsl_drop_client();

// The client's device, or null when there is no client.
inline kdevice* vsl_device() {
    vsl_client* c = vsl_current_client();
    return c ? c->device : nullptr;
}

// A request on the client's device; STATUS_DEVICE_NOT_OPEN without one.
NTSTATUS vsl_request(ULONG function, void* data, ULONG length);

// A volume object for a driver id, put into the client's volume list.
NTSTATUS vsl_list_new_volume(ULONG id, khandle& out);

}  // namespace snapshot
