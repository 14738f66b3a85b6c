#pragma once
// The engine's drive for a volume that the system keeps mounted: reads go
// to the volume until the engine starts the snapshot, and through the
// snapshot afterwards, so that the engine sees the volume as it was at the
// start while the system goes on writing to it. Nothing is ever written.
// Failures are thrown as engine errors.

#include "platform/nt/snapshot/kobj.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/letters/vol_handler.h"
#include "resizer/generic/descriptor.h"
#include "resizer/generic/snapshot_source.h"
#include "resizer/library/messages.h"

class snapshot_drive : public simpledisk, public resizer::SnapshotSource {
public:
    // Reads the volume's size; without a snapshot handle, creates a
    // snapshot of the volume and owns it. Then locks the volume.
    snapshot_drive(snapshot::khandle volume, snapshot::khandle snapshot_handle);
    ~snapshot_drive() override;
    snapshot_drive(const snapshot_drive&) = delete;
    snapshot_drive& operator=(const snapshot_drive&) = delete;

    // Reads only (op 2).
    bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;
    // Starts, commits and unlocks: from now on the volume may change.
    std::uint32_t StartSnapshot(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                std::uint32_t unit_count, const std::uint32_t* words) override;
    std::uint32_t NextChangedSector() override;

    bool started() const { return volume_ == 0; }

private:
    snapshot::khandle volume_;  // 0 once the snapshot is started
    snapshot::khandle snapshot_;
    snapshot::khandle locked_volume_;
    bool owns_snapshot_ = false;
};

// The engine's check of a partition whose volume the system has mounted,
// through a snapshot of that volume. Works on a copy of the descriptor,
// written back unless the snapshot could not be made or the run was
// cancelled. The engine's message, or null.
const resizer::EngineMessage* snapshot_process_partition(resizer::PartitionDescriptor* descriptor,
                                                         snapshot::khandle volume);

// The model's check of a partition whose handler holds a mounted volume:
// snapshot_process_partition on that volume. Filled into the model's
// volume-check slot by the NT computer.
const resizer::EngineMessage* snapshot_check_volume(resizer::PartitionDescriptor* descriptor,
                                                    vol_handler& handler);

namespace snapshot_drive_messages {
extern const resizer::EngineMessage write_to_snapshot;
extern const resizer::EngineMessage null_buffer;
extern const resizer::EngineMessage started_twice;
extern const resizer::EngineMessage start_sector_too_big;
extern const resizer::EngineMessage larger_than_volume;
}  // namespace snapshot_drive_messages
