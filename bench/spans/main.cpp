// Pixel runs over a 1920x1080 buffer: solid runs at 16 and 32 bits through
// fillSpan beside pixman_fill on the same memory (ratio reported), and the
// inverted, stippled and 24-bit runs as absolute numbers. Each figure is the
// best of several passes over the whole buffer, one run per row.
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "graphics/contexts/context_members.h"

namespace {

constexpr int32_t width = 1920, height = 1080;
constexpr int passes = 20;

template <class F>
double best_ms(F&& pass) {
    double best = 1e300;
    for (int i = 0; i < passes; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        pass(i);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Makes 1080 fillSpan calls per pass, each over a full row of 1920 pixels, so the figure includes
// the per-row call and address cost.
template <class Ctx>
double rows(Ctx& ctx, uint8_t rowByte, uint8_t transparent, int32_t function) {
    return best_ms([&](int) {
        for (int32_t y = 0; y < height; ++y)
            ctx.fillSpan(ctx.rowAddress(y), 0, width, rowByte, transparent, function);
    });
}

double pixman_rows(uint32_t* bits, int bpp, int32_t stride_bytes) {
    return best_ms([&](int i) {
        // The stride is counted in 32-bit words: 1920 * 2 / 4 = 960 at 16 bits, 1920 at 32. Adding
        // the pass index gives each pass a different colour to write.
        pixman_fill(bits, stride_bytes / 4, bpp, 0, 0, width, height, uint32_t(0x12345678 + i));
    });
}

// The type argument, factory, byte count and bit depth must describe the same format: the cast to
// Ctx is unchecked, and bytes sets both the buffer size and pixman's stride.
template <class Ctx>
void solid(const char* name, GrContext* (*factory)(GrImage&), int bytes, int bpp) {
    // Allocated as 32-bit words for pixman_fill and viewed as bytes by the image. It is zeroed
    // here, so neither side pays for the first touch of the pages, and being declared first it
    // outlives image and context.
    std::vector<uint32_t> memory(size_t(width) * height * bytes / 4);
    GrImage image(width, height, reinterpret_cast<uint8_t*>(memory.data()), nullptr, 0);
    std::unique_ptr<GrContext> made(factory(image));
    Ctx& ctx = static_cast<Ctx&>(*made);
    ctx.setForeground(0x00336699);
    double ours = rows(ctx, 0xFF, 0, gr_function_copy);
    double theirs = pixman_rows(memory.data(), bpp, width * bytes);
    std::printf("spans: solid %s-bit fill of %dx%d: fillSpan %.3f ms, pixman_fill %.3f ms, ratio %.2f\n", name,
                width, height, ours, theirs, ours / theirs);
    if (bytes == 2) {
        const uint8_t half = 0x55;
        // The two timings are arguments of one call, so their order is unspecified; each is its
        // own best of 20 passes. The stipple byte 0x55 has every other bit set.
        std::printf("spans: %s-bit inverted runs %.3f ms, stippled runs %.3f ms\n", name,
                    rows(ctx, 0xFF, 0, 6), rows(ctx, half, 1, gr_function_copy));
    }
    image.detach();
}

void twenty_four() {
    // Three bytes per pixel make rows of 5760 bytes, with no padding between them.
    std::vector<uint8_t> memory(size_t(width) * height * 3);
    GrImage image(width, height, memory.data(), nullptr, 0);
    std::unique_ptr<GrContext> made(gr_make_image_context_24(image));
    auto& ctx = static_cast<GrImageContext24&>(*made);
    ctx.setForeground(0x00336699);
    std::printf("spans: 24-bit solid runs %.3f ms, inverted runs %.3f ms\n", rows(ctx, 0xFF, 0, gr_function_copy),
                rows(ctx, 0xFF, 0, 6));
    image.detach();
}

} // namespace

int main() {
    solid<GrImageContext16>("16", gr_make_image_context_16, 2, 16);
    solid<GrImageContext32>("32", gr_make_image_context_32, 4, 32);
    twenty_four();
    return 0;
}
