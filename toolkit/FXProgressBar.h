#pragma once
// A value out of a total, shown as a bar filling from the left, a vertical
// bar filling from the bottom or a dial filling clockwise from 12 o'clock,
// optionally with the percentage written on it. The theme may draw the
// whole bar and may take over the repaint when the value changes; the bar
// takes no input.
#include "toolkit/FXFrame.h"

class FXFont;

enum : FXuint {
    PROGRESSBAR_HORIZONTAL = 0,
    PROGRESSBAR_VERTICAL = 0x00008000,
    // Also makes the bar draw itself under every theme.
    PROGRESSBAR_PERCENTAGE = 0x00010000,
    // Wins over the vertical bit in the drawing.
    PROGRESSBAR_DIAL = 0x00020000,
    PROGRESSBAR_NORMAL = FRAME_SUNKEN | FRAME_THICK,
    PROGRESSBAR_MASK = PROGRESSBAR_VERTICAL | PROGRESSBAR_PERCENTAGE | PROGRESSBAR_DIAL,
};

class FXProgressBar : public FXFrame {
    FXDECLARE(FXProgressBar)
    // The theme that repaints a change itself stores the value.
    friend class FXThemeXP;

protected:
    FXuint progress;
    FXuint rangeLow;
    FXuint rangeHigh;
    FXuint total;
    FXint barsize;
    FXFont* font;
    FXColor barBGColor;
    FXColor barColor;
    FXColor textNumColor;
    FXColor textAltColor;

    FXProgressBar();

public:
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETINTRANGE = 21,
        ID_GETINTVALUE = 23,
    };

    FXProgressBar(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = PROGRESSBAR_NORMAL,
                  FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
                  FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    // Clipped to the total; the theme may take the change over.
    void setProgress(FXuint value);
    FXuint getProgress() const { return progress; }
    void increment(FXuint amount);
    void setTotal(FXuint value);
    FXuint getTotal() const { return total; }
    FXuint getRangeLow() const { return rangeLow; }
    FXuint getRangeHigh() const { return rangeHigh; }
    void setBarColor(FXColor clr);
    FXColor getBarColor() const { return barColor; }
    void setBarBGColor(FXColor clr);
    FXColor getBarBGColor() const { return barBGColor; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textNumColor; }
    void setTextAltColor(FXColor clr);
    FXColor getTextAltColor() const { return textAltColor; }
    void showNumber();
    void hideNumber();
    void setBarSize(FXint size);
    FXint getBarSize() const { return barsize; }
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setBarStyle(FXuint style);
    FXuint getBarStyle() const { return options & PROGRESSBAR_MASK; }
    // Repaints the inside of the border.
    void updateInterior();

    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntRange(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXProgressBar() override;

private:
    void drawHorizontal(FXDCWindow& dc, FXint percent);
    void drawVertical(FXDCWindow& dc, FXint percent);
    void drawDial(FXDCWindow& dc, FXint percent);
};
