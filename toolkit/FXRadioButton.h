#pragma once
// A label with a round box in place of its icon that a click, Space,
// Return or the hot key switches on, never off. Switching on first asks the
// parent to switch its other radio buttons off (SEL_UNCHECK_OTHER; a group
// box passes SEL_UNCHECK_RADIO to its other children), then tells the
// target with the state as the data value. A press shows the button on
// while the pointer is inside and the old state while it is outside. The
// theme may draw the whole button; otherwise the box is a 12-pixel circle.
#include "toolkit/FXLabel.h"

constexpr FXuint RADIOBUTTON_AUTOGRAY = 0x00800000;
constexpr FXuint RADIOBUTTON_AUTOHIDE = 0x01000000;
constexpr FXuint RADIOBUTTON_MASK = RADIOBUTTON_AUTOGRAY | RADIOBUTTON_AUTOHIDE;
constexpr FXuint RADIOBUTTON_NORMAL = JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

class FXRadioButton : public FXLabel {
    FXDECLARE(FXRadioButton)
public:
    enum : FXuint {
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_UNKNOWN = 11,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
    };

protected:
    FXuchar check;
    FXuchar oldcheck;  // the state when the current press began
    FXColor boxColor;

    FXRadioButton();
    // The box size for the layout: the theme's, else 13.
    FXint boxSize();

public:
    FXRadioButton(FXComposite* p, const FXWString& text, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = RADIOBUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                  FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                  FXint pb = DEFAULT_SPACING / 2);

    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getIconWidth() override;
    FXint getIconHeight() override;

    // Any value is kept; all but 0 show the dot.
    void setCheck(FXuchar state);
    FXuchar getCheck() const { return check; }
    void setBoxColor(FXColor clr);
    FXColor getBoxColor() const { return boxColor; }
    void setRadioButtonStyle(FXuint style);
    FXuint getRadioButtonStyle() const { return options & RADIOBUTTON_MASK; }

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
    FXint onUnknown(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onUncheckRadio(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    void startPress();
    void endPress();
    // Repaint the box, or the whole button, when the look follows the
    // pointer and the press.
    void hotTrackBox();
    void hotTrackButton();
};
