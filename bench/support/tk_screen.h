#pragma once
// A stand-in frame-buffer screen and a bitmap face for the toolkit
// benchmarks, so they measure the toolkit and not a font file's loading.
#include "graphics/fonts/gr_font.h"
#include "graphics/fonts/gr_font_testing.h"
#include "graphics/fonts/qmf_container.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "platform/fbdev/fbdev_standin.h"
#include "tools/qmfc/qmf_writer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// A face of the printable ASCII characters, advances 5 to 8 pixels.
inline void load_ascii_face() {
    qmfw::Face f;
    f.id = 1;
    f.weight = 400;
    f.lineHeight = 13;
    f.ascent = 10;
    f.bitsPerPixel = 1;
    f.defaultChar = '?';
    for (uint32_t c = 32; c < 127; ++c) {
        qmfw::Glyph g;
        g.code = c;
        g.leftBearing = 0;
        g.top = 9;
        g.advance = 5 + c % 4;
        g.width = 4;
        g.height = 9;
        g.pixels.assign(36, (c & 1) ? 1 : 0);
        f.glyphs.push_back(g);
    }
    std::vector<uint32_t> dropped;
    std::vector<uint8_t> bytes = qmfw::writeFaces({f}, dropped);
    gr_font_reset_for_tests();
    gr_font_container_create();
    gr_font_container->load(bytes.data(), uint32_t(bytes.size()));
}

// Installs a stand-in screen of the layout ("32", "16", "8", ...) and size.
inline bool open_standin_screen(const char* layout, int w, int h, std::unique_ptr<fbdev_standin>& screen) {
    auto shape = fbdev_layout(layout, w, h);
    if (!shape) return false;
    fbdev_config config;
    config.layout = *shape;
    gr_screen_reset_for_tests();
    screen = std::make_unique<fbdev_standin>(config);
    screen->install();
    return true;
}

}  // namespace bench
