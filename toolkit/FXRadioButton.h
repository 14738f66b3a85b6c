#pragma once
// A label with a round box in place of its icon that a click, Space,
// Return or the hot key switches on, never off. Switching on first asks the
// parent to switch its other radio buttons off (SEL_UNCHECK_OTHER; a group
// box passes SEL_UNCHECK_RADIO to its other children), then tells the
// target with the state as the data value. A press shows the button on
// while the pointer is inside and the old state while it is outside. The
// theme may draw the whole button; otherwise the box is a 12-pixel circle.
#include "toolkit/FXCheckLabel.h"

constexpr FXuint RADIOBUTTON_AUTOGRAY = CHECKLABEL_AUTOGRAY;
constexpr FXuint RADIOBUTTON_AUTOHIDE = CHECKLABEL_AUTOHIDE;
constexpr FXuint RADIOBUTTON_MASK = CHECKLABEL_MASK;
constexpr FXuint RADIOBUTTON_NORMAL = JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

class FXRadioButton : public FXCheckLabel {
    FXDECLARE(FXRadioButton)
protected:
    FXRadioButton() {}

public:
    FXRadioButton(FXComposite* p, const FXWString& text, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = RADIOBUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                  FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                  FXint pb = DEFAULT_SPACING / 2);

    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getIconWidth() override { return presetBoxSize(KIND_RADIO); }
    FXint getIconHeight() override { return boxSize(KIND_RADIO); }

    void setRadioButtonStyle(FXuint style) { setStyleBits(style); }
    FXuint getRadioButtonStyle() const { return options & RADIOBUTTON_MASK; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onUncheckRadio(FXObject*, FXSelector, void*);

private:
    void startPress();
    void endPress();
    // Repaints the whole button when the look follows the pointer and the
    // press.
    void hotTrackButton();
};
