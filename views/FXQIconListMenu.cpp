// The icon list's context menu: an item's menu comes from the browser; the
// background offers the view styles, sorting by a column and a refresh.
#include "framework/FXQHeader.h"
#include "framework/display_messages.h"
#include "toolkit/FXMenuCascade.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "views/FXQIconList.h"

#include <cstdint>

namespace {

constexpr std::uint32_t text_view_menu = 891;
constexpr std::uint32_t text_sort_menu = 892;
constexpr std::uint32_t text_details = 893;
constexpr std::uint32_t text_large_icons = 894;
constexpr std::uint32_t text_list = 895;
constexpr std::uint32_t text_refresh = 896;
constexpr std::uint32_t text_tiles = 897;
// The cascade owns the pane it opens.
constexpr FXuint cascadeOptions = MENU_OWNS_PANE;

std::uint32_t styleText(FXint style) {
    switch (style) {
    case FXQIconList::STYLE_LARGE_ICONS: return text_large_icons;
    case FXQIconList::STYLE_LIST: return text_list;
    case FXQIconList::STYLE_DETAILS: return text_details;
    default: return text_tiles;
    }
}

void setRadio(FXObject* sender, FXbool on) {
    auto* command = dynamic_cast<FXMenuCommand*>(sender);
    if (!command) return;
    if (on)
        command->checkRadio();
    else
        command->uncheckRadio();
}

}  // namespace

FXbool FXQIconList::fillContextMenu(FXMenuPane* pane, FXQBrowserViewItem* item, FXbool cascade) {
    if (item) return browser->fillContextMenu(pane, item->item);
    if (viewStyles.size() < 2) return FALSE;
    // The cascades' panes belong to the menu they open from: a pane brings
    // its owner's shell forward when it opens, and that must be the menu,
    // not the window under it. Each cascade deletes its pane.
    FXMenuPane* styles = cascade ? new FXMenuPane(pane) : pane;
    for (FXint style : viewStyles)
        new FXMenuCommand(styles, displayString(styleText(style)), nullptr, this, FXSelector(ID_VIEW_STYLE + style));
    auto* sorts = new FXMenuPane(pane);
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        const FXQColumnDescription* r = header->getColumn(i);
        if (r && (r->flags & (FXuint(COLUMN_SORTABLE) | COLUMN_NOT_IN_SORT_MENU)) == COLUMN_SORTABLE)
            new FXMenuCommand(sorts, r->caption, nullptr, this, FXSelector(ID_SORT_BY + r->id));
    }
    if (cascade) new FXMenuCascade(pane, displayString(text_view_menu), nullptr, styles, cascadeOptions);
    new FXMenuSeparator(pane);
    if (sorts->numChildren() > 0) {
        new FXMenuCascade(pane, displayString(text_sort_menu), nullptr, sorts, cascadeOptions);
    } else {
        delete sorts;
    }
    new FXMenuCommand(pane, displayString(text_refresh), nullptr, this, ID_REFRESH);
    return TRUE;
}

FXint FXQIconList::onUpdViewStyle(FXObject* sender, FXSelector sel, void*) {
    setRadio(sender, FXint(FXSELID(sel)) - ID_VIEW_STYLE == viewStyle);
    return 0;
}

FXint FXQIconList::onCmdViewStyle(FXObject*, FXSelector sel, void*) {
    setViewStyle(FXint(FXSELID(sel)) - ID_VIEW_STYLE);
    return 0;
}

FXint FXQIconList::onUpdSortBy(FXObject* sender, FXSelector sel, void*) {
    const FXint index = header->findColumn(FXint(FXSELID(sel)) - ID_SORT_BY);
    setRadio(sender, index >= 0 && index == sortColumn);
    return 0;
}

FXint FXQIconList::onCmdSortBy(FXObject*, FXSelector sel, void*) {
    const FXint index = header->findColumn(FXint(FXSELID(sel)) - ID_SORT_BY);
    FXQColumnDescription* r = index >= 0 ? header->getColumn(index) : nullptr;
    if (r && (r->flags & COLUMN_SORTABLE)) sortByColumn(*r);
    return 1;
}

FXint FXQIconList::onCmdRefresh(FXObject*, FXSelector, void*) {
    browser->notifyChanged(FXuint(-1));
    return 1;
}
