/*
 * Converts between colour values and their texts in both directions. Reading folds the text once,
 * then either parses the digits after '#' or compares with the folded table names. Writing looks
 * for a table name first and otherwise prints the channels in hexadecimal. The wide-character
 * versions only convert the text and pass it on.
 */
#include "toolkit/fox/fxcolornames.h"

#include "toolkit/FXWString.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ColourName {
    const char* name;
    FXColor color;
};

// Order matters: both searches stop at the first matching row, so of several names for one colour
// the earliest is the one written.
const ColourName table[] = {
#define COLOUR_NAME(name, color) {name, color},
#include "toolkit/fox/fxcolornames.inc"
#undef COLOUR_NAME
};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The text lower-cased with its spaces taken out.
std::string folded(const char* text) {
    std::string out;
    for (; *text; ++text)
        if (*text != ' ') out += lower(*text);
    return out;
}

// Takes lower-case letters only, since folded() has already run on the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of n hexadecimal digits at p, or -1.
long hexValue(const char* p, size_t n) {
    long v = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = hexDigit(p[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

FXColor fromHex(const std::string& digits) {
    const char* p = digits.data();
    size_t n = digits.size();
    // Channels of one, two or four digits; only the top byte of four counts.
    size_t width = n == 3 ? 1 : n == 6 || n == 8 ? 2 : n == 12 ? 4 : 0;
    if (width == 0 || hexValue(p, n) < 0) return 0;
    // Alpha stays 255 unless a fourth channel is given.
    long c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / width; ++i) {
        long v = hexValue(p + i * width, width);
        // One digit is doubled by the factor 17, so f gives 255 and 8 gives 136 (0x88); four
        // digits such as 12ff keep 0x12.
        c[i] = width == 1 ? v * 17 : width == 4 ? v >> 8 : v;
    }
    return FXRGBA(c[0], c[1], c[2], c[3]);
}

}  // namespace

FXColor fxcolorfromname(const FXchar* colorname) {
    if (!colorname) return 0;
    std::string key = folded(colorname);
    if (!key.empty() && key[0] == '#') return fromHex(key.substr(1));
    for (const ColourName& row : table)
        if (folded(row.name) == key) return row.color;
    // The result 0 is also what "#00000000" reads as, so a caller cannot tell an unknown name from
    // that colour.
    return 0;
}

FXColor fxcolorfromname(const FXWString& colorname) {
    // Every name and digit is ASCII: a text with any other unit reads as
    // nothing.
    std::string text;
    for (FXint i = 0; i < colorname.length(); ++i) {
        FXwchar c = colorname.charAt(i);
        // A zero unit is refused too, as it would end the 8-bit text early and let its beginning
        // match alone.
        if (c == 0 || c > 0x7F) return 0;
        text += char(c);
    }
    return fxcolorfromname(text.c_str());
}

FXchar* fxnamefromcolor(FXchar* colorname, FXColor color) {
    if (FXALPHAVAL(color) == 255 || color == 0) {
        for (const ColourName& row : table) {
            if (row.color == color) {
                std::snprintf(colorname, FXCOLORNAME_MAX, "%s", row.name);
                return colorname;
            }
        }
    }
    if (FXALPHAVAL(color) == 255)
        std::snprintf(colorname, FXCOLORNAME_MAX, "#%02x%02x%02x", FXREDVAL(color), FXGREENVAL(color),
                      FXBLUEVAL(color));
    else
        std::snprintf(colorname, FXCOLORNAME_MAX, "#%02x%02x%02x%02x", FXREDVAL(color), FXGREENVAL(color),
                      FXBLUEVAL(color), FXALPHAVAL(color));
    return colorname;
}

FXWString fxnamefromcolor(FXColor color) {
    FXchar name[FXCOLORNAME_MAX];
    return FXWString(fxnamefromcolor(name, color), -1, US_INV);
}
