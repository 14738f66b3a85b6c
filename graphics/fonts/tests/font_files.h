#pragma once
// Hand-made faces for the font tests: glyphs of 5 x 7 pixels, left bearing
// 1, advance 7, on lines of height 10 with the baseline 8 rows down, and
// the font container filled from them.
#include "graphics/fonts/gr_font.h"
#include "graphics/fonts/gr_font_testing.h"
#include "graphics/fonts/qmf_container.h"
#include "tools/qmfc/qmf_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fonttest {

constexpr int32_t glyph_width = 5, glyph_height = 7, glyph_bearing = 1, glyph_advance = 7;
constexpr int32_t line_height = 10, line_ascent = 8, glyph_top = 7;
constexpr uint32_t no_default = 0xFFFF;

// A pattern of its own per code, with ink and gaps in every column and row.
inline bool ink(uint32_t code, int32_t x, int32_t y) { return (uint32_t(x * 7 + y * 3) + code) % 5 < 2; }

inline qmfw::Glyph hand_glyph(uint32_t code, uint32_t bpp = 1) {
    qmfw::Glyph g;
    g.code = code;
    g.leftBearing = glyph_bearing;
    g.top = glyph_top;
    g.advance = glyph_advance;
    g.width = glyph_width;
    g.height = glyph_height;
    for (int32_t y = 0; y < glyph_height; ++y)
        for (int32_t x = 0; x < glyph_width; ++x)
            g.pixels.push_back(ink(code, x, y) ? (bpp == 1 ? 1 : 255) : 0);
    return g;
}

inline qmfw::Face hand_face(uint32_t id, uint32_t weight, bool fixed = false, const std::string& codes = "AB?",
                            uint32_t defaultChar = no_default, uint32_t bpp = 1) {
    qmfw::Face f;
    f.id = id;
    f.weight = weight;
    f.fixedPitch = fixed;
    f.lineHeight = line_height;
    f.ascent = line_ascent;
    f.bitsPerPixel = bpp;
    f.defaultChar = defaultChar;
    for (char c : codes) f.glyphs.push_back(hand_glyph(uint8_t(c), bpp));
    return f;
}

inline std::vector<uint8_t> file_of(const std::vector<qmfw::Face>& faces) {
    std::vector<uint32_t> dropped;
    return qmfw::writeFaces(faces, dropped);
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The process-wide container, emptied and loaded with these faces; fonts
// made afterwards choose among them without reading a file.
inline void use_faces(const std::vector<qmfw::Face>& faces) {
    gr_font_reset_for_tests();
    gr_font_container_create();
    std::vector<uint8_t> image = file_of(faces);
    ASSERT_TRUE(gr_font_container->load(image.data(), uint32_t(image.size())));
}

}  // namespace fonttest
