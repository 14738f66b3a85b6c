#include "resizer/generic/drive.h"

#include "diskmodel/disks/disk.h"
#include "resizer/generic/snapshot_source.h"

namespace resizer {

bool DriveTransfer(simpledisk& drive, std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                   std::uint32_t& done) {
    return drive.transfer(op, lba, buffer, count, done);
}

bool DriveReadQuietly(simpledisk& drive, std::uint32_t lba, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    return drive.transfer(disk_read_quiet, lba, buffer, count, done);
}

// The model's disks know the quiet read; any other drive would take the
// operation code for something else.
bool DriveReadsQuietly(simpledisk& drive) { return dynamic_cast<stddisk*>(&drive) != nullptr; }

std::uint32_t DriveSectorSize(const simpledisk& drive) { return drive.sector_size; }

std::uint32_t DriveLastSector(const simpledisk& drive) { return drive.last_sector; }

void DriveGeometry(const simpledisk& drive, std::uint32_t& heads, std::uint32_t& sectors_per_track) {
    // The geometry is the CHS address of the last sector: last head 255
    // means 256 heads.
    heads = std::uint32_t{drive.geometry.head} + 1;
    sectors_per_track = drive.geometry.sector;
}

SnapshotSource* DriveSnapshotSource(simpledisk& drive) { return dynamic_cast<SnapshotSource*>(&drive); }

}  // namespace resizer
