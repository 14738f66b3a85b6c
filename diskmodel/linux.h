#pragma once
// What only the Linux build of the model has, beside its face
// (diskmodel/diskmodel.h): where the local computer finds the machine's
// disks (and, in test builds, the setting DA_DEVICES gives), opening a disk
// given by name, and the BIOS map that numbers the disks. Linux programs
// include this header too; the boot-time executor never does.
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/device_discovery_env.h"
#include "diskmodel/linux/given_disk.h"
