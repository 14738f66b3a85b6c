/*
 * Models the VGA graphics controller on four byte arrays, one for each plane. outw sets the
 * registers, read loads the latches from all four planes, and write combines the processor byte,
 * registers and latches into new plane bytes. The latches link the calls: a write that keeps some
 * old bits takes them from the last read, not from memory, so the byte has to be read first.
 */
#include "platform/fbdev/vga_emulator.h"

#include "platform/fbdev/vga_registers.h"

#include <cstdio>
#include <cstdlib>

// The planes stay the caller's memory and must outlive the emulator. plane_size counts the bytes
// of one plane, not of all four.
vga_emulator::vga_emulator(fb_vga_state& state, uint8_t* const planes[4], size_t plane_size)
    : state_(state), planes_{planes[0], planes[1], planes[2], planes[3]}, size_(plane_size) {}

void vga_emulator::outw(uint16_t value, uint16_t port) {
    if (port != vga_gc_index_port) return;
    // Low byte index, high byte content: 0x8008 puts 0x80 into register 8.
    uint8_t index = uint8_t(value);
    state_.index = index;
    // Indices past the last register select nothing on the controller.
    if (index < vga_gc_register_count) state_.registers[index] = uint8_t(value >> 8);
}

// Comparing with what is left after offset cannot wrap, as offset + count could. A count of 0
// right at the end passes.
void vga_emulator::check(size_t offset, size_t count) const {
    // On the device such an access would land in other memory; here it is
    // a fault of the code under test.
    if (offset > size_ || count > size_ - offset) {
        std::fprintf(stderr, "vga emulator: access of %zu bytes at %zu outside %zu bytes of video memory\n",
                     count, offset, size_);
        std::abort();
    }
}

uint8_t vga_emulator::read(size_t offset) {
    check(offset, 1);
    // Both read modes load the latches, so a read counts even when its answer is thrown away.
    for (unsigned p = 0; p < 4; ++p) state_.latches[p] = planes_[p][offset];
    uint8_t mode = state_.registers[vga_mode];
    if ((mode & 0x08) == 0) return state_.latches[state_.registers[vga_read_map_select] & 3];
    // Read mode 1: a bit is 1 where every plane that counts matches the
    // compare colour.
    uint8_t compare = state_.registers[vga_color_compare];
    uint8_t care = state_.registers[vga_color_dont_care];
    uint8_t result = 0xFF;
    for (unsigned p = 0; p < 4; ++p) {
        // A plane left out sets no condition; with none taking part the answer is 0xFF. With all
        // four and compare colour 12, plane bytes 0x7F, 0x2A, 0x95, 0x80 match in bit 7.
        if (!(care & (1u << p))) continue;
        uint8_t want = (compare & (1u << p)) ? 0xFF : 0x00;
        result &= uint8_t(~(state_.latches[p] ^ want));
    }
    return result;
}

uint8_t vga_emulator::alu(uint8_t data, uint8_t latch) const {
    // Bits 3 and 4 of the register choose the function; the low three bits are the rotate count
    // used in write.
    switch ((state_.registers[vga_data_rotate] >> 3) & 3) {
    case vga_and: return data & latch;
    case vga_or: return data | latch;
    case vga_xor: return data ^ latch;
    default: return data;
    }
}

void vga_emulator::write(size_t offset, uint8_t value) {
    check(offset, 1);
    const uint8_t* r = state_.registers;
    unsigned mode = r[vga_mode] & 3;
    if (mode == 1) {
        // Mode 1 copies a byte of all planes at once and ignores value, bit mask and function.
        for (unsigned p = 0; p < 4; ++p) planes_[p][offset] = state_.latches[p];
        return;
    }
    unsigned rotate = r[vga_data_rotate] & 7;
    // Rotates right: 0x81 by 1 gives 0xC0. The & 7 turns the left shift for a count of 0 into 0
    // instead of 8.
    uint8_t rotated = uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
    uint8_t mask = r[vga_bit_mask];
    // In mode 3 the processor byte only narrows the mask; the colour comes from set/reset, whether
    // enabled or not.
    if (mode == 3) mask &= rotated;
    for (unsigned p = 0; p < 4; ++p) {
        uint8_t bit = uint8_t(1u << p);
        uint8_t data;
        if (mode == 2)
            data = (value & bit) ? 0xFF : 0x00;
        else if (mode == 3 || (r[vga_enable_set_reset] & bit))
            data = (r[vga_set_reset] & bit) ? 0xFF : 0x00;
        else
            data = rotated;
        uint8_t latch = state_.latches[p];
        // Bits outside the mask come from the latch. Latch 0xFF, mask 0x80 and data 0 under plain
        // replacement give 0x7F.
        planes_[p][offset] = uint8_t((alu(data, latch) & mask) | (latch & ~mask));
    }
}

void vga_emulator::fill(size_t offset, uint8_t value, size_t count) {
    // Checking the whole range first means that nothing is stored when part of it lies outside.
    // The latches are not reloaded between bytes, so a partial mask puts the same latched bits
    // into each one.
    check(offset, count);
    for (size_t i = 0; i < count; ++i) write(offset + i, value);
}

// x counts from the left, 0 to 7, so x 0 is bit 7. Plane p supplies bit p of the colour: 0x7F,
// 0x2A, 0x95, 0x80 give 12 at x 0. The latches stay as they are, unlike with read.
uint8_t vga_emulator::pixel(size_t offset, unsigned x) const {
    uint8_t index = 0;
    for (unsigned p = 0; p < 4; ++p) index |= uint8_t(((planes_[p][offset] >> (7 - x)) & 1) << p);
    return index;
}
