#pragma once
// A window with a border of one of eight styles around it, inner pads and
// the four border colours. Its drawing operations use the colours of the
// frame they are called on, so themes and subclasses can draw parts of a
// widget with them.
#include "toolkit/FXPacker.h"
#include "toolkit/FXWindow.h"

class FXDCWindow;
class FXBorderPainter;

class FXFrame : public FXWindow {
    FXDECLARE(FXFrame)
protected:
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXint padtop;
    FXint padbottom;
    FXint padleft;
    FXint padright;
    FXint border;

    FXFrame();

public:
    // The pads come as left, right, top, bottom.
    explicit FXFrame(FXWindow* p, FXuint opts = FRAME_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                     FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
                     FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    FXint getDefaultWidth() override;
    // The width is not looked at.
    FXint getDefaultHeight(FXint width = 0) override;
    // Fills the whole inside with the back colour, then draws the border.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void drawBorderRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawRaisedRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawSunkenRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawRidgeRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawGrooveRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawDoubleRaisedRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawDoubleSunkenRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    void drawFocusRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    // The border of the current style.
    void drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);

    void setFrameStyle(FXuint style);
    FXuint getFrameStyle() const { return options & FRAME_MASK; }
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
    FXint getPadTop() const { return padtop; }
    FXint getPadBottom() const { return padbottom; }
    FXint getPadLeft() const { return padleft; }
    FXint getPadRight() const { return padright; }

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXFrame() override;

private:
    // Draws the frame styles in this frame's colours.
    FXBorderPainter borderPainter(FXDCWindow& dc) const;
    void setColor(FXColor& field, FXColor value);
    void setPad(FXint& field, FXint value);
};
