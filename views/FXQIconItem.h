#pragma once
// One entry of an icon list: per column a text and the same icon in three
// sizes, laid out for the list's view style (tiles, large icons, list,
// details), wrapped or cut with "..." to the style's line limit, and
// painted with the browser's selected, enabled, marked and cursor states.
#include "views/FXQBrowserView.h"
#include "toolkit/FXWString.h"

#include <map>
#include <vector>

class FXDC;
class FXFont;
class FXIcon;
class FXQIconGroup;
class FXQIconList;

// One column's content of an item.
struct IconCell {
    enum : FXuint { CELL_CUT = 0x1 };  // the last laid-out line ends in "..."
    FXIcon* icons[3] = {nullptr, nullptr, nullptr};  // small, large, medium; not owned
    FXRectangle iconRect;
    FXWString text;
    FXRectangle textRect;
    FXuint flags = 0;
    // Three entries per laid-out line: start, end (exclusive), pixel width.
    std::vector<FXint> lines;
};

class FXQIconItem : public FXQBrowserViewItem {
    FXDECLARE(FXQIconItem)
public:
    // The check-box column's id.
    static constexpr FXint CHECK_COLUMN = 0x7fffffff;

    FXQIconItem(FXQIconGroup* group, FXQBrowserItem* item);
    ~FXQIconItem() override;

    void create() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width) override;
    void layout() override;
    void paint(FXDCWindow& dc, const FXQRect& rect) override;

    virtual void paintCell(FXDCWindow& dc, FXint column, const FXRectangle& cell);
    virtual void setText(FXint column, const FXWString& text);
    virtual void setIcon(FXint column, FXIcon* icon, FXint size);
    virtual void refresh();
    virtual FXint getColumnNaturalWidth(FXint column);
    virtual void layoutCell(FXint column, const FXRectangle& cell);

    FXWString getText(FXint column) const;
    // The column's cell, made when missing.
    IconCell& cell(FXint column) { return cells[column]; }
    FXbool hasCell(FXint column) const { return cells.count(column) != 0; }
    FXint getNumCells() const { return static_cast<FXint>(cells.size()); }

    // How many of the n units at text fit a width narrower than room; width
    // holds the measured width on entry and the width of the answer on exit.
    static FXint fitPrefix(const FXFont* font, const FXwchar* text, FXint n, FXint& width, FXint room,
                           FXbool ellipsis);
    // Lays the cell's text out into at most maxLines lines of room pixels;
    // answers the widest line.
    static FXint wrapText(FXApp* app, const FXFont* font, IconCell& cell, FXint room, FXint maxLines);

protected:
    FXQIconItem() = default;
    FXQIconList* list() const;
    FXIcon* currentIcon(const IconCell& c) const;

    std::map<FXint, IconCell> cells;
};
