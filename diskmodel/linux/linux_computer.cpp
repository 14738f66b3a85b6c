#include "diskmodel/disks/local_computer.h"

#include <cstdio>
#include <cstdlib>

#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/tables/partition_trees.h"

local_computer* local_computer::get_or_create(uint32_t options) {
    (void)options;
    if (local_computer* existing = instance()) return existing;
    if (!device_discovery_setting()) {
        // Enumerating without a setting would reach the machine's own disks
        // from a build that must never touch them.
        std::fprintf(stderr,
                     "local computer: no device discovery setting (set_device_discovery); "
                     "refusing to enumerate the machine's devices\n");
        std::abort();
    }
    local_computer* computer = new local_computer;
    become_instance(computer);
    enumerate_local_disks(*device_discovery_setting());
    load_computer_disks(*computer);
    return computer;
}
