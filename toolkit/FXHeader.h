#pragma once
// The bar of captions above the columns of a list: each item shows an
// icon, a caption shortened with "..." when it does not fit and a sort
// arrow. The user drags the split after an item to resize it and, on a
// button bar, presses items like push buttons. Subclasses make their own
// items and may hide some: a hidden item takes no room anywhere the bar
// lays out, paints or looks up the pointer along a horizontal bar.
#include "toolkit/FXFrame.h"

class FXIcon;
class FXFont;
class FXHeader;
class FXDCWindow;
struct FXTimer;

// Options of the bar, the bits under HEADER_MASK.
enum : FXuint {
    HEADER_BUTTON = 0x00008000,    // the inner part of each item is a push button
    HEADER_VERTICAL = 0x00010000,  // items run top to bottom
    HEADER_TRACKING = 0x00020000,  // the size follows the pointer while a split is dragged
    HEADER_NORMAL = 0,
    HEADER_MASK = 0x00038000,
};

// Arrow directions of an item.
enum : FXuchar {
    HEADER_ARROW_DOWN = 0,
    HEADER_ARROW_UP = 1,
    HEADER_ARROW_NONE = 2,
};

class FXHeaderItem : public FXObject {
    FXDECLARE(FXHeaderItem)
    friend class FXHeader;

protected:
    FXWString label;
    FXIcon* icon;  // not owned
    FXint size;
    void* data;  // never saved
    FXuchar arrow;

    FXHeaderItem();

public:
    FXHeaderItem(const FXWString& text, FXIcon* ic = NULL, FXint s = 0, void* ptr = NULL);

    // The virtual operations, in the order subclasses override them by.
    // Draws the item in the rectangle (bar coordinates) with the bar's
    // font and colours, clipped to it.
    virtual void draw(const FXHeader* header, FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual void setText(const FXWString& text);
    virtual void setIcon(FXIcon* ic);
    virtual FXint getWidth(const FXHeader* header) const;
    // The width the icon, caption and sort arrow take with the bar's pads
    // and border, whatever the item's size.
    FXint getContentWidth(const FXHeader* header) const;
    virtual FXint getHeight(const FXHeader* header) const;
    virtual void create();
    virtual void detach();
    // The icon is not the item's: its graphics resource stays.
    virtual void destroy();

    const FXWString& getText() const { return label; }
    FXIcon* getIcon() const { return icon; }
    void setSize(FXint s) { size = s; }
    FXint getSize() const { return size; }
    void setData(void* ptr) { data = ptr; }
    void* getData() const { return data; }
    void setArrowDir(FXuchar dir) { arrow = dir; }
    FXuchar getArrowDir() const { return arrow; }

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXHeaderItem() override;
};

class FXHeader : public FXFrame {
    FXDECLARE(FXHeader)
protected:
    FXHeaderItem** items;  // owned
    FXint nitems;
    FXColor textColor;
    FXFont* font;  // not owned
    FXTimer* timer;
    FXWString help;
    FXbool pressed;
    FXint active;
    FXint activepos;
    FXint activesize;
    FXint offset;

    FXHeader();
    FXbool isVertical() const { return (options & HEADER_VERTICAL) != 0; }
    // An item's extent along the bar.
    FXint extentOf(FXint index) const;
    void notify(FXbool really, FXuint type, FXint index);
    void checkIndex(FXint index, const FXchar* op) const;
    void updateItem(FXint pos, FXint size);
    // The index of the shown item whose split zone holds q, or -1.
    FXint splitAt(FXint q) const;
    FXCursor* splitCursor() const;

public:
    enum : FXuint {
        ID_TIPTIMER = 56,
    };

    FXHeader(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = HEADER_NORMAL, FXint x = 0,
             FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
             FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    // The two operations subclasses override, in this order.
    // Makes the item of the text forms of insert and replace.
    virtual FXHeaderItem* createItem(const FXWString& text, FXIcon* icon, FXint size, void* ptr);
    // FALSE for an item that takes no room.
    virtual FXbool isItemShown(FXint index) const;

    void create() override;
    void detach() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    FXint getNumItems() const { return nitems; }
    FXHeaderItem* retrieveItem(FXint index) const;
    FXint insertItem(FXint index, FXHeaderItem* item, FXbool notify = FALSE);
    FXint insertItemText(FXint index, const FXWString& text, FXIcon* icon = NULL, FXint size = 0, void* ptr = NULL,
                         FXbool notify = FALSE);
    FXint appendItem(FXHeaderItem* item, FXbool notify = FALSE);
    FXint appendItemText(const FXWString& text, FXIcon* icon = NULL, FXint size = 0, void* ptr = NULL,
                         FXbool notify = FALSE);
    FXint prependItem(FXHeaderItem* item, FXbool notify = FALSE);
    FXint prependItemText(const FXWString& text, FXIcon* icon = NULL, FXint size = 0, void* ptr = NULL,
                          FXbool notify = FALSE);
    // The new item takes over the size of the one it replaces.
    FXint replaceItem(FXint index, FXHeaderItem* item, FXbool notify = FALSE);
    FXint replaceItemText(FXint index, const FXWString& text, FXIcon* icon = NULL, FXint size = 0, void* ptr = NULL,
                          FXbool notify = FALSE);
    void removeItem(FXint index, FXbool notify = FALSE);
    void clearItems(FXbool notify = FALSE);

    // The item under a coordinate along the bar, -1 for none.
    FXint getItemAt(FXint coord) const;
    void setItemText(FXint index, const FXWString& text);
    FXWString getItemText(FXint index) const;
    void setItemIcon(FXint index, FXIcon* icon);
    FXIcon* getItemIcon(FXint index) const;
    void setItemSize(FXint index, FXint size);
    FXint getItemSize(FXint index) const;
    // Where the item starts: the extents of the shown items before it.
    FXint getItemOffset(FXint index) const;
    void setItemData(FXint index, void* ptr);
    void* getItemData(FXint index) const;
    void setArrowDir(FXint index, FXuchar dir);
    FXuchar getArrowDir(FXint index) const;

    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setHeaderStyle(FXuint style);
    FXuint getHeaderStyle() const { return options & HEADER_MASK; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    // The item being pressed or resized (-1 for none), and whether it is
    // drawn pressed in.
    FXint getActiveItem() const { return active; }
    FXbool isActivePressed() const { return pressed; }

    // Inverts a 2-pixel line across the parent at pos along the bar; a
    // second call at the same place takes it away.
    void drawSplit(FXint pos);

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onTipTimer(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXHeader() override;
};
