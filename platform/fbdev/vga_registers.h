#pragma once
#include <cstdint>

// The VGA graphics controller as the 16-colour planar screen uses it.
// A 16-bit output to the index port sets the index (low byte) and writes
// the value (high byte) to the data port beside it in one go.

constexpr uint16_t vga_gc_index_port = 0x3CE;
constexpr uint16_t vga_gc_data_port = 0x3CF;

enum vga_gc_register : uint8_t {
    vga_set_reset = 0,
    vga_enable_set_reset = 1,
    vga_color_compare = 2,
    vga_data_rotate = 3,  // bits 0-2 rotate count, bits 3-4 function
    vga_read_map_select = 4,
    vga_mode = 5,  // bits 0-1 write mode, bit 3 read mode
    vga_misc = 6,
    vga_color_dont_care = 7,
    vga_bit_mask = 8,
    vga_gc_register_count = 9,
};

enum vga_function : uint8_t { vga_replace = 0, vga_and = 1, vga_or = 2, vga_xor = 3 };

constexpr uint16_t vga_gc_word(vga_gc_register index, uint8_t value) {
    return uint16_t(index | (value << 8));
}

// The sixteen colours a VGA shows for the standard palette, 0x00BBGGRR.
extern const uint32_t vga_standard_colors[16];
