// Drawing contexts over a 1920x1080 buffer, each figure the best of several
// passes, beside pixman on the same memory where pixman has the operation
// (ratio ours / pixman):
// - solid runs at 16 and 32 bits through fillSpan, one run per row, beside
//   pixman_fill; inverted, stippled and 24-bit runs as absolute numbers;
// - a full-screen fillRegion at 16 and 32 bits beside pixman_fill;
// - a full-screen putImage beside pixman_blt;
// - a constant-alpha blend of the foreground beside pixman's OVER with a
//   constant mask (32 bits);
// - a dithered setPixels of an RGBA image into 16 bits, absolute.
#include <pixman.h>

#include "graphics/images/image.h"
#include "graphics/regions/gr_region.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "graphics/contexts/context_members.h"

namespace {

constexpr int32_t width = 1920, height = 1080;
// Shared by both sides of each comparison, so ours and pixman get the same number of tries.
constexpr int passes = 20;

// Runs the pass with its index 0 to 19 and returns the shortest time in milliseconds. The shortest
// is the one least disturbed by other work on the machine, and it leaves out the slower first
// touches of memory. The starting value is far above any real time, so the first pass replaces it.
template <class F>
double best_ms(F&& pass) {
    double best = 1e300;
    for (int i = 0; i < passes; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        pass(i);
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Makes 1080 calls of fillSpan per pass, one for each row, with the row address computed inside
// the timed part. The cost of a call is therefore part of the figure, whereas pixman_fill gets the
// whole rectangle at once.
template <class Ctx>
double rows(Ctx& ctx, uint8_t rowByte, uint8_t transparent, int32_t function) {
    return best_ms([&](int) {
        for (int32_t y = 0; y < height; ++y)
            ctx.fillSpan(ctx.rowAddress(y), 0, width, rowByte, transparent, function);
    });
}

// pixman_fill takes its stride in 32-bit words, not bytes: a 16-bit row is 3840 bytes, so 960
// words. The colour changes with the pass index, so each pass writes a new value.
double pixman_rows(uint32_t* bits, int bpp, int32_t stride_bytes) {
    return best_ms([&](int i) {
        pixman_fill(bits, stride_bytes / 4, bpp, 0, 0, width, height, uint32_t(0x12345678 + i));
    });
}

// The cast to Ctx is unchecked, so the factory must make exactly the context named by the template
// argument, and bytes and bpp must describe the same depth.
template <class Ctx>
void solid(const char* name, GrContext* (*factory)(GrImage&), int bytes, int bpp) {
    // Held as 32-bit words because pixman takes uint32_t pointers; at 16 bits two pixels share a
    // word, which makes 1920 * 1080 * 2 / 4 = 1036800 words.
    std::vector<uint32_t> memory(size_t(width) * height * bytes / 4);
    GrImage image(width, height, reinterpret_cast<uint8_t*>(memory.data()), nullptr, 0);
    std::unique_ptr<GrContext> made(factory(image));
    Ctx& ctx = static_cast<Ctx&>(*made);
    ctx.setForeground(0x00336699);
    double ours = rows(ctx, 0xFF, 0, gr_function_copy);
    double theirs = pixman_rows(memory.data(), bpp, width * bytes);
    std::printf("contexts: solid %s-bit fill of %dx%d: fillSpan %.3f ms, pixman_fill %.3f ms, ratio %.2f\n",
                name, width, height, ours, theirs, ours / theirs);
    if (bytes == 2) {
        // 0x55 is 01010101 in binary, so set and clear bits alternate and no two neighbours are
        // alike, which leaves no long runs to fill at once.
        const uint8_t half = 0x55;
        std::printf("contexts: %s-bit inverted runs %.3f ms, stippled runs %.3f ms\n", name,
                    rows(ctx, 0xFF, 0, 6), rows(ctx, half, 1, gr_function_copy));
    }
    // The pixels belong to the vector, which frees them itself, so the image lets go of them
    // before both are destroyed.
    image.detach();
}

void twenty_four() {
    // Three bytes a pixel give rows of 5760 bytes, a multiple of four, so rows packed without
    // padding still start on a 4-byte boundary.
    std::vector<uint8_t> memory(size_t(width) * height * 3);
    GrImage image(width, height, memory.data(), nullptr, 0);
    std::unique_ptr<GrContext> made(gr_make_image_context_24(image));
    auto& ctx = static_cast<GrImageContext24&>(*made);
    ctx.setForeground(0x00336699);
    std::printf("contexts: 24-bit solid runs %.3f ms, inverted runs %.3f ms\n",
                rows(ctx, 0xFF, 0, gr_function_copy), rows(ctx, 0xFF, 0, 6));
    image.detach();
}

template <class Ctx>
void region_and_copy(const char* name, GrContext* (*factory)(GrImage&), int bytes, int bpp) {
    // The source holds one repeated byte, so the same fill serves as valid pixels at 16 and at 32
    // bits.
    std::vector<uint32_t> memory(size_t(width) * height * bytes / 4), source(memory.size(), 0x5A5A5A5A);
    GrImage image(width, height, reinterpret_cast<uint8_t*>(memory.data()), nullptr, 0);
    GrImage picture(width, height, reinterpret_cast<uint8_t*>(source.data()), nullptr, 0);
    std::unique_ptr<GrContext> c(factory(image));
    GrRegion whole;
    whole.setRect(GrRect{0, 0, width, height});
    c->setForeground(0x00336699);
    // Called through the base class, so unlike solid this needs no cast to the concrete context.
    double fill = best_ms([&](int) { c->fillRegion(whole); });
    double theirs = pixman_rows(memory.data(), bpp, width * bytes);
    std::printf("contexts: %s-bit full-screen fillRegion %.3f ms, pixman_fill %.3f ms, ratio %.2f\n", name,
                fill, theirs, fill / theirs);
    double put = best_ms([&](int) { c->putImage(GrRect{0, 0, width, height}, picture, 0, 0); });
    // Copies between the same two buffers as putImage above. Both strides are again in 32-bit
    // words: 960 at 16 bits and 1920 at 32.
    double blt = best_ms([&](int) {
        pixman_blt(source.data(), memory.data(), width * bytes / 4, width * bytes / 4, bpp, bpp, 0, 0, 0, 0,
                   width, height);
    });
    std::printf("contexts: %s-bit full-screen putImage %.3f ms, pixman_blt %.3f ms, ratio %.2f\n", name, put,
                blt, put / blt);
    image.detach();
    picture.detach();
}

void blend() {
    std::vector<uint32_t> memory(size_t(width) * height, 0x00204060);
    GrImage image(width, height, reinterpret_cast<uint8_t*>(memory.data()), nullptr, 0);
    std::unique_ptr<GrContext> c(gr_make_image_context_32(image));
    c->setForeground(0x00336699);
    // The buffer is not reset between passes, so each pass blends onto the result of the one
    // before; pixman then starts from what these passes left.
    double ours = best_ms([&](int) {
        c->putImageBlended(GrRect{0, 0, width, height}, nullptr, 0, 0, GrBlendParams{1, 0, 1, 128});
    });
    // Here the stride is in bytes, unlike in pixman_fill and pixman_blt. The pixman image only
    // borrows the vector's memory, so it must be released while the vector is alive.
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, memory.data(), width * 4);
    // Pixman colour channels are 16 bits wide, so an 8-bit value is widened by repeating its byte:
    // 0x99 becomes 0x9999. The mask below does the same with the alpha of 128, 0x80, giving
    // 0x8080, so both sides blend at the same strength.
    pixman_color_t colour{0x9999, 0x6666, 0x3333, 0xFFFF};
    pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* src = pixman_image_create_solid_fill(&colour);
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    double theirs = best_ms([&](int) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dest, 0, 0, 0, 0, 0, 0, width, height);
    });
    std::printf(
        "contexts: 32-bit constant-alpha blend %.3f ms, pixman OVER with a constant mask %.3f ms, ratio "
        "%.2f\n",
        ours, theirs, ours / theirs);
    pixman_image_unref(src);
    pixman_image_unref(mask);
    pixman_image_unref(dest);
    image.detach();
}

void dithered_conversion() {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // Neighbouring bytes differ by 7, and the pattern shifts by one every 4096 bytes: byte 0 is 0
    // and byte 4096 is 1. The image is thus varied but identical on every run, which keeps figures
    // comparable.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + (i >> 12));
    std::vector<uint16_t> memory(size_t(width) * height);
    GrImage image(width, height, reinterpret_cast<uint8_t*>(memory.data()), nullptr, 0);
    std::unique_ptr<GrContext> c(gr_make_image_context_16(image));
    // Each pass converts the same input into the same buffer. The cast is unchecked and relies on
    // the 16-bit factory returning a GrContextI.
    double ms = best_ms([&](int) { static_cast<GrContextI&>(*c).setPixels(rgba.data(), 4); });
    std::printf("contexts: dithered setPixels of a %dx%d RGBA image into 16 bits %.3f ms\n", width, height,
                ms);
    image.detach();
}

}  // namespace

// Each call builds its own buffers, so the order does not matter and one can be left out. The
// ratios are only printed: a slow result does not change the exit status.
int main() {
    solid<GrImageContext16>("16", gr_make_image_context_16, 2, 16);
    solid<GrImageContext32>("32", gr_make_image_context_32, 4, 32);
    twenty_four();
    region_and_copy<GrImageContext16>("16", gr_make_image_context_16, 2, 16);
    region_and_copy<GrImageContext32>("32", gr_make_image_context_32, 4, 32);
    blend();
    dithered_conversion();
    return 0;
}
