#pragma once
// A label with a square box in place of its icon that the user ticks and
// unticks by click, Space or the hot key. Besides off (0) and on (1) the
// program may set the unknown state (2), which a click turns off. A press
// shows the state a release would give while the pointer is inside and the
// old one while it is outside; only a release that keeps a changed state
// tells the target, with the state as the data value. The theme may draw
// the whole button; otherwise the box is drawn 13 pixels square.
#include "toolkit/FXLabel.h"

constexpr FXuint CHECKBUTTON_AUTOGRAY = 0x00800000;
constexpr FXuint CHECKBUTTON_AUTOHIDE = 0x01000000;
constexpr FXuint CHECKBUTTON_MASK = CHECKBUTTON_AUTOGRAY | CHECKBUTTON_AUTOHIDE;
constexpr FXuint CHECKBUTTON_NORMAL = JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

class FXCheckButton : public FXLabel {
    FXDECLARE(FXCheckButton)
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

    FXCheckButton();
    // The box size for the layout: the theme's, else 13.
    FXint boxSize();

public:
    FXCheckButton(FXComposite* p, const FXWString& text, FXObject* tgt = NULL, FXSelector sel = 0,
                  FXuint opts = CHECKBUTTON_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                  FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                  FXint pb = DEFAULT_SPACING / 2);

    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getIconWidth() override;
    FXint getIconHeight() override;

    // Any value is kept; all but 0 show the mark, only 2 the unknown look.
    void setCheck(FXuchar state);
    FXuchar getCheck() const { return check; }
    void setBoxColor(FXColor clr);
    FXColor getBoxColor() const { return boxColor; }
    void setCheckButtonStyle(FXuint style);
    FXuint getCheckButtonStyle() const { return options & CHECKBUTTON_MASK; }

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

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    void startPress();
    // trackFirst: the box is repainted before the target hears.
    void endPress(FXbool trackFirst);
    // Repaints the box when its look follows the pointer and the press.
    void hotTrackBox();
};
