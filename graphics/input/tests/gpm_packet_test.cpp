// Decoding the repeater packets, and cutting the stream into them whatever
// pieces it arrives in.
#include "graphics/events/gr_event.h"
#include "graphics/input/gpm_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

gr_gpm_packet packet(uint8_t b0, int8_t x1, int8_t y1, int8_t x2, int8_t y2) {
    return gr_gpm_packet{{b0, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)}};
}

TEST(GpmDecode, SumsBothHalvesThenDoublesBeyondFivePerAxis) {
    struct row {
        gr_gpm_packet p;
        uint8_t previous;
        int32_t dx, dy, bits;
    } rows[] = {
        {packet(0x87, 1, 0, 2, 0), 7, 3, 0, gr_event_motion},
        {packet(0x87, 3, 0, 3, 0), 7, 12, 0, gr_event_motion},
        {packet(0x87, -3, 0, -3, 0), 7, -12, 0, gr_event_motion},
        {packet(0x87, 0, 3, 0, 3), 7, 0, -12, gr_event_motion},  // upward in the packet, up on the screen
        {packet(0x87, 5, -5, 0, 0), 7, 5, 5, gr_event_motion},
        {packet(0x87, 6, 0, 0, 1), 7, 12, -1, gr_event_motion},
        {packet(0x87, 127, 0, 127, 0), 7, 508, 0, gr_event_motion},
        {packet(0x87, 0, 0, 0, 0), 7, 0, 0, 0},
        // Buttons are active low: bit 2 left, 1 middle, 0 right.
        {packet(0x83, 0, 0, 0, 0), 7, 0, 0, gr_event_left_press},
        {packet(0x87, 0, 0, 0, 0), 3, 0, 0, gr_event_left_release},
        {packet(0x82, 1, 0, 0, 0), 7, 1, 0, gr_event_motion | gr_event_left_press | gr_event_right_press},
        {packet(0x85, 0, 0, 0, 0), 7, 0, 0, gr_event_middle_press},
        {packet(0x86, 0, 0, 0, 0), 5, 0, 0, gr_event_middle_release | gr_event_right_press},
        // Only bits 0-2 are buttons.
        {packet(0x87, 0, 0, 0, 0), 0xF7, 0, 0, 0},
    };
    for (const row& r : rows) {
        gr_gpm_motion m = gr_gpm_decode(r.p, r.previous);
        EXPECT_EQ(m.dx, r.dx) << int(r.p.bytes[1]);
        EXPECT_EQ(m.dy, r.dy) << int(r.p.bytes[2]);
        EXPECT_EQ(m.bits, r.bits) << std::hex << int(r.p.bytes[0]) << " after " << int(r.previous);
    }
}

std::vector<std::vector<uint8_t>> assemble(const std::vector<std::vector<uint8_t>>& reads) {
    gr_gpm_assembler a;
    std::vector<std::vector<uint8_t>> out;
    for (const auto& read : reads)
        for (uint8_t b : read) {
            gr_gpm_packet p;
            if (a.feed(b, p)) out.emplace_back(p.bytes, p.bytes + 5);
        }
    return out;
}

TEST(GpmAssembler, ShortReadsAndStrayBytesLeaveLaterPacketsInStep) {
    using bytes = std::vector<uint8_t>;
    const bytes a{0x87, 1, 2, 3, 4}, b{0x83, 5, 6, 7, 8}, c{0x86, 0xFF, 0, 0, 1};
    // In two pieces: 3 bytes, then 2 with the next packet.
    EXPECT_EQ(assemble({{0x87, 1, 2}, {3, 4, 0x83, 5, 6, 7, 8}, c}), (std::vector<bytes>{a, b, c}));
    // One byte per read.
    std::vector<bytes> singles;
    for (const bytes& p : {a, b, c})
        for (uint8_t x : p) singles.push_back({x});
    EXPECT_EQ(assemble(singles), (std::vector<bytes>{a, b, c}));
    // Stray bytes before a packet are skipped, whatever their value short
    // of a packet start.
    EXPECT_EQ(assemble({{0x00, 0x7F, 0xFF, 0x88}, a, {0x40}, b}), (std::vector<bytes>{a, b}));
}

}  // namespace
