#pragma once
// The column header of the multi-column lists: each item keeps its own copy
// of the column's description, the header answers questions about columns
// by identifier, and a right click offers a menu that shows and hides them.
#include "framework/FXQColumnDescription.h"
#include "toolkit/FXHeader.h"

class FXMenuPane;

class FXQHeaderItem : public FXHeaderItem {
    FXDECLARE(FXQHeaderItem)
protected:
    FXQColumnDescription column;

    FXQHeaderItem() {}

public:
    explicit FXQHeaderItem(const FXQColumnDescription& desc);
    // The caption stands in its column as the column's cells stand:
    // centred or right-aligned when they are and it fits.
    void draw(const FXHeader* header, FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) override;
    FXQColumnDescription& getColumn() { return column; }
    const FXQColumnDescription& getColumn() const { return column; }
};

class FXQHeader : public FXHeader {
    FXDECLARE(FXQHeader)
protected:
    FXMenuPane* popup;  // owned; lives from one right-button release to the next

    FXQHeader();
    void dropMenu();

public:
    enum : FXuint {
        ID_POST_MENU = 35,
        ID_COLUMN_FIRST = 57,
        ID_COLUMN_LAST = 1057,
    };

    FXQHeader(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = HEADER_NORMAL, FXint x = 0,
              FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
              FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    // An item made through the plain header operations takes its column
    // description from the data pointer when there is one.
    FXHeaderItem* createItem(const FXWString& text, FXIcon* icon, FXint size, void* ptr) override;
    FXbool isItemShown(FXint index) const override;

    virtual FXQHeaderItem* createColumnItem(const FXQColumnDescription& desc);
    virtual FXbool isColumnShown(FXint index) const;
    virtual FXbool fillColumnMenu(FXMenuPane* pane);

    void create() override;
    void destroy() override;

    // The column description of an item, or none for an index out of range
    // or an item that is not a column item.
    FXQColumnDescription* getColumn(FXint index) const;
    FXint getItemNaturalWidth(FXint index) const;
    FXint findColumn(FXint id) const;
    FXint getColumnWidth(FXint index) const;
    void showColumn(FXint index);
    FXMenuPane* getColumnMenu() const { return popup; }

    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onCmdPostMenu(FXObject*, FXSelector, void*);
    FXint onUpdColumn(FXObject*, FXSelector, void*);
    FXint onCmdColumn(FXObject*, FXSelector, void*);

    ~FXQHeader() override;
};
