#pragma once
#include <cstdint>

// One unallocated area of a disk to search.
struct scan_area {
    uint32_t disk = 0;    // the model's global disk number
    uint32_t start = 0;   // first sector
    uint32_t length = 0;  // number of sectors
};

// One find: where a file system begins and how the model would create it.
struct found_partition {
    enum : uint32_t { found = 0, restored = 1, conflicting = 2 };

    uint32_t disk = 0;
    uint32_t start = 0;
    uint32_t size = 0;  // what the model gave the trial partition for that file system
    uint32_t fs_size = 0;  // the file system's own size, which the size rounds up to a cylinder end
    bool primary = false;
    bool can_primary = true;
    bool can_logical = true;
    uint32_t state = found;
};
