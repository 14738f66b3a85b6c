// Reading font files: the chunk walk and its faults, glyph lookup and the
// bitmap layouts.
#include "graphics/fonts/tests/font_files.h"

#include <functional>

namespace {

using fonttest::hand_face;
using fonttest::hand_glyph;
using qmfw::put32;

constexpr size_t header = sizeof(_tagQMF_HEADER);
constexpr size_t chunk_count_at = 140, chunk_bytes_at = 144, version_at = 12;

std::vector<uint8_t> face_chunk(uint32_t id, uint32_t weight = 400) {
    return qmfw::fontHeaderChunk(hand_face(id, weight));
}

std::vector<uint8_t> set_chunk(uint32_t id, const std::string& codes) {
    qmfw::Face f = hand_face(id, 400, false, codes);
    std::vector<uint32_t> dropped;
    return qmfw::glyphSetChunk(id, qmfw::planSets(f, dropped).at(0), 1);
}

uint32_t face_count(const QMF_Container& c) { return c.faces.count; }

TEST(FontFile, LoadOutcomes) {
    struct row {
        const char* what;
        std::vector<std::vector<uint8_t>> chunks;
        std::function<void(std::vector<uint8_t>&)> spoil;
        bool loads;
        std::function<void(const QMF_Container&)> after;
    };
    const auto none = [](std::vector<uint8_t>&) {};
    const auto faces = [](uint32_t n) { return [n](const QMF_Container& c) { EXPECT_EQ(face_count(c), n); }; };
    // A chunk of size k in place of the second face's header: the walk must
    // not stand still on it, whatever the chunk count says.
    const auto short_chunk = [](uint32_t k) {
        return [k](std::vector<uint8_t>& b) {
            put32(b, header + 87, k);
            put32(b, chunk_count_at, 40);
        };
    };
    const std::vector<row> rows = {
        {"no chunks, no chunk bytes", {}, none, true, faces(0)},
        {"version 0x202", {face_chunk(1)}, [](auto& b) { put32(b, version_at, 0x202); }, true, faces(1)},
        {"two headers with id 3", {face_chunk(3, 400), face_chunk(3, 500)}, none, true,
         [](const QMF_Container& c) {
             ASSERT_NE(c.findFontById(3), nullptr);
             EXPECT_EQ(c.findFontById(3)->weight(), 500u);
         }},
        {"a set for an unknown id", {face_chunk(1), set_chunk(9, "A")}, none, false, faces(1)},
        {"a header with id 0", {face_chunk(1), face_chunk(0)}, none, false,
         [](const QMF_Container& c) {
             EXPECT_EQ(face_count(c), 2u);
             EXPECT_NE(c.findFontById(0), nullptr);
             EXPECT_NE(c.findFontById(1), nullptr);
         }},
        {"a chunk past the chunk bytes", {face_chunk(1), face_chunk(2)},
         [](auto& b) { put32(b, chunk_bytes_at, 87 + 86); }, false, faces(1)},
        {"a chunk past the image", {face_chunk(1), face_chunk(2)}, [](auto& b) { b.resize(b.size() - 10); },
         false, faces(1)},
        {"a chunk total short of the chunk bytes", {face_chunk(1), face_chunk(2)},
         [](auto& b) { put32(b, chunk_bytes_at, 2 * 87 + 5); }, false, faces(2)},
        {"chunk size 0", {face_chunk(1), face_chunk(2)}, short_chunk(0), false, faces(1)},
        {"chunk size 4", {face_chunk(1), face_chunk(2)}, short_chunk(4), false, faces(1)},
        {"a chunk header cut by the image's end", {face_chunk(1)},
         [](auto& b) {
             put32(b, chunk_count_at, 2);
             b.resize(b.size() + 3, 0);
         },
         false, faces(1)},
        {"a font header of 86 bytes", {face_chunk(1), face_chunk(2)},
         [](auto& b) {
             put32(b, header + 87, 86);
             put32(b, chunk_bytes_at, 87 + 86);
             b.pop_back();
         },
         false, faces(1)},
        {"a glyph set shorter than its offset table", {face_chunk(1), set_chunk(1, "ABC")},
         [](auto& b) {
             // 12 + 2 x 3 offsets needs 18 bytes; the set claims 17.
             size_t at = header + 87;
             put32(b, at, 17);
             put32(b, chunk_bytes_at, 87 + 17);
             b.resize(at + 17);
         },
         false, faces(1)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> image = qmfw::fileImage(r.chunks);
        r.spoil(image);
        QMF_Container c;
        EXPECT_EQ(c.load(image.data(), uint32_t(image.size())), r.loads);
        r.after(c);
    }
}

TEST(FontFile, AWrongMagicChangesNothing) {
    std::vector<uint8_t> good = qmfw::fileImage({face_chunk(1)});
    QMF_Container c;
    ASSERT_TRUE(c.load(good.data(), uint32_t(good.size())));
    std::vector<uint8_t> bad = qmfw::fileImage({face_chunk(2), face_chunk(3)});
    bad[2] = 'X';
    put32(bad, version_at, 0x999);
    EXPECT_FALSE(c.load(bad.data(), uint32_t(bad.size())));
    EXPECT_EQ(face_count(c), 1u);
    EXPECT_EQ(uint32_t(c.version), qmf_version);
    // Shorter than a header: nothing to compare, nothing read.
    EXPECT_FALSE(c.load(good.data(), 100));
    EXPECT_EQ(face_count(c), 1u);
}

// Glyphs whose record or bitmap would lie past the set's data are missing;
// the others of the set are served.
TEST(FontFile, GlyphsOutsideTheirSetAreMissing) {
    std::vector<uint8_t> image = qmfw::fileImage({face_chunk(1), set_chunk(1, "ABC")});
    const size_t set = header + 87, table = set + 12, data = table + 6;
    const size_t data_size = image.size() - data;
    // B's record starts 3 bytes before the data's end; C claims a bitmap of
    // 200 x 7 pixels.
    qmfw::put16(image, table + 2, uint32_t(data_size - 3));
    const size_t c_record = data + 2 * (5 + 5);
    image[c_record + 4] = 200;
    QMF_Container c;
    ASSERT_TRUE(c.load(image.data(), uint32_t(image.size())));
    const QMF_Font* f = c.findFontById(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findGlyph('B'), nullptr);
    EXPECT_EQ(f->findGlyph('C'), nullptr);
    const QMF_Glyph* a = f->findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 5);
    EXPECT_EQ(a->advance, 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(QMF_Glyph::getPixel(a->bitmap, 1, false, 5, x, y), fonttest::ink('A', x, y) ? 1u : 0u);
}

// One set per block: a set of block 0x04 from 0x0410 serves three codes;
// codes outside, and glyphs of advance 0, get the default glyph.
TEST(FontFile, GlyphLookup) {
    for (uint32_t defaultChar : {0x0411u, fonttest::no_default}) {
        SCOPED_TRACE(defaultChar);
        qmfw::Face f = hand_face(1, 400, false, "", defaultChar);
        qmfw::SetPlan plan;
        plan.block = 0x04;
        plan.firstCode = 0x0410;
        qmfw::Glyph g0 = hand_glyph(0x0410), g1 = hand_glyph(0x0411), g2 = hand_glyph(0x0412);
        qmfw::Glyph zero = hand_glyph(0x0413), stray = hand_glyph(0x0420);
        zero.advance = 0;
        plan.slots = {&g0, &g1, &g2, &zero};
        // Slot 5, but from 0x0420: the codes of slot 5 lie 0x100 and more
        // past its first code, so none reaches it.
        qmfw::SetPlan other;
        other.block = 0x05;
        other.firstCode = 0x0420;
        other.slots = {&stray};
        std::vector<uint8_t> image = qmfw::fileImage(
            {qmfw::fontHeaderChunk(f), qmfw::glyphSetChunk(1, plan, 1), qmfw::glyphSetChunk(1, other, 1)});
        QMF_Container c;
        ASSERT_TRUE(c.load(image.data(), uint32_t(image.size())));
        const QMF_Font* face = c.findFontById(1);
        const QMF_Glyph* standIn = defaultChar == 0x0411 ? face->findGlyph(0x0411) : nullptr;
        ASSERT_NE(face->findGlyph(0x0410), nullptr);
        EXPECT_NE(face->findGlyph(0x0410), face->findGlyph(0x0412));
        EXPECT_NE(face->findGlyph(0x0412), nullptr);
        EXPECT_EQ(face->findGlyph(0x0400), standIn);
        EXPECT_EQ(face->findGlyph(0x0413), standIn);  // advance 0
        EXPECT_EQ(face->findGlyph(0x0414), standIn);
        EXPECT_EQ(face->findGlyph(0x0510), standIn);
        EXPECT_EQ(face->findGlyph(0x0520), standIn);
        EXPECT_EQ(face->findGlyph(0x0420), standIn);
    }
}

TEST(FontFile, AFullSetServesAll255Codes) {
    std::string codes;
    qmfw::Face f = hand_face(1, 400, false, "");
    for (uint32_t c = 0x0601; c <= 0x06FF; ++c) f.glyphs.push_back(hand_glyph(c));
    std::vector<uint32_t> dropped;
    std::vector<qmfw::SetPlan> sets = qmfw::planSets(f, dropped);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(dropped.empty());
    std::vector<uint8_t> image = qmfw::fileImage({qmfw::fontHeaderChunk(f), qmfw::glyphSetChunk(1, sets[0], 1)});
    QMF_Container c;
    ASSERT_TRUE(c.load(image.data(), uint32_t(image.size())));
    for (uint32_t code = 0x0601; code <= 0x06FF; ++code) ASSERT_NE(c.findFontById(1)->findGlyph(code), nullptr);
    EXPECT_EQ(c.findFontById(1)->sets[6]->count, 255u);
}

// A set that replaces the one holding the default glyph takes that glyph
// with it: lookups must not hand out the freed one.
TEST(FontFile, ReplacingTheSetOfTheDefaultGlyphDropsIt) {
    std::vector<uint8_t> image =
        qmfw::fileImage({qmfw::fontHeaderChunk(hand_face(1, 400, false, "", '?')), set_chunk(1, "?A"),
                         set_chunk(1, "B")});
    QMF_Container c;
    ASSERT_TRUE(c.load(image.data(), uint32_t(image.size())));
    const QMF_Font* f = c.findFontById(1);
    EXPECT_EQ(f->findGlyph('Z'), nullptr);
    EXPECT_EQ(f->findGlyph('A'), nullptr);
    ASSERT_NE(f->findGlyph('B'), nullptr);
    EXPECT_EQ(f->findGlyph('B')->advance, 7);
}

// Both 1-bit layouts and the coverage bytes on a 13-pixel-wide bitmap.
TEST(FontFile, PixelLayouts) {
    constexpr uint32_t w = 13, h = 3;
    uint8_t packed[(w * h + 7) / 8] = {}, padded[2 * h] = {}, coverage[w * h] = {};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = (x * 5 + y) % 3 == 0;
            QMF_Glyph::setPixel(packed, 1, false, w, x, y, v);
            QMF_Glyph::setPixel(padded, 1, true, w, x, y, v);
            QMF_Glyph::setPixel(coverage, 8, false, w, x, y, v * (x + 1));
        }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = (x * 5 + y) % 3 == 0;
            EXPECT_EQ(QMF_Glyph::getPixel(packed, 1, false, w, x, y), v);
            EXPECT_EQ(QMF_Glyph::getPixel(padded, 1, true, w, x, y), v);
            EXPECT_EQ(QMF_Glyph::getPixel(coverage, 8, false, w, x, y), v * (x + 1));
        }
    // Pixel (12, 1): packed it is pixel 25, bit 1 of byte 3; padded, bit 4
    // of byte 3 (rows of two bytes).
    uint8_t one[5] = {};
    QMF_Glyph::setPixel(one, 1, false, w, 12, 1, 1);
    EXPECT_EQ(one[3], 0x02);
    uint8_t two[6] = {};
    QMF_Glyph::setPixel(two, 1, true, w, 12, 1, 1);
    EXPECT_EQ(two[3], 0x10);
    QMF_Glyph::setPixel(two, 1, true, w, 12, 1, 0);
    EXPECT_EQ(two[3], 0x00);
}

}  // namespace
