/*
 * Passes the engine's sector requests and questions on to a simpledisk. Failures come back as
 * false rather than being thrown, and the callers in the processor base class turn them into
 * messages. Optional abilities, such as zeroing or prefetching, are asked for before they are
 * used.
 */
#include "resizer/generic/drive.h"

#include <algorithm>
#include <vector>

#include "diskio/simpledisk.h"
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

bool DriveReadsQuietly(simpledisk& drive) { return drive.reads_quietly(); }

bool DriveZero(simpledisk& drive, std::uint32_t lba, std::uint32_t count) {
    std::uint32_t done = 0;
    if (drive.zeroes_runs()) return drive.transfer(disk_zero, lba, nullptr, count, done);
    // Any other drive is sent the zeros, in requests of up to 1 MiB.
    const std::uint32_t chunk = std::max<std::uint32_t>(1, (1u << 20) / drive.sector_size);
    std::vector<std::uint8_t> zeros(std::size_t{std::min(chunk, count)} * drive.sector_size, 0);
    for (std::uint32_t at = 0; at < count;) {
        const std::uint32_t n = std::min(chunk, count - at);
        if (!drive.transfer(kDriveWrite, lba + at, zeros.data(), n, done)) return false;
        at += n;
    }
    return true;
}

void DrivePrefetch(simpledisk& drive, std::uint32_t lba, std::uint32_t count) {
    std::uint32_t done = 0;
    // The result is dropped on purpose: a failed hint changes no data.
    if (drive.takes_prefetch()) drive.transfer(disk_prefetch, lba, nullptr, count, done);
}

std::uint32_t DriveSectorSize(const simpledisk& drive) { return drive.sector_size; }

std::uint32_t DriveLastSector(const simpledisk& drive) { return drive.last_sector; }

void DriveGeometry(const simpledisk& drive, std::uint32_t& heads, std::uint32_t& sectors_per_track) {
    // The geometry is the CHS address of the last sector: last head 255
    // means 256 heads.
    heads = std::uint32_t{drive.geometry.head} + 1;
    sectors_per_track = drive.geometry.sector;
}

// Decided by the object's runtime type, so a drive qualifies by also deriving from SnapshotSource.
SnapshotSource* DriveSnapshotSource(simpledisk& drive) { return dynamic_cast<SnapshotSource*>(&drive); }

}  // namespace resizer
