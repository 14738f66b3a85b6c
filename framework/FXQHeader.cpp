/*
 * Ties each header item to a column description and lets the user switch columns on and off from a
 * menu. The COLUMN_HIDDEN flag in the item's own description is the shared state: isColumnShown
 * reads it, while showColumn and the menu's commands change it, tell the target and ask for a
 * layout. A right-button release builds a fresh menu whose entries carry the item's index in their
 * message identifier, and onUpdColumn and onCmdColumn turn that identifier back into the index.
 */
#include "framework/FXQHeader.h"

#include <cstdint>

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"

FXIMPLEMENT(FXQHeaderItem, FXHeaderItem, NULL, 0)

FXQHeaderItem::FXQHeaderItem(const FXQColumnDescription& desc)
    : FXHeaderItem(desc.caption, desc.icon, desc.width, desc.data), column(desc) {}

void FXQHeaderItem::draw(const FXHeader* header, FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    // With a width of 100 and a content of 60, a centred caption moves right by 20 and a
    // right-aligned one by 40. The width shrinks by the same amount, so the right edge stays put.
    // A caption that does not fit starts at the left.
    const FXint spare = w - getContentWidth(header);
    FXint shift = 0;
    if (spare > 0 && (column.flags & COLUMN_TEXT_CENTER)) shift = spare / 2;
    else if (spare > 0 && (column.flags & COLUMN_TEXT_RIGHT)) shift = spare;
    FXHeaderItem::draw(header, dc, x + shift, y, w - shift, h);
}

FXDEFMAP(FXQHeader) FXQHeaderMap[] = {
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXQHeader::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXQHeader::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, FXQHeader::ID_POST_MENU, FXQHeader::onCmdPostMenu),
    FXMAPFUNCS(SEL_UPDATE, FXQHeader::ID_COLUMN_FIRST, FXQHeader::ID_COLUMN_LAST, FXQHeader::onUpdColumn),
    FXMAPFUNCS(SEL_COMMAND, FXQHeader::ID_COLUMN_FIRST, FXQHeader::ID_COLUMN_LAST, FXQHeader::onCmdColumn),
};

FXIMPLEMENT(FXQHeader, FXHeader, FXQHeaderMap, ARRAYNUMBER(FXQHeaderMap))

FXQHeader::FXQHeader() : popup(NULL) {}

FXQHeader::FXQHeader(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                     FXint pl, FXint pr, FXint pt, FXint pb)
    : FXHeader(p, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb), popup(NULL) {}

FXQHeaderItem* FXQHeader::createColumnItem(const FXQColumnDescription& desc) { return new FXQHeaderItem(desc); }

FXHeaderItem* FXQHeader::createItem(const FXWString& text, FXIcon* icon, FXint size, void* ptr) {
    // A data pointer given here must point to a column description, since it is cast unchecked;
    // text, icon and size are then ignored.
    if (ptr) return createColumnItem(*static_cast<const FXQColumnDescription*>(ptr));
    FXQColumnDescription desc;
    desc.caption = text;
    desc.icon = icon;
    desc.width = size;
    return createColumnItem(desc);
}

FXbool FXQHeader::isItemShown(FXint index) const { return isColumnShown(index); }

FXQColumnDescription* FXQHeader::getColumn(FXint index) const {
    if (index < 0 || index >= nitems) return NULL;
    FXQHeaderItem* item = dynamic_cast<FXQHeaderItem*>(items[index]);
    // Points into the item itself, so changes made through it take effect and it lasts no longer
    // than the item.
    return item ? &item->getColumn() : NULL;
}

FXbool FXQHeader::isColumnShown(FXint index) const {
    const FXQColumnDescription* col = getColumn(index);
    // An item without a description counts as shown, and so does an index out of range; callers
    // have to check the index themselves.
    return col == NULL || (col->flags & COLUMN_HIDDEN) == 0;
}

FXbool FXQHeader::fillColumnMenu(FXMenuPane* pane) {
    FXbool any = FALSE;
    for (FXint i = 0; i < nitems; i++) {
        const FXQColumnDescription* col = getColumn(i);
        if (col && (col->flags & COLUMN_NOT_IN_MENU)) continue;
        // The identifier is built from the item's index and not from the column's id, so columns
        // left out of the menu do not shift the others: item 3 is always 60.
        new FXMenuCommand(pane, items[i]->getText(), NULL, this, FXSelector(ID_COLUMN_FIRST + i));
        any = TRUE;
    }
    return any;
}

void FXQHeader::create() {
    if (popup && !popup->id()) popup->create();
    FXHeader::create();
}

void FXQHeader::destroy() {
    // The pane object stays, and create can make its window again.
    if (popup) popup->destroy();
    FXWindow::destroy();
}

FXint FXQHeader::getItemNaturalWidth(FXint index) const {
    if (index < 0 || index >= nitems) return 0;
    const FXHeaderItem* item = items[index];
    FXint w = 0;
    if (!item->getText().isEmpty() && font) w = font->getTextWidth(item->getText());
    // The icon's width and a gap of 4 are added even when there is no text.
    if (item->getIcon()) w += item->getIcon()->getWidth() + 4;
    return w + padleft + padright + 2 * border;
}

FXint FXQHeader::findColumn(FXint id) const {
    for (FXint i = 0; i < nitems; i++) {
        const FXQColumnDescription* col = getColumn(i);
        // The first column with the identifier wins; the result is its position in the header.
        if (col && col->id == id) return i;
    }
    return -1;
}

FXint FXQHeader::getColumnWidth(FXint index) const {
    if (!isColumnShown(index)) return 0;
    // Hiding a column sets just its flag, so the stored size is still there when it is shown
    // again.
    return getItemSize(index);
}

void FXQHeader::showColumn(FXint index) {
    FXQColumnDescription* col = getColumn(index);
    if (!col || !(col->flags & COLUMN_HIDDEN)) return;
    col->flags &= ~FXuint(COLUMN_HIDDEN);
    // The flag is cleared first, so the target already sees the new state. It gets -1 and not the
    // column's index.
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(-1)));
    recalc();
}

void FXQHeader::dropMenu() {
    if (!popup) return;
    popup->destroy();
    delete popup;
    popup = NULL;
}

// Handles the press without acting on it; the menu waits for the release.
FXint FXQHeader::onRightBtnPress(FXObject*, FXSelector, void*) { return 1; }

FXint FXQHeader::onRightBtnRelease(FXObject*, FXSelector, void*) {
    // Sent as a message rather than called, so a derived class can map ID_POST_MENU to a menu of
    // its own.
    handle(this, FXSEL(SEL_COMMAND, ID_POST_MENU), NULL);
    return 1;
}

FXint FXQHeader::onCmdPostMenu(FXObject*, FXSelector, void*) {
    // The last menu is dropped here and not when it closes, because its entries still send their
    // commands to the header after popup has returned.
    dropMenu();
    popup = new FXMenuPane(this);
    if (!fillColumnMenu(popup)) {
        dropMenu();
        return 1;
    }
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    // The menu is placed in root window coordinates, so the pointer is read from the root.
    getRoot()->getCursorPosition(x, y, buttons);
    popup->create();
    popup->popup(NULL, x, y);
    return 1;
}

FXint FXQHeader::onUpdColumn(FXObject* sender, FXSelector sel, void*) {
    const FXint index = FXint(FXSELID(sel)) - FXint(ID_COLUMN_FIRST);
    const FXQColumnDescription* col = getColumn(index);
    // Needed because isColumnShown would answer true for an index past the last item.
    if (!sender || index >= nitems) return 0;
    if (col && (col->flags & COLUMN_ALWAYS_SHOWN)) {
        // This keeps the column from being switched off: onCmdColumn does not look at
        // COLUMN_ALWAYS_SHOWN and relies on the disabled entry.
        sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), NULL);
        sender->handle(this, FXSEL(SEL_COMMAND, FXMenuCommand::ID_CHECK), NULL);
    } else {
        const FXuint id = isColumnShown(index) ? FXMenuCommand::ID_CHECK : FXMenuCommand::ID_UNCHECK;
        sender->handle(this, FXSEL(SEL_COMMAND, id), NULL);
    }
    return 0;
}

FXint FXQHeader::onCmdColumn(FXObject*, FXSelector sel, void*) {
    FXQColumnDescription* col = getColumn(FXint(FXSELID(sel)) - FXint(ID_COLUMN_FIRST));
    // Items without a description can appear in the menu, but choosing them changes nothing.
    if (!col) return 0;
    col->flags ^= COLUMN_HIDDEN;
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(-1)));
    recalc();
    return 0;
}

FXQHeader::~FXQHeader() {
    delete popup;
    popup = fxInvalidPointer<FXMenuPane>();
}
