#pragma once
// A label with a square box in place of its icon that the user ticks and
// unticks by click, Space or the hot key. Besides off (0) and on (1) the
// program may set the unknown state (2), which a click turns off. A press
// shows the state a release would give while the pointer is inside and the
// old one while it is outside; only a release that keeps a changed state
// tells the target, with the state as the data value. The theme may draw
// the whole button; otherwise the box is drawn 13 pixels square.
#include "toolkit/FXCheckLabel.h"

constexpr FXuint CHECKBUTTON_AUTOGRAY = CHECKLABEL_AUTOGRAY;
constexpr FXuint CHECKBUTTON_AUTOHIDE = CHECKLABEL_AUTOHIDE;
constexpr FXuint CHECKBUTTON_MASK = CHECKLABEL_MASK;
constexpr FXuint CHECKBUTTON_NORMAL = JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

class FXCheckButton : public FXCheckLabel {
    FXDECLARE(FXCheckButton)
protected:
    FXCheckButton() {}

public:
    FXCheckButton(FXComposite* p, const FXWString& text, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = CHECKBUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                  FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                  FXint pb = DEFAULT_SPACING / 2);

    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    // The width slot takes the round box's answer; the layout's height is
    // the square box's.
    FXint getIconWidth() override { return presetBoxSize(KIND_RADIO); }
    FXint getIconHeight() override { return boxSize(KIND_CHECK); }

    void setCheckButtonStyle(FXuint style) { setStyleBits(style); }
    FXuint getCheckButtonStyle() const { return options & CHECKBUTTON_MASK; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);

private:
    void startPress();
    // trackFirst: the box is repainted before the target hears.
    void endPress(FXbool trackFirst);
};
