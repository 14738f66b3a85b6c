#pragma once
// The graphical disk map: the disks of a disk browser drawn one line per
// disk, a disk cell (icon, number, size) followed by one box for every
// partition, free area and unsupported area in the model's order. Boxes are
// at least 24 pixels wide and share the rest of the line by size. Selection,
// current item and marks are the browser's; the cursor is the view's own.
#include "toolkit/FXWString.h"
#include "views/FXQBrowserView.h"

class FXFont;
class FXIcon;
class FXImage;
class FXQDaBrowserItem;
class FXQDaGraphView;
class FXQDaGraphViewItem;

// What every graph view shares: the symbol drawn on marked cells, the
// making of its cells and the nine map images of the process.
class FXQDaBaseGraphView {
public:
    // The map images, in the order of their table.
    enum MapImage : FXint {
        MAP_BOX_SKIN,
        MAP_USED_FILL,
        MAP_SELECTION,
        MAP_COLOR_MASK,
        MAP_COLOR_OVERLAY,
        MAP_DISK_SKIN,
        MAP_ERROR,
        MAP_MARK_A,
        MAP_MARK_B,
        MAP_IMAGES,
    };

    FXImage* markImage = nullptr;

    FXQDaBaseGraphView() = default;
    virtual ~FXQDaBaseGraphView();
    FXQDaBaseGraphView(const FXQDaBaseGraphView&) = delete;
    FXQDaBaseGraphView& operator=(const FXQDaBaseGraphView&) = delete;

    // A disk cell for kinds below 4, else a box; loaded, with its icon and colour.
    virtual FXQDaGraphViewItem* createGraphItem(FXQBrowser* browser, FXQBrowserViewGroup* line,
                                                FXQBrowserItem* item);

    // Counts a created view; the first one obtains and creates the images.
    static void acquireImages(FXApp* app);
    // Counts a view gone; the last one hands the images back to the application.
    static void releaseImages(FXApp* app);
    static FXImage* mapImage(FXint which);
    static FXint createdViews();
};

class FXQDaGraphView : public FXQBrowserView, public FXQDaBaseGraphView {
    FXDECLARE(FXQDaGraphView)
public:
    // Chooses the wider mark symbol.
    static constexpr FXuint GRAPHVIEW_MARK_A = 0x80000000u;

    FXQDaGraphView(FXComposite* p, FXQBrowser* browser, FXuint opts);

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void propagateChanges(FXuint bits) override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    FXbool isRecursive() override { return TRUE; }
    const void* getGroupKey(const FXQBrowserItem* item) override;
    FXQBrowserViewGroup* createGroup(const void* key, const FXQBrowserItem* item) override;
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) override;
    FXbool acceptItem(const FXQBrowserItem* item) override;
    // Places the lines one under the other, each as wide as the content.
    virtual void layoutLines();
    virtual FXFont* getFont() const { return font; }

    // 2 x font height + 28.
    FXint getLineHeight() const;

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);

    FXFont* font = nullptr;

protected:
    FXQDaGraphView() = default;
};

// One disk's line: the disk cell, then the boxes.
class FXQDaGraphViewLine : public FXQBrowserViewGroup {
    FXDECLARE(FXQDaGraphViewLine)
public:
    FXQDaGraphViewLine(FXQDaGraphView* view, const void* key);
    // The widest disk cell plus 24 for every box.
    FXint getDefaultWidth() override;
    void layout() override;

protected:
    FXQDaGraphViewLine() = default;
};

// A cell of the map, rendered once into a picture of its own size.
class FXQDaGraphViewItem : public FXQBrowserViewItem {
public:
    FXColor color = 0;
    FXImage* picture = nullptr;
    // How often the picture was rendered.
    FXint renders = 0;

    FXQDaGraphViewItem(FXQBrowserViewGroup* line, FXQBrowserItem* item);
    ~FXQDaGraphViewItem() override;

    virtual FXWString getTipText() = 0;
    // The share of the line: the area's size in sectors.
    virtual FXuint getWeight() { return 0; }
    virtual void setIcon(FXIcon*) {}
    virtual void setColor(FXColor c);
    void position(FXint px, FXint py, FXint w, FXint h) override;

    FXQDaBrowserItem* daItem() const;
    FXQDaGraphView* getView() const;

protected:
    void dropPicture();
    // A fresh picture of the cell's size, counted.
    FXImage* newPicture();
    // Selection band, focus rectangle and mark symbol over the picture.
    void paintStates(FXDCWindow& dc, FXbool focusOnBack);
};

// A partition, free area or unsupported area.
class FXQDaGraphHolderItem : public FXQDaGraphViewItem {
public:
    FXQDaGraphHolderItem(FXQBrowserViewGroup* line, FXQBrowserItem* item);
    FXint getDefaultWidth() override { return 24; }
    void paint(FXDCWindow& dc, const FXQRect& clip) override;
    FXWString getTipText() override;
    FXuint getWeight() override;

    // The label as drawn before fitting: label, "X:" or "label (X:)".
    FXWString labelText() const;

private:
    void render();
};

// The disk cell at the start of a line.
class FXQDaGraphDiskItem : public FXQDaGraphViewItem {
public:
    FXIcon* icon = nullptr;
    FXWString numberText;
    FXWString sizeText;
    FXint textX = 0;
    FXint textY = 0;
    FXint naturalWidth = 80;

    FXQDaGraphDiskItem(FXQBrowserViewGroup* line, FXQBrowserItem* item);
    FXint getDefaultWidth() override;
    void layout() override;
    void paint(FXDCWindow& dc, const FXQRect& clip) override;
    FXWString getTipText() override;
    void setIcon(FXIcon* i) override;

    // Every disk cell of the process is as wide as the widest laid out.
    static FXint widestCell;
    // For tests: starts the widest cell again from nothing.
    static void resetWidestCell() { widestCell = 0; }

private:
    void render();
};
