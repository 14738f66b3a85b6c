/*
 * Runs short programs of port writes, reads and writes against the emulator and compares the plane
 * bytes that result. The table rows cover the write modes 0 to 2, the XOR function, the latches
 * and the choice of plane in read mode 0. Two separate tests cover fill and accesses past the end
 * of video memory. The planes are small local arrays, so the tests need no device or file.
 */
#include "platform/fbdev/vga_emulator.h"
#include "platform/fbdev/vga_registers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// One processor access or port output against the controller.
struct step {
    enum kind_t { out, read, write } kind;
    // A port value has the register index in its low byte and the new content in its high byte:
    // 0x1803 puts 0x18 into register 3.
    uint32_t a;     // port value, or offset
    uint8_t b = 0;  // byte written
};

// Planes left as {} are zero. Offset 1 serves as a second source for the latches; only offset 0 is
// compared afterwards.
struct emulator_case {
    const char* name;
    std::array<uint8_t, 4> at0;  // planes 0-3 at offset 0 before
    std::array<uint8_t, 4> at1;  // and at offset 1
    std::vector<step> steps;
    std::array<uint8_t, 4> want0;  // planes at offset 0 after
    // -1 cannot be a byte, so it marks cases whose read is not checked.
    int want_read = -1;            // the last read's answer, when checked
};

constexpr uint32_t out_word(vga_gc_register r, uint8_t v) { return vga_gc_word(r, v); }

// In the first case colour 12 is binary 1100, so bit 7 is cleared in planes 0 and 1 and set in
// planes 2 and 3: 0xFF becomes 0x7F and 0x15 becomes 0x95. In the second the latches hold offset
// 1, so plane 2 ends as 0x04 with bit 7 set, 0x84, and nothing of its old 0x15 is left. The XOR
// case flips the bits of 0x3C: 0xAA becomes 0x96. With set/reset 0x05, planes 0 and 2 fill with
// ones and the processor byte is ignored.
const emulator_case cases[] = {
    {"mode 2, one bit, latches loaded: colour 12 in bit 7, the rest kept",
     {0xFF, 0xAA, 0x15, 0x00},
     {},
     {{step::out, out_word(vga_mode, 2)},
      {step::out, out_word(vga_bit_mask, 0x80)},
      {step::read, 0},
      {step::write, 0, 12}},
     {0x7F, 0x2A, 0x95, 0x80}},
    {"mode 2, one bit, stale latches: bits 0-6 come from the other byte",
     {0xFF, 0xAA, 0x15, 0x00},
     {0x01, 0x02, 0x04, 0x08},
     {{step::out, out_word(vga_mode, 2)},
      {step::out, out_word(vga_bit_mask, 0x80)},
      {step::read, 1},
      {step::write, 0, 12}},
     {0x01, 0x02, 0x84, 0x88}},
    {"XOR with colour 15 inverts the masked bits of every plane",
     {0xFF, 0xAA, 0x15, 0x00},
     {},
     {{step::out, 0x1803},
      {step::out, out_word(vga_mode, 2)},
      {step::out, out_word(vga_bit_mask, 0x3C)},
      {step::read, 0},
      {step::write, 0, 0xFF}},
     {0xC3, 0x96, 0x29, 0x3C}},
    {"mode 1 stores the latches",
     {0xFF, 0xAA, 0x15, 0x00},
     {0x11, 0x22, 0x33, 0x44},
     {{step::out, out_word(vga_mode, 1)}, {step::read, 1}, {step::write, 0, 0x99}},
     {0x11, 0x22, 0x33, 0x44}},
    {"mode 0 with set/reset on every plane writes the set/reset colour",
     {0xFF, 0xAA, 0x15, 0x00},
     {},
     {{step::out, out_word(vga_mode, 0)},
      {step::out, out_word(vga_enable_set_reset, 0x0F)},
      {step::out, out_word(vga_set_reset, 0x05)},
      {step::write, 0, 0x3C}},
     {0xFF, 0x00, 0xFF, 0x00}},
    {"mode 0 without set/reset writes the processor byte to every plane",
     {0xFF, 0xAA, 0x15, 0x00},
     {},
     {{step::out, out_word(vga_enable_set_reset, 0)}, {step::write, 0, 0x3C}},
     {0x3C, 0x3C, 0x3C, 0x3C}},
    {"read mode 0 answers plane 0",
     {0x10, 0x20, 0x30, 0x40},
     {},
     {{step::out, out_word(vga_read_map_select, 0)}, {step::read, 0}},
     {0x10, 0x20, 0x30, 0x40},
     0x10},
    {"read mode 0 answers plane 2",
     {0x10, 0x20, 0x30, 0x40},
     {},
     {{step::out, out_word(vga_read_map_select, 2)}, {step::read, 0}},
     {0x10, 0x20, 0x30, 0x40},
     0x30},
    {"read mode 0 answers plane 3",
     {0x10, 0x20, 0x30, 0x40},
     {},
     {{step::out, out_word(vga_read_map_select, 3)}, {step::read, 0}},
     {0x10, 0x20, 0x30, 0x40},
     0x40},
    {"a byte output to the data port alone changes nothing",
     {0x10, 0x20, 0x30, 0x40},
     {},
     {{step::out, out_word(vga_read_map_select, 1)}, {step::out, 0x0203}, {step::read, 0}},
     {0x10, 0x20, 0x30, 0x40},
     0x20},
};

// GoogleTest finds this by its argument type and shows the case name instead of raw bytes.
void PrintTo(const emulator_case& c, std::ostream* os) { *os << c.name; }

class VgaEmulator : public testing::TestWithParam<emulator_case> {};

TEST_P(VgaEmulator, Case) {
    const emulator_case& c = GetParam();
    // Two bytes for each plane, offsets 0 and 1.
    std::array<std::array<uint8_t, 2>, 4> memory{};
    for (unsigned p = 0; p < 4; ++p) memory[p] = {c.at0[p], c.at1[p]};
    uint8_t* planes[4] = {memory[0].data(), memory[1].data(), memory[2].data(), memory[3].data()};
    fb_vga_state state{};
    // The state starts as zeros, and a zero bit mask would make masked writes store nothing but
    // the latches. 0xFF lets all eight bits through unless a case sets its own mask.
    state.registers[vga_bit_mask] = 0xFF;
    vga_emulator vga(state, planes, 2);
    int last_read = -1;
    for (const step& s : c.steps) {
        switch (s.kind) {
        case step::out:
            // The data-port row sends to 0x3CF: the controller takes only
            // the index port's word.
            vga.outw(uint16_t(s.a), s.a == 0x0203 ? vga_gc_data_port : vga_gc_index_port);
            break;
        case step::read: last_read = vga.read(s.a); break;
        case step::write: vga.write(s.a, s.b); break;
        }
    }
    for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(vga.plane_byte(p, 0), c.want0[p]) << "plane " << p;
    if (c.want_read >= 0) {
        EXPECT_EQ(last_read, c.want_read);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VgaEmulator, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<emulator_case>& info) {
                             // Test names may not hold spaces or punctuation, so the index is
                             // used. Inserting a case renumbers the ones after it.
                             return "case" + std::to_string(info.index);
                         });

TEST(VgaEmulatorFill, FillWritesEveryByteThroughTheWriteMode) {
    std::array<std::array<uint8_t, 8>, 4> memory{};
    uint8_t* planes[4] = {memory[0].data(), memory[1].data(), memory[2].data(), memory[3].data()};
    fb_vga_state state{};
    state.registers[vga_bit_mask] = 0xFF;
    vga_emulator vga(state, planes, 8);
    vga.outw(vga_gc_word(vga_mode, 2), vga_gc_index_port);
    // Colour 9 is binary 1001, so planes 0 and 3 get 0xFF in bytes 2 to 5 and the other planes
    // stay zero. Bytes 1 and 6 show that the fill stops at its edges.
    vga.fill(2, 9, 4);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(vga.pixel(i, 0), (i >= 2 && i < 6) ? 9 : 0) << "byte " << i;
}

TEST(VgaEmulatorFill, AccessOutsideVideoMemoryEndsTheProcess) {
    std::array<std::array<uint8_t, 4>, 4> memory{};
    uint8_t* planes[4] = {memory[0].data(), memory[1].data(), memory[2].data(), memory[3].data()};
    fb_vga_state state{};
    vga_emulator vga(state, planes, 4);
    // From offset 2 only two of the four bytes are left, so a count of 3 goes one too far. Offset
    // 4 is the first one outside.
    EXPECT_DEATH(vga.fill(2, 0, 3), "outside 4 bytes of video memory");
    EXPECT_DEATH(vga.read(4), "outside");
}

}  // namespace
