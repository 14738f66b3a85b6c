#pragma once
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/local_computer.h"

// A disk of the local computer: it belongs to the local computer from its
// construction on (the device class appends it to the disk list once it is
// opened and measured).
class local_disk : public plain_disk {
public:
    local_disk() { computer = local_computer::instance(); }
};
