// Text runs of 40 characters on 1024x768 screens of 16 and 32 bits: opaque
// and transparent runs of the 1-bit face and transparent runs of a coverage
// face made from the same glyphs; each figure is glyphs per second over
// 100,000 runs spread over the screen.
#include "graphics/fonts/gr_font.h"
#include "graphics/fonts/gr_font_testing.h"
#include "graphics/fonts/qmf_container.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "platform/fbdev/fbdev_standin.h"
#include "tools/qmfc/bdf_reader.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int runs = 100000;
constexpr int32_t run_length = 40;
constexpr uint32_t width = 1024, height = 768;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Face 1 and 2 of the shipped file, and face 3 of weight 500: the medium
// glyphs as coverage bytes.
bool load_faces() {
    std::vector<uint8_t> shipped = read_file(QUENCODE_FONT);
    gr_font_reset_for_tests();
    gr_font_container_create();
    if (!gr_font_container->load(shipped.data(), uint32_t(shipped.size()))) return false;
    qmfw::Face coverage;
    coverage.id = 3;
    // The weight ties this face to the font main asks for with 500; the plain font asks for 400.
    coverage.weight = 500;
    coverage.bitsPerPixel = 8;
    std::ifstream bdf(std::filesystem::path(QUENCODE_FONT).parent_path() / "ter-u14n.bdf");
    qmfw::readBdf(bdf, coverage);
    // Set pixels become 255 and clear ones 0, so no partial coverage is measured.
    for (qmfw::Glyph& g : coverage.glyphs)
        for (uint8_t& p : g.pixels) p = p ? 255 : 0;
    std::vector<uint32_t> dropped;
    std::vector<uint8_t> image = qmfw::writeFaces({coverage}, dropped);
    return gr_font_container->load(image.data(), uint32_t(image.size()));
}

double glyphs_per_second(GrContext& ctx, GrFont& font, uint8_t transparent) {
    char16_t text[run_length];
    // 58 characters span 'A' to 'z'; a run of 40 stops at 'h', so the modulo matters only for runs
    // longer than 58.
    for (int32_t i = 0; i < run_length; ++i) text[i] = char16_t(u'A' + i % 58);
    const int32_t rows = int32_t(height / 16);
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) {
        // Allowing 8 pixels a glyph, x stays below 1024 - 320 = 704, so the run ends inside the
        // screen; run 20 starts at 740 % 704 = 36.
        int32_t x = (r * 37) % int32_t(width - 8 * run_length);
        // With 48 rows y goes from 12 to 764 and then starts over; run 50 is in row 2, at 44.
        int32_t y = 12 + (r % rows) * 16;
        ctx.drawTextWide(x, y, text, run_length, font, transparent);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return double(runs) * run_length / s;
}

}  // namespace

int main() {
    for (const char* layout : {"16", "32"}) {
        fbdev_config config;
        config.layout = *fbdev_layout(layout, width, height);
        fbdev_standin device(config);
        gr_screen_reset_for_tests();
        device.install();
        uint32_t w = 0, h = 0, d = 0;
        if (!gr_open_screen(w, h, d)) {
            std::fprintf(stderr, "bench-text: the %s-bit stand-in screen does not open\n", layout);
            return 1;
        }
        if (!load_faces()) {
            std::fprintf(stderr, "bench-text: %s cannot be read\n", QUENCODE_FONT);
            return 1;
        }
        GrFont plain(10, false, 400, true), coverage(10, false, 500, true);
        GrContext& ctx = *gr_screen.screen_context;
        ctx.setForeground(0xFFFFFF);
        ctx.setBackground(0x402010);
        std::printf("text %s-bit opaque 1-bit: %.0f glyphs/s\n", layout, glyphs_per_second(ctx, plain, 0));
        std::printf("text %s-bit transparent 1-bit: %.0f glyphs/s\n", layout, glyphs_per_second(ctx, plain, 1));
        std::printf("text %s-bit transparent coverage: %.0f glyphs/s\n", layout,
                    glyphs_per_second(ctx, coverage, 1));
        // Closed while the device, local to this round, still exists.
        gr_close_screen();
    }
    return 0;
}
