#pragma once
// A place in the edited area (disk, sector, byte offset, pane and hex
// digit) together with the place it had before its last move.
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
        : disk(d), sector(s), prevSector(s), offset(o), prevOffset(o), textPane(text), prevTextPane(text),
          lowNibble(low), prevLowNibble(low) {}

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
};
