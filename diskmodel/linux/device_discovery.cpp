/*
 * Holds the one discovery setting of the process, built on first use: none with the device fence
 * on, the machine's own paths otherwise. The setter replaces it or, given an empty optional,
 * clears it.
 */
#include "diskmodel/linux/device_discovery.h"

#include "diskio/device_fence.h"

namespace {

std::optional<device_discovery>& setting() {
    static std::optional<device_discovery> s =
        device_fence_on() ? std::nullopt : std::optional<device_discovery>(machine_device_discovery());
    return s;
}

}  // namespace

device_discovery machine_device_discovery() {
    device_discovery d;
    d.devfs_roots = {"/dev", "/devfs"};
    d.proc_root = "/proc";
    d.bios_memory = "/dev/mem";
    return d;
}

const std::optional<device_discovery>& device_discovery_setting() { return setting(); }

void set_device_discovery(std::optional<device_discovery> s) { setting() = std::move(s); }
