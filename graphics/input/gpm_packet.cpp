/*
 * Gathers stream bytes into packets, then turns a packet into pointer movement and event bits; the
 * caller passes the previous packet's first byte, since buttons are judged by change.
 */
#include "graphics/input/gpm_packet.h"

#include "graphics/events/gr_event.h"

namespace {

bool starts_packet(uint8_t byte) { return (byte & 0xF8) == 0x80; }

// 5 stays 5, 6 becomes 12.
int32_t accelerate(int32_t d) { return (d < -5 || d > 5) ? d * 2 : d; }

}  // namespace

bool gr_gpm_assembler::feed(uint8_t byte, gr_gpm_packet& out) {
    // Only a packet's first byte is tested: movement bytes may hold 0x80 to 0x87 too.
    if (count_ == 0 && !starts_packet(byte)) return false;
    held_[count_++] = byte;
    if (count_ < gr_gpm_packet_size) return false;
    for (size_t i = 0; i < gr_gpm_packet_size; ++i) out.bytes[i] = held_[i];
    count_ = 0;
    return true;
}

gr_gpm_motion gr_gpm_decode(const gr_gpm_packet& p, uint8_t previous) {
    auto s = [&](size_t i) { return int32_t(int8_t(p.bytes[i])); };
    gr_gpm_motion m{};
    m.dx = accelerate(s(1) + s(3));
    m.dy = accelerate(-(s(2) + s(4)));
    if (m.dx != 0 || m.dy != 0) m.bits |= gr_event_motion;
    struct button {
        uint8_t mask;
        int32_t press, release;
    };
    static constexpr button buttons[] = {
        {0x04, gr_event_left_press, gr_event_left_release},
        {0x02, gr_event_middle_press, gr_event_middle_release},
        {0x01, gr_event_right_press, gr_event_right_release},
    };
    uint8_t now = p.bytes[0];
    // From 7 to 3, bit 0x04 has changed and is now clear: a left press.
    for (const button& b : buttons)
        if ((now ^ previous) & b.mask) m.bits |= (now & b.mask) ? b.release : b.press;
    return m;
}
