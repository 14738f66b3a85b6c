#pragma once
// The faces of a bitmap-font file in memory: a container of faces, each
// with up to 256 glyph sets (one per high byte of the codes), each set with
// its glyphs over its own copy of the glyph data.
#include <cstdint>
#include <memory>

#include "graphics/fonts/qmf_records.h"

class QMF_Glyph {
public:
    explicit QMF_Glyph(uint32_t recordOffset) : offset(recordOffset) {}
    virtual ~QMF_Glyph() = default;

    // Pixel (x, y) of a bitmap: with 8 bits per pixel byte y x width + x;
    // with 1 bit bit (i & 7) of byte i / 8, i = y x width + x, or with rows
    // padded to bytes bit (x & 7) of byte y x ((width + 7) / 8) + x / 8.
    // The font data uses the unpadded form.
    static uint32_t getPixel(const uint8_t* bitmap, uint32_t bitsPerPixel, bool rowPadded, uint32_t width,
                             uint32_t x, uint32_t y);
    static void setPixel(uint8_t* bitmap, uint32_t bitsPerPixel, bool rowPadded, uint32_t width, uint32_t x,
                         uint32_t y, uint32_t value);

    int8_t leftBearing = 0;
    int8_t top = 0;
    uint8_t advance = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint32_t offset = 0xFFFFFFFF;    // of the record in the set's glyph data
    const uint8_t* bitmap = nullptr;  // inside the set's glyph data
};

class QMF_Set {
public:
    virtual ~QMF_Set() = default;

    uint8_t block = 0;
    uint32_t firstCode = 0;
    uint32_t count = 0;
    std::unique_ptr<std::unique_ptr<QMF_Glyph>[]> glyphs;  // count slots, empty for no glyph
    std::unique_ptr<uint8_t[]> data;
    uint32_t dataSize = 0;
};

class QMF_Font : public _tagQMF_FONT_HEADER {
public:
    explicit QMF_Font(const _tagQMF_FONT_HEADER& header);
    virtual ~QMF_Font();
    QMF_Font(const QMF_Font&) = delete;
    QMF_Font& operator=(const QMF_Font&) = delete;

    // Builds a set from a glyph-set chunk of chunkSize bytes and puts it in
    // the slot of its block, replacing the set there. False when the chunk
    // is shorter than its fixed part and offset table. A glyph whose record
    // or bitmap does not lie inside the set's data is left out.
    bool addSet(const uint8_t* chunk, uint32_t chunkSize);
    // The glyph of the code; a missing one (or one of advance 0) gives the
    // default glyph, which may be none.
    const QMF_Glyph* findGlyph(uint32_t code) const;

    uint32_t lineHeight() const { return description.lineHeight; }
    uint32_t ascent() const { return description.ascent; }
    uint32_t weight() const { return description.weight; }
    bool fixedPitch() const { return description.fixedPitch != 0; }
    uint32_t bitsPerPixel() const { return description.bitsPerPixel; }
    uint32_t defaultChar() const { return description.defaultChar; }

    std::unique_ptr<std::unique_ptr<QMF_Set>[]> sets;  // 256 slots
    const QMF_Glyph* defaultGlyph = nullptr;            // borrowed from one of the sets
};

// Count and head of a doubly linked list; new values go in at the head.
template <class T>
class QMF_List {
public:
    struct Node {
        T value;
        Node* next;
        Node* previous;
    };
    QMF_List() = default;
    ~QMF_List() {
        while (head) {
            Node* n = head->next;
            delete head;
            head = n;
        }
    }
    QMF_List(const QMF_List&) = delete;
    QMF_List& operator=(const QMF_List&) = delete;

    void insertHead(T value) {
        head = new Node{value, head, nullptr};
        if (head->next) head->next->previous = head;
        ++count;
    }

    uint32_t count = 0;
    Node* head = nullptr;
};

// The chunk handlers, in this order.
class QMF_ChunkProcessor {
public:
    virtual bool processChunk(const uint8_t* chunk, uint32_t size) = 0;
    virtual ~QMF_ChunkProcessor() = default;
    virtual bool onFontHeader(const uint8_t* chunk, uint32_t size) = 0;
    virtual bool onGlyphSet(const uint8_t* chunk, uint32_t size) = 0;
};

// What a font asks of a face: fixed pitch, else an exact weight.
struct QMF_FontKey {
    bool fixedPitch = false;
    uint32_t weight = 400;
};

class QMF_Container : public QMF_ChunkProcessor, public _tagQMF_HEADER {
public:
    QMF_Container();
    ~QMF_Container() override;
    QMF_Container(const QMF_Container&) = delete;
    QMF_Container& operator=(const QMF_Container&) = delete;

    // Reads a whole file image of length bytes. Faces and sets added before
    // a failure stay and are used; a wrong magic changes nothing.
    bool load(const uint8_t* image, uint32_t length);

    // The first face in list order (newest first) with the id.
    QMF_Font* findFontById(uint32_t id) const;
    // With fixed pitch asked, the first fixed-pitch face; otherwise the
    // first face of exactly the weight.
    QMF_Font* findFont(const QMF_FontKey& key) const;

    bool processChunk(const uint8_t* chunk, uint32_t size) override;
    bool onFontHeader(const uint8_t* chunk, uint32_t size) override;
    bool onGlyphSet(const uint8_t* chunk, uint32_t size) override;

    QMF_List<QMF_Font*> faces;

private:
    bool walkChunks(const uint8_t* image, uint32_t length, uint32_t count, uint32_t chunkBytes);
};
