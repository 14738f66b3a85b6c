#pragma once
#include "platform/fbdev/fb_file.h"

#include <cstddef>
#include <cstdint>

// The VGA graphics controller in front of four bit planes, as far as the
// planar screen uses it: the four write modes, the data-rotate functions,
// the bit mask, the latches and both read modes. The sequencer's map mask is
// taken as all four planes enabled. State lives in an fb_vga_state record, so
// a file-backed screen keeps its controller in its header.
class vga_emulator {
public:
    // planes: four arrays of plane_size bytes.
    vga_emulator(fb_vga_state& state, uint8_t* const planes[4], size_t plane_size);

    // A 16-bit output to the index port (index low, value high); an output
    // to another port is ignored.
    void outw(uint16_t value, uint16_t port);
    // A processor read of video memory: loads the four latches, answers by
    // the read mode.
    uint8_t read(size_t offset);
    // A processor write of video memory through the write mode, the
    // function, and the bit mask.
    void write(size_t offset, uint8_t value);
    void fill(size_t offset, uint8_t value, size_t count);

    uint8_t reg(unsigned index) const { return state_.registers[index]; }
    uint8_t latch(unsigned plane) const { return state_.latches[plane]; }
    uint8_t plane_byte(unsigned plane, size_t offset) const { return planes_[plane][offset]; }
    // The colour index (0-15) of pixel x (0-7, 0 leftmost) of a byte.
    uint8_t pixel(size_t offset, unsigned x) const;
    size_t plane_size() const { return size_; }

private:
    uint8_t alu(uint8_t data, uint8_t latch) const;
    void check(size_t offset, size_t count) const;

    fb_vga_state& state_;
    uint8_t* planes_[4];
    size_t size_;
};
