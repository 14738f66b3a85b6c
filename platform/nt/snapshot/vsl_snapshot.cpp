// The flat functions on snapshots: creation with the change log shared
// with the driver, the start over the watched units, and reads that take
// the old contents of overwritten sectors from the log.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/snapshot/vsl_objects.h"

#include <cstring>
#include <new>

namespace snapshot {

namespace {

constexpr ULONG change_log_size = 0x200000;
// Only a starting size; vsl_snapshot_start resizes the bitmap to fit its unit count.
constexpr ULONG bitmap_initial_size = 8;
// Request 10 is sent this many times at most while the driver asks for a retry.
constexpr int read_attempts = 5;
// The second output word of a read served from the change log.
constexpr ULONG read_from_log = 4;

NTSTATUS find_snapshot(khandle h, vsl_snapshot*& s) { return kobj_find_as(h, kind_snapshot, s); }

// Request 9 when the driver marked the log unusable.
NTSTATUS reset_log_if_asked(vsl_snapshot* s) {
    // A log without the mark counts as success, so callers can run this before they use the log
    // and return any failure as it is.
    if (!(s->log.view().flags() & log_unusable)) return STATUS_SUCCESS;
    ULONG id = s->driver_id();
    return vsl_request(request_snapshot_log_reset, &id, sizeof id);
}

}  // namespace

vsl_snapshot::~vsl_snapshot() {
    // The driver forgets the snapshot before the buffers it writes to.
    if (driver_id() && device() && device()->is_open()) {
        ULONG id = driver_id();
        device()->memory_request(memory_release_id, sizeof id, &id);
    }
    // Keeps the base destructor, which runs after this one, from giving the same id back again.
    set_driver_id(0);
    delete log_buffer;
    delete bitmap;
    // The volume is looked up by its handle because it may have been closed while the snapshot
    // lived.
    vsl_volume* v = nullptr;
    if (nt_success(kobj_find_as(volume, kind_volume, v)) && v->state[0]) v->state[0] = 0;
}

NTSTATUS vsl_snapshot_create(snapshot_create_block* block) {
    if (!block) return STATUS_INVALID_PARAMETER;
    vsl_client* c = vsl_current_client();
    if (!c) return STATUS_DEVICE_NOT_OPEN;
    vsl_volume* volume = nullptr;
    NTSTATUS status = kobj_find_as(block->volume, kind_volume, volume);
    if (!nt_success(status)) return status;
    // state[0] allows a volume one snapshot at a time; the snapshot's destructor clears it.
    if (volume->state[0]) return STATUS_INVALID_HANDLE;
    const ULONG flags = block->flags;

    auto* s = new (std::nothrow) vsl_snapshot(c->device, block->volume, flags);
    if (!s || !s->handle()) {
        delete s;
        return STATUS_NO_MEMORY;
    }
    // Each step runs only while status is still good, so the first failure falls through to the
    // one exit below, where deleting s releases whatever was made so far.
    s->bitmap = kbuffer::create(c->device, bitmap_initial_size, status);
    if (nt_success(status)) status = s->mutant.create(c->device);
    if (nt_success(status)) status = s->event.create(c->device, false);
    if (nt_success(status) && !(flags & snapshot_no_log))
        s->log_buffer = kbuffer::create(c->device, change_log_size, status);

    driver_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    info.info.size = sizeof info.info;
    info.id = volume->driver_id();
    // The log needs the volume's sector size, so the volume is asked first, and the log is set up
    // before the driver is told of its buffer.
    if (nt_success(status)) status = vsl_request(request_volume_info, &info, sizeof info);
    if (nt_success(status) && s->log_buffer)
        s->log.init(&s->mutant, &s->event, s->log_buffer->memory(), s->log_buffer->size(),
                    info.info.bytes_per_sector);

    ULONG mutant_id = 0, event_id = 0;
    if (nt_success(status)) status = s->mutant.driver_id(mutant_id);
    if (nt_success(status)) status = s->event.driver_id(event_id);
    snapshot_create_block request{};
    if (nt_success(status)) {
        // This field carries the volume's driver id in and the new snapshot's driver id out. A
        // buffer id of 0 is sent for a snapshot without a log.
        request.volume = volume->driver_id();
        request.mutant_id = mutant_id;
        request.event_id = event_id;
        request.buffer_id = s->log_buffer ? s->log_buffer->driver_id() : 0;
        request.flags = flags;
        status = vsl_request(request_snapshot_create, &request, sizeof request);
    }
    if (!nt_success(status)) {
        delete s;
        return status;
    }
    // Set only now, so a snapshot the driver refused still has id 0 and its destructor sends no
    // release.
    s->set_driver_id(request.volume);
    volume->state[0] = 1;
    c->snapshots.add(s);
    block->snapshot = s->handle();
    return status;
}

NTSTATUS vsl_snapshot_start(khandle h, const snapshot_start_parameters* parameters) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    if (!parameters) return STATUS_INVALID_PARAMETER;

    snapshot_state_block state{};
    state.snapshot_id = s->driver_id();
    status = vsl_request(request_snapshot_state, &state, sizeof state);
    if (!nt_success(status)) return status;
    if (state.flags & snapshot_state_unsupported) return STATUS_NOT_SUPPORTED;

    const ULONG units = parameters->unit_count;
    // One bit per unit, rounded up: 17 units give 17 / 8 = 2 and 1 more for the remainder, so 3
    // bytes. Adding the remainder apart cannot overflow, as units + 7 could near the top of ULONG.
    const ULONG bytes = units / 8 + (units % 8 ? 1 : 0);
    // Zero units still get one byte, so the buffer is not resized to nothing.
    status = s->bitmap->resize(bytes ? bytes : 1);
    if (!nt_success(status)) return status;
    const auto* given = static_cast<const unsigned char*>(driver_memory(parameters->bitmap));
    if (given) {
        // A short bitmap is allowed: the buffer is cleared first, so with 2 given bytes for 17
        // units the third stays 0. A longer one is cut to the bytes needed.
        ULONG have = parameters->bitmap_bytes < bytes ? ULONG(parameters->bitmap_bytes) : bytes;
        std::memset(s->bitmap->memory(), 0, s->bitmap->size());
        std::memcpy(s->bitmap->memory(), given, have);
    } else {
        // Without a bitmap the bit of every unit is set.
        std::memset(s->bitmap->memory(), 0xFF, s->bitmap->size());
    }

    snapshot_start_block start{};
    start.snapshot_id = s->driver_id();
    start.bitmap_buffer_id = s->bitmap->driver_id();
    start.parameters = *parameters;
    return vsl_request(request_snapshot_start, &start, sizeof start);
}

NTSTATUS vsl_snapshot_commit(khandle h) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    ULONG id = s->driver_id();
    status = vsl_request(request_snapshot_commit, &id, sizeof id);
    // vsl_snapshot_read and vsl_snapshot_next refuse to work until this is set.
    if (nt_success(status)) s->started = true;
    return status;
}

NTSTATUS vsl_snapshot_read(khandle h, snapshot_read_request* request) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    if (!request) return STATUS_INVALID_PARAMETER;
    // A snapshot made with snapshot_no_log gets this answer too, even after its commit.
    if (!s->started || !s->log_buffer) return STATUS_SNAPSHOT_NOT_STARTED;
    status = reset_log_if_asked(s);
    if (!nt_success(status)) return status;

    const ULONG first = static_cast<ULONG>(static_cast<ULONGLONG>(request->first_sector));
    void* destination = driver_memory(request->buffer);
    ULONG count = request->count;
    UCHAR fill = 0;
    ULONG second = read_from_log;
    // The log is asked first, since it holds the old contents of overwritten sectors;
    // STATUS_END_OF_FILE sends the read on to the driver.
    status = s->log.take(first, count, destination, fill);
    if (status == STATUS_END_OF_FILE) {
        snapshot_read_block block{};
        block.request = *request;
        block.request.count = count;
        block.snapshot_id = s->driver_id();
        for (int attempt = 0; attempt < read_attempts; ++attempt) {
            status = vsl_request(request_snapshot_read, &block, sizeof block);
            if (status != STATUS_RETRY && status != STATUS_CRC_ERROR) break;
        }
        if (nt_success(status)) {
            count = block.request.done;
            second = block.request.second;
        } else if (status == STATUS_INVALID_PARAMETER) {
            // The driver turned the request down, so the log is tried once more with the full
            // count. If that fails too, the caller gets the driver's status and not the log's.
            count = request->count;
            status = s->log.take(first, count, destination, fill);
            if (!nt_success(status)) return STATUS_INVALID_PARAMETER;
        } else {
            return status;
        }
    } else if (!nt_success(status)) {
        return status;
    }
    // Reached only with success; the failures above return first and leave these fields alone.
    request->status = 0;
    request->fill = s->log.fill_percent();
    request->done = count;
    request->second = second;
    return status;
}

NTSTATUS vsl_snapshot_next(khandle h, snapshot_next_block* block) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    if (!block) return STATUS_INVALID_PARAMETER;
    if (!s->started || !s->log_buffer) return STATUS_SNAPSHOT_NOT_STARTED;
    status = reset_log_if_asked(s);
    if (!nt_success(status)) return status;
    ULONG sector = 0;
    status = s->log.first_sector(sector);
    block->sector = 0;
    block->count = 0;
    block->flags = 0;
    // An empty log is no error: the caller sees success with count 0 and no found flag. The fields
    // are zeroed beforehand, so a failure leaves no old sector in them either.
    if (status == STATUS_END_OF_FILE) return STATUS_SUCCESS;
    if (!nt_success(status)) return status;
    block->sector = sector;
    block->count = 1;
    block->flags = snapshot_next_found;
    return status;
}

NTSTATUS vsl_snapshot_lock(khandle h) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    // The snapshot keeps the volume's handle and not a pointer, so this fails once the volume
    // object is closed.
    return vsl_volume_lock(s->volume, 2);
}

NTSTATUS vsl_snapshot_unlock(khandle h) {
    vsl_snapshot* s = nullptr;
    NTSTATUS status = find_snapshot(h, s);
    if (!nt_success(status)) return status;
    return vsl_volume_unlock(s->volume);
}

}  // namespace snapshot
