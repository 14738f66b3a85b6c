#pragma once
// A terminal that holds terminals. The first child is topmost: it paints
// first and wins hit tests. Painting clips each child to what is still
// uncovered and fills what remains with the window's background.
#include "views/FXQTerminal.h"

#include <list>

class FXQContainer : public FXQTerminal {
    FXDECLARE(FXQContainer)
public:
    explicit FXQContainer(FXQContainer* p);
    // A container placed straight into the window's root container.
    explicit FXQContainer(FXQContainerWindow* w);
    ~FXQContainer() override;

    FXQTerminal* hitTest(FXint px, FXint py) override;
    void create() override;
    void destroy() override;
    void recalc() override;
    FXbool isItem() const override;
    void toWindow(FXQPoint& p) const override;
    void paint(FXDCWindow& dc, const FXQRect& clip) override;
    virtual void paintBackground(FXDCWindow& dc, const FXQRect& r);

    void addChild(FXQTerminal* child);
    void removeChild(FXQTerminal* child);
    void removeAll();
    FXint getNumChildren() const { return static_cast<FXint>(children.size()); }
    const std::list<FXQTerminal*>& getChildren() const { return children; }
    std::list<FXQTerminal*>& getChildren() { return children; }
    FXQContainerWindow* getWindow() const;

protected:
    FXQContainer() = default;
    friend class FXQContainerWindow;

    std::list<FXQTerminal*> children;
    FXQContainerWindow* window = nullptr;
};
