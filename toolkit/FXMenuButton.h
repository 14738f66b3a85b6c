#pragma once
// A label that posts a popup next to itself when pressed and holds the
// keyboard grab while the popup is up, and the pointer grab whenever the
// pointer is outside the popup, so that a click anywhere else comes here
// and takes the popup down. It tells its target (SEL_COMMAND, ID_POST) and
// (SEL_COMMAND, ID_UNPOST), with or without a popup. The combo-box style is
// a fixed 15 x 15 drop-down button that the theme may paint.
#include "toolkit/FXLabel.h"

class FXPopup;

constexpr FXuint MENUBUTTON_AUTOGRAY = 0x00800000;
constexpr FXuint MENUBUTTON_AUTOHIDE = 0x01000000;
constexpr FXuint MENUBUTTON_TOOLBAR = 0x02000000;
constexpr FXuint MENUBUTTON_DOWN = 0;
constexpr FXuint MENUBUTTON_UP = 0x04000000;
constexpr FXuint MENUBUTTON_LEFT = 0x08000000;
constexpr FXuint MENUBUTTON_RIGHT = 0x0C000000;
constexpr FXuint MENUBUTTON_NOARROWS = 0x10000000;
constexpr FXuint MENUBUTTON_ATTACH_LEFT = 0;
constexpr FXuint MENUBUTTON_ATTACH_RIGHT = 0x20000000;
constexpr FXuint MENUBUTTON_ATTACH_CENTER = 0x40000000;
constexpr FXuint MENUBUTTON_ATTACH_BOTH = 0x60000000;
constexpr FXuint MENUBUTTON_COMBO = 0x80000000;
// What the style setters replace: the button style, the direction, the
// attachment.
constexpr FXuint MENUBUTTON_BUTTON_MASK = 0x13800000;
constexpr FXuint MENUBUTTON_POPUP_MASK = 0x0C000000;
constexpr FXuint MENUBUTTON_ATTACH_MASK = 0x60000000;

class FXMenuButton : public FXLabel {
    FXDECLARE(FXMenuButton)
protected:
    FXPopup* pane;
    FXint offsetx;
    FXint offsety;
    FXuint state;  // non-zero while this button has its popup posted

    FXMenuButton();
    // Where the popup goes for this posting, in root coordinates.
    void placePopup(FXint& x, FXint& y, FXint& w, FXint& h);
    // Takes the pointer grab unless the pointer is over the shown popup.
    void updateGrab();
    // The arrow's size for the direction; 0 x 0 without arrows.
    FXint arrowWidth() const;
    FXint arrowHeight() const;
    void drawArrow(FXDCWindow& dc, FXint ix, FXint iy);

public:
    FXMenuButton(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXPopup* pup = NULL,
                 FXuint opts = JUSTIFY_NORMAL | ICON_BEFORE_TEXT | MENUBUTTON_DOWN, FXint x = 0, FXint y = 0,
                 FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
                 FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    void killFocus() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    // Only the shown popup counts, never the button's own rectangle.
    FXbool contains(FXint parentx, FXint parenty) const override;

    void setMenu(FXPopup* pup) { pane = pup; }
    FXPopup* getMenu() const { return pane; }
    void setXOffset(FXint x) { offsetx = x; }
    FXint getXOffset() const { return offsetx; }
    void setYOffset(FXint y) { offsety = y; }
    FXint getYOffset() const { return offsety; }
    void setButtonStyle(FXuint style);
    FXuint getButtonStyle() const { return options & MENUBUTTON_BUTTON_MASK; }
    void setPopupStyle(FXuint style);
    FXuint getPopupStyle() const { return options & MENUBUTTON_POPUP_MASK; }
    void setAttachment(FXuint att);
    FXuint getAttachment() const { return options & MENUBUTTON_ATTACH_MASK; }
    void setState(FXuint s);
    FXuint getState() const { return state; }

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCmdPost(FXObject*, FXSelector, void*);
    FXint onCmdUnpost(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXMenuButton() override;
};
