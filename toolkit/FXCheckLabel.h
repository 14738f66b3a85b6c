#pragma once
// What the check box and the radio button share: a label whose icon place
// holds a box, the state (0 off, 1 on, 2 unknown; other values kept as
// given), the state from before the current press, the box colour, the
// messages that set and read the state, the auto-gray and auto-hide
// styles, the box size asked of the theme, and the classic text with its
// focus rectangle. Not a toolkit class of its own: the check box and the
// radio button register as labels' children.
#include "toolkit/FXLabel.h"

constexpr FXuint CHECKLABEL_AUTOGRAY = 0x00800000;
constexpr FXuint CHECKLABEL_AUTOHIDE = 0x01000000;
constexpr FXuint CHECKLABEL_MASK = CHECKLABEL_AUTOGRAY | CHECKLABEL_AUTOHIDE;

class FXCheckLabel : public FXLabel {
public:
    enum : FXuint {
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_UNKNOWN = 11,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
    };
    // The theme's kinds of box.
    enum : FXint {
        KIND_RADIO = 0,
        KIND_CHECK = 1,
    };

protected:
    FXuchar check;
    FXuchar oldcheck;  // the state when the current press began
    FXColor boxColor;

    FXCheckLabel();
    FXCheckLabel(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                 FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb);

    // 13 handed to the theme's size of the kind, returned whatever the
    // theme answers.
    FXint presetBoxSize(FXint kind);
    // The theme's size of the kind when it answers, else 13.
    FXint boxSize(FXint kind);
    // Repaints the box when its look follows the pointer and the press.
    void hotTrackBox();
    // The text, etched when disabled; with the focus on an enabled button
    // the focus rectangle around it. FALSE, drawing nothing, without text.
    FXbool drawCheckText(FXDCWindow& dc, const FXRectangle& clip);
    void setStyleBits(FXuint style);
    void* stateData() const;

public:
    FXbool canFocus() const override;

    void setCheck(FXuchar state);
    FXuchar getCheck() const { return check; }
    void setBoxColor(FXColor clr);
    FXColor getBoxColor() const { return boxColor; }

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onCheck(FXObject*, FXSelector, void*);
    FXint onUncheck(FXObject*, FXSelector, void*);
    FXint onUnknown(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);

    // The state is the program's to set again; only the box colour is kept.
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
