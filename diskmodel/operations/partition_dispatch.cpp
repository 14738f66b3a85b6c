// da_set rows of the partition commands and of the volume and disk locks.
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/tables/partition_record.h"

namespace {

// Lock modes of the lock codes.
constexpr uint32_t lock_mode_unlock_holder = 9;
constexpr uint32_t lock_mode_shared = 1;
constexpr uint32_t lock_mode_exclusive = 8;
// The same number as the shared volume mode, but this one goes to lock_disk and unlock_disk, not
// to lock_volume.
constexpr uint32_t lock_mode_disk = 1;

void lock_holder(OperationContext& c, api_call& call) {
    holder* h = c.selection.current_holder;
    if (!h) {
        c.last_error = api_no_holder;
        return;
    }
    // Unlocking leaves the call's result as it was; only a lock request fills it in.
    if (call.value == 0) {
        h->unlock_volume(lock_mode_unlock_holder);
        return;
    }
    // A volume written since it was analysed is checked again before use.
    PartitionRecord* r = h->is_partition() ? holder_descriptor(h) : nullptr;
    // The check comes before the lock is taken. A free area has no record here and goes straight
    // to the lock.
    if (r && r->analysis) check_needed(*r->analysis, h);
    // A value of 1 locks shared; any other nonzero value, such as 2, locks exclusively.
    call.result = h->lock_volume(call.value == 1 ? lock_mode_shared : lock_mode_exclusive);
}

void lock_current_disk(OperationContext& c, api_call& call) {
    stddisk* d = c.selection.disk;
    if (!d) {
        c.last_error = api_no_disk;
        return;
    }
    if (call.value == 0)
        unlock_disk(*d, lock_mode_disk, nullptr);
    else
        call.result = lock_disk(*d, lock_mode_disk, &c.cancel_flag, false);
}

}  // namespace

bool partition_command(OperationContext& c, api_call& call) {
    uint32_t v = uint32_t(call.value);
    // Only the low eight bits survive, so 0x107 arrives as 7. The label command takes the full
    // value instead, because it carries a buffer.
    uint8_t byte = uint8_t(call.value);
    // True means that the code was recognised, not that the command succeeded: a refusal shows in
    // the context's last error.
    switch (call.code) {
    case api_active: partition_set_active(c); return true;
    case api_hidden: partition_set_hidden(c, v); return true;
    case api_index: partition_set_index(c, byte); return true;
    case api_type: partition_set_type(c, byte); return true;
    case api_lba_flag: disk_set_lba_flag(c, byte); return true;
    case api_letter: partition_set_letter(c, byte); return true;
    case api_label: partition_set_label(c, call.value); return true;
    case api_user_property: set_user_property(c, v); return true;
    case api_wipe: partition_wipe(c, v); return true;
    case api_lock: lock_holder(c, call); return true;
    case api_disk_lock: lock_current_disk(c, call); return true;
    default: return false;
    }
}
