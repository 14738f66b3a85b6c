#pragma once
// A computer of the model for tests: its writability is settable, its new
// volume handlers come from a factory (none by default) and its scans of
// the system's volumes are counted. Its state (open_status) and its disks
// are set by the test.
#include <functional>

#include "diskmodel/disks/computer.h"
#include "diskmodel/letters/vol_handler.h"

namespace testsupport {

struct test_computer : da_computer {
    bool writable = true;
    std::function<vol_handler*()> make_handler;
    int scans = 0;

    vol_handler* create_vol_handler() override { return make_handler ? make_handler() : nullptr; }
    bool is_writable() const override { return writable; }
    void scan_os_volumes() override { ++scans; }
};

}  // namespace testsupport
