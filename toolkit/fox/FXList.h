#pragma once
// A list of rows in a scroll area. Each row is an FXListItem (a label, an
// icon, user data and state bits) that draws itself and gives its own size;
// every row takes the height of the tallest. The list keeps a current row
// and an anchor, selects in four modes, answers the pointer and the keys,
// and tells its target what changed.
#include "toolkit/fox/FXScrollArea.h"

#include <functional>

class FXDC;
class FXFont;
class FXIcon;
class FXList;

// Selection modes and list options.
constexpr FXuint LIST_EXTENDEDSELECT = 0;
constexpr FXuint LIST_SINGLESELECT = 0x00100000;
constexpr FXuint LIST_BROWSESELECT = 0x00200000;
constexpr FXuint LIST_MULTIPLESELECT = 0x00300000;
constexpr FXuint LIST_AUTOSELECT = 0x00400000;
constexpr FXuint LIST_NORMAL = LIST_EXTENDEDSELECT;

class FXListItem : public FXObject {
    FXDECLARE(FXListItem)
    friend class FXList;

protected:
    FXWString label;
    FXIcon* icon;
    void* data;
    FXuint state;

    FXListItem() : icon(NULL), data(NULL), state(0) {}
    // The whole row rectangle: background, icon, label and, on the current
    // row, the focus rectangle.
    virtual void draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h);
    // 0 nothing, 1 the icon, 2 the label, at a point relative to the row.
    virtual FXint hitItem(const FXList* list, FXint x, FXint y) const;
    // The dotted rectangle of the current row, for rows that draw themselves.
    void drawFocus(FXDC& dc, FXint x, FXint y, FXint w, FXint h) const;

public:
    enum : FXuint {
        SELECTED = 0x1,
        FOCUS = 0x2,
        DISABLED = 0x4,
        DRAGGABLE = 0x8,
        ICONOWNED = 0x10,
    };

    explicit FXListItem(const FXWString& text, FXIcon* ic = NULL, void* ptr = NULL)
        : label(text), icon(ic), data(ptr), state(0) {}
    FXListItem(const FXListItem&) = delete;
    FXListItem& operator=(const FXListItem&) = delete;

    virtual void setText(const FXWString& text) { label = text; }
    const FXWString& getText() const { return label; }
    // An owned icon is deleted with the item or when it is replaced.
    virtual void setIcon(FXIcon* ic);
    FXIcon* getIcon() const { return icon; }
    void setData(void* ptr) { data = ptr; }
    void* getData() const { return data; }
    virtual void setFocus(FXbool focus);
    FXbool hasFocus() const { return (state & FOCUS) != 0; }
    virtual void setSelected(FXbool selected);
    FXbool isSelected() const { return (state & SELECTED) != 0; }
    virtual void setEnabled(FXbool enabled);
    FXbool isEnabled() const { return (state & DISABLED) == 0; }
    virtual void setDraggable(FXbool draggable);
    FXbool isDraggable() const { return (state & DRAGGABLE) != 0; }
    virtual void setIconOwned(FXuint owned = ICONOWNED);
    FXuint isIconOwned() const { return state & ICONOWNED; }
    virtual FXint getWidth(const FXList* list) const;
    virtual FXint getHeight(const FXList* list) const;
    virtual void create();
    virtual void detach();
    virtual void destroy();

    ~FXListItem() override;
};

// Orders rows for FXList::sortItems: negative, zero or positive.
typedef FXint (*FXListSortFunc)(const FXListItem*, const FXListItem*);

class FXList : public FXScrollArea {
    FXDECLARE(FXList)
protected:
    FXListItem** items;
    FXint nitems;
    FXint anchor;
    FXint current;
    FXint extent;
    FXint cursor;
    FXFont* font;
    FXColor textColor;
    FXColor selbackColor;
    FXColor selforeColor;
    FXint itemWidth;
    FXint itemHeight;
    FXint visible;
    FXWString help;
    FXListSortFunc sortfunc;
    FXbool metricsStale;   // item width and height to be measured again
    FXbool pressedState;   // the pressed row was selected before the press

    FXList();
    virtual FXListItem* createItem(const FXWString& text, FXIcon* icon, void* ptr);
    void recompute();
    // Fatal for an index outside the rows: "Class::what: index out of range."
    void checkIndex(FXint index, const char* what) const;

public:
    static constexpr FXuint SELECT_MASK = LIST_SINGLESELECT | LIST_BROWSESELECT | LIST_MULTIPLESELECT;
    static constexpr FXuint LIST_MASK = SELECT_MASK | LIST_AUTOSELECT;

    FXList(FXComposite* p, FXint nvis, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = LIST_NORMAL,
           FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void detach() override;
    void destroy() override;
    void layout() override;
    void recalc() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    FXint getNumItems() const { return nitems; }
    FXint getNumVisible() const { return visible; }
    void setNumVisible(FXint nvis);

    FXListItem* retrieveItem(FXint index) const;
    // Replacing, inserting and removing delete or take the rows given.
    FXint replaceItem(FXint index, FXListItem* item, FXbool notify = FALSE);
    FXint replaceItem(FXint index, const FXWString& text, FXIcon* icon = NULL, void* ptr = NULL,
                      FXbool notify = FALSE);
    FXint insertItem(FXint index, FXListItem* item, FXbool notify = FALSE);
    FXint insertItem(FXint index, const FXWString& text, FXIcon* icon = NULL, void* ptr = NULL,
                     FXbool notify = FALSE);
    FXint appendItem(FXListItem* item, FXbool notify = FALSE);
    FXint appendItem(const FXWString& text, FXIcon* icon = NULL, void* ptr = NULL, FXbool notify = FALSE);
    FXint prependItem(FXListItem* item, FXbool notify = FALSE);
    FXint prependItem(const FXWString& text, FXIcon* icon = NULL, void* ptr = NULL, FXbool notify = FALSE);
    // A bad index only warns and changes nothing.
    void removeItem(FXint index, FXbool notify = FALSE);
    void clearItems(FXbool notify = FALSE);

    FXint getItemWidth(FXint index) const;
    FXint getItemHeight(FXint index) const;
    // The row under a viewport point, -1 for none.
    FXint getItemAt(FXint x, FXint y) const;
    FXint hitItem(FXint index, FXint x, FXint y) const;
    // Case-sensitive exact match from start on, -1 for none.
    FXint findItem(const FXWString& text, FXint start = 0) const;
    // Scrolls the least that shows the whole row.
    void makeItemVisible(FXint index);

    void setItemText(FXint index, const FXWString& text);
    FXWString getItemText(FXint index) const;
    void setItemIcon(FXint index, FXIcon* icon);
    FXIcon* getItemIcon(FXint index) const;
    void setItemData(FXint index, void* ptr);
    void* getItemData(FXint index) const;
    FXbool isItemSelected(FXint index) const;
    FXbool isItemCurrent(FXint index) const;
    FXbool isItemVisible(FXint index) const;
    FXbool isItemEnabled(FXint index) const;
    void updateItem(FXint index);

    // Each answers whether the row changed.
    FXbool enableItem(FXint index);
    FXbool disableItem(FXint index);
    FXbool selectItem(FXint index, FXbool notify = FALSE);
    FXbool deselectItem(FXint index, FXbool notify = FALSE);
    FXbool toggleItem(FXint index, FXbool notify = FALSE);
    // Selects from the anchor to index and deselects everything else.
    FXbool extendSelection(FXint index, FXbool notify = FALSE);
    FXbool killSelection(FXbool notify = FALSE);

    // -1 for none. In browse mode the current row is also the selected one.
    void setCurrentItem(FXint index, FXbool notify = FALSE);
    FXint getCurrentItem() const { return current; }
    void setAnchorItem(FXint index);
    FXint getAnchorItem() const { return anchor; }
    FXint getCursorItem() const { return cursor; }

    // Sorts the rows in place: by the sort function, or by a predicate that
    // says whether a comes before b. The selection moves with the rows; the
    // current and anchor indexes keep their numbers.
    void sortItems();
    void sortItems(const std::function<bool(const FXListItem* a, const FXListItem* b)>& before);
    FXListSortFunc getSortFunc() const { return sortfunc; }
    void setSortFunc(FXListSortFunc func) { sortfunc = func; }

    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    FXColor getTextColor() const { return textColor; }
    void setTextColor(FXColor clr);
    FXColor getSelBackColor() const { return selbackColor; }
    void setSelBackColor(FXColor clr);
    FXColor getSelTextColor() const { return selforeColor; }
    void setSelTextColor(FXColor clr);
    FXuint getListStyle() const { return options & LIST_MASK; }
    void setListStyle(FXuint style);
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }

    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onClicked(FXObject*, FXSelector, void*);
    FXint onDoubleClicked(FXObject*, FXSelector, void*);
    FXint onTripleClicked(FXObject*, FXSelector, void*);
    FXint onCommand(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);

    ~FXList() override;

private:
    FXint notifyTarget(FXuint type, FXint index);
    FXint clampIndex(FXint index) const;
    void moveCurrentByKey(FXint index, FXuint state);
};
