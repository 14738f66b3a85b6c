#pragma once
#include "diskmodel/disk.h"

namespace testsupport {

// A disk without storage, for tests of fields, lists and arithmetic: io
// moves no data and answers `io_result` (done = count when true).
struct null_disk : plain_disk {
    bool io_result = false;

    bool io(uint32_t, uint32_t, void*, uint32_t count, uint32_t& done) override {
        done = io_result ? count : 0;
        return io_result;
    }
};

} // namespace testsupport
