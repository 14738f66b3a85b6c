#pragma once
// The window that stands for the whole screen: the top of the window tree
// and the parent of every shell. Created, it is bound to the graphics
// layer's root window and has the screen's size; it never moves, resizes or
// takes the focus itself.
#include "toolkit/FXComposite.h"

class FXRootWindow : public FXComposite {
    FXDECLARE(FXRootWindow)
protected:
    FXRootWindow() = default;

public:
    FXRootWindow(FXApp* a, FXVisual* vis);
    void create() override;
    void detach() override;
    void destroy() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void move(FXint x, FXint y) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void resize(FXint w, FXint h) override;
    void setFocus() override;
    void killFocus() override;
    void layout() override;
    // A layout request anywhere below restarts the GUI-update walk here.
    void recalc() override;
    // The root keeps what it covers, like a popup: it takes input under
    // every modal loop.
    FXbool doesSaveUnder() const override;
    ~FXRootWindow() override;
};
