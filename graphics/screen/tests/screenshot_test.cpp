#include "graphics/screen/headless.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "platform/fbdev/vga_registers.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <fstream>
#include <zlib.h>

namespace {

using testsupport::command_result;
using testsupport::run_command;

// Puts the tool's path in front of args, so callers pass only the arguments. The tests expect exit
// status 0 for success, 1 for a file the tool refuses and 2 for wrong usage.
command_result fbshot(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::tool_path("fbshot")};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, "", true);
}

// A screen on a file made by the tool, opened through the layer.
struct file_screen {
    // GoogleTest's ASSERT macros cannot be used in a constructor, so failures are recorded with
    // EXPECT and device may stay null. Callers that go on to use the device test it first.
    file_screen(const testsupport::temp_dir& dir, const std::string& format, uint32_t w, uint32_t h)
        : path(dir.file("screen.fb")) {
        command_result made = fbshot({"--new", path, std::to_string(w) + "x" + std::to_string(h), format});
        EXPECT_EQ(made.status, 0) << made.err;
        std::string error;
        device = fbdev_standin::on_file(path, error);
        EXPECT_TRUE(device) << error;
        // The layer is reset before the new device is installed, and the caller opens the screen
        // only after both.
        gr_screen_reset_for_tests();
        if (device) device->install();
    }
    std::string path;
    std::unique_ptr<fbdev_standin> device;
};

// Stores a raw pixel value the way the screen holds it.
void put_raw(uint32_t x, uint32_t y, uint32_t value) {
    if (gr_screen.format == gr_pixel_format::planar4) {
        // Write mode 2 through a one-pixel mask, after a latch load so the
        // byte's other pixels keep their colours.
        volatile uint8_t* at = gr_screen.base + y * gr_screen.line_length + x / 8;
        // In write mode 2 the low four bits of the written byte are the colour, one bit for each
        // plane, so a single write sets the whole pixel.
        gr_vga().outw(vga_gc_word(vga_mode, 2), vga_gc_index_port);
        // The leftmost pixel is the top bit of its byte. For x = 13 the byte is 13 / 8 = 1 and the
        // mask is 0x80 >> 5 = 0x04.
        gr_vga().outw(vga_gc_word(vga_bit_mask, uint8_t(0x80 >> (x & 7))), vga_gc_index_port);
        // The value read is of no use; the read fills the latches, from which the masked-out bits
        // are written back.
        gr_vga().read(at);
        gr_vga().write(at, uint8_t(value));
        return;
    }
    uint8_t* at = gr_screen.base + y * gr_screen.line_length + x * gr_screen.bytes_per_pixel;
    // Lowest byte first: 0xF800 at two bytes per pixel is stored as 00 F8, and 0xFF0000 at three
    // as 00 00 FF.
    for (uint32_t i = 0; i < gr_screen.bytes_per_pixel; ++i) at[i] = uint8_t(value >> (8 * i));
}

struct shot_row {
    const char* format;
    uint32_t raw;
    // Red is the lowest byte. Narrow channels are shifted up with their low bits left zero, so
    // 0xFFFF in format 16 gives 31 << 3 = 0xF8 for red and blue and 63 << 2 = 0xFC for green.
    uint32_t colour;  // 0x00BBGGRR
};

TEST(Fbshot, DecodesEveryFormatAsTheLayerReadsItBack) {
    const shot_row rows[] = {
        {"16", 0xF800, 0x0000F8},      {"16", 0xFFFF, 0xF8FCF8},   {"15", 0x7C00, 0x0000F8},
        {"15", 0x7FFF, 0xF8F8F8},      {"24", 0xFF0000, 0x0000FF}, {"32", 0x00FF0000, 0x0000FF},
        {"32a", 0xFF0000FF, 0xFF0000}, {"8", 200, 0xFF0000},       {"8", 21, 0x000033},
        {"8", 255, 0xFFFFFF},          {"4", 12, 0x5555FF},        {"4", 6, 0x0055AA},
    };
    testsupport::temp_dir dir;
    for (const shot_row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.format << " raw 0x" << std::hex << row.raw);
        file_screen screen(dir, row.format, 40, 30);
        ASSERT_TRUE(screen.device);
        ASSERT_TRUE(grtest::open_screen().ok);
        // Pixels 12 to 15 share one byte in the planar format, so the checks on 12 and 15 below
        // also show that writing 13 and 14 left their neighbours alone.
        put_raw(13, 7, row.raw);
        put_raw(14, 7, row.raw);
        std::string png = dir.file("out.png");
        command_result shot = fbshot({screen.path, png});
        ASSERT_EQ(shot.status, 0) << shot.err;
        EXPECT_EQ(shot.err, "");
        grtest::png_picture picture = grtest::read_png(png);
        ASSERT_EQ(picture.error, "");
        ASSERT_EQ(picture.width, 40u);
        ASSERT_EQ(picture.height, 30u);
        EXPECT_EQ(picture.at(13, 7), row.colour);
        EXPECT_EQ(picture.at(14, 7), row.colour);
        // The neighbours have no fixed expected colour; the tool and the layer only have to agree
        // on them.
        EXPECT_EQ(picture.at(12, 7), grtest::screen_pixel(*screen.device, 12, 7));
        EXPECT_EQ(picture.at(15, 7), grtest::screen_pixel(*screen.device, 15, 7));
        EXPECT_EQ(grtest::screen_pixel(*screen.device, 13, 7), row.colour);
        // An outside program judges the PNG too, so the test does not rest on its own reader
        // alone.
        EXPECT_EQ(run_command({"pngcheck", "-q", png}).status, 0);
        // Closes the screen while its device still exists; the device goes at the end of the
        // round, and the next round creates screen.fb in another format.
        gr_close_screen();
    }
}

TEST(Fbshot, RefusesCutAndForeignFilesInOneLine) {
    testsupport::temp_dir dir;
    std::string cut = dir.file("cut.fb"), foreign = dir.file("foreign.fb"), missing = dir.file("missing.fb");
    ASSERT_EQ(fbshot({"--new", cut, "64x48", "16"}).status, 0);
    // The pixels take 64 * 48 * 2 = 6144 bytes, so the file is cut to 4096 + 6144 - 1 = 10239
    // bytes, the closest miss.
    ASSERT_EQ(truncate(cut.c_str(), 4096 + 64 * 48 * 2 - 1), 0);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tool runs.
    std::ofstream(foreign) << "P6\n64 48\n255\n";
    for (const std::string& file : {cut, foreign, missing}) {
        SCOPED_TRACE(file);
        std::string png = dir.file("never.png");
        command_result shot = fbshot({file, png});
        EXPECT_EQ(shot.status, 1);
        std::string head = "fbshot: " + file + ": ";
        EXPECT_EQ(shot.err.compare(0, head.size(), head), 0) << shot.err;
        // One newline in all, which is also the last character, means exactly one line of message.
        EXPECT_EQ(std::count(shot.err.begin(), shot.err.end(), '\n'), 1) << shot.err;
        EXPECT_EQ(shot.err.back(), '\n');
        // A refused input must not leave an output file behind.
        EXPECT_EQ(access(png.c_str(), F_OK), -1);
        EXPECT_EQ(fbshot({"--info", file}).status, 1);
    }
}

TEST(Fbshot, NeverWritesOrReadsAnythingButAPlainFile) {
    testsupport::temp_dir dir;
    // Both devices can be opened and would accept writes, and /dev/zero never reaches an end when
    // read, so the refusal has to come from the kind of file.
    for (const char* device : {"/dev/null", "/dev/zero"}) {
        command_result made = fbshot({"--new", device, "64x48", "16"});
        EXPECT_EQ(made.status, 1);
        EXPECT_EQ(made.err, std::string("fbshot: ") + device + ": not a regular file\n");
        command_result shot = fbshot({device, dir.file("x.png")});
        EXPECT_EQ(shot.err, std::string("fbshot: ") + device + ": not a regular file\n");
    }
}

TEST(Fbshot, RefusesBadUsage) {
    testsupport::temp_dir dir;
    // In order: no arguments, a depth that is not offered, a size without its separator, a width
    // of zero, and an unknown option.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"--new", dir.file("a.fb"), "64x48", "12"},
                                                                  {"--new", dir.file("a.fb"), "64by48", "16"},
                                                                  {"--new", dir.file("a.fb"), "0x48", "16"},
                                                                  {"--bogus", dir.file("a.fb")}}) {
        command_result r = fbshot(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: fbshot"), std::string::npos);
    }
}

// Five bars a person can check at a glance: black, red, green, blue, white,
// in every format.
TEST(Screenshot, ColourBarsInEveryFormat) {
    struct bars {
        const char* format;
        uint32_t raw[5];
        uint32_t colour[5];
    } rows[] = {
        {"4", {0, 12, 10, 9, 15}, {0x000000, 0x5555FF, 0x55FF55, 0xFF5555, 0xFFFFFF}},
        {"8", {20, 25, 50, 200, 235}, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"15", {0, 0x7C00, 0x03E0, 0x001F, 0x7FFF}, {0x000000, 0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8}},
        {"16", {0, 0xF800, 0x07E0, 0x001F, 0xFFFF}, {0x000000, 0x0000F8, 0x00FC00, 0xF80000, 0xF8FCF8}},
        {"24",
         {0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
         {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"32",
         {0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
         {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
    };
    testsupport::temp_dir dir;
    // The width must be a multiple of five. Here bar is 32 and the last column gives 159 / 32 = 4;
    // a width of 161 would give 160 / 32 = 5, past the end of raw.
    const uint32_t w = 160, h = 48, bar = w / 5;
    for (const bars& row : rows) {
        SCOPED_TRACE(row.format);
        file_screen screen(dir, row.format, w, h);
        ASSERT_TRUE(screen.device);
        ASSERT_TRUE(grtest::open_screen().ok);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) put_raw(x, y, row.raw[x / bar]);
        }
        for (uint32_t i = 0; i < 5; ++i) {
            // Each bar is one colour: its checksum is that of a solid block.
            uLong solid = crc32(0, Z_NULL, 0);
            for (uint32_t n = 0; n < bar * h; ++n) {
                uint32_t c = row.colour[i];
                // Each pixel enters the sum as red, green, blue and a zero byte, which must match
                // what screen_crc feeds in. A solid bar needs no positions, just 32 * 48 = 1536
                // equal pixels.
                Bytef bytes[4] = {Bytef(c), Bytef(c >> 8), Bytef(c >> 16), 0};
                solid = crc32(solid, bytes, 4);
            }
            // Right and bottom edges are exclusive: bar 0 covers columns 0 to 31 and bar 4 covers
            // 128 to 159.
            EXPECT_EQ(grtest::screen_crc(*screen.device, i * bar, 0, (i + 1) * bar, h), uint32_t(solid))
                << "bar " << i;
        }
        std::string path = grtest::save_screenshot(*screen.device, std::string(".") + row.format);
        grtest::png_picture saved = grtest::read_png(path);
        ASSERT_EQ(saved.error, "");
        EXPECT_EQ(saved.at(bar / 2, h / 2), row.colour[0]);
        // The centre of the last bar, x = 4 * 32 + 16 = 144; the line above takes x = 16 in the
        // first.
        EXPECT_EQ(saved.at(4 * bar + bar / 2, h / 2), row.colour[4]);
        gr_close_screen();
    }
}

TEST(Screenshot, ChecksumSeesOnePixelChange) {
    testsupport::temp_dir dir;
    file_screen screen(dir, "16", 32, 16);
    ASSERT_TRUE(grtest::open_screen().ok);
    uint32_t before = grtest::screen_crc(*screen.device, 0, 0, 32, 16);
    uint32_t left_before = grtest::screen_crc(*screen.device, 0, 0, 31, 16);
    // Changes the lowest blue bit of the last pixel. The sum over the whole screen must change,
    // while the one that stops before column 31 must not.
    put_raw(31, 15, 0x0001);
    EXPECT_NE(grtest::screen_crc(*screen.device, 0, 0, 32, 16), before);
    EXPECT_EQ(grtest::screen_crc(*screen.device, 0, 0, 31, 16), left_before);
    // Blank rows sum alike wherever they lie; the changed row does not.
    EXPECT_EQ(grtest::screen_crc(*screen.device, 0, 0, 32, 1),
              grtest::screen_crc(*screen.device, 0, 14, 32, 15));
    EXPECT_NE(grtest::screen_crc(*screen.device, 0, 0, 32, 1),
              grtest::screen_crc(*screen.device, 0, 15, 32, 16));
}

TEST(Headless, OpensTheScreenOnTheFileNamedInTheEnvironment) {
    testsupport::temp_dir dir;
    std::string file = dir.file("s.fb");
    ASSERT_EQ(fbshot({"--new", file, "320x200", "8"}).status, 0);
    command_result before = fbshot({"--info", file});
    // A new file has no colour map yet; opening the screen is what stores the 256 entries checked
    // below.
    EXPECT_NE(before.out.find("cmap_len=0\n"), std::string::npos) << before.out;
    gr_screen_reset_for_tests();
    // The fb setting stands between two others, so it has to be picked out of the list.
    ASSERT_EQ(setenv("GR_HEADLESS", ("kbd=none,fb=" + file + ",mouse=none").c_str(), 1), 0);
    grtest::open_outcome o = grtest::open_screen();
    ASSERT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.width, 320u);
    EXPECT_EQ(o.height, 200u);
    EXPECT_EQ(o.depth, 8u);
    command_result info = fbshot({"--info", file});
    ASSERT_EQ(info.status, 0) << info.err;
    // Entries hold red, green and blue as 16-bit hexadecimal. From black at 20, one step adds 0x33
    // to red and 36 steps add 0x33 to blue, hence 21 and 56; white is reached at 20 + 215 = 235.
    for (const char* line :
         {"width=320\n", "bits_per_pixel=8\n", "cmap_start=0\n", "cmap_len=256\n", "cmap.20=0000,0000,0000\n",
          "cmap.21=3300,0000,0000\n", "cmap.56=0000,0000,3300\n", "cmap.235=ff00,ff00,ff00\n",
          "cmap.255=ffff,ffff,ffff\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line;
    // Drawn on the live screen, seen in the file.
    gr_screen.base[5 * gr_screen.line_length + 7] = 200;
    std::string png = dir.file("live.png");
    // The tool reads the file while the screen is still open, so the pixel must show there without
    // a close.
    ASSERT_EQ(fbshot({file, png}).status, 0);
    EXPECT_EQ(grtest::read_png(png).at(7, 5), 0xFF0000u);
}

TEST(Headless, AFileThatCannotServeFailsTheOpenWithAMessage) {
    testsupport::temp_dir dir;
    std::string file = dir.file("none.fb");
    gr_screen_reset_for_tests();
    ASSERT_EQ(setenv("GR_HEADLESS", ("fb=" + file).c_str(), 1), 0);
    grtest::open_outcome o = grtest::open_screen();
    EXPECT_FALSE(o.ok);
    // The file was never created, so the open fails, and a failed open must leave the caller's
    // output values as they were.
    EXPECT_TRUE(o.outputs_untouched());
    EXPECT_EQ(o.err, "DURAZODU: GR_HEADLESS fb=" + file + ": No such file or directory\n");
}

TEST(Headless, ReadsCommaSeparatedSettings) {
    struct row {
        const char* env;
        const char* key;
        // No value means the key is absent. The key must match as a whole: fbx=d.fb gives nothing
        // for fb.
        std::optional<std::string> value;
    } rows[] = {
        {"fb=a.fb", "fb", "a.fb"},        {"kbd=x,fb=b.fb", "fb", "b.fb"}, {"fb=c.fb,kbd=x", "kbd", "x"},
        {"fbx=d.fb", "fb", std::nullopt}, {"", "fb", std::nullopt},        {"fb=", "fb", ""},
        {nullptr, "fb", std::nullopt},
    };
    for (const row& r : rows) {
        // setenv needs a real string, so a null env stands for an unset variable. That row comes
        // last, which leaves GR_HEADLESS unset when the loop ends.
        if (r.env)
            setenv("GR_HEADLESS", r.env, 1);
        else
            unsetenv("GR_HEADLESS");
        EXPECT_EQ(gr_headless_setting(r.key), r.value) << (r.env ? r.env : "(unset)") << " " << r.key;
    }
}

}  // namespace
