#pragma once
// A font of the toolkit: one face of "quencode.qmf" chosen by fixed pitch or
// by exact weight (the point size is not used), with the metrics the
// toolkit reads. A bold weight that the chosen face lacks is drawn as
// synthetic bold: each glyph twice, one pixel apart, one pixel wider.
//
// Fonts are made, measured and drawn by the thread that holds the GUI lock.
#include <cstdint>

class QMF_Container;
class QMF_Font;

struct GrGlyphMetrics {
    int32_t top;  // rows from the bitmap's top row to the baseline
    int32_t leftBearing;
    uint32_t advance;
    uint32_t width;
    uint32_t height;
    uint32_t rowStride;     // 0: packed without row padding
    uint32_t bitsPerPixel;  // 1, or any other value for 8-bit coverage
    const uint8_t* bitmap;
};

constexpr uint32_t gr_font_loaded = 2;

class GrFont {
public:
    GrFont(uint32_t pointSize, bool fixedPitch, uint32_t weight, bool stored);
    ~GrFont() = default;

    // One pixel per character that has no glyph, and per character when the
    // font is not valid; under synthetic bold one more per character.
    uint32_t textWidth(const char16_t* text, int32_t length) const;
    // The same over bytes, without the synthetic-bold column.
    uint32_t textWidth8(const char* text, int32_t length) const;
    bool glyphMetrics(uint32_t code, GrGlyphMetrics& out) const;
    // Without the synthetic-bold column; 1 without a glyph.
    uint32_t charAdvance(uint32_t code) const;
    // Both 0 and true when loaded; otherwise false and the pair untouched.
    bool zeroPair(int32_t pair[2]) const;

    const QMF_Font* face = nullptr;  // in gr_font_container
    uint32_t state = 0;              // gr_font_loaded once a face is chosen
    int32_t lineHeight = 1;
    int32_t ascent = 1;
    uint8_t stored;  // kept for the toolkit
    uint32_t weight;  // the face's, or the requested one under synthetic bold
    uint8_t syntheticBold = 0;
    uint8_t valid = 0;

private:
    static void loadFontFile();
};

// The process-wide faces, made empty at screen open (or by the first font
// made before that) and filled from "quencode.qmf" by the first font.
extern QMF_Container* gr_font_container;
bool gr_font_container_create();
