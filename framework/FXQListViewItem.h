#pragma once
// A row of the multi-column list view: one cell per column of the view's
// header, each with an optional icon and a text placed by the column's
// flags; rows compare per column for sorting. FXQListViewItemId names a row
// independently of its position.
#include "framework/FXQColumnDescription.h"
#include "toolkit/fox/FXList.h"

class FXQHeader;

// Where a cell's icon and text go, and whether the text had to be shortened.
struct FXQCellLayout {
    FXint neededWidth = 0;  // icon and whole text, side spacing included
    FXWString text;         // possibly shortened with "..."
    FXint textX = 0, textY = 0;
    FXint textRoom = 0;
    FXint textHeight = 0;  // 0 when the cell has no text
    FXint iconX = 0, iconY = 0;
    FXIcon* icon = nullptr;
    FXbool shortened = FALSE;
};

class FXQListViewItem : public FXListItem {
    FXDECLARE(FXQListViewItem)
protected:
    FXQHeader* header;  // not owned
    FXColor background;  // (FXColor)-1: the list's back colour
    FXColor textColor;   // (FXColor)-1: the list's text colour

public:
    static constexpr FXColor LIST_COLOR = FXColor(-1);

    FXQListViewItem();
    FXQListViewItem(const FXWString& text, FXIcon* ic, void* ptr, FXQHeader* hdr);

    void draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) override;
    FXint getHeight(const FXList* list) const override;

    virtual void drawCell(const FXQColumnDescription& col, const FXList* list, FXDC& dc, FXint x, FXint y, FXint w,
                          FXint h);
    virtual void layoutCell(FXQCellLayout& out, const FXQColumnDescription& col, const FXList* list, FXint x,
                            FXint y, FXint w, FXint h);
    virtual FXbool getCellText(FXint id, FXWString& text, FXint width);
    virtual FXbool getCellTip(FXint id, FXWString& text);
    virtual FXbool getCellIcon(FXint id, FXIcon*& icon);
    // Exactly -1, 0 or 1.
    virtual FXint compare(FXQListViewItem* other, FXint id);

    void setHeader(FXQHeader* hdr) { header = hdr; }
    FXQHeader* getHeader() const { return header; }
    void setBackground(FXColor clr) { background = clr; }
    FXColor getBackground() const { return background; }
    void setTextColor(FXColor clr) { textColor = clr; }
    FXColor getTextColor() const { return textColor; }

    ~FXQListViewItem() override;
};

class FXQListViewItemId {
public:
    explicit FXQListViewItemId(FXint v) : value(v) {}
    FXQListViewItemId(const FXQListViewItemId&) = default;
    FXQListViewItemId& operator=(const FXQListViewItemId&) = default;
    virtual ~FXQListViewItemId();
    // A derived identity first requires the other's kind to be its own.
    virtual FXbool equals(const FXQListViewItemId& other) const;
    virtual FXint kind() const { return 0; }
    FXint getValue() const { return value; }

protected:
    FXint value;
};
