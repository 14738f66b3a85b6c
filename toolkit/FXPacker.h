#pragma once
// A composite that packs its children against its sides, in list order,
// each taking a strip off the room that is left, and draws one of eight
// frame styles around itself. The arrow keys move the focus between its
// children by position.
#include "toolkit/FXComposite.h"

class FXDC;
class FXBorderPainter;

// Frame styles, the option bits under FRAME_MASK. Plain constants, so they
// combine with the layout hints.
constexpr FXuint FRAME_NONE = 0;
constexpr FXuint FRAME_SUNKEN = 0x00001000;
constexpr FXuint FRAME_RAISED = 0x00002000;
constexpr FXuint FRAME_THICK = 0x00004000;
constexpr FXuint FRAME_LINE = FRAME_SUNKEN | FRAME_RAISED;
constexpr FXuint FRAME_GROOVE = FRAME_THICK;
constexpr FXuint FRAME_RIDGE = FRAME_THICK | FRAME_RAISED | FRAME_SUNKEN;
constexpr FXuint FRAME_NORMAL = FRAME_SUNKEN | FRAME_THICK;
constexpr FXuint FRAME_DOUBLE_RAISED = FRAME_RAISED | FRAME_THICK;
constexpr FXuint FRAME_MASK = 0x00007000;
constexpr FXuint PACK_MASK = PACK_UNIFORM_HEIGHT | PACK_UNIFORM_WIDTH;

constexpr FXint DEFAULT_SPACING = 4;

class FXPacker : public FXComposite {
    FXDECLARE(FXPacker)
protected:
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXint padtop;
    FXint padbottom;
    FXint padleft;
    FXint padright;
    FXint hspacing;
    FXint vspacing;
    FXint border;

    FXPacker();

public:
    explicit FXPacker(FXWindow* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                      FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
                      FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);

    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    // The frame of the current style on the rectangle.
    void drawFrame(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawBorderRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawRaisedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawSunkenRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawRidgeRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawGrooveRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawDoubleRaisedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    void drawDoubleSunkenRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    // An outline in the border colour with its corners cut by cut pixels.
    void drawChamferedRectangle(FXDC& dc, FXint x, FXint y, FXint w, FXint h, FXint cut);

    void setFrameStyle(FXuint style);
    FXuint getFrameStyle() const { return options & FRAME_MASK; }
    void setPackingHints(FXuint hints);
    FXuint getPackingHints() const { return options & PACK_MASK; }
    FXint getBorderWidth() const { return border; }
    void setBaseColor(FXColor clr);
    void setHiliteColor(FXColor clr);
    void setShadowColor(FXColor clr);
    void setBorderColor(FXColor clr);
    FXColor getBaseColor() const { return baseColor; }
    FXColor getHiliteColor() const { return hiliteColor; }
    FXColor getShadowColor() const { return shadowColor; }
    FXColor getBorderColor() const { return borderColor; }
    void setPadTop(FXint pt);
    void setPadBottom(FXint pb);
    void setPadLeft(FXint pl);
    void setPadRight(FXint pr);
    void setHSpacing(FXint hs);
    void setVSpacing(FXint vs);
    FXint getPadTop() const { return padtop; }
    FXint getPadBottom() const { return padbottom; }
    FXint getPadLeft() const { return padleft; }
    FXint getPadRight() const { return padright; }
    FXint getHSpacing() const { return hspacing; }
    FXint getVSpacing() const { return vspacing; }

    FXint onFocusUp(FXObject*, FXSelector, void*);
    FXint onFocusDown(FXObject*, FXSelector, void*);
    FXint onFocusLeft(FXObject*, FXSelector, void*);
    FXint onFocusRight(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXPacker() override;

private:
    void initColors();
    void setPad(FXint& field, FXint value);
    // Moves the focus to the nearest child along the axis: forward looks
    // for larger coordinates, vertical compares y.
    FXint focusByPosition(FXSelector sel, void* ptr, FXbool vertical, FXbool forward);
    // Draws the frame styles in this packer's colours.
    FXBorderPainter borderPainter(FXDC& dc) const;
};

// The frame width of a style.
FXint fxFrameBorder(FXuint options);
