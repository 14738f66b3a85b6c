/*
 * Turns a font request into one face of a shared container and measures text and glyphs with it.
 * The constructor makes the container if needed, reads the font file when face 1 is absent, and
 * then picks a face; the measuring methods rely on the state it leaves. Fonts only borrow their
 * face, so the container must outlive every font that is still used.
 */
#include "graphics/fonts/gr_font.h"

#include "files/resources/resource_opener.h"
#include "graphics/fonts/gr_font_testing.h"
#include "graphics/fonts/qmf_container.h"

QMF_Container* gr_font_container = nullptr;

namespace {

constexpr const char* font_file = "quencode.qmf";
// Serves both as the fallback face and as the sign that the file has been loaded.
constexpr uint32_t face_of_last_resort = 1;
constexpr uint32_t lightest_bold = 700;

// Set once the file's bytes were had: a file without face 1 is not read
// again, so its faces are not added again at every font.
bool font_file_read = false;

}  // namespace

bool gr_font_container_create() {
    if (!gr_font_container) gr_font_container = new QMF_Container;
    return true;
}

// Fonts made earlier keep pointers to the deleted faces and must not be used after this.
void gr_font_reset_for_tests() {
    delete gr_font_container;
    gr_font_container = nullptr;
    font_file_read = false;
}

// The header's total size must lie between the header's own size and the
// file's: a header that claims more would have the reader parse bytes that
// were never read.
void GrFont::loadFontFile() {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes = read_resource(font_file, &length);
    // A missing or too short file leaves font_file_read false, so the next font tries again.
    if (!bytes || length < sizeof(_tagQMF_HEADER)) return;
    font_file_read = true;
    uint32_t total = RecordAt<_tagQMF_HEADER>(bytes.get(), 0)->totalSize;
    if (total < sizeof(_tagQMF_HEADER) || total > length) return;
    // The result is not needed: faces added before a failure stay usable, and the constructor
    // looks for face 1 itself. The sets copy their glyph data, so the bytes may be freed on
    // return.
    gr_font_container->load(bytes.get(), total);
}

GrFont::GrFont(uint32_t, bool fixedPitch, uint32_t requestedWeight, bool storedFlag)
    : stored(storedFlag), weight(requestedWeight) {
    gr_font_container_create();
    if (!gr_font_container->findFontById(face_of_last_resort) && !font_file_read) loadFontFile();
    // Without face 1 the font stays invalid, even if other faces were loaded.
    if (!gr_font_container->findFontById(face_of_last_resort)) return;
    QMF_FontKey key;
    key.fixedPitch = fixedPitch;
    key.weight = requestedWeight;
    const QMF_Font* chosen = gr_font_container->findFont(key);
    if (!chosen) chosen = gr_font_container->findFontById(face_of_last_resort);
    face = chosen;
    lineHeight = int32_t(chosen->lineHeight());
    ascent = int32_t(chosen->ascent());
    weight = chosen->weight();
    // A request for 700 that falls back to a face of 400 becomes synthetic bold and reports 700; a
    // request for 500 on that face reports 400.
    if (requestedWeight >= lightest_bold && chosen->weight() < lightest_bold) {
        syntheticBold = 1;
        weight = requestedWeight;
    }
    valid = 1;
    state = gr_font_loaded;
}

uint32_t GrFont::textWidth(const char16_t* text, int32_t length) const {
    // A negative length would turn into a huge unsigned number in the synthetic-bold sum below.
    if (length <= 0) return 0;
    uint32_t width = 0;
    for (int32_t i = 0; i < length; ++i) width += charAdvance(text[i]);
    if (syntheticBold) width += uint32_t(length);
    return width;
}

uint32_t GrFont::textWidth8(const char* text, int32_t length) const {
    uint32_t width = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended into codes such as 0xFFFFFFE9.
    for (int32_t i = 0; i < length; ++i) width += charAdvance(uint8_t(text[i]));
    return width;
}

bool GrFont::glyphMetrics(uint32_t code, GrGlyphMetrics& out) const {
    if (state != gr_font_loaded) return false;
    const QMF_Glyph* g = face->findGlyph(code);
    // findGlyph already falls back to the default glyph, so this means that the face has neither;
    // out is left untouched.
    if (!g) return false;
    out.top = g->top;
    out.leftBearing = g->leftBearing;
    out.advance = g->advance;
    out.width = g->width;
    out.height = g->height;
    out.rowStride = 0;
    out.bitsPerPixel = face->bitsPerPixel();
    out.bitmap = g->bitmap;
    return true;
}

uint32_t GrFont::charAdvance(uint32_t code) const {
    if (state != gr_font_loaded || !valid) return 1;
    const QMF_Glyph* g = face->findGlyph(code);
    return g ? g->advance : 1;
}

bool GrFont::zeroPair(int32_t pair[2]) const {
    if (state != gr_font_loaded) return false;
    pair[0] = pair[1] = 0;
    return true;
}
