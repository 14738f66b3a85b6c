/*
 * Forwards mounts and unmounts to the C library and keeps the one pointer through which callers
 * reach the operations in force.
 */
#include "platform/mount/mount_operations.h"

#include <sys/mount.h>

int mount_operations::mount(const char* source, const char* target, const char* type, unsigned long flags,
                            const void* data) {
    // The leading :: picks the C library's function; without it the member would call itself
    // endlessly.
    return ::mount(source, target, type, flags, data);
}

int mount_operations::umount(const char* target) { return ::umount(target); }

int mount_operations::umount2(const char* target, int flags) { return ::umount2(target, flags); }

namespace {
mount_operations real_calls;
mount_operations* calls_in_force = &real_calls;
}  // namespace

mount_operations& mount_calls() { return *calls_in_force; }

void set_mount_calls(mount_operations* calls) { calls_in_force = calls ? calls : &real_calls; }
