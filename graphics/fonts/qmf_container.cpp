/*
 * Builds faces and their glyph sets from a font file image and looks up glyphs in them. load
 * checks and copies the header, then walkChunks steps over the chunks and processChunk hands each
 * to its handler. A glyph set is attached to a face found by id, so the face's header chunk must
 * come before its sets. The container owns the faces, and each set copies its glyph data, so the
 * image is not needed after load returns.
 */
#include "graphics/fonts/qmf_container.h"

#include <cstring>

// Nothing is checked against the bitmap's size, so x must be below width and y below height. With
// width 5, pixel (2, 1) is bit 7 of byte 0 when unpadded (i = 7), but bit 2 of byte 1 when rows
// are padded.
uint32_t QMF_Glyph::getPixel(const uint8_t* bitmap, uint32_t bpp, bool rowPadded, uint32_t width, uint32_t x,
                             uint32_t y) {
    if (bpp == 8) return bitmap[size_t(y) * width + x];
    if (rowPadded) return (bitmap[size_t(y) * ((width + 7) / 8) + x / 8] >> (x & 7)) & 1;
    size_t i = size_t(y) * width + x;
    return (bitmap[i / 8] >> (i & 7)) & 1;
}

void QMF_Glyph::setPixel(uint8_t* bitmap, uint32_t bpp, bool rowPadded, uint32_t width, uint32_t x, uint32_t y,
                         uint32_t value) {
    if (bpp == 8) {
        bitmap[size_t(y) * width + x] = uint8_t(value);
        return;
    }
    size_t byte, bit;
    if (rowPadded) {
        byte = size_t(y) * ((width + 7) / 8) + x / 8;
        bit = x & 7;
    } else {
        size_t i = size_t(y) * width + x;
        byte = i / 8;
        bit = i & 7;
    }
    // With one bit per pixel any non-zero value sets the bit, and the other seven pixels of the
    // byte are kept.
    if (value)
        bitmap[byte] = uint8_t(bitmap[byte] | (1u << bit));
    else
        bitmap[byte] = uint8_t(bitmap[byte] & ~(1u << bit));
}

QMF_Font::QMF_Font(const _tagQMF_FONT_HEADER& header)
    : _tagQMF_FONT_HEADER(header), sets(new std::unique_ptr<QMF_Set>[256]) {}

QMF_Font::~QMF_Font() = default;

bool QMF_Font::addSet(const uint8_t* chunk, uint32_t chunkSize) {
    if (chunkSize < sizeof(_tagQMF_GLYPH_SET)) return false;
    const auto* head = RecordAt<_tagQMF_GLYPH_SET>(chunk, 0);
    const uint32_t count = head->count;
    // count is a single byte in the file, so this is at most 12 + 2 * 255 = 522 and cannot
    // overflow.
    const uint32_t tableEnd = uint32_t(sizeof(_tagQMF_GLYPH_SET)) + 2 * count;
    if (chunkSize < tableEnd) return false;

    auto set = std::make_unique<QMF_Set>();
    set->block = head->block;
    set->firstCode = head->firstCode;
    set->count = count;
    set->glyphs.reset(new std::unique_ptr<QMF_Glyph>[count]);
    set->dataSize = chunkSize - tableEnd;
    set->data.reset(new uint8_t[set->dataSize ? set->dataSize : 1]);
    // Glyph records and bitmaps are used from this copy, which lives as long as the set.
    std::memcpy(set->data.get(), chunk + tableEnd, set->dataSize);
    const uint32_t bpp = bitsPerPixel();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = *RecordAt<LittleEndian<uint16_t>>(chunk, sizeof(_tagQMF_GLYPH_SET) + 2 * i);
        if (offset == qmf_no_glyph) continue;
        // The record and its bitmap must lie inside the set's data; a
        // glyph that does not is missing.
        if (uint64_t(offset) + sizeof(_tagQMF_GLYPH) > set->dataSize) continue;
        const auto* record = RecordAt<_tagQMF_GLYPH>(set->data.get(), offset);
        // The size fields may be read only now that the record is known to lie inside the data. A
        // 5 x 3 glyph of one bit per pixel at offset 10 takes 5 + 2 bytes, so dataSize must be at
        // least 17.
        if (uint64_t(offset) + sizeof(_tagQMF_GLYPH) + qmf_bitmap_bytes(record->width, record->height, bpp) >
            set->dataSize)
            continue;
        auto glyph = std::make_unique<QMF_Glyph>(offset);
        glyph->leftBearing = record->leftBearing;
        glyph->top = record->top;
        glyph->advance = record->advance;
        glyph->height = record->height;
        glyph->width = record->width;
        glyph->bitmap = set->data.get() + offset + sizeof(_tagQMF_GLYPH);
        set->glyphs[i] = std::move(glyph);
    }

    // A default glyph that belongs to the set being replaced goes with it.
    std::unique_ptr<QMF_Set>& slot = sets[set->block];
    // This must happen before the slot is overwritten: the old glyphs die there, and findGlyph
    // below would otherwise return a dangling default.
    if (slot && defaultGlyph) {
        for (uint32_t i = 0; i < slot->count; ++i)
            if (slot->glyphs[i].get() == defaultGlyph) defaultGlyph = nullptr;
    }
    slot = std::move(set);
    // The default character may be in this set or in one that comes later, so it is looked up
    // after every set. If it is not found, findGlyph returns the current default, which leaves it
    // unchanged.
    defaultGlyph = findGlyph(defaultChar());
    return true;
}

const QMF_Glyph* QMF_Font::findGlyph(uint32_t code) const {
    const QMF_Glyph* glyph = nullptr;
    if (const QMF_Set* set = sets[(code >> 8) & 0xFF].get()) {
        // A code below firstCode wraps round to a huge index and fails the next test: 0x20 - 0x21
        // gives 0xFFFFFFFF. The test also stops codes above 0xFFFF, whose higher bits the slot
        // choice ignores.
        uint32_t index = code - set->firstCode;
        if (index < set->count) glyph = set->glyphs[index].get();
    }
    if (!glyph || glyph->advance == 0) return defaultGlyph;
    return glyph;
}

QMF_Container::QMF_Container() : _tagQMF_HEADER{} {
    for (size_t i = 0; i < 6; ++i) magic[i] = qmf_magic[i];
    version = qmf_version;
    const char16_t* text = u"Bitmap fonts";
    for (size_t i = 0; text[i] && i < 45; ++i) notice[i] = text[i];
}

QMF_Container::~QMF_Container() {
    // The list frees only its nodes, so the faces they point to are deleted here, before the list
    // itself is destroyed.
    for (auto* n = faces.head; n; n = n->next) delete n->value;
}

bool QMF_Container::load(const uint8_t* image, uint32_t length) {
    if (length < sizeof(_tagQMF_HEADER)) return false;
    const auto* header = RecordAt<_tagQMF_HEADER>(image, 0);
    for (size_t i = 0; i < 6; ++i)
        if (header->magic[i] != qmf_magic[i]) return false;
    // The walk below takes its chunk count and byte sum from this copy. It stays in place even if
    // the walk fails.
    static_cast<_tagQMF_HEADER&>(*this) = *header;
    return walkChunks(image, length, chunkCount, chunkBytes);
}

// A chunk must hold at least its own header: a shorter size would not move
// the walk on, and the same chunk would be handled again and again.
bool QMF_Container::walkChunks(const uint8_t* image, uint32_t length, uint32_t count, uint32_t bytes) {
    // Sums are kept in 64 bits so that a chunk size near the 32-bit limit cannot wrap past the
    // checks.
    uint64_t total = 0;
    uint64_t at = sizeof(_tagQMF_HEADER);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + sizeof(_tagQMF_CHUNK) > length) return false;
        uint32_t size = RecordAt<_tagQMF_CHUNK>(image, at)->size;
        if (size < sizeof(_tagQMF_CHUNK)) return false;
        total += size;
        if (total > bytes || at + size > length) return false;
        if (!processChunk(image + at, size)) return false;
        at += size;
    }
    // By now all chunks have been handled, so a sum that falls short makes the load fail but keeps
    // the faces.
    return total == bytes;
}

// Chunks of unknown type are skipped and do not end the load.
bool QMF_Container::processChunk(const uint8_t* chunk, uint32_t size) {
    switch (RecordAt<_tagQMF_CHUNK>(chunk, 0)->type) {
    case qmf_chunk_font_header: return onFontHeader(chunk, size);
    case qmf_chunk_glyph_set: return onGlyphSet(chunk, size);
    default: return true;
    }
}

// A face of id 0 is kept, but ends the load with failure.
bool QMF_Container::onFontHeader(const uint8_t* chunk, uint32_t size) {
    if (size < sizeof(_tagQMF_FONT_HEADER)) return false;
    auto* face = new QMF_Font(*RecordAt<_tagQMF_FONT_HEADER>(chunk, 0));
    // Newest first means that when two faces share an id, later glyph sets go to the one added
    // last.
    faces.insertHead(face);
    return face->fontId != 0;
}

bool QMF_Container::onGlyphSet(const uint8_t* chunk, uint32_t size) {
    if (size < sizeof(_tagQMF_GLYPH_SET)) return false;
    QMF_Font* face = findFontById(RecordAt<_tagQMF_GLYPH_SET>(chunk, 0)->fontId);
    return face && face->addSet(chunk, size);
}

QMF_Font* QMF_Container::findFontById(uint32_t id) const {
    for (auto* n = faces.head; n; n = n->next)
        if (n->value->fontId == id) return n->value;
    return nullptr;
}

QMF_Font* QMF_Container::findFont(const QMF_FontKey& key) const {
    for (auto* n = faces.head; n; n = n->next) {
        // The weight is compared only when fixed pitch is not asked for. A fixed-pitch face can
        // also be returned for a plain weight request if its weight matches.
        if (key.fixedPitch ? n->value->fixedPitch() : n->value->weight() == key.weight) return n->value;
    }
    return nullptr;
}
