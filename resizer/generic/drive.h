#pragma once
#include <cstdint>

class simpledisk;

namespace resizer {

class SnapshotSource;

// What the engine asks of its drive, and nothing more: sector transfer,
// sector size, last sector and geometry.
enum : std::uint32_t { kDriveRead = 2, kDriveWrite = 3 };  // transfer operations

bool DriveTransfer(simpledisk& drive, std::uint32_t op, std::uint32_t lba, void* buffer, std::uint32_t count,
                   std::uint32_t& done);
// Reads the run in one request and asks nobody about a failed sector:
// false when any sector failed, and the caller reads only the sectors it
// needs. Only for drives that DriveReadsQuietly.
bool DriveReadQuietly(simpledisk& drive, std::uint32_t lba, void* buffer, std::uint32_t count);
bool DriveReadsQuietly(simpledisk& drive);
// Makes the run read as zeros: the drive zeroes it itself where it can
// (without the zeros crossing to it), else zeros are written. False as a
// failed write is.
bool DriveZero(simpledisk& drive, std::uint32_t lba, std::uint32_t count);
// A hint that the run is read soon; drives that take no hint ignore it.
void DrivePrefetch(simpledisk& drive, std::uint32_t lba, std::uint32_t count);
std::uint32_t DriveSectorSize(const simpledisk& drive);
std::uint32_t DriveLastSector(const simpledisk& drive);
// Heads (last head + 1, so up to 256) and sectors per track.
void DriveGeometry(const simpledisk& drive, std::uint32_t& heads, std::uint32_t& sectors_per_track);

// The drive's snapshot-source side, or null when it is an ordinary disk.
SnapshotSource* DriveSnapshotSource(simpledisk& drive);

}  // namespace resizer
