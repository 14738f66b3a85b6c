#pragma once
// The small shell that shows the tip of the window under the pointer: on
// every GUI update it asks that window for a tip, shows it near the pointer
// once the pointer has rested for the application's tooltip pause, and
// hides it after the display time or when the pointer leaves the tip.
#include "toolkit/FXShell.h"

class FXFont;
struct FXTimer;

// Tooltip options.
constexpr FXuint TOOLTIP_NORMAL = 0;
constexpr FXuint TOOLTIP_PERMANENT = 0x00020000;  // no hide timer
constexpr FXuint TOOLTIP_VARIABLE = 0x00040000;   // shown longer for a longer text

class FXTooltip : public FXShell {
    FXDECLARE(FXTooltip)
protected:
    FXWString label;
    FXFont* font;
    FXColor textColor;
    FXTimer* timer;
    FXbool popped;

    FXTooltip();
    // Below and right of the pointer, moved to fit on the screen.
    void autoplace();

public:
    enum : FXuint {
        ID_TIP_SHOW = 56,
        ID_TIP_HIDE = 57,
    };

    FXTooltip(FXApp* a, FXuint opts = TOOLTIP_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool doesOverrideRedirect() const override;
    FXbool doesSaveUnder() const override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void show() override;

    void setText(const FXWString& text);
    const FXWString& getText() const { return label; }
    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    FXbool isPopped() const { return popped; }

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onTipShow(FXObject*, FXSelector, void*);
    FXint onTipHide(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);

    ~FXTooltip() override;

protected:
    void removeTimer();
};
