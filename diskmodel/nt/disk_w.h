#pragma once
// A disk of the machine as BOOTSTEP sees it: every sector, the flush and the
// partition layout go through the snapshot driver.

#include "diskmodel/nt/vol_handler_w.h"
#include "platform/nt/snapshot/kobj.h"
#include "platform/nt/snapshot/vsl_blocks.h"
#include "diskmodel/disks/local_disk.h"

class disk_w : public local_disk, public driver_disk {
public:
    // Measures the disk the driver opened as disk `index` (from 1). The disk
    // stays not present when its information cannot be read or is not
    // valid, it has no sectors or no sectors per track, or it is the
    // maker's own disk.
    disk_w(snapshot::khandle handle, uint32_t index);
    // Gives the driver's disk object back.
    ~disk_w() override;

    // op 2 reads, 3 writes, 5 hands the partition layout to the driver, 6
    // and 7 flush the driver's disk.
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;
    // Flushes the driver's disk.
    void prepare_mbr_copy() override;
    // The letter of a range that has no volume.
    void assign_letter(uint32_t start, uint32_t count, uint8_t letter) override;

    snapshot::khandle driver_handle() const override { return handle_; }
    uint32_t index() const { return index_; }

private:
    // With a BIOS number: the BIOS geometry and identification string when
    // the driver gives them, kept when the model's geometry test passes,
    // which also keeps the BIOS number.
    void take_bios_data(const snapshot::vsl_disk_info_block& info);
    // Writes every partition table of the disk again, as the model holds
    // them, and flushes the driver's disk. False when a table could not be
    // written or the flush failed.
    bool rewrite_tables();

    snapshot::khandle handle_;
    uint32_t index_;
};
