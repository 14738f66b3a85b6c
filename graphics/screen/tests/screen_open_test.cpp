#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "graphics/testsupport/screen_fixture.h"
#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/vga_registers.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using grtest::open_outcome;
using grtest::open_screen;
using grtest::standard_config;
using grtest::standin_screen;

// Builds a 64 x 48 mode with free channel layouts, for the combinations that the open has to
// refuse.
fbdev_config layout_config(uint32_t bpp, fb_channel r, fb_channel g, fb_channel b, fb_channel t = {}) {
    fbdev_config c;
    c.layout.xres = 64;
    c.layout.yres = 48;
    c.layout.bits_per_pixel = bpp;
    c.layout.red = r;
    c.layout.green = g;
    c.layout.blue = b;
    c.layout.transp = t;
    // Whole bytes per row, rounded up: 12 bits per pixel give (768 + 7) / 8 = 96. The memory then
    // holds all 48 rows, so a refusal cannot come from its size.
    c.layout.line_length = (64 * bpp + 7) / 8;
    c.layout.smem_len = c.layout.line_length * 48;
    return c;
}

struct format_row {
    const char* name;
    fbdev_config config;
    uint32_t depth, bytes_per_pixel, line_length;
    gr_pixel_format format;
};

TEST(ScreenOpen, ChoosesTheFormatByBitsPerPixelAndChannelSum) {
    // Rows of 800 pixels padded to 1024 bytes: the record must keep the kernel's line length, not
    // the width. The memory length grows with it, or the open would refuse the mode.
    fbdev_config eight = standard_config("8", 800, 600);
    eight.layout.line_length = 1024;
    eight.layout.smem_len = 1024 * 600;
    fbdev_config fifteen = standard_config("15", 320, 200);
    // One transparency bit beside 5 + 5 + 5. Counted in, it would make the sum 16 and select
    // rgb16; left out, the sum is 15 and selects rgb15.
    fifteen.layout.transp = {15, 1};
    // The numbers are depth, bytes per pixel and line length. On the planar row the length is 640
    // / 8 = 80, derived from the width whatever the kernel reports.
    const format_row rows[] = {
        {"4 bits, kernel line length 320", standard_config("4", 640, 480), 4, 1, 80,
         gr_pixel_format::planar4},
        {"8 bits, padded rows", eight, 8, 1, 1024, gr_pixel_format::palette8},
        {"16 bits 5/5/5 + 1", fifteen, 15, 2, 640, gr_pixel_format::rgb15},
        {"16 bits 5/6/5", standard_config("16", 320, 200), 16, 2, 640, gr_pixel_format::rgb16},
        {"24 bits", standard_config("24", 320, 200), 24, 3, 960, gr_pixel_format::rgb24},
        {"32 bits 8/8/8", standard_config("32", 320, 200), 24, 4, 1280, gr_pixel_format::rgb32},
        {"32 bits 8/8/8 + 8", standard_config("32a", 320, 200), 24, 4, 1280, gr_pixel_format::rgb32},
    };
    for (const format_row& row : rows) {
        SCOPED_TRACE(row.name);
        standin_screen screen(row.config);
        open_outcome o = open_screen();
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.width, row.config.layout.xres);
        EXPECT_EQ(o.height, row.config.layout.yres);
        EXPECT_EQ(o.depth, row.depth);
        EXPECT_EQ(gr_screen.depth, row.depth);
        EXPECT_EQ(gr_screen.bytes_per_pixel, row.bytes_per_pixel);
        EXPECT_EQ(gr_screen.line_length, row.line_length);
        EXPECT_EQ(gr_screen.mapped_length, row.config.layout.smem_len);
        EXPECT_EQ(gr_screen.format, row.format);
        EXPECT_NE(gr_screen.base, nullptr);
        EXPECT_TRUE(gr_screen_is_open());
        EXPECT_TRUE(gr_console_active());
        // Twelve bytes per pixel of width below 3 bytes per pixel, so the 800-pixel row expects
        // 9600; the 24 and 32-bit rows expect an empty buffer.
        size_t line_buffer = row.bytes_per_pixel < 3 ? size_t(row.config.layout.xres) * 12 : 0;
        EXPECT_EQ(gr_line_buffer.size(), line_buffer);
    }
}

TEST(ScreenOpen, RefusesOtherFormatsSilentlyLeavingTheOutputs) {
    // The first three have a known pixel size but a wrong channel sum: 12 instead of 15 or 16, 18
    // instead of 24, 30 instead of 24. The last three have a pixel size that the format table does
    // not list.
    struct refused {
        const char* name;
        fbdev_config config;
    } rows[] = {
        {"16 bits 4/4/4", layout_config(16, {8, 4}, {4, 4}, {0, 4})},
        {"24 bits 6/6/6", layout_config(24, {12, 6}, {6, 6}, {0, 6})},
        {"32 bits 10/10/10", layout_config(32, {20, 10}, {10, 10}, {0, 10})},
        {"1 bit", layout_config(1, {0, 1}, {0, 1}, {0, 1})},
        {"2 bits", layout_config(2, {0, 2}, {0, 2}, {0, 2})},
        {"12 bits", layout_config(12, {8, 4}, {4, 4}, {0, 4})},
    };
    for (const refused& row : rows) {
        SCOPED_TRACE(row.name);
        standin_screen screen(row.config);
        open_outcome o = open_screen();
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(o.outputs_untouched());
        EXPECT_FALSE(gr_screen_is_open());
    }
}

TEST(ScreenOpen, ReportsDeviceFailuresInThePerrorManner) {
    struct failure {
        const char* layout;
        // Pointer to the config field that makes one device call fail, so a single loop can cover
        // all the calls. The colour map row is the odd one out: its failure is ignored and the
        // open succeeds without a message.
        int fbdev_config::*call;
        int error;
        // The whole text is compared, including the space that tells the second reading message
        // from the first.
        const char* err;
        bool ok;
    } rows[] = {
        {"16", &fbdev_config::fscreeninfo_errno, EINVAL, "reading /dev/fb0: Invalid argument\n", false},
        {"16", &fbdev_config::vscreeninfo_errno, EINVAL, "reading /dev/fb0 : Invalid argument\n", false},
        {"16", &fbdev_config::map_errno, ENOMEM, "mapping /dev/fb0: Cannot allocate memory\n", false},
        {"4", &fbdev_config::ioperm_errno, EPERM, "DURAZODU: ioperm: Operation not permitted\n", false},
        {"8", &fbdev_config::put_cmap_errno, EIO, "", true},
    };
    for (const failure& row : rows) {
        SCOPED_TRACE(row.err);
        fbdev_config config = standard_config(row.layout, 64, 48);
        config.*row.call = row.error;
        standin_screen screen(config);
        open_outcome o = open_screen();
        EXPECT_EQ(o.ok, row.ok);
        EXPECT_EQ(o.err, row.err);
        // The caller's variables are written only at the end of a successful open, so untouched
        // outputs and failure must go together.
        EXPECT_EQ(o.outputs_untouched(), !row.ok);
        EXPECT_EQ(gr_screen_is_open(), row.ok);
    }
}

TEST(ScreenOpen, TriesTheThreeDevicePathsInOrder) {
    fbdev_config config = standard_config("16", 64, 48);
    // No path can be opened, so the search runs through the whole list and gives up before any
    // ioctl, without a message.
    config.openable = {};
    standin_screen screen(config);
    open_outcome o = open_screen();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.outputs_untouched());
    EXPECT_EQ(screen.device->log().paths, (std::vector<std::string>{"/dev/fb0", "/dev/fb/0", "/devfs/fb/0"}));
    EXPECT_EQ(screen.device->log().ioctls.size(), 0u);
}

TEST(ScreenOpen, KeepsTheDescriptorOfAFailedAttemptForTheNext) {
    fbdev_config config = standard_config("16", 64, 48);
    // Only the last path opens, which makes the first attempt log all three. The query after it
    // then fails with the device already open.
    config.openable = {"/devfs/fb/0"};
    config.fscreeninfo_errno = EINVAL;
    standin_screen screen(config);
    open_outcome o = open_screen();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "reading /dev/fb0: Invalid argument\n");  // the name is always /dev/fb0
    EXPECT_EQ(screen.device->log().paths, (std::vector<std::string>{"/dev/fb0", "/dev/fb/0", "/devfs/fb/0"}));

    screen.device->config().fscreeninfo_errno = 0;
    // From here the log holds the second attempt alone.
    screen.device->clear_log();
    o = open_screen();
    EXPECT_TRUE(o.ok);
    // The kept descriptor skips the path search, so the first call is already the query that
    // failed before.
    EXPECT_TRUE(screen.device->log().paths.empty());
    ASSERT_FALSE(screen.device->log().calls.empty());
    EXPECT_EQ(screen.device->log().calls.front(), "ioctl 0x4602");
}

// The memory the driver reports must hold every visible row: drawing
// addresses line length x height bytes (width / 8 x height per plane).
TEST(ScreenOpen, RefusesMemoryShorterThanTheVisibleScreen) {
    // The limit is tried at the exact byte: 16 bits need 64 x 2 x 48 = 6144 bytes, so 6143 is
    // refused and 6144 opens. The planar screen needs only 64 / 8 x 48 = 384. The padded 8-bit
    // rows need 100 x 48 = 4800, which 3072 does not reach.
    struct row {
        const char* layout;
        uint32_t line_length;  // 0: the layout's
        uint32_t smem_len;
        bool ok;
    } rows[] = {
        {"16", 0, 128 * 48 - 1, false}, {"16", 0, 128 * 48, true},
        {"8", 100, 64 * 48, false},  // enough for width x height, not for the padded rows
        {"8", 100, 100 * 48, true},     {"32", 0, 256 * 48 - 4, false},
        {"4", 0, 8 * 48 - 1, false},    {"4", 0, 8 * 48, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.layout) + " with " + std::to_string(r.smem_len) + " bytes");
        fbdev_config config = standard_config(r.layout, 64, 48);
        if (r.line_length) config.layout.line_length = r.line_length;
        config.layout.smem_len = r.smem_len;
        standin_screen screen(config);
        open_outcome o = open_screen();
        EXPECT_EQ(o.ok, r.ok);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.outputs_untouched(), !r.ok);
        if (!r.ok) {
            // Refused before the format touches ports or the colour map.
            EXPECT_TRUE(screen.device->log().ioperms.empty());
            EXPECT_FALSE(screen.device->log().cmap);
        }
    }
}

TEST(ScreenOpen, LoadsTheColourCubeOnTheEightBitScreen) {
    standin_screen screen(standard_config("8", 64, 48));
    ASSERT_TRUE(open_screen().ok);
    // The map is present only if the open loaded one, so it is asserted before its entries are
    // read.
    const auto& map = screen.device->log().cmap;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->start, 0u);
    EXPECT_EQ(map->len, 256u);
    EXPECT_EQ(map->red.size(), 256u);
    EXPECT_FALSE(map->had_transp);
    // Samples the corners and one mixed entry: 20 + 72 + 18 + 4 = 114 holds 4, 3 and 2 steps of
    // 0x3300. The cube ends at 235 with 5 x 0x3300 = 0xFF00, short of the full 0xFFFF that only
    // entry 255 has.
    struct entry {
        unsigned index;
        uint16_t r, g, b;
    } entries[] = {
        {0, 0, 0, 0},
        {20, 0, 0, 0},
        {21, 0x3300, 0, 0},
        {26, 0, 0x3300, 0},
        {56, 0, 0, 0x3300},
        {20 + 36 * 2 + 6 * 3 + 4, 0xCC00, 0x9900, 0x6600},
        {235, 0xFF00, 0xFF00, 0xFF00},
        {255, 0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(map->red[e.index], e.r);
        EXPECT_EQ(map->green[e.index], e.g);
        EXPECT_EQ(map->blue[e.index], e.b);
    }
}

TEST(ScreenOpen, PreparesTheVgaGraphicsControllerOnThePlanarScreen) {
    standin_screen screen(standard_config("4", 640, 480));
    // Leave the controller as another program might have.
    screen.device->vga().outw(vga_gc_word(vga_data_rotate, 0x18), vga_gc_index_port);
    // With these leftovers a clear would not store plain values, which is why the open sets the
    // controller up before clearing and again at its end.
    screen.device->vga().outw(vga_gc_word(vga_mode, 0x02), vga_gc_index_port);
    ASSERT_TRUE(open_screen().ok);
    const fbdev_log& log = screen.device->log();
    ASSERT_EQ(log.ioperms.size(), 1u);
    EXPECT_EQ(log.ioperms[0].from, 0x3CEu);
    // Two ports: the controller's index port and the data port after it, which a 16-bit write to
    // the index port reaches together.
    EXPECT_EQ(log.ioperms[0].count, 2u);
    EXPECT_EQ(log.ioperms[0].turn_on, 1);
    // Guards the step back of three entries below.
    ASSERT_GE(log.port_writes.size(), 3u);
    auto last = log.port_writes.end() - 3;
    // The low byte names the register and the high byte is its value: 0x0F01 puts 0x0F into
    // register 1, and the next two words put 0 into registers 3 and 5.
    EXPECT_EQ(last[0].value, 0x0F01);
    EXPECT_EQ(last[1].value, 0x0003);
    EXPECT_EQ(last[2].value, 0x0005);
    for (auto w = last; w != log.port_writes.end(); ++w) EXPECT_EQ(w->port, 0x3CE);
    EXPECT_EQ(screen.device->vga().reg(vga_enable_set_reset), 0x0F);
    EXPECT_EQ(screen.device->vga().reg(vga_data_rotate), 0);
    EXPECT_EQ(screen.device->vga().reg(vga_mode), 0);
    // The controller is prepared last: nothing of the device is asked after it.
    EXPECT_EQ(log.calls.back(), "outw");
}

// Planar video memory answers only through the VGA table: a plain store
// would skip the graphics controller, so the stand-in's mapping refuses it.
TEST(ScreenOpen, ThePlanarMappingCannotBeWrittenThroughAPlainPointer) {
    standin_screen screen(standard_config("4", 640, 480));
    ASSERT_TRUE(open_screen().ok);
    // Volatile, so that the compiler cannot drop the plain store that has to crash below.
    volatile uint8_t* base = gr_screen.base;
    // Byte 79 is the last of the first row, 640 / 8 = 80 bytes long.
    gr_vga().write(base + 79, 0x0F);  // through the table: fine
    // The store runs in a child process, so its crash leaves this one and the open screen intact.
    EXPECT_DEATH(base[79] = 0x0F, "");
}

TEST(ScreenLifecycle, ASecondOpenWhileOpenChangesNothing) {
    standin_screen screen(standard_config("16", 64, 48));
    ASSERT_TRUE(open_screen().ok);
    // Drops the calls of the first open, so an empty log proves that the second one returned
    // before reaching the device.
    screen.device->clear_log();
    open_outcome o = open_screen();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.outputs_untouched());
    EXPECT_TRUE(screen.device->log().calls.empty());
    EXPECT_TRUE(gr_screen_is_open());
}

TEST(ScreenLifecycle, CloseWithoutOpenAsksNothingOfTheDevice) {
    standin_screen screen(standard_config("16", 64, 48));
    gr_close_screen();
    EXPECT_TRUE(screen.device->log().calls.empty());
}

TEST(ScreenLifecycle, CloseTwiceUnmapsAndClosesOnce) {
    standin_screen screen(standard_config("16", 64, 48));
    ASSERT_TRUE(open_screen().ok);
    screen.device->clear_log();
    gr_close_screen();
    gr_close_screen();
    // An exact list: the mapping goes before the descriptor, and the second close adds nothing
    // because the open flag is already clear.
    EXPECT_EQ(screen.device->log().calls, (std::vector<std::string>{"munmap", "close"}));
    EXPECT_FALSE(gr_screen_is_open());
    EXPECT_EQ(gr_screen.base, nullptr);
}

// The modes run in one process and alternate between needing a row buffer and not, so a size,
// format or buffer left over from the previous mode would show.
TEST(ScreenLifecycle, AnOpenAfterACloseOpensAfreshInTheNewMode) {
    struct mode {
        const char* layout;
        uint32_t width, height, depth;
        size_t line_buffer;
    } modes[] = {
        {"8", 800, 600, 8, 800 * 12},
        {"24", 320, 200, 24, 0},
        {"16", 100, 50, 16, 100 * 12},
        {"4", 640, 480, 4, 640 * 12},
    };
    // Clears what earlier tests left, once only: inside the loop gr_close_screen alone has to make
    // the next open possible.
    gr_screen_reset_for_tests();
    for (const mode& m : modes) {
        SCOPED_TRACE(m.layout);
        fbdev_standin device(standard_config(m.layout, m.width, m.height));
        device.install();
        open_outcome o = open_screen();
        ASSERT_TRUE(o.ok);
        // A path is tried again in each round, which shows that the close gave the descriptor up;
        // a kept one would leave this list empty.
        EXPECT_EQ(device.log().paths, std::vector<std::string>{"/dev/fb0"});
        EXPECT_EQ(o.width, m.width);
        EXPECT_EQ(o.height, m.height);
        EXPECT_EQ(o.depth, m.depth);
        EXPECT_EQ(gr_line_buffer.size(), m.line_buffer);
        // The close has to come while this round's device still exists, since it unmaps and closes
        // through it.
        gr_close_screen();
        EXPECT_EQ(device.log().count("close"), 1u);
    }
}

TEST(ScreenBell, WritesOneBelByteToTheErrorStream) {
    testing::internal::CaptureStderr();
    gr_beep();
    // The exact comparison also rules out a newline or a second byte.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
}

TEST(ScreenHalt, AsksTheDeviceTableOnceAndReturnsItsStatus) {
    fbdev_config config = standard_config("16", 64, 48);
    // The value is 1792, with its low byte zero: gr_halt must return it unchanged, not reduced to
    // 7.
    config.halt_status = 7 << 8;
    standin_screen screen(config);
    EXPECT_EQ(gr_halt(), 7 << 8);
    EXPECT_EQ(screen.device->log().halts, 1);
    // Nothing else is logged, as halting needs no open screen.
    EXPECT_EQ(screen.device->log().calls, std::vector<std::string>{"halt"});
}

}  // namespace
