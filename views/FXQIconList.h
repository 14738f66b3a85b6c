#pragma once
// A browser view that shows the children of the browser's folder as icon
// items in icon groups, in one of four view styles: tiles, large icons, a
// plain list, or details under a column header. It keeps eight colours, an
// optional background picture, a check-box column that shows the browser's
// marks, columns measured once at the first layout that finds items, and
// its view settings under the window's state key.
#include "framework/FXQColumnDescription.h"
#include "views/FXQBrowserView.h"

#include <set>

class FXFont;
class FXImage;
class FXQHeader;
class FXQIconGroup;
class FXQIconItem;

class FXQIconList : public FXQBrowserView {
    FXDECLARE(FXQIconList)
public:
    enum : FXint { STYLE_TILES = 1, STYLE_LARGE_ICONS = 2, STYLE_LIST = 3, STYLE_DETAILS = 4 };
    enum : FXint { ICON_SMALL = 0, ICON_LARGE = 1, ICON_MEDIUM = 2 };
    enum : FXint {
        COLOR_BACK = 0,
        COLOR_TEXT = 1,
        COLOR_CAPTION = 2,
        COLOR_SELBACK_FOCUS = 3,
        COLOR_SELBACK = 4,
        COLOR_SELTEXT_FOCUS = 5,
        COLOR_SELTEXT = 6,
        COLOR_DISABLED_TEXT = 7,
        COLOR_COUNT = 8
    };
    enum {
        ID_HEADER = 56,
        ID_VIEW_STYLE = 57,     // + view style, 57 to 61
        ID_VIEW_STYLE_LAST = 61,
        ID_SORT_BY = 62,        // + column id, 62 to 1062
        ID_SORT_BY_LAST = 1062,
        ID_REFRESH = 1063,
    };
    // Column options of the icon list beyond the header's own.
    enum : FXuint {
        COLUMN_NOT_IN_SORT_MENU = 0x1000,
        COLUMN_COMPARE_NUMBERS = 0x2000,
        COLUMN_COMPARE_TAGS = 0x4000,
    };
    // The window flag of a list whose columns are not yet sized.
    static constexpr FXuint FLAG_COLUMNS_UNSIZED = 0x8000;

    FXQIconList(FXComposite* parent, FXQBrowser* browser, FXuint options);
    ~FXQIconList() override;

    void create() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void propagateChanges(FXuint bits) override;
    void saveState() override;
    FXint restoreState() override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    void moveContents(FXint x, Pos y) override;
    FXbool hasOwnBackground() const override;
    void drawBackground(FXDCWindow& dc, const FXQRect& r) override;
    void makeItemVisible(FXQBrowserViewItem* item) override;
    FXQBrowserViewGroup* createGroup(const void* key, const FXQBrowserItem* item) override;
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) override;

    virtual void setViewStyle(FXint style);
    virtual FXbool defineColumn(FXQColumnDescription& column);
    virtual void addColumns();
    virtual void layoutItems();

    void addColumn(FXint id);
    void autoSizeColumns();
    void stretchColumns();
    void fitLastColumn();
    FXint compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint index) override;
    void sortByColumnId(FXint id);
    void sortByColumn(FXQColumnDescription& column);
    FXbool fillContextMenu(FXMenuPane* pane, FXQBrowserViewItem* item, FXbool cascade) override;

    void addViewStyle(FXint style) { viewStyles.insert(style); }
    void removeViewStyle(FXint style) { viewStyles.erase(style); }
    const std::set<FXint>& getViewStyles() const { return viewStyles; }
    FXint getViewStyle() const { return viewStyle; }
    FXint iconSize() const;
    FXint getItemWidth();
    FXint getItemHeight();
    void setColor(FXint index, FXColor color);
    FXColor getColor(FXint index) const { return colors[index]; }
    void setBackgroundImage(FXImage* image);
    FXImage* getBackgroundImage() const { return backgroundImage; }
    const FXRectangle& getBackgroundRect() const { return backgroundRect; }
    FXint getColumnOffset(FXint id) const;
    FXint getColumnSize(FXint id) const;
    FXQHeader* getHeader() const { return header; }
    FXFont* getFont() const { return font; }
    FXFont* getCaptionFont() const { return captionFont; }
    FXImage* getCheckImage() const { return checkImage; }
    FXint getStretchedWidth() const { return stretchedWidth; }

    FXint onHeaderChanged(FXObject*, FXSelector, void*);
    FXint onCmdHeader(FXObject*, FXSelector, void*);
    FXint onUpdHeader(FXObject*, FXSelector, void*);
    FXint onUpdViewStyle(FXObject*, FXSelector, void*);
    FXint onCmdViewStyle(FXObject*, FXSelector, void*);
    FXint onUpdSortBy(FXObject*, FXSelector, void*);
    FXint onCmdSortBy(FXObject*, FXSelector, void*);
    FXint onCmdRefresh(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);

protected:
    FXQIconList();
    // The header's height while it shows, else 0.
    FXint headerSpace();
    // The width the columns share: the visible width less the vertical
    // scroll bar's, shown or not.
    FXint availableColumnWidth();
    // The key handler's moves.
    FXbool pageUp(FXQViewPosition& target);
    FXbool pageDown(FXQViewPosition& target);

    FXQHeader* header = nullptr;
    FXFont* font = nullptr;
    FXFont* captionFont = nullptr;
    FXint itemWidth = 0;
    FXint itemHeight = 0;
    FXImage* backgroundImage = nullptr;
    FXRectangle backgroundRect;
    FXColor colors[COLOR_COUNT] = {};
    FXint viewStyle = STYLE_DETAILS;
    std::set<FXint> viewStyles;
    FXint stretchedWidth = 0;
    FXImage* checkImage = nullptr;
};

// The check-box strip kept in the program: twelve 16 x 16 states stacked
// from the top (empty, checked and filled boxes, each normal, hot, pressed
// and disabled), as PNG data.
extern const unsigned char fxqCheckStripPng[];
extern const unsigned fxqCheckStripPngSize;
