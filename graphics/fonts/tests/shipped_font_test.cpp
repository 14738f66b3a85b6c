// The shipped "quencode.qmf", made at build time by qmfc from the medium and
// bold 14-pixel BDF fonts: what qmfc says of it, how it draws, and qmfc's
// answers to bad input.
#include "graphics/contexts/context_members.h"
#include "graphics/fonts/tests/font_files.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace {

const std::string shipped = testsupport::beside_program(QUENCODE_FONT);
const std::string font_dir = std::filesystem::path(shipped).parent_path().string();
// The BDF fonts that pcf2bdf made from the package's files during the build.
const std::string medium_bdf = font_dir + "/ter-u14n.bdf";
const std::string bold_bdf = font_dir + "/ter-u14b.bdf";

testsupport::command_result qmfc(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::tool_path("qmfc")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv, "", true);
}

// The BITMAP rows of a glyph of a BDF file as '#' and '.', width columns.
std::vector<std::string> bdf_rows(const std::string& path, const std::string& glyph, int width) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> rows;
    bool inGlyph = false, inBitmap = false;
    while (std::getline(in, line)) {
        if (line == "STARTCHAR " + glyph) inGlyph = true;
        else if (inGlyph && line == "BITMAP") inBitmap = true;
        else if (inGlyph && line == "ENDCHAR") break;
        else if (inBitmap) {
            uint32_t bits = uint32_t(std::stoul(line, nullptr, 16));
            std::string row;
            for (int x = 0; x < width; ++x) row += (bits >> (int(line.size()) * 4 - 1 - x)) & 1 ? '#' : '.';
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(ShippedFont, DumpNamesBothFacesAndTheirSets) {
    auto r = qmfc({"--dump", shipped});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    std::vector<std::string> faces;
    std::map<std::string, int> sets;
    std::string current;
    for (const std::string& l : lines) {
        if (l.rfind("face ", 0) == 0) {
            faces.push_back(l);
            current = l.substr(0, 9);
        } else if (l.rfind("set ", 0) == 0) {
            ++sets[current];
        }
    }
    // Newest first, as the programs find them.
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0], "face id=2 weight=700 fixed=0 height=14 ascent=12 bpp=1 default=0x003F glyphs=1322");
    EXPECT_EQ(faces[1], "face id=1 weight=400 fixed=1 height=14 ascent=12 bpp=1 default=0x003F glyphs=1322");
    EXPECT_GT(sets["face id=1"], 10);
    EXPECT_EQ(sets["face id=1"], sets["face id=2"]);
    EXPECT_NE(r.out.find("set id=1 block=0x00 first=0x0001 count=255"), std::string::npos);
    // The licence travels with the file.
    EXPECT_TRUE(std::filesystem::exists(font_dir + "/quencode-licence.txt"));
}

TEST(ShippedFont, GlyphRowsEqualTheBdfRows) {
    for (const auto& [id, bdf] : {std::pair{"1", medium_bdf}, std::pair{"2", bold_bdf}}) {
        SCOPED_TRACE(id);
        auto r = qmfc({"--glyph", "0x41", "--id", id, shipped});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> rows = bdf_rows(bdf, "A", 8);
        ASSERT_EQ(rows.size(), 14u);
        EXPECT_EQ(lines_of(r.out), rows);
    }
}

// Converting again names the codes that no glyph set can hold: U+0000 is a
// control code at the low end of a block that spans 256 codes, U+01FF and
// U+28FF the highest codes of two others. Coverage faces keep the shapes.
TEST(ShippedFont, ConversionNamesDroppedCodesAndWritesCoverageFaces) {
    testsupport::temp_dir dir;
    auto r = qmfc({"--face", "1:400:fixed=" + medium_bdf, "-o", dir.file("plain.qmf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "qmfc: face 1: dropped U+0000\nqmfc: face 1: dropped U+01FF\nqmfc: face 1: dropped U+28FF\n");
    r = qmfc({"--coverage", "--face", "3:500=" + medium_bdf, "-o", dir.file("coverage.qmf")});
    ASSERT_EQ(r.status, 0) << r.err;
    auto d = qmfc({"--dump", dir.file("coverage.qmf")});
    EXPECT_EQ(lines_of(d.out).at(0), "face id=3 weight=500 fixed=0 height=14 ascent=12 bpp=8 default=0x003F glyphs=1322");
    auto g = qmfc({"--glyph", "0x41", "--id", "3", dir.file("coverage.qmf")});
    EXPECT_EQ(lines_of(g.out), bdf_rows(medium_bdf, "A", 8));
}

// A glyph without BBX, and a block whose glyph data passes what 16-bit
// offsets reach, stop the conversion with the line or block named.
TEST(ShippedFont, BadInputStopsWithItsLineOrBlock) {
    testsupport::temp_dir dir;
    const std::string head =
        "STARTFONT 2.1\nFONT test\nSIZE 14 72 72\nSTARTPROPERTIES 3\nFONT_ASCENT 12\nFONT_DESCENT 2\n"
        "DEFAULT_CHAR 65\nENDPROPERTIES\nCHARS 1\n";
    {
        std::ofstream out(dir.file("nobbx.bdf"));
        out << head << "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBITMAP\n00\nENDCHAR\nENDFONT\n";
    }
    auto r = qmfc({"--face", "1:400=" + dir.file("nobbx.bdf"), "-o", dir.file("out.qmf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 13: glyph without BBX"), std::string::npos) << r.err;

    // Twenty-four glyphs of 200 x 120 bits (3005 bytes with the record) in
    // block 0x41: the twenty-third would start at offset 66110.
    {
        std::ofstream out(dir.file("big.bdf"));
        out << head;
        for (int i = 0; i < 24; ++i) {
            out << "STARTCHAR g" << i << "\nENCODING " << 0x4100 + i << "\nDWIDTH 200 0\nBBX 200 120 0 0\nBITMAP\n";
            for (int y = 0; y < 120; ++y) out << std::string(50, y % 2 ? 'F' : '0') << "\n";
            out << "ENDCHAR\n";
        }
        out << "ENDFONT\n";
    }
    r = qmfc({"--face", "1:400=" + dir.file("big.bdf"), "-o", dir.file("out.qmf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("block 0x41: glyph offsets pass 0xFFFE"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.qmf")));
}

// The shipped file in the current directory, where the resource opener
// looks first.
struct shipped_here {
    shipped_here() {
        std::filesystem::copy_file(shipped, dir.file("quencode.qmf"));
        EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    }
    testsupport::temp_dir dir;
};

struct image32 {
    explicit image32(int32_t w, int32_t h) : image(w, h, gr_image_rgb), context(gr_make_image_context_32(image)) {
        context->setForeground(0x00FFFFFF);
        context->setBackground(0);
    }
    std::string rows(int32_t x, int32_t y, int32_t w, int32_t h) const {
        std::string out;
        for (int32_t r = y; r < y + h; ++r) {
            for (int32_t c = x; c < x + w; ++c) {
                uint32_t v;
                std::memcpy(&v, image.pixels + (size_t(r) * image.width + c) * 4, 4);
                out += (v & 0xFFFFFF) ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }
    GrImage image;
    std::unique_ptr<GrContext> context;
};

TEST(ShippedFont, DrawsTheBdfShapes) {
    shipped_here here;
    GrFont font(10, true, 400, true);
    ASSERT_TRUE(font.valid);
    EXPECT_EQ(font.face->fontId, 1u);
    EXPECT_EQ(font.lineHeight, 14);
    EXPECT_EQ(font.ascent, 12);
    GrFont bold(10, false, 700, true);
    EXPECT_EQ(bold.face->fontId, 2u);
    EXPECT_FALSE(bold.syntheticBold);
    GrFont regular(10, false, 400, true);
    EXPECT_EQ(regular.face->fontId, 1u);

    // "A" opaque at baseline 12: its 14 rows are the BDF rows.
    image32 a(16, 16);
    a.context->drawText(0, 12, "A", 1, font, 0);
    std::string expect;
    for (const std::string& row : bdf_rows(medium_bdf, "A", 8)) expect += row + "\n";
    EXPECT_EQ(a.rows(0, 0, 8, 14), expect);

    // A UTF-16 run of three cells: each cell is its character drawn alone.
    const char16_t run[] = {0x00E9, 0x0416, 0x2500};
    image32 whole(24, 14), single(24, 14);
    whole.context->drawTextWide(0, 12, run, 3, font, 1);
    EXPECT_EQ(font.textWidth(run, 3), 24u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        single.context->drawTextWide(8 * i, 12, run + i, 1, font, 1);
        EXPECT_NE(whole.rows(8 * i, 0, 8, 14).find('#'), std::string::npos);
    }
    EXPECT_EQ(whole.rows(0, 0, 24, 14), single.rows(0, 0, 24, 14));

    // A code the font lacks draws its default glyph, "?".
    image32 missing(8, 14), question(8, 14);
    const char16_t han = 0x4E00;
    missing.context->drawTextWide(0, 12, &han, 1, font, 1);
    question.context->drawText(0, 12, "?", 1, font, 1);
    EXPECT_EQ(missing.rows(0, 0, 8, 14), question.rows(0, 0, 8, 14));
    EXPECT_NE(question.rows(0, 0, 8, 14).find('#'), std::string::npos);
}

// Which pixels of a band of rows are lit, as a checksum: white reads back as
// a format's own white, which differs from format to format.
uint32_t lit_checksum(const fbdev_standin& screen, uint32_t y1, uint32_t y2) {
    uLong crc = crc32(0, Z_NULL, 0);
    for (uint32_t y = y1; y < y2; ++y)
        for (uint32_t x = 0; x < screen.header().xres; ++x) {
            Bytef lit = grtest::screen_pixel(screen, x, y) != 0;
            crc = crc32(crc, &lit, 1);
        }
    return uint32_t(crc);
}

// A sample of every kind of run on the 32-, 16-, 8- and 4-bit screens, in
// black and white, which every format shows: each line's checksum is the
// same on all four. The PNGs stay in the test output directory.
TEST(ShippedFont, ScreenSample) {
    shipped_here here;
    testsupport::temp_dir work;
    auto made = qmfc({"--coverage", "--face", "3:500=" + medium_bdf, "-o", work.file("coverage.qmf")});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ifstream in(work.file("coverage.qmf"), std::ios::binary);
    std::vector<uint8_t> coverage((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct line {
        const char16_t* text;
        uint32_t weight;
        uint8_t transparent;
        GrColor fg, bg;
    };
    const line lines[] = {
        {u"Regular 400: Disk 0 - 465.8 GB, partition 1 (NTFS)", 400, 1, 0xFFFFFF, 0},
        {u"Bold 700: Wipe algorithm, 3 passes, verify", 700, 1, 0xFFFFFF, 0},
        {u"Synthetic bold: Recover lost partitions", 800, 1, 0xFFFFFF, 0},
        {u"Coverage face: fast search, complete search", 500, 1, 0xFFFFFF, 0},
        {u"Opaque: \u00e4\u00f6\u00fc \u00e9 \u0416\u0438\u0442 \u250c\u2500\u252c\u2500\u2510 \u2591\u2592\u2593",
         400, 0, 0, 0xFFFFFF},
        {u"Opaque bold: [Next >]  [Cancel]", 700, 0, 0, 0xFFFFFF},
    };
    std::map<size_t, uint32_t> first;
    constexpr uint32_t screen_width = 480;
    for (const char* layout : {"32", "16", "8", "4"}) {
        SCOPED_TRACE(layout);
        grtest::standin_screen screen(grtest::standard_config(layout, screen_width, 6 * 16 + 8));
        ASSERT_TRUE(grtest::open_screen().ok);
        gr_font_reset_for_tests();
        GrFont probe(10, false, 400, true);
        ASSERT_TRUE(probe.valid);
        ASSERT_TRUE(gr_font_container->load(coverage.data(), uint32_t(coverage.size())));
        GrContext& ctx = *gr_screen.screen_context;
        for (size_t i = 0; i < std::size(lines); ++i) {
            const line& l = lines[i];
            GrFont font(10, false, l.weight, true);
            ASSERT_TRUE(font.valid);
            EXPECT_EQ(bool(font.syntheticBold), l.weight == 800);
            ctx.setForeground(l.fg);
            ctx.setBackground(l.bg);
            int32_t length = int32_t(std::char_traits<char16_t>::length(l.text));
            int32_t top = 4 + int32_t(i) * 16;
            ctx.drawTextWide(4, top + font.ascent, l.text, length, font, l.transparent);
            uint32_t crc = lit_checksum(*screen.device, uint32_t(top), uint32_t(top + 14));
            if (first.count(i))
                EXPECT_EQ(crc, first[i]) << "line " << i;
            else
                first[i] = crc;
            // Something was drawn, within the width the font measures.
            uint32_t width = font.textWidth(l.text, length), lit = 0;
            for (uint32_t y = uint32_t(top); y < uint32_t(top + 14); ++y)
                for (uint32_t x = 4; x < 4 + width; ++x) lit += grtest::screen_pixel(*screen.device, x, y) != 0;
            EXPECT_GT(lit, width);
            for (uint32_t y = uint32_t(top); y < uint32_t(top + 14); ++y)
                for (uint32_t x = 4 + width; x < screen_width; ++x)
                    ASSERT_EQ(grtest::screen_pixel(*screen.device, x, y), 0u) << x << "," << y;
        }
        grtest::save_screenshot(*screen.device, std::string("_") + layout);
        gr_close_screen();
    }
}

}  // namespace
