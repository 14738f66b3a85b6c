#pragma once
// One group of an icon list: the items of one group key under an optional
// caption with a rule that fades from blue into the background, arranged
// in a grid (tiles, large icons), in columns (list) or in rows (details).
#include "views/FXQBrowserView.h"
#include "toolkit/FXWString.h"

class FXFont;
class FXQIconList;

class FXQIconGroup : public FXQBrowserViewGroup {
    FXDECLARE(FXQIconGroup)
public:
    // Gap between cells, first grid column, and the longest rule.
    static constexpr FXint CELL_GAP = 16;
    static constexpr FXint GRID_LEFT = 20;
    static constexpr FXint RULE_LENGTH = 300;

    FXQIconGroup(FXQIconList* list, const void* key);
    ~FXQIconGroup() override;

    FXQTerminal* hitTest(FXint px, FXint py) override;
    void create() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width) override;
    void recalc() override;
    void layout() override;
    void paintBackground(FXDCWindow& dc, const FXQRect& r) override;

    void setCaption(const FXWString& text);
    const FXWString& getCaption() const { return caption; }
    void setFont(FXFont* f);
    FXFont* getFont() const { return font; }
    // The widest default width of the group's items.
    FXint getWidestItem();
    // The colour of the rule's pixel at x for a background colour.
    static FXColor ruleColor(FXint x, FXColor back);

protected:
    FXQIconGroup() = default;
    FXQIconList* list() const;
    // The caption band's height: 0 without a caption.
    FXint captionBand() const;

    FXWString caption;
    FXuint spare = 0;
    FXFont* font = nullptr;
};
