#include "toolkit/FXFont.h"

#include "toolkit/fxmessages.h"

#include <cstdio>
#include <string>

FXIMPLEMENT(FXFont, FXId, NULL, 0)

namespace {

constexpr FXint face_units = 48;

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

FXFont::~FXFont() { xid = NULL; }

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
    char numbers[80];
    std::snprintf(numbers, sizeof(numbers), "] %u %u %u %u %u %u", fontdesc.size, fontdesc.weight, fontdesc.slant,
                  fontdesc.encoding, fontdesc.setwidth, fontdesc.flags);
    text = FXWString::fromUTF8("[" + face + numbers);
    return TRUE;
}
