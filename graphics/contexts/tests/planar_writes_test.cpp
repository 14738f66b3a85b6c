// The planar screen's run writers, judged from the port log and the planes
// behind the VGA emulator. The emulator keeps stale latches, so a masked
// write without its latch read shows as wrong pixels beside the run.
#include "graphics/contexts/tests/member_targets.h"

namespace {

// Keeps the order of the writes and drops the port number, so the tests compare only the 16-bit
// words.
std::vector<uint16_t> port_values(const fbdev_standin& device, size_t from = 0) {
    std::vector<uint16_t> v;
    for (size_t i = from; i < device.log().port_writes.size(); ++i)
        v.push_back(device.log().port_writes[i].value);
    return v;
}

// In the mask 0x80 is the leftmost pixel of a byte and 0x01 the rightmost, so pixels 6 and 7 give
// 0x03.
uint16_t mask_word(uint8_t mask) { return vga_gc_word(vga_bit_mask, mask); }

// The screen's pixels on one row, as colour indices.
std::vector<uint32_t> row_of(ctxtest::target& t, int32_t y) {
    // Reads through raw(), which collects the four plane bits of each pixel into one index.
    std::vector<uint32_t> v;
    for (int32_t x = 0; x < t.width; ++x) v.push_back(t.raw(x, y));
    return v;
}

// For x 5 and count 20 the run covers pixels 5 to 24: mask 0x07 for 5 to 7, one 0xFF for the two
// whole bytes, and 0x80 for pixel 24. The whole bytes share a single mask write.
TEST(PlanarWrites, WriteSpanMasksPartialBytesAndFillsWholeOnes) {
    struct row {
        int32_t x, count;
        std::vector<uint16_t> ports;
    } rows[] = {
        {6, 3, {mask_word(0x03), mask_word(0x80)}},
        {5, 20, {mask_word(0x07), mask_word(0xFF), mask_word(0x80)}},
        {9, 4, {mask_word(0x78)}},
        {0, 8, {mask_word(0xFF)}},
    };
    ctxtest::with_screen_member<GrScreenContext4>(
        64, 4, [&](const std::string&, ctxtest::target& t, auto& ctx) {
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            for (const row& r : rows) {
                SCOPED_TRACE(testing::Message() << "x " << r.x << " count " << r.count);
                // A background of colour 6 and a stale latch of another colour.
                for (int32_t x = 0; x < t.width; ++x) t.putRaw(x, 2, 6);
                // A CPU read loads the latches. This one takes them from row 3, so a partial byte
                // written without its own read would bring that row's pixels into row 2.
                gr_vga().read(gr_screen.base + 3 * gr_screen.line_length);
                // Cleared after the setup so that the log holds nothing but the port writes of
                // writeSpan.
                screen.device.clear_log();
                ctx.writeSpan(ctx.rowAddress(2), r.x, r.count, 9);
                EXPECT_EQ(port_values(screen.device), r.ports);
                std::vector<uint32_t> expect(size_t(t.width), 6);
                // Only the run takes colour 9. The 6 around it also proves that the other pixels
                // of the partial bytes survived.
                for (int32_t i = 0; i < r.count; ++i) expect[size_t(r.x + i)] = 9;
                EXPECT_EQ(row_of(t, 2), expect);
                // Colour 9 is planes 0 and 3: set there, planes 1 and 2 cleared.
                EXPECT_EQ(screen.device.vga().plane_byte(0, 2 * 8 + size_t(r.x) / 8) & (0x80 >> (r.x & 7)),
                          0x80 >> (r.x & 7));
                // Plane 1 was set by the background colour 6, so a writer that only sets bits and
                // never clears them would fail here.
                EXPECT_EQ(screen.device.vga().plane_byte(1, 2 * 8 + size_t(r.x) / 8) & (0x80 >> (r.x & 7)),
                          0);
            }
        });
}

// The run must be framed by two function changes, XOR first and replace last, with the same bit
// masks between them as a plain write of that run.
TEST(PlanarWrites, InvertSpanRunsUnderTheXorFunctionAndPutsReplaceBack) {
    ctxtest::with_screen_member<GrScreenContext4>(
        64, 4, [&](const std::string&, ctxtest::target& t, auto& ctx) {
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            // The row cycles through all 16 colours, so inversion is checked for each plane both
            // set and clear.
            for (int32_t x = 0; x < t.width; ++x) t.putRaw(x, 1, uint32_t(x) & 15);
            std::vector<uint32_t> before = row_of(t, 1);
            gr_vga().read(gr_screen.base);  // a stale latch from row 0
            screen.device.clear_log();
            ctx.invertSpan(ctx.rowAddress(1), 5, 20);
            std::vector<uint16_t> ports = port_values(screen.device);
            // The range between the first and the last word below would be invalid with fewer than
            // two writes.
            ASSERT_GE(ports.size(), 2u);
            // The low byte is the register index 3, data rotate, and the high byte 0x18 selects
            // XOR. 0x0003 clears the same register back to replace.
            EXPECT_EQ(ports.front(), 0x1803);
            EXPECT_EQ(ports.back(), 0x0003);
            EXPECT_EQ(std::vector<uint16_t>(ports.begin() + 1, ports.end() - 1),
                      (std::vector<uint16_t>{mask_word(0x07), mask_word(0xFF), mask_word(0x80)}));
            std::vector<uint32_t> after = row_of(t, 1);
            for (int32_t x = 0; x < t.width; ++x)
                EXPECT_EQ(after[size_t(x)], x >= 5 && x < 25 ? before[size_t(x)] ^ 15 : before[size_t(x)])
                    << x;
            // A register left at XOR would turn later colour writes into XORs with the old pixels.
            EXPECT_EQ(screen.device.vga().reg(vga_data_rotate), 0);
        });
}

TEST(PlanarWrites, AnInvertedPixelRestoresTheReplaceFunction) {
    ctxtest::with_screen_member<GrScreenContext4>(
        16, 2, [&](const std::string&, ctxtest::target& t, auto& ctx) {
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            t.putRaw(3, 0, 5);
            screen.device.clear_log();
            ctx.plotPixel(ctx.rowAddress(0), 3, 0xFF, 0, 6, 0, 0);
            // Pixel 3 has the mask 0x80 >> 3 = 0x10, and colour 5 becomes 5 ^ 15 = 10. The single
            // pixel path needs the same closing write as a run.
            EXPECT_EQ(port_values(screen.device), (std::vector<uint16_t>{0x1803, mask_word(0x10), 0x0003}));
            EXPECT_EQ(t.raw(3, 0), 10u);
        });
}

}  // namespace
