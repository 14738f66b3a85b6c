// The client object, its start (vsl_init) and end, and the calls that are
// not about one disk, volume or snapshot.

#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/snapshot/vsl_objects.h"
#include "platform/nt/platform_version.h"
#include "platform/nt/symbolic_link.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace snapshot {

namespace {

// The one client of the process: null until vsl_make_client has finished, and null again after
// vsl_drop_client.
vsl_client* the_client = nullptr;

constexpr char library_title[] = "VistrelAPI client library";
// Bits 0 to 25, one for each letter: 0x3FFFFFF.
constexpr ULONG all_letters = (1u << 26) - 1;

// Bit 0 = A; a letter whose "\DosDevices\X:" link exists is taken.
ULONG read_free_letters() {
    ULONG mask = all_letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        nt_string name;
        name.format("\\DosDevices\\%c:", letter);
        symbolic_link link(name);
        nt_string target;
        // An existing link for C clears bit 2, which turns 0x3FFFFFF into 0x3FFFFFB.
        if (nt_success(link.query_target(target))) mask &= ~(1u << (letter - 'A'));
    }
    return mask;
}

}  // namespace

vsl_object::~vsl_object() {
    // An object without an id has nothing to give back, and a closed device takes no request. The
    // status is dropped, as a destructor cannot return it.
    if (driver_id_ && device_ && device_->is_open()) {
        ULONG id = driver_id_;
        device_->memory_request(memory_release_id, sizeof id, &id);
    }
}

vsl_client* vsl_current_client() { return the_client; }

vsl_client* vsl_make_client(NTSTATUS& status) {
    status = STATUS_SUCCESS;
    if (the_client) return the_client;
    auto* c = new (std::nothrow) vsl_client;
    if (!c) {
        status = STATUS_NO_MEMORY;
        return nullptr;
    }
    c->device = kdevice::create(vsl_driver_name, status);
    if (c->device) {
        // After the first failure the remaining lists are skipped, and status keeps that failure
        // for the caller.
        for (kobj_list* list : {&c->snapshots, &c->disks, &c->volumes})
            if (nt_success(status)) status = list->create_lock(c->device);
    }
    if (!nt_success(status)) {
        delete c->device;
        delete c;
        return nullptr;
    }
    // Published only when the device and all three locks exist, so a failed attempt leaves no
    // half-made client and a later call starts afresh.
    the_client = c;
    return c;
}

void vsl_drop_client() {
    vsl_client* c = the_client;
    if (!c) return;
    // Snapshots before the volumes they read, volumes before their disks;
    // each gives its id back while the device is still open.
    c->snapshots.delete_all();
    c->volumes.delete_all();
    c->disks.delete_all();
    // Cleared before the device and client are destroyed, so vsl_current_client cannot return a
    // freed object.
    the_client = nullptr;
    delete c->device;
    delete c;
}

NTSTATUS vsl_request(ULONG function, void* data, ULONG length) {
    kdevice* d = vsl_device();
    return d ? d->request(function, data, length) : STATUS_DEVICE_NOT_OPEN;
}

NTSTATUS vsl_init(vsl_info* info) {
    KPlatform platform;
    NTSTATUS status;
    vsl_client* c = vsl_make_client(status);
    if (!c) return status;
    // The status is not checked until the library's own fields are filled, so a caller gets title
    // and library version even if the driver does not open.
    status = c->device->open();
    driver_version_block version;
    std::memset(&version, 0, sizeof version);
    if (info) {
        info->library_version = vsl_library_version;
        std::memset(info->title, 0, sizeof info->title);
        std::memcpy(info->title, library_title, sizeof library_title);
    }
    if (!nt_success(status)) return status;

    status = c->device->request(request_version, &version, sizeof version);
    if (!nt_success(status)) return status;
    const ULONG build = version.build;
    // Build in the upper 16 bits, minor version in the second byte, major in the lowest: 5.1 build
    // 2600 gives 0x0A280105. A build of 0 leaves the current word as it is.
    if (build) set_os_version_word(build << 16 | (version.minor & 0xFF) << 8 | (version.major & 0xFF));
    if (info) {
        info->driver_version = version.version;
        std::memcpy(info->driver_text, version.text, sizeof info->driver_text);
        // The driver's text may fill all 256 bytes, so the last one is forced to zero.
        info->driver_text[sizeof info->driver_text - 1] = 0;
        info->driver_word = version.word;
        // Taken from the version word, not the driver's block, so it also holds when the driver
        // gave no build.
        info->platform = (os_version_word() & 0xFF) <= 4 ? 4 : 0;
    }

    c->free_letters = read_free_letters();

    ULONG count = 0;
    status = c->device->request(request_volume_count, &count, sizeof count);
    // A failure here keeps the previous count, though the letters are already renewed.
    if (nt_success(status)) c->volume_count = count;
    return status;
}

NTSTATUS vsl_close() {
    vsl_client* c = vsl_current_client();
    if (!c) return STATUS_DEVICE_NOT_OPEN;
    // Read first, because dropping the client destroys the device. The objects are released even
    // when the driver was closed.
    const bool was_open = c->device->is_open();
    vsl_drop_client();
    return was_open ? STATUS_SUCCESS : STATUS_DEVICE_NOT_OPEN;
}

NTSTATUS vsl_set_option(ULONG value) { return vsl_request(request_set_option, &value, sizeof value); }

NTSTATUS vsl_release(khandle object) {
    kobj* o = nullptr;
    NTSTATUS status = kobj_find(object, 0, o);
    if (!nt_success(status)) return status;
    // The search above accepts any kind, so this check keeps the client's other objects from being
    // deleted through their handles.
    if (o->kind() != kind_disk && o->kind() != kind_volume && o->kind() != kind_snapshot)
        return STATUS_INVALID_HANDLE;
    delete o;
    return STATUS_SUCCESS;
}

ULONG vsl_volume_count() {
    // Without a client the answer is 0, the same as for a machine with no volumes.
    vsl_client* c = vsl_current_client();
    return c ? c->volume_count : 0;
}

ULONG vsl_free_letters() {
    vsl_client* c = vsl_current_client();
    return c ? c->free_letters : 0;
}

}  // namespace snapshot
