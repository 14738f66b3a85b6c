#pragma once
// Writing bitmap-font files: faces of glyphs laid out in one glyph set per
// block of 256 codes. The programs only read the format; this writer serves
// the build (qmfc) and the tests, which also use its chunk builders to make
// files with deliberate faults.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmfw {

struct Glyph {
    uint32_t code = 0;
    int32_t leftBearing = 0;
    int32_t top = 0;  // rows from the bitmap's top row down to the baseline
    uint32_t advance = 0;
    uint32_t width = 0, height = 0;
    // width x height values, rows from the top: 0/1, or coverage 0-255 in
    // a face of 8 bits per pixel.
    std::vector<uint8_t> pixels;
};

struct Face {
    uint32_t id = 1;
    uint32_t weight = 400;
    bool fixedPitch = false;
    uint32_t lineHeight = 0;
    uint32_t ascent = 0;
    uint32_t bitsPerPixel = 1;
    uint32_t defaultChar = 0;
    std::vector<Glyph> glyphs;
};

// Input the writer cannot lay out.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Control codes, dropped first when a block spans more than a set holds.
bool isControl(uint32_t code);

// The glyphs of one face grouped by block, each group cut to at most 255
// consecutive codes: control codes go from the low end first, then the
// highest codes. Codes above U+FFFF are dropped too. dropped receives every
// code left out, in ascending order.
struct SetPlan {
    uint32_t block = 0;
    uint32_t firstCode = 0;
    std::vector<const Glyph*> slots;  // code firstCode + i; null: no glyph
};
std::vector<SetPlan> planSets(const Face& face, std::vector<uint32_t>& dropped);

// Chunk builders.
std::vector<uint8_t> fontHeaderChunk(const Face& face);
// Throws Error when a record would start past offset 0xFFFE.
std::vector<uint8_t> glyphSetChunk(uint32_t fontId, const SetPlan& set, uint32_t bitsPerPixel);
// One glyph record with its bitmap.
std::vector<uint8_t> glyphRecord(const Glyph& glyph, uint32_t bitsPerPixel);

// A header followed by the chunks, with the count, the chunk bytes and the
// total size filled in.
std::vector<uint8_t> fileImage(const std::vector<std::vector<uint8_t>>& chunks,
                               const std::u16string& notice = u"Bitmap fonts");

// The whole file: each face's header, then its sets.
std::vector<uint8_t> writeFaces(const std::vector<Face>& faces, std::vector<uint32_t>& dropped,
                                const std::u16string& notice = u"Bitmap fonts");

// Little-endian stores, for tests that break a file on purpose.
void put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

}  // namespace qmfw
