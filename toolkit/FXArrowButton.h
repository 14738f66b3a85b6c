#pragma once
// A small button with a filled triangle pointing up, down, left or right.
// It sends its target one command per click, or with ARROW_REPEAT one after
// the application's scroll delay and then one per scroll-speed period while
// it is held, and none at the release after that. The classic look draws a
// frame and the triangle; a theme that asks for skins gets one of four
// skin pairs shared by every arrow button, made at the first themed paint
// and freed when the last created arrow button goes.
#include "toolkit/FXLabel.h"  // the justify options

class FXImage;
struct FXTimer;

constexpr FXuint ARROW_NONE = 0;
constexpr FXuint ARROW_UP = 0x00080000;
constexpr FXuint ARROW_DOWN = 0x00100000;
constexpr FXuint ARROW_LEFT = 0x00200000;
constexpr FXuint ARROW_RIGHT = 0x00400000;
constexpr FXuint ARROW_REPEAT = 0x00800000;
constexpr FXuint ARROW_AUTOGRAY = 0x01000000;
constexpr FXuint ARROW_AUTOHIDE = 0x02000000;
constexpr FXuint ARROW_TOOLBAR = 0x04000000;
constexpr FXuint ARROW_MASK = 0x07F80000;
constexpr FXuint ARROW_NORMAL = FRAME_RAISED | FRAME_THICK | ARROW_UP;

class FXArrowButton : public FXFrame {
    FXDECLARE(FXArrowButton)
public:
    enum : FXuint {
        ID_REPEAT = 56,
    };

protected:
    FXColor arrowColor;
    FXint arrowSize;
    FXTimer* repeatTimer;
    FXbool state;  // drawn pressed
    FXbool fired;  // a repeat step came since the press: no click at the release

    FXArrowButton();

public:
    FXArrowButton(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = ARROW_NORMAL, FXint x = 0,
                  FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
                  FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void destroy() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;

    void setState(FXbool s);
    FXbool getState() const { return state; }
    void setArrowStyle(FXuint style);
    FXuint getArrowStyle() const { return options & ARROW_MASK; }
    void setArrowSize(FXint size);
    FXint getArrowSize() const { return arrowSize; }
    void setArrowColor(FXColor clr);
    FXColor getArrowColor() const { return arrowColor; }
    void setJustify(FXuint mode);
    FXuint getJustify() const { return options & JUSTIFY_MASK; }
    // The pending repeat timer, NULL when none.
    FXTimer* getRepeatTimer() const { return repeatTimer; }

    // The shared skins (2 x direction the background, + 1 the glyph, in the
    // order down, up, left, right), NULL while not made; and the number of
    // arrow buttons created and not destroyed.
    static FXImage* skinImage(FXint index);
    static FXint createdCount();

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onRepeat(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXArrowButton() override;

private:
    FXbool counted = FALSE;  // among the created arrow buttons

    void startPress();
    void endPress();
    void stopRepeat();
    void drawTriangle(FXDCWindow& dc);
};
