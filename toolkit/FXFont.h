#pragma once
// A font resource: the toolkit's font description (face, size, weight and
// the rest) for saving and showing. The face itself is chosen from the
// screen's bitmap-font file by the fixed-pitch hint and the weight only.
#include "toolkit/FXId.h"
#include "toolkit/FXWString.h"

enum : FXuint {
    FONTWEIGHT_NORMAL = 400,
    FONTWEIGHT_BOLD = 700,
    FONTSLANT_REGULAR = 1,
    // Hints: a fixed-pitch face; the X11 font-name form, which this toolkit does not read.
    FONTPITCH_FIXED = 0x1,
    FONTHINT_X11 = 0x100,
};

// The font description record.
struct FXFontDesc {
    FXwchar face[48];
    FXuint size;  // tenths of a point
    FXuint weight;
    FXuint slant;
    FXuint encoding;
    FXuint setwidth;
    FXuint flags;  // the hints
};
static_assert(sizeof(FXFontDesc) == 120);

class FXFont : public FXId {
    FXDECLARE(FXFont)
protected:
    FXWString name;
    FXuint size;  // tenths of a point
    FXuint weight;
    FXuint slant;
    FXuint encoding;
    FXuint setwidth;
    FXuint hints;

public:
    FXFont();
    // The name is the whole text; nothing is parsed.
    FXFont(FXApp* a, const FXWString& nm);
    // The size in points.
    FXFont(FXApp* a, const FXWString& face, FXuint sz, FXuint wt = FONTWEIGHT_NORMAL,
           FXuint sl = FONTSLANT_REGULAR, FXuint enc = 0, FXuint setw = 0, FXuint h = 0);
    FXFont(FXApp* a, const FXFontDesc& fontdesc);

    const FXWString& getName() const { return name; }
    FXuint getSize() const { return size; }
    FXuint getWeight() const { return weight; }
    FXuint getSlant() const { return slant; }
    FXuint getEncoding() const { return encoding; }
    FXuint getSetWidth() const { return setwidth; }
    FXuint getHints() const { return hints; }
    void getFontDesc(FXFontDesc& fontdesc) const;
    // Before create only.
    void setFontDesc(const FXFontDesc& fontdesc);

    // The face is chosen from the screen's font file by the fixed-pitch
    // hint and the weight.
    void create() override;
    void detach() override;
    void destroy() override;
    // Metrics the bitmap faces cannot answer stop the program.
    virtual FXbool hasChar(FXint ch) const;
    virtual FXint getMinChar() const;
    virtual FXint getMaxChar() const;
    virtual FXint leftBearing(FXchar ch) const;
    virtual FXint rightBearing(FXchar ch) const;
    virtual FXint getFontWidth() const;
    // 1 before create.
    virtual FXint getFontHeight() const;
    virtual FXint getFontAscent() const;
    virtual FXint getFontDescent() const;
    virtual FXint getFontLeading() const;
    virtual FXint getFontSpacing() const;
    // 0 before create.
    virtual FXint getTextWidth(const FXwchar* text, FXuint n) const;
    virtual FXint getTextHeight(const FXwchar* text, FXuint n) const;
    FXint getTextWidth(const FXWString& text) const { return getTextWidth(text.getBuffer(), FXuint(text.length())); }
    FXbool isFontMono() const;

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXFont() override;
};

// The text form "[face] size weight slant encoding setwidth flags"; parsing
// succeeds only when all seven items are read.
FXbool fxparsefontdesc(FXFontDesc& fontdesc, const FXWString& text);
FXbool fxunparsefontdesc(FXWString& text, const FXFontDesc& fontdesc);

// The text fitted into width pixels: the longest prefix (one unit at least)
// narrower than the room, trailing spaces dropped, with "..." after it when
// ellipsis is set (the room then leaves space for it). width becomes the
// width of the result; truncated, when given, tells whether it was cut.
FXWString fxtruncatetext(const FXWString& text, const FXFont* font, FXint& width, FXbool ellipsis = TRUE,
                         FXbool* truncated = NULL);
