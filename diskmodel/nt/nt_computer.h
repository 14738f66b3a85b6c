#pragma once
// The machine as BOOTSTEP sees it: the disks the snapshot driver reports,
// each a disk_w, and the driver's volumes attached to their partitions.

#include "diskmodel/disks/local_computer.h"
#include "diskmodel/nt.h"

// open_status values.
enum nt_computer_status : uint32_t {
    nt_disks_enumerated = 0,
    nt_driver_state_1 = 1,  // the driver word has bit 1 and the options lack bit 0
    nt_no_driver = 2,       // the driver could not be opened or queried
    nt_driver_state_3 = 3,  // the driver word has bit 0 and the options lack bit 1
};

class nt_computer : public local_computer {
public:
    // Starts the snapshot client and enumerates its disks.
    explicit nt_computer(uint32_t options);
    // Releases every partition's volume handler, then closes the client.
    ~nt_computer() override;

    vol_handler* create_vol_handler() override;
    // Paths are not resolved to partitions here.
    uint32_t holder_id_for_path(const wchar_t*) override { return 0; }
    bool is_writable() const override { return true; }
    // Attaches the driver's volumes to the partitions that start where they
    // do; every other partition gets a handler without a volume.
    void scan_os_volumes() override;
    // NTFS always; FAT32 only on the systems of major version 5.
    void mountable_kinds(uint8_t& fat32, uint8_t& ntfs) const override;
};
