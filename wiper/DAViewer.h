#pragma once
// The disk map after a wipe: a click on a disk, a free area or a partition
// opens the sector editor on that area, read-only and in its Hex view,
// while the viewer waits hidden.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXQDaApp;
class FXQDaBrowser;
class FXQDaBrowserItem;
class FXVerticalFrame;

// The area an editor opened from the map shows.
struct viewer_area {
    std::int32_t disk = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class DAViewer : public FXDialogBox {
    FXDECLARE(DAViewer)
protected:
    FXVerticalFrame* panel = nullptr;
    FXQDaBrowser* browser = nullptr;
    DAViewer() {}

public:
    enum : FXuint { ID_BROWSER = 61, ID_MAP = 62 };
    // The editor's sector places are 32 bits wide: a larger disk opens with
    // as many sectors as they reach.
    static constexpr std::uint32_t kMostSectors = 0xFFFFFFFFu;

    explicit DAViewer(FXWindow* owner);
    ~DAViewer() override;

    void setPanelColor(FXColor color);
    FXQDaBrowser* getBrowser() const { return browser; }
    FXVerticalFrame* getPanel() const { return panel; }

    // The area of a disk (made the model's current disk), a free area or a
    // partition; false for the computer and a partition table, which have
    // none.
    static bool areaOf(const FXQDaBrowserItem* item, viewer_area& area);

    // Opens the editor on a clicked area with the model's hooks as they
    // were before the application's; answers 0 so that the map applies its
    // own click behaviour.
    FXint onClicked(FXObject*, FXSelector, void*);

protected:
    // Makes the read-only editor window on the area, runs it modally and
    // deletes it.
    virtual void runEditor(const viewer_area& area);
};
