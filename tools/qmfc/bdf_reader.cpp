/*
 * Reads a BDF font line by line and turns it into the glyphs and metrics of a Face. The outer loop
 * in readBdf handles the font-wide keywords and hands the stream to readGlyph at each STARTCHAR,
 * which takes lines up to ENDCHAR and gives control back. Both share one Reader, so the line count
 * in a fault stays right across the switch. Keywords neither loop knows are passed over, and
 * faults leave as Error exceptions.
 */
#include "tools/qmfc/bdf_reader.h"

#include <sstream>

namespace qmfw {

namespace {

struct Reader {
    std::istream& in;
    uint32_t line = 0;

    bool next(std::string& text) {
        if (!std::getline(in, text)) return false;
        ++line;
        // getline removes only the newline, so a file with CRLF line ends would otherwise keep a
        // '\r' on each line.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return true;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw Error("line " + std::to_string(line) + ": " + what);
    }
};

std::string keyword(const std::string& text) { return text.substr(0, text.find(' ')); }

// The value is 0 to 15, or -1 for other characters, which readGlyph also uses to mark a row that
// is too short.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void readGlyph(Reader& r, Face& face) {
    Glyph g;
    long encoding = -1;
    bool haveBox = false, haveWidth = false;
    int boxW = 0, boxH = 0, boxX = 0, boxY = 0;
    std::string text;
    while (r.next(text)) {
        std::istringstream fields(text);
        std::string key;
        fields >> key;
        if (key == "ENCODING") {
            fields >> encoding;
        } else if (key == "DWIDTH") {
            int dy = 0;
            fields >> g.advance >> dy;
            haveWidth = true;
        } else if (key == "BBX") {
            // The offsets may be negative, as for a descender, but the sizes may not, since they
            // become the pixel count.
            if (!(fields >> boxW >> boxH >> boxX >> boxY) || boxW < 0 || boxH < 0) r.fail("bad BBX");
            haveBox = true;
        } else if (key == "BITMAP") {
            // The box gives the number of rows and columns to read, so BBX has to come before
            // BITMAP.
            if (!haveBox) r.fail("glyph without BBX");
            g.width = uint32_t(boxW);
            g.height = uint32_t(boxH);
            g.leftBearing = boxX;
            // A box 10 rows high with a y offset of -2 gives a top of 8, with two rows below the
            // baseline.
            g.top = boxH + boxY;
            g.pixels.assign(size_t(boxW) * boxH, 0);
            for (int row = 0; row < boxH; ++row) {
                if (!r.next(text)) r.fail("bitmap cut short");
                for (int col = 0; col < boxW; ++col) {
                    // Each hex digit holds four pixels, leftmost in its high bit. Column 5 is in
                    // digit 1 and is read with a shift of 2. Padding digits past the box width are
                    // not looked at.
                    size_t digit = size_t(col) / 4;
                    int v = digit < text.size() ? hexDigit(text[digit]) : -1;
                    if (v < 0) r.fail("bad bitmap row");
                    g.pixels[size_t(row) * boxW + col] = (v >> (3 - col % 4)) & 1;
                }
            }
        } else if (key == "ENDCHAR") {
            if (!haveBox) r.fail("glyph without BBX");
            if (!haveWidth) r.fail("glyph without DWIDTH");
            // A glyph with a negative or absent ENCODING is still read to its end, so the stream
            // stands at the next glyph, but it is not stored.
            if (encoding >= 0) {
                g.code = uint32_t(encoding);
                face.glyphs.push_back(std::move(g));
            }
            return;
        }
    }
    r.fail("glyph without ENDCHAR");
}

}  // namespace

void readBdf(std::istream& in, Face& face) {
    Reader r{in};
    std::string text;
    bool haveAscent = false, haveDescent = false, started = false;
    uint32_t descent = 0;
    while (r.next(text)) {
        std::string key = keyword(text);
        std::istringstream fields(text);
        fields >> key;
        if (key == "STARTFONT") {
            started = true;
        } else if (key == "FONT_ASCENT") {
            haveAscent = bool(fields >> face.ascent);
        } else if (key == "FONT_DESCENT") {
            haveDescent = bool(fields >> descent);
        } else if (key == "DEFAULT_CHAR") {
            fields >> face.defaultChar;
        } else if (key == "STARTCHAR") {
            if (!started) r.fail("STARTCHAR before STARTFONT");
            readGlyph(r, face);
        }
    }
    if (!started) throw Error("not a BDF font: no STARTFONT");
    if (!haveAscent || !haveDescent) throw Error("no FONT_ASCENT or FONT_DESCENT");
    // The sum waits until the loop is done because ascent and descent may come in either order.
    face.lineHeight = face.ascent + descent;
}

}  // namespace qmfw
