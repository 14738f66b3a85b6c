#pragma once
// Test builds start without a device discovery setting. So that the GUI
// programs can run headless over the disks a test made, such a build takes
// its setting from the environment variable DA_DEVICES before the model
// starts: comma-separated entries
//   devroot=DIR   a devfs-style tree, with DIR/proc and DIR/mem
//   disk=DEVICE   a block device (the device fence still refuses every
//                 one that is not a loop device)
//   geometry=H/S  the heads and sectors the devices report
// Production builds keep the machine's places and never read it.
#include <optional>
#include <string>

#include "diskmodel/linux/device_discovery.h"

struct environment_devices {
    device_discovery discovery;
    // Heads 1-256 (256 as the kernel's byte holds it: 0) and sectors 1-63,
    // when given.
    unsigned heads = 0;
    unsigned sectors = 0;
};

// The entries of the text; none when one is malformed, when devroot and
// disk are mixed, or when neither is given.
std::optional<environment_devices> parse_environment_devices(const std::string& text);

// When the build has no setting and DA_DEVICES is set: installs the
// setting (and the geometry). False only when DA_DEVICES cannot be read.
bool take_device_discovery_from_environment();
