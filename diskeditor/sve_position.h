#pragma once
// A place in the edited area (disk, sector, byte offset, pane and hex
// digit) together with the place it had before its last move, and a run of
// bytes expressed with it.
#include <cstdint>

class stddisk;

struct sve_position {
    stddisk* disk = nullptr;
    uint32_t sector = 0;
    uint32_t prevSector = 0;
    uint32_t offset = 0;
    uint32_t prevOffset = 0;
    bool textPane = false;
    bool prevTextPane = false;
    bool lowNibble = false;
    bool prevLowNibble = false;

    explicit sve_position(stddisk* d = nullptr) : disk(d) {}
    sve_position(stddisk* d, uint32_t s, uint32_t o, bool text = false, bool low = false)
        : disk(d),
          sector(s),
          prevSector(s),
          offset(o),
          prevOffset(o),
          textPane(text),
          prevTextPane(text),
          lowNibble(low),
          prevLowNibble(low) {}

    // The previous place becomes the current one.
    void remember() {
        prevSector = sector;
        prevOffset = offset;
        prevTextPane = textPane;
        prevLowNibble = lowNibble;
    }
    // Remembers, then takes the other's current place; the disk stays.
    void moveTo(const sve_position& other) {
        remember();
        sector = other.sector;
        offset = other.offset;
        textPane = other.textPane;
        lowNibble = other.lowNibble;
    }
    // Remembers, then changes pane.
    void togglePane() {
        remember();
        textPane = !textPane;
    }
    // Exchanges the current and the previous place.
    void swap();

    // Steps by n bytes (n below the sector size), never out of the sectors
    // first..last. Each remembers first; false (and nothing but the
    // previous place changed) when the step would leave them or n is 0.
    bool forward(uint32_t n, uint32_t last);
    bool back(uint32_t n, uint32_t first);
    bool nextByte(uint32_t last) { return forward(1, last); }
    bool prevByte(uint32_t first) { return back(1, first); }
    // In the hex pane a step goes digit by digit.
    bool nextNibble(uint32_t last);
    bool prevNibble(uint32_t first);

    // Bytes from the previous place to the current one, both included.
    uint64_t runLength() const;
    // The sector that holds the last of n bytes starting at the current
    // place. 64-bit: callers refuse results past their area.
    uint64_t lastSectorOf(uint64_t n) const;

    uint32_t sectorSize() const;
};

// A run of bytes: the previous place is its first byte and the current
// place its last, both included, the first never after the last.
struct sve_range : sve_position {
    explicit sve_range(stddisk* d = nullptr) : sve_position(d) {}
    sve_range(stddisk* d, uint32_t first_sector, uint32_t first_offset, uint32_t last_sector,
              uint32_t last_offset)
        : sve_position(d, last_sector, last_offset) {
        prevSector = first_sector;
        prevOffset = first_offset;
    }
    // The first byte as a place of its own.
    sve_position first() const { return sve_position(disk, prevSector, prevOffset); }
};
