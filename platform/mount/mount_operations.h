#pragma once
#include <string>

// The mount calls of the C library as one replaceable object. Each call
// answers 0, or -1 with errno set, exactly as the C library does.
class mount_operations {
public:
    virtual ~mount_operations() = default;
    virtual int mount(const char* source, const char* target, const char* type, unsigned long flags,
                      const void* data);
    virtual int umount(const char* target);
    virtual int umount2(const char* target, int flags);
};

// The operations in force: the real calls unless a test installed others.
mount_operations& mount_calls();
// Installs operations (not owned); null puts the real calls back.
void set_mount_calls(mount_operations* calls);
