#pragma once
#include "diskmodel/disks/disk.h"

namespace testsupport {

// A disk without storage, for tests of fields, lists and arithmetic: reads
// and writes move no data and answer `io_result` (done = count when true);
// a flush counts itself and clears the modified flag, as a device does; a
// sync counts itself and succeeds.
struct null_disk : plain_disk {
    bool io_result = false;
    uint32_t flushes = 0;
    uint32_t syncs = 0;

    bool io(uint32_t op, uint32_t, void*, uint32_t count, uint32_t& done) override {
        done = 0;
        if (op == disk_flush) {
            ++flushes;
            modified = false;
            return true;
        }
        if (op == disk_sync) {
            ++syncs;
            return true;
        }
        if (op != disk_read && op != disk_write) return false;
        done = io_result ? count : 0;
        return io_result;
    }
};

}  // namespace testsupport
