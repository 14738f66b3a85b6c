#pragma once
// The GPM repeater stream: 5-byte packets of buttons and two halves of
// movement. Byte 0 is 0x80 with the buttons in bits 0-2 (right, middle,
// left), each clear while its button is down; bytes 1-4 are signed x, y, x,
// y with y upward positive.
#include <cstddef>
#include <cstdint>

constexpr size_t gr_gpm_packet_size = 5;

struct gr_gpm_packet {
    uint8_t bytes[gr_gpm_packet_size];
};

// Cuts the byte stream into packets whatever pieces it arrives in: the
// bytes of a short read are kept until the packet is complete, and a
// packet starts only at a byte of the form 10000bbb, so a stray byte costs
// one packet at most, never the step of every later one.
class gr_gpm_assembler {
public:
    // Takes one byte; true when it completes a packet, which is then in out.
    bool feed(uint8_t byte, gr_gpm_packet& out);

private:
    uint8_t held_[gr_gpm_packet_size] = {};
    size_t count_ = 0;
};

// What one packet means to the pointer.
struct gr_gpm_motion {
    int32_t dx, dy;  // screen pixels, y downward
    int32_t bits;    // event bits: 1 motion, 2/4 left, 8/16 right, 32/64 middle
};

// Decodes a packet against the buttons of the packet before (7 before the
// first one: all up). Each axis sums both halves, then doubles beyond 5.
gr_gpm_motion gr_gpm_decode(const gr_gpm_packet& packet, uint8_t previous_buttons);
