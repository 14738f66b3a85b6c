#pragma once
// The disk interface: what the file-system engine and the partition model
// read and write sectors through.
#include <cstdint>

#include "diskio/chs_address.h"

// Raw operation codes of transfer and io.
enum disk_op : uint32_t {
    disk_read = 2,
    disk_write = 3,
    // Not a raw operation: the code the wipe engine passes to the I/O-error
    // question for a verify mismatch.
    disk_verify_mismatch = 4,
    disk_flush = 5,
    // Writes back what is buffered for the run and drops cached copies of
    // it, so that the next read comes from the medium. A disk without a
    // cache answers true; the answer is never put to the I/O-error question.
    disk_drop_cache = 6,
    // Makes every sector written so far durable: the operating system's
    // copy reaches the medium (and a block device's own buffers are written
    // back). False when that fails: what was written may be lost. A disk
    // without volatile buffers answers true; the answer is never put to the
    // I/O-error question.
    disk_sync = 7,
    // Reads the run in one request, counted as a read, with no sector-by-
    // sector retry and no I/O-error question: false when any sector of it
    // failed (the buffer's content is then unspecified). For reads that take
    // sectors nobody needs along, whose failure the caller answers by
    // reading only what it needs.
    disk_read_quiet = 8,
    // Makes the run read as zeros; the buffer is not used. A disk that can
    // zero a range without being sent the zeros does so in io; where io
    // refuses, transfer writes zeros, with the retries and questions of a
    // write. Counted as written.
    disk_zero = 9,
    // A hint that the run is read soon: the disk may start reading it into
    // its cache now, while the caller works on what it has. Nothing moves
    // and nothing is counted; false from a disk that takes no hint, never
    // put to the I/O-error question.
    disk_prefetch = 10,
};

// The root interface of every disk: what the file-system engine needs of a
// drive. Every sector that any part of the system reads or writes passes
// through transfer.
class simpledisk {
public:
    virtual ~simpledisk() = default;

    // op 2 reads, 3 writes, anything else goes to the device unchanged
    // (5 flushes). buffer holds count * sector_size bytes. On success every
    // sector of the run was transferred or skipped by the user's answer (a
    // skipped read sector reads as zeros); false only when the user answered
    // abort, or no I/O-error hook is installed and a sector failed. done
    // receives the sectors transferred or skipped.
    virtual bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) = 0;

    // What the drive makes of the codes beyond read, write and flush;
    // another drive might take them for something else. Whether it reads a
    // run quietly (disk_read_quiet), makes a run read as zeros (disk_zero)
    // and takes a hint of what is read soon (disk_prefetch).
    virtual bool reads_quietly() const { return false; }
    virtual bool zeroes_runs() const { return false; }
    virtual bool takes_prefetch() const { return false; }

    uint32_t sector_size = 512;  // bytes per sector
    uint32_t last_sector = 0;    // sector count - 1
    // The CHS address of the last sector: sectors per track, last head, last
    // cylinder.
    chs_address geometry{63, 15, 0};
};
