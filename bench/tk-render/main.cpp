// Toolkit drawing work on stand-in screens in memory, absolute numbers (the
// best of a few passes):
// - rendering an 800 x 600 RGB image into a 16-bit and an 8-bit screen's
//   format, with error-diffusion dithering and without;
// - fxtruncatetext of 10,000 labels of 8 to 60 characters into 150 pixels.
#include "bench/support/tk_screen.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times two separate jobs with best_ms: FXImage::render for each pairing of screen format and
// dither mode, then fxtruncatetext over a fixed set of random labels. Pixels, labels, fonts and
// screens are prepared before the clock starts, so a pass holds only the work being measured. A
// screen or display that fails to open ends the program with status 1.
constexpr int passes = 5;
constexpr FXint image_w = 800, image_h = 600;

template <class F>
double best_ms(F&& pass) {
    // Larger than any real time, so the first pass always replaces it. The minimum is kept because
    // interruptions can only lengthen a pass.
    double best = 1e300;
    for (int i = 0; i < passes; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        pass();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// A photograph-like picture: smooth gradients with a little noise.
FXuchar* picture() {
    // The buffer of 800 * 600 * 3 = 1,440,000 bytes is handed to an FXImage with IMAGE_OWNED, so
    // this code does not free it and each image needs a call of its own.
    auto* px = static_cast<FXuchar*>(std::malloc(size_t(image_w) * image_h * 3));
    std::mt19937 rng(7);
    for (FXint y = 0; y < image_h; ++y)
        for (FXint x = 0; x < image_w; ++x) {
            FXuchar* p = px + (size_t(y) * image_w + x) * 3;
            // The conversion to int comes before the subtraction; in unsigned arithmetic the noise
            // of -4 to 4 would wrap around below zero.
            int n = int(rng() % 9) - 4;
            // The noise can leave the byte range at the edges: x = 799 gives 254, and 254 + 4 is
            // clamped to 255, where a bare cast would wrap to 2.
            p[0] = FXuchar(std::clamp(x * 255 / image_w + n, 0, 255));
            p[1] = FXuchar(std::clamp(y * 255 / image_h + n, 0, 255));
            p[2] = FXuchar(std::clamp((x + y) * 255 / (image_w + image_h) - n, 0, 255));
        }
    return px;
}

}  // namespace

int main() {
    for (const char* layout : {"16", "8"}) {
        // Declared before the application so that it is destroyed after it; each format starts
        // with a new screen and a new FXApp.
        std::unique_ptr<fbdev_standin> screen;
        if (!bench::open_standin_screen(layout, image_w, image_h, screen)) return 1;
        FXApp app(u"bench");
        if (!app.openDisplay()) return 1;
        for (FXuint dither : {FXuint(IMAGE_DITHER), FXuint(IMAGE_NEAREST)}) {
            // The dither mode is an option given at construction, hence one image per mode.
            // IMAGE_KEEP keeps the pixels available for the repeated render() calls after
            // create().
            FXImage image(&app, picture(), IMAGE_OWNED | IMAGE_KEEP | dither, image_w, image_h);
            image.create();
            double ms = best_ms([&] { image.render(); });
            std::printf("render 800x600 RGB into %s bits, %s: %.2f ms\n", layout,
                        dither == IMAGE_NEAREST ? "not dithered" : "dithered", ms);
        }
    }

    {
        std::unique_ptr<fbdev_standin> screen;
        if (!bench::open_standin_screen("16", image_w, image_h, screen)) return 1;
        FXApp app(u"bench");
        bench::load_ascii_face();
        FXFont font(&app, u"Sans", 9);
        font.create();
        std::mt19937 rng(11);
        std::vector<FXWString> labels;
        for (int i = 0; i < 10000; ++i) {
            std::u16string s;
            // n starts between 8 and 60 and counts down, with a space wherever it is a multiple of
            // 7. A label of 8 is one letter, a space and six letters.
            for (unsigned n = 8 + rng() % 53; n; --n) s += char16_t(n % 7 == 0 ? ' ' : 'a' + rng() % 26);
            labels.emplace_back(s.data(), FXint(s.size()));
        }
        size_t total = 0;
        double ms = best_ms([&] {
            for (const FXWString& label : labels) {
                // Set afresh for each label, so every call starts from 150 whatever happened to
                // the variable before.
                FXint width = 150;
                total += size_t(fxtruncatetext(label, &font, width, TRUE).length());
            }
        });
        // total has grown over all the passes, so dividing by their number gives the units kept in
        // one.
        std::printf("fxtruncatetext of 10,000 labels into 150 pixels: %.2f ms (%zu units kept)\n", ms, total / passes);
    }
    return 0;
}
