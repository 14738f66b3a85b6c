/*
 * Holds a font's description, creates the graphics font behind it, and converts descriptions to
 * and from text. The descriptive fields can be set until create stores a GrFont in xid; from then
 * on setFontDesc refuses changes, and measuring goes through that GrFont until destroy deletes it.
 * fxtruncatetext builds on getTextWidth to shorten a string to a given width, so it needs a
 * created font to give useful results.
 */
#include "toolkit/FXFont.h"

#include "graphics/fonts/gr_font.h"
#include "toolkit/FXApp.h"
#include "toolkit/fxmessages.h"

#include <new>

#include <cstdio>
#include <string>

FXIMPLEMENT(FXFont, FXId, NULL, 0)

namespace {

constexpr FXint face_units = 48;

// Copies at most 48 units and fills the rest with zeros. A name of 48 units or more leaves no
// terminating zero, which face_of allows for by also stopping at 48.
void copy_face(FXwchar (&face)[face_units], const FXWString& from) {
    FXint n = from.length() < face_units ? from.length() : face_units;
    for (FXint i = 0; i < n; ++i) face[i] = from.charAt(i);
    for (FXint i = n; i < face_units; ++i) face[i] = 0;
}

FXWString face_of(const FXwchar (&face)[face_units]) {
    FXint n = 0;
    while (n < face_units && face[n]) ++n;
    return FXWString(face, n);
}

}  // namespace

FXFont::FXFont() : size(0), weight(0), slant(0), encoding(0), setwidth(0), hints(0) {}

FXFont::FXFont(FXApp* a, const FXWString& nm)
    : FXId(a), name(nm), size(0), weight(0), slant(0), encoding(0), setwidth(0), hints(0) {}

// The size is held tenfold: a caller's 12 becomes 120. The constructor from FXFontDesc copies its
// size unchanged, so descriptions carry the tenfold value. FONTHINT_X11 is removed here because
// create treats it as fatal.
FXFont::FXFont(FXApp* a, const FXWString& face, FXuint sz, FXuint wt, FXuint sl, FXuint enc, FXuint setw,
               FXuint h)
    : FXId(a),
      name(face),
      size(sz * 10),
      weight(wt),
      slant(sl),
      encoding(enc),
      setwidth(setw),
      hints(h & ~FONTHINT_X11) {}

FXFont::FXFont(FXApp* a, const FXFontDesc& fontdesc)
    : FXId(a),
      name(face_of(fontdesc.face)),
      size(fontdesc.size),
      weight(fontdesc.weight),
      slant(fontdesc.slant),
      encoding(fontdesc.encoding),
      setwidth(fontdesc.setwidth),
      hints(fontdesc.flags) {}

void FXFont::getFontDesc(FXFontDesc& fontdesc) const {
    copy_face(fontdesc.face, name);
    fontdesc.size = size;
    fontdesc.weight = weight;
    fontdesc.slant = slant;
    fontdesc.encoding = encoding;
    fontdesc.setwidth = setwidth;
    fontdesc.flags = hints;
}

void FXFont::setFontDesc(const FXFontDesc& fontdesc) {
    // The GrFont was built from the old size, weight and pitch, so new values would not reach it.
    if (xid) fxerror("%s::setFontDesc: trying to change font after creation.\n", getClassName());
    name = face_of(fontdesc.face);
    size = fontdesc.size;
    weight = fontdesc.weight;
    slant = fontdesc.slant;
    encoding = fontdesc.encoding;
    setwidth = fontdesc.setwidth;
    hints = fontdesc.flags;
}

void FXFont::save(FXStream& store) const {
    FXId::save(store);
    store << name;
    store << size << weight << slant << encoding << setwidth << hints;
}

void FXFont::load(FXStream& store) {
    FXId::load(store);
    store >> name;
    store >> size >> weight >> slant >> encoding >> setwidth >> hints;
}

namespace {
const GrFont* gr_font(const void* xid) { return static_cast<const GrFont*>(xid); }
}  // namespace

void FXFont::create() {
    if (xid) return;
    if (hints & FONTHINT_X11)
        fxerror("%s::create: this method of font specification not supported.\n", getClassName());
    // True only for screens of more than 4 bits per pixel; a missing or invalidated application
    // counts as a shallow screen.
    FXbool deep = app && app != fxInvalidPointer<FXApp>() && app->getScreenDepth() > 4;
    // Only the size, the fixed pitch hint, the weight and the depth reach the graphics font. The
    // nothrow form gives NULL on lack of memory, so that the check below can report it.
    GrFont* font = new (std::nothrow) GrFont(size, (hints & FONTPITCH_FIXED) != 0, weight, deep);
    if (!font) fxerror("%s::create: unable to create font.\n", getClassName());
    xid = font;
}

void FXFont::detach() { xid = NULL; }

void FXFont::destroy() {
    // Deleting NULL does nothing, so this may be called on a font never created and again from the
    // destructor.
    delete static_cast<GrFont*>(xid);
    xid = NULL;
}

FXbool FXFont::hasChar(FXint) const { fxerror("FXFont::hasChar called!\n"); }
FXint FXFont::getMinChar() const { return 1; }
FXint FXFont::getMaxChar() const { return 255; }
FXint FXFont::leftBearing(FXchar) const { return 0; }
FXint FXFont::rightBearing(FXchar) const { return 0; }
FXint FXFont::getFontWidth() const { fxerror("FXFont::getFontWidth called!\n"); }
// Answers 1 before create, and so does the ascent, so early layout does not see a height of zero.
FXint FXFont::getFontHeight() const { return xid ? gr_font(xid)->lineHeight : 1; }
FXint FXFont::getFontAscent() const { return xid ? gr_font(xid)->ascent : 1; }
FXint FXFont::getFontDescent() const { fxerror("FXFont::getFontDescent called!\n"); }
FXint FXFont::getFontLeading() const { fxerror("FXFont::getFontLeading called!\n"); }
FXint FXFont::getFontSpacing() const { fxerror("FXFont::getFontSpacing called!\n"); }

FXint FXFont::getTextWidth(const FXwchar* text, FXuint n) const {
    // NULL is accepted with a length of 0 and measures 0. Any text also measures 0 until the font
    // has been created.
    if (!text && n) fxerror("%s::getTextWidth: NULL string argument\n", getClassName());
    if (!xid || !text) return 0;
    return FXint(gr_font(xid)->textWidth(text, FXint(n)));
}

FXint FXFont::getTextHeight(const FXwchar* text, FXuint n) const {
    if (!text && n) fxerror("%s::getTextHeight: NULL string argument\n", getClassName());
    fxerror("FXFont::getTextHeight called!\n");
}

FXbool FXFont::isFontMono() const { fxerror("FXFont::isFontMono called!\n"); }

FXFont::~FXFont() { destroy(); }

// Reads "[face] size weight slant encoding setwidth flags". All seven parts are needed, and an
// empty face fails too because the scan wants at least one character before the bracket. On
// failure fontdesc is left untouched, as it is written only after the checks.
FXbool fxparsefontdesc(FXFontDesc& fontdesc, const FXWString& text) {
    if (text.isEmpty()) return FALSE;
    std::string bytes;
    text.toUTF8String(bytes);
    char face[256];
    FXuint v[6];
    // The face is read up to the first ']', at most 47 units of it kept.
    if (std::sscanf(bytes.c_str(), "[%255[^]]] %u %u %u %u %u %u", face, &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5]) != 7)
        return FALSE;
    FXWString f = FXWString::fromUTF8(face);
    // Stopping at 47 units leaves copy_face room for a terminating zero.
    if (f.length() > face_units - 1) f.truncate(face_units - 1);
    copy_face(fontdesc.face, f);
    fontdesc.size = v[0];
    fontdesc.weight = v[1];
    fontdesc.slant = v[2];
    fontdesc.encoding = v[3];
    fontdesc.setwidth = v[4];
    fontdesc.flags = v[5];
    return TRUE;
}

FXbool fxunparsefontdesc(FXWString& text, const FXFontDesc& fontdesc) {
    std::string face;
    face_of(fontdesc.face).toUTF8String(face);
    // Six 32-bit numbers of up to 10 digits, five spaces between them and the leading "] " take at
    // most 67 characters, so 80 is enough.
    char numbers[80];
    std::snprintf(numbers, sizeof(numbers), "] %u %u %u %u %u %u", fontdesc.size, fontdesc.weight, fontdesc.slant,
                  fontdesc.encoding, fontdesc.setwidth, fontdesc.flags);
    text = FXWString::fromUTF8("[" + face + numbers);
    return TRUE;
}

// On entry width is the room available, and on return it is the measured width of the result. The
// pointer truncated may be NULL.
FXWString fxtruncatetext(const FXWString& text, const FXFont* font, FXint& width, FXbool ellipsis, FXbool* truncated) {
    const FXwchar* units = text.getBuffer();
    FXint length = text.length();
    FXint whole = font->getTextWidth(units, FXuint(length));
    if (truncated) *truncated = FALSE;
    if (whole <= width) {
        width = whole;
        return text;
    }
    if (truncated) *truncated = TRUE;
    static const FXwchar dots[] = u"...";
    FXint dotswidth = font->getTextWidth(dots, 3);
    FXint room = ellipsis ? width - dotswidth : width;
    // The longest prefix, of one unit at least, narrower than the room.
    FXint low = 1, high = length;
    // Binary search that relies on longer prefixes not being narrower. Rounding middle up is
    // needed for it to end: with low 1 and high 2, rounding down would pick 1 again and again.
    // With units 10 wide, 8 units, a width of 60 and dots of 30, the room is 30; the search tries
    // 5, 3 and 2 and keeps 2, as 3 units only equal the room.
    while (low < high) {
        FXint middle = (low + high + 1) / 2;
        if (font->getTextWidth(units, FXuint(middle)) >= room)
            high = middle - 1;
        else
            low = middle;
    }
    // Trailing spaces are dropped so that the dots follow the last visible character, and the
    // prefix is then measured again. In the example above, without spaces, the returned width is
    // 20 + 30 = 50. As one unit is kept even when it does not fit, the result can be wider than
    // asked.
    FXint end = low;
    while (end > 0 && units[end - 1] == u' ') --end;
    FXWString result = FXWString(icu::UnicodeString(text, 0, end));
    width = font->getTextWidth(units, FXuint(end));
    if (ellipsis) {
        result.append(dots, 3);
        width += dotswidth;
    }
    return result;
}
