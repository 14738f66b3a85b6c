#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

class stddisk;

// Where the local computer looks for the machine's disks. Every path the
// discovery reads comes from here, so that a test can point it at a tree it
// made instead of the machine's own devices.
struct device_discovery {
    // Tried in order; the first root whose "discs" directory gives a disk
    // wins.
    std::vector<std::string> devfs_roots;
    // The kernel's process file system: "ide/hdX/media" and "cmdline".
    std::string proc_root;
    // Physical memory, where the BIOS disk table lies at 0x700.
    std::string bios_memory;
    // When not empty, these disks are opened instead of enumerating the roots.
    std::vector<std::string> disks;
    // Opens one entry of `disks` and appends it to the local computer; null
    // for an entry that cannot be opened. Unset: the entry is a block device.
    std::function<stddisk*(const std::string& entry)> open_disk;
};

// The machine's own places: "/dev", then "/devfs"; "/proc"; "/dev/mem".
device_discovery machine_device_discovery();

// The setting in force. Test builds (the device fence on) start without
// one, so that nothing enumerates the machine's devices by default;
// production builds start with the machine's own places.
const std::optional<device_discovery>& device_discovery_setting();
void set_device_discovery(std::optional<device_discovery> setting);
