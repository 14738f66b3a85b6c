#pragma once
// A scroll area that holds one root container and maps its scrolled
// content onto the viewport.
#include "toolkit/fox/FXScrollArea.h"
#include "views/FXQContainer.h"

class FXQContainerWindow : public FXScrollArea {
    FXDECLARE(FXQContainerWindow)
public:
    FXQContainerWindow(FXComposite* p, FXuint opts);
    ~FXQContainerWindow() override;

    void create() override;
    void destroy() override;
    void layout() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;

    // (x, y) in viewport coordinates.
    virtual FXQTerminal* findTerminal(FXint vx, FXint vy);
    // Content coordinates become viewport coordinates.
    virtual void toViewport(FXQPoint& p) const;
    virtual FXbool hasOwnBackground() const;
    // r in viewport coordinates.
    virtual void drawBackground(FXDCWindow& dc, const FXQRect& r);

    void addTerminal(FXQTerminal* t) { root.addChild(t); }
    void removeTerminal(FXQTerminal* t) { root.removeChild(t); }
    FXQContainer* getRootContainer() { return &root; }

protected:
    FXQContainerWindow();

    class Root : public FXQContainer {
    public:
        explicit Root(FXQContainerWindow* w) { window = w; }
    };
    Root root{this};
};
