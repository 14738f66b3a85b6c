#pragma once
// The push button: a label that sends its target one command per click,
// per Space or Return pressed and released while it has the focus, or per
// hot key. The plain theme draws a bevelled button; a theme that asks for
// skins gets one frame of a PNG strip shared by every button, made at the
// first themed paint and freed when the last created button goes. Buttons
// are double buffered and take Return for themselves.
#include "toolkit/FXLabel.h"

class FXImage;

constexpr FXuint BUTTON_AUTOGRAY = 0x00800000;
constexpr FXuint BUTTON_AUTOHIDE = 0x01000000;
constexpr FXuint BUTTON_TOOLBAR = 0x02000000;
constexpr FXuint BUTTON_DEFAULT = 0x04000000;
constexpr FXuint BUTTON_INITIAL = 0x08000000;
constexpr FXuint BUTTON_MASK = 0x07800000;
constexpr FXuint BUTTON_NORMAL = FRAME_RAISED | FRAME_THICK | JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

class FXButton : public FXLabel {
    FXDECLARE(FXButton)
public:
    enum : FXuchar {
        STATE_UP = 0,
        STATE_DOWN = 1,
        STATE_ENGAGED = 2,
    };
    enum : FXuint {
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
    };

protected:
    FXuchar state;

    FXButton();
    void drawButtonIcon(FXDCWindow& dc);
    void drawButtonText(FXDCWindow& dc, FXRectangle& rect);

public:
    FXButton(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXObject* tgt = NULL, FXSelector sel = 0,
             FXuint opts = BUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
             FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING / 2,
             FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void destroy() override;
    FXbool canFocus() const override;
    void setFocus() override;
    void killFocus() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;

    void setState(FXuint s);
    FXuint getState() const { return state; }
    void setButtonStyle(FXuint style);
    FXuint getButtonStyle() const { return options & BUTTON_MASK; }

    // The shared strips, NULL while not made; and the number of buttons
    // created and not destroyed.
    static FXImage* buttonSkin();
    static FXImage* toolbarSkin();
    static FXint createdCount();

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCheck(FXObject*, FXSelector, void*);
    FXint onUncheck(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);

    ~FXButton() override;

private:
    FXbool counted = FALSE;  // among the created buttons

    // Back to up (unless engaged) after a press ends, updates allowed again.
    void release();
    static FXbool takesKey(const FXEvent* event);
};
