#pragma once
#include "platform/mount/mount_operations.h"

#include <string>
#include <vector>

// Real mounts for tests on a machine without the rescue system's file-system
// drivers: "vfat", "udf" and "iso9660" mount the device as "ext2" with the
// same flags (the asked options are only noted), "ntfs" mounts read-only
// through ntfs-3g; remounts and unmounts are the real calls. It acts only
// inside a private mount namespace whose "/mnt" is a tmpfs, and only on
// targets below "/mnt/": anywhere else every call fails with EPERM.
class mount_substitute : public mount_operations {
public:
    struct asked {
        std::string type;
        std::string options;
    };

    int mount(const char* source, const char* target, const char* type, unsigned long flags,
              const void* data) override;
    int umount(const char* target) override;
    int umount2(const char* target, int flags) override;

    // Why the substitute refuses to act here, or empty when it acts.
    static std::string refusal();

    std::vector<asked> mounts;  // type and options of each mount asked for
};
