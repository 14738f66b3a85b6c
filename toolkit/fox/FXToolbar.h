#pragma once
// A bar of tools that packs its children in a row, left to right when it
// lies at the top or the bottom of the window it docks in and top to bottom
// at a side. Given a shell to float in, it can be dragged out of its dock
// site by its grip and back: released outside the site it floats in the
// shell at the release point; released within DOCK_DISTANCE pixels of a
// side of the site it docks against that side and the shell hides. While
// the grip is dragged an outline on the screen shows where the bar goes.
#include "toolkit/FXPacker.h"

class FXComposite;
struct FXEvent;

class FXToolbar : public FXPacker {
    FXDECLARE(FXToolbar)
protected:
    FXComposite* drydock;  // where it docks
    FXComposite* wetdock;  // the shell it floats in
    FXint dragx, dragy;    // the grab point within the bar
    FXRectangle outline;   // the drag outline on the root, while drawn
    FXbool outlined;

    FXToolbar();

public:
    // How near a side of the dock site a release docks the bar there.
    static constexpr FXint DOCK_DISTANCE = 20;

    enum : FXuint {
        ID_UNDOCK = 56,
        ID_DOCK_TOP,
        ID_DOCK_BOTTOM,
        ID_DOCK_LEFT,
        ID_DOCK_RIGHT,
        ID_TOOLBARGRIP,
        ID_LAST,
    };

    // p: the dock site; q: the shell the bar floats in.
    FXToolbar(FXComposite* p, FXComposite* q, FXuint opts = LAYOUT_TOP | LAYOUT_LEFT | LAYOUT_FILL_X, FXint x = 0,
              FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2,
              FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    explicit FXToolbar(FXComposite* p, FXuint opts = LAYOUT_TOP | LAYOUT_LEFT | LAYOUT_FILL_X, FXint x = 0,
                       FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2,
                       FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void layout() override;

    void setDryDock(FXComposite* c) { drydock = c; }
    FXComposite* getDryDock() const { return drydock; }
    void setWetDock(FXComposite* c) { wetdock = c; }
    FXComposite* getWetDock() const { return wetdock; }
    // Docks against side of the dock site (LAYOUT_SIDE_TOP, _BOTTOM, _LEFT,
    // _RIGHT), after the given sibling or else first.
    void dock(FXuint side = LAYOUT_SIDE_TOP, FXWindow* after = NULL);
    // Floats in the shell, its top-left corner at (rootx, rooty).
    void undock(FXint rootx, FXint rooty);
    void undock();
    FXbool isDocked() const;
    void setDockingSide(FXuint side);
    FXuint getDockingSide() const { return options & (LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM); }

    FXint onCmdUndock(FXObject*, FXSelector, void*);
    FXint onUpdUndock(FXObject*, FXSelector, void*);
    FXint onCmdDock(FXObject*, FXSelector, void*);
    FXint onUpdDock(FXObject*, FXSelector, void*);
    FXint onBeginDragGrip(FXObject*, FXSelector, void*);
    FXint onDraggedGrip(FXObject*, FXSelector, void*);
    FXint onEndDragGrip(FXObject*, FXSelector, void*);
    FXint onUngrabbedGrip(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    FXbool vertical() const { return (options & LAYOUT_SIDE_LEFT) != 0; }
    // Places the floating shell with the bar's corner at (rootx, rooty).
    void placeShell(FXint rootx, FXint rooty);
    // The default size packed along a row (vertical FALSE) or a column.
    void packedSize(FXbool vert, FXint& w, FXint& h);
    FXbool overSite(FXint rootx, FXint rooty) const;
    // The side of the dock site within reach of the root point, or -1.
    FXint sideInReach(FXint rootx, FXint rooty) const;
    // Where a release at the root point puts the bar, on the root.
    FXRectangle dropRectangle(FXint rootx, FXint rooty);
    // Draws the outline, or erases it by drawing it again.
    void drawOutline(const FXRectangle& r);
    void eraseOutline();
};
