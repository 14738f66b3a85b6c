#pragma once
// What the operations on runs that span sectors share: their progress
// dialog with its cancel flag, and the one way the editor writes a sector
// (a cached sector's save goes through it too).
#include <cstdint>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class sve_editor;
class stddisk;
struct sve_position;

// The progress of an operation over `sectors` sectors: every hundredth of
// them moves the bar one step and shows what is left. Under a hundred
// sectors there is no dialog and no cancel. Closes the dialog when it goes.
class bulk_progress {
public:
    bulk_progress(const sve_editor& editor, uint32_t title_message, uint64_t sectors);
    ~bulk_progress();
    bulk_progress(const bulk_progress&) = delete;
    bulk_progress& operator=(const bulk_progress&) = delete;

    // Tested before each sector.
    bool cancelled() const { return cancel_ != 0; }
    bool shown() const { return step_ != 0; }
    // One sector is done; `left` is the count the dialog shows.
    void sectorDone(uint64_t left);
    // Shows a count without a step.
    void show(uint64_t left);
    void end();

private:
    uint64_t step_;
    uint64_t done_ = 0;
    FXuchar cancel_ = 0;
    bool open_ = false;
};

// The sectors of a run of bytes from a start place, in order, with the
// progress of an operation that handles one sector at a time: the
// progress counts the run's bytes in sectors, the count shown is the
// sectors still to do.
class sector_walk {
public:
    sector_walk(const sve_editor& editor, const sve_position& start, uint64_t length, uint32_t title_message);

    // Whether a sector is to be done: bytes remain and the user did not
    // cancel.
    bool more() const { return left_ != 0 && !progress_.cancelled(); }
    // All bytes were done.
    bool finished() const { return left_ == 0; }
    // The current sector and the part of it that the run covers.
    uint32_t sector() const { return sector_; }
    uint32_t offset() const { return offset_; }
    uint32_t part() const { return part_; }
    bool whole() const { return part_ == size_; }
    // The current sector is done.
    void advance();
    // Closes the progress dialog before a notice is shown.
    void endProgress() { progress_.end(); }

private:
    uint32_t size_;
    uint32_t sector_;
    uint32_t offset_;
    uint32_t part_ = 0;
    uint64_t left_;
    uint64_t sectors_left_;
    bulk_progress progress_;
    void measure();
};

// Writes one whole sector and, when that worked, frees the copies of the
// sector in the cache (the entry stays for the views standing on it) so
// that it is read again. A failed write leaves the cache as it was.
bool write_sector(sve_editor& editor, stddisk* disk, uint32_t sector, const uint8_t* buffer);

// Whether `count` bytes from the place stay on its disk.
bool run_fits_disk(const sve_position& start, uint64_t count);
