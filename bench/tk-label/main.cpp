// A label's text layout, absolute numbers (the best of a few passes): the
// time of measureText on a paragraph of 2,000 characters at widths 100 to
// 700 pixels. Each call rebuilds the line table: the line breaks of the
// application's break iterator and the width of every candidate line.
#include "bench/support/tk_screen.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int passes = 5;
constexpr int calls = 20;

// Words of 1 to 12 letters with a line feed now and then, 2,000 units.
FXWString paragraph() {
    std::mt19937 rng(5);
    std::u16string s;
    while (s.size() < 2000) {
        for (unsigned n = 1 + rng() % 12; n && s.size() < 1999; --n) s += char16_t('a' + rng() % 26);
        s += (rng() % 40 == 0) ? u'\n' : u' ';
    }
    s.resize(2000);
    return FXWString(s.data(), FXint(s.size()));
}

}  // namespace

int main() {
    std::unique_ptr<fbdev_standin> screen;
    if (!bench::open_standin_screen("16", 800, 600, screen)) return 1;
    FXApp app(u"bench");
    if (!app.openDisplay()) return 1;
    bench::load_ascii_face();
    FXFont font(&app, u"Sans", 9);
    font.create();
    FXShell shell(&app, 0, 0, 0, 800, 600);
    auto* label = new FXLabel(&shell, paragraph(), nullptr, LABEL_NORMAL | JUSTIFY_LEFT);
    label->setFont(&font);
    for (FXint width = 100; width <= 700; width += 100) {
        FXRectangle r;
        double best = 1e300;
        for (int p = 0; p < passes; ++p) {
            auto t0 = std::chrono::steady_clock::now();
            for (int c = 0; c < calls; ++c) label->measureText(width, r);
            best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        std::printf("tk_label: measureText of 2,000 characters at width %d: %.1f us (%d lines, %d x %d)\n", width,
                    best / calls, label->getNumLines(), r.w, r.h);
    }
    return 0;
}
