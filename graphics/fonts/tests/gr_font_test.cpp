// Choosing a face for a font, its metrics, and reading "quencode.qmf" from
// the current directory. The font file is looked up through the resource
// opener, whose current directory is fixed at its first use: each test
// changes into its own directory before anything opens a resource.
#include "graphics/fonts/tests/font_files.h"
#include "graphics/testsupport/screen_fixture.h"
#include "tools/testsupport/temp_dir.h"

#include <unistd.h>

namespace {

using fonttest::hand_face;

struct font_dir {
    font_dir() { EXPECT_EQ(::chdir(dir.path().c_str()), 0); }
    void put(const std::vector<uint8_t>& bytes) const { fonttest::write_file(dir.file("quencode.qmf"), bytes); }
    void put(const std::vector<qmfw::Face>& faces) const { put(fonttest::file_of(faces)); }
    testsupport::temp_dir dir;
};

TEST(GrFont, FaceChoice) {
    font_dir d;
    struct row {
        const char* what;
        std::vector<qmfw::Face> faces;
        bool fixed;
        uint32_t weight;
        uint32_t face;  // id of the chosen face
        bool bold;
        uint32_t weightField;
    };
    const std::vector<row> rows = {
        {"faces 400 and 700, ask 700", {hand_face(1, 400), hand_face(2, 700)}, false, 700, 2, false, 700},
        {"only 400, ask 700", {hand_face(1, 400)}, false, 700, 1, true, 700},
        {"only 400, ask 900", {hand_face(1, 400)}, false, 900, 1, true, 900},
        {"faces 400 and 700, ask 600", {hand_face(1, 400), hand_face(2, 700)}, false, 600, 1, false, 400},
        {"fixed asked: the newest fixed face", {hand_face(1, 400, true), hand_face(2, 700), hand_face(3, 500, true)},
         true, 400, 3, false, 500},
        {"fixed asked, none fixed", {hand_face(1, 400), hand_face(2, 700)}, true, 400, 1, false, 400},
        {"a weight met by a later face than face 1", {hand_face(2, 400), hand_face(1, 300)}, false, 400, 2, false,
         400},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        gr_font_reset_for_tests();
        d.put(r.faces);
        GrFont font(12, r.fixed, r.weight, true);
        ASSERT_TRUE(font.valid);
        EXPECT_EQ(font.state, gr_font_loaded);
        ASSERT_NE(font.face, nullptr);
        EXPECT_EQ(font.face->fontId, r.face);
        EXPECT_EQ(bool(font.syntheticBold), r.bold);
        EXPECT_EQ(font.weight, r.weightField);
        EXPECT_EQ(font.lineHeight, fonttest::line_height);
        EXPECT_EQ(font.ascent, fonttest::line_ascent);
        EXPECT_EQ(font.stored, 1);
    }
}

// Synthetic bold widens each character of textWidth by one pixel, but not
// textWidth8 or charAdvance; a character without glyph counts one pixel.
TEST(GrFont, Widths) {
    font_dir d;
    d.put({hand_face(1, 400)});
    GrFont plain(12, false, 400, true), bold(12, false, 700, true);
    ASSERT_TRUE(bold.syntheticBold);
    EXPECT_EQ(plain.textWidth(u"ABA", 3), 21u);
    EXPECT_EQ(bold.textWidth(u"ABA", 3), 24u);
    EXPECT_EQ(plain.textWidth8("ABA", 3), 21u);
    EXPECT_EQ(bold.textWidth8("ABA", 3), 21u);
    EXPECT_EQ(bold.charAdvance('A'), 7u);
    EXPECT_EQ(plain.textWidth(u"AzB", 3), 15u);
    EXPECT_EQ(plain.charAdvance('z'), 1u);
    EXPECT_EQ(plain.textWidth(u"A", 0), 0u);
    EXPECT_EQ(bold.textWidth(u"A", 0), 0u);
    GrGlyphMetrics m{};
    ASSERT_TRUE(plain.glyphMetrics('A', m));
    EXPECT_EQ(m.top, fonttest::glyph_top);
    EXPECT_EQ(m.leftBearing, fonttest::glyph_bearing);
    EXPECT_EQ(m.advance, 7u);
    EXPECT_EQ(m.width, 5u);
    EXPECT_EQ(m.height, 7u);
    EXPECT_EQ(m.rowStride, 0u);
    EXPECT_EQ(m.bitsPerPixel, 1u);
    EXPECT_FALSE(plain.glyphMetrics('z', m));
    int32_t pair[2] = {5, 5};
    EXPECT_TRUE(plain.zeroPair(pair));
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);
}

// Without a usable file a font is not valid: one pixel per character, line
// height and ascent 1.
TEST(GrFont, NoUsableFile) {
    font_dir d;
    struct row {
        const char* what;
        std::function<void()> make;
    };
    std::vector<uint8_t> good = fonttest::file_of({hand_face(1, 400)});
    const std::vector<row> rows = {
        {"no file", [] {}},
        {"empty file", [&] { d.put(std::vector<uint8_t>{}); }},
        {"total size past the file's end",
         [&] {
             std::vector<uint8_t> b = good;
             qmfw::put32(b, 16, uint32_t(b.size() + 1));
             d.put(b);
         }},
        {"total size below a header",
         [&] {
             std::vector<uint8_t> b = good;
             qmfw::put32(b, 16, 147);
             d.put(b);
         }},
        {"total size of 3 GB",
         [&] {
             std::vector<uint8_t> b = good;
             qmfw::put32(b, 16, 0xC0000000u);
             d.put(b);
         }},
        {"truncate -s -10",
         [&] {
             d.put(good);
             ASSERT_EQ(::truncate(d.dir.file("quencode.qmf").c_str(), off_t(good.size() - 10)), 0);
         }},
        {"no face 1", [&] { d.put({hand_face(2, 400)}); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ::unlink(d.dir.file("quencode.qmf").c_str());
        gr_font_reset_for_tests();
        r.make();
        GrFont font(12, false, 400, false);
        EXPECT_FALSE(font.valid);
        EXPECT_NE(font.state, gr_font_loaded);
        EXPECT_EQ(font.face, nullptr);
        EXPECT_EQ(font.lineHeight, 1);
        EXPECT_EQ(font.ascent, 1);
        EXPECT_EQ(font.textWidth(u"AB?", 3), 3u);
        EXPECT_EQ(font.textWidth8("AB?", 3), 3u);
        EXPECT_EQ(font.charAdvance('A'), 1u);
        GrGlyphMetrics m{};
        EXPECT_FALSE(font.glyphMetrics('A', m));
        int32_t pair[2] = {5, 5};
        EXPECT_FALSE(font.zeroPair(pair));
        EXPECT_EQ(pair[0], 5);
        uint32_t other_faces = r.what == std::string("no face 1") ? 1 : 0;
        EXPECT_EQ(gr_font_container->faces.count, other_faces);
    }
}

// The file is read once: a second font finds the faces of the first read,
// and a file without face 1 is not read and added again at every font.
TEST(GrFont, TheFileIsReadOnce) {
    font_dir d;
    d.put({hand_face(1, 400), hand_face(2, 700)});
    GrFont first(12, false, 400, true);
    GrFont second(12, false, 700, true);
    EXPECT_EQ(gr_font_container->faces.count, 2u);
    EXPECT_EQ(second.face->fontId, 2u);

    gr_font_reset_for_tests();
    d.put({hand_face(2, 400), hand_face(3, 700)});
    for (int i = 0; i < 3; ++i) {
        GrFont f(12, false, 400, true);
        EXPECT_FALSE(f.valid);
    }
    EXPECT_EQ(gr_font_container->faces.count, 2u);
}

// A file that is missing at the first font is looked for again by the next.
TEST(GrFont, AMissingFileIsLookedForAgain) {
    font_dir d;
    GrFont before(12, false, 400, true);
    EXPECT_FALSE(before.valid);
    d.put({hand_face(1, 400)});
    GrFont after(12, false, 400, true);
    EXPECT_TRUE(after.valid);
}

}  // namespace

namespace {

// The screen's open makes the empty container; a later open keeps the
// faces that fonts have loaded since.
TEST(GrFont, TheScreenOpenMakesTheContainerOnce) {
    font_dir d;
    d.put({hand_face(1, 400)});
    gr_font_reset_for_tests();
    grtest::standin_screen screen(grtest::standard_config("32", 64, 32));
    ASSERT_TRUE(grtest::open_screen().ok);
    ASSERT_NE(gr_font_container, nullptr);
    EXPECT_EQ(gr_font_container->faces.count, 0u);
    QMF_Container* made = gr_font_container;
    GrFont font(12, false, 400, true);
    EXPECT_TRUE(font.valid);
    gr_close_screen();
    ASSERT_TRUE(grtest::open_screen().ok);
    EXPECT_EQ(gr_font_container, made);
    EXPECT_EQ(gr_font_container->faces.count, 1u);
    gr_close_screen();
}

}  // namespace
