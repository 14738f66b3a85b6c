#pragma once
// The bitmap-font file "quencode.qmf": a 148-byte header, then typed chunks
// one after another. Every multi-byte field is little-endian and many stand
// at odd offsets (a glyph set's first code at 7), so the records are made of
// byte-wise fields and are laid over the file's bytes at any offset.
#include <cstdint>

#include "base/le_field.h"

// "QMF10" and a terminating 0, as six UTF-16 units.
constexpr char16_t qmf_magic[6] = {u'Q', u'M', u'F', u'1', u'0', 0};
constexpr uint32_t qmf_version = 0x101;

struct _tagQMF_HEADER {
    LittleEndian<uint16_t> magic[6];
    LittleEndian<uint32_t> version;     // any value is read
    LittleEndian<uint32_t> totalSize;   // the whole file, header included
    LittleEndian<uint16_t> notice[45];  // UTF-16, not read
    uint8_t unused[30];
    LittleEndian<uint32_t> chunkCount;
    LittleEndian<uint32_t> chunkBytes;  // the sum of the chunks' sizes
};
static_assert(sizeof(_tagQMF_HEADER) == 148);

enum : uint8_t { qmf_chunk_font_header = 1, qmf_chunk_glyph_set = 2 };

struct _tagQMF_CHUNK {
    LittleEndian<uint32_t> size;  // this header included: the next chunk starts size bytes on
    uint8_t type;
};
static_assert(sizeof(_tagQMF_CHUNK) == 5);

// What a face says of itself.
struct _tagQMF_FACE_DESCRIPTION {
    uint8_t unused1[4];
    uint8_t lineHeight;
    uint8_t fixedPitch;               // non-zero: fixed pitch
    LittleEndian<uint16_t> weight;    // matched exactly by a font's request
    uint8_t unused2[2];
    LittleEndian<uint32_t> defaultChar;  // its glyph stands in for missing ones
    uint8_t ascent;                   // rows from the line's top to the baseline
    uint8_t bitsPerPixel;             // 1; any other value: 8-bit coverage
    uint8_t unused3[64];
};
static_assert(sizeof(_tagQMF_FACE_DESCRIPTION) == 80);

struct _tagQMF_FONT_HEADER : _tagQMF_CHUNK {
    uint8_t fontId;  // 1-255; 0 is invalid
    _tagQMF_FACE_DESCRIPTION description;
    uint8_t last;
};
static_assert(sizeof(_tagQMF_FONT_HEADER) == 87);

// Followed by count 16-bit offsets of the glyph records from the start of
// the glyph data (qmf_no_glyph: none), then the glyph data.
struct _tagQMF_GLYPH_SET : _tagQMF_CHUNK {
    uint8_t fontId;
    uint8_t block;  // the slot of the face, the high byte of the codes served
    LittleEndian<uint32_t> firstCode;
    uint8_t count;
};
static_assert(sizeof(_tagQMF_GLYPH_SET) == 12);

constexpr uint16_t qmf_no_glyph = 0xFFFF;

// Followed by the bitmap, rows from the top: width x height bits packed
// without row padding, pixel i = row x width + column being bit (i & 7) of
// byte i / 8; or width x height coverage bytes.
struct _tagQMF_GLYPH {
    int8_t leftBearing;  // columns from the pen to the bitmap's left edge
    int8_t top;          // rows from the bitmap's top row down to the baseline
    uint8_t advance;     // 0: missing
    uint8_t height;
    uint8_t width;
};
static_assert(sizeof(_tagQMF_GLYPH) == 5);

// Bytes of a glyph bitmap of the given size.
constexpr uint32_t qmf_bitmap_bytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    return bitsPerPixel == 1 ? (width * height + 7) / 8 : width * height;
}
