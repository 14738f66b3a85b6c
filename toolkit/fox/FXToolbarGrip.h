#pragma once
// The handle a tool bar is dragged by: one or two raised lines across the
// bar. A press, the motion while pressed and the release tell the target
// SEL_BEGINDRAG, SEL_DRAGGED and SEL_ENDDRAG with the event. A theme that
// tracks the pointer draws it hot while the pointer is over it or it is
// dragged.
#include "toolkit/FXComposite.h"

constexpr FXuint TOOLBARGRIP_SINGLE = 0;
constexpr FXuint TOOLBARGRIP_DOUBLE = 0x00008000;

class FXToolbarGrip : public FXWindow {
    FXDECLARE(FXToolbarGrip)
protected:
    FXColor hiliteColor;
    FXColor shadowColor;

    FXToolbarGrip();

public:
    FXToolbarGrip(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = TOOLBARGRIP_SINGLE,
                  FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void setDoubleBar(FXbool dbl = TRUE);
    FXbool isDoubleBar() const { return (options & TOOLBARGRIP_DOUBLE) != 0; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    // Hot: enabled, and under the pointer or being dragged.
    FXbool isHot() const;

    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    void hotChanged();
};
