/*
 * Builds, draws and frees one row of the directory tree. Each constructor gives the row a file
 * item to own, which the destructor deletes, and takes the label from the entry or from that item.
 * Drawing lets the base class paint the row first and then lays the overlay on top, and the icon
 * setters create an icon as they store it.
 */
#include "views/FXQDirTreeItem.h"

#include "toolkit/FXDCWindow.h"
#include "toolkit/FXIcon.h"

#include <memory>

namespace {

FXWString shownName(i_dir::iterator* entry) {
    const char16_t* text = entry ? entry->shown_name() : nullptr;
    return text ? FXWString(text) : FXWString();
}

// Where the overlay sits: over the item's own icon.
constexpr FXint kOverlayLeft = 2;

}  // namespace

FXQDirTreeItem::FXQDirTreeItem(i_dir* dir, i_dir::iterator* entry)
    : fileItem(new FXQFileBrowserItem(dir, entry)) {
    label = shownName(entry);
}

FXQDirTreeItem::FXQDirTreeItem(i_dir* dir) : fileItem(new FXQFileBrowserItem(dir)) {
    std::unique_ptr<i_dir::iterator> self(dir ? dir->self_entry() : nullptr);
    label = shownName(self.get());
    // A null dir, or an entry without a shown name, leaves the label empty; the file item's name
    // then takes its place.
    if (label.isEmpty()) label = fileItem->getName();
}

FXQDirTreeItem::FXQDirTreeItem(FXQFileBrowserItem* item) : fileItem(item) {
    if (fileItem) label = fileItem->getName();
}

FXQDirTreeItem::~FXQDirTreeItem() {
    delete fileItem;
    fileItem = nullptr;
}

void FXQDirTreeItem::draw(const FXTreeList* list, FXDCWindow& dc, FXint w, FXint h) const {
    FXTreeItem::draw(list, dc, w, h);
    if (!overlayIcon) return;
    // The overlay shows the item's icon through its transparent parts.
    const FXuint options = overlayIcon->getOptions();
    if (options & IMAGE_OPAQUE) overlayIcon->setOptions(options & ~IMAGE_OPAQUE);
    // Centred in the row: an overlay 16 high in a row of 20 starts at 2.
    const FXint y = (h - overlayIcon->getHeight()) / 2;
    if (state & TREEITEM_DISABLED)
        dc.drawIconSunken(overlayIcon, kOverlayLeft, y);
    else if (state & TREEITEM_SELECTED)
        dc.drawIconShaded(overlayIcon, kOverlayLeft, y);
    else
        dc.drawIcon(overlayIcon, kOverlayLeft, y);
    // The row does not own the overlay, so its option bits are put back for others that draw it.
    if (overlayIcon->getOptions() != options) overlayIcon->setOptions(options);
}

void FXQDirTreeItem::setOpenIcon(FXIcon* icon) {
    openIcon = icon;
    if (icon) icon->create();
}

void FXQDirTreeItem::setClosedIcon(FXIcon* icon) {
    closedIcon = icon;
    if (icon) icon->create();
}

void FXQDirTreeItem::setOverlayIcon(FXIcon* icon) {
    overlayIcon = icon;
    if (icon) icon->create();
}

FXbool FXQDirTreeItem::isExpandable() const { return fileItem && fileItem->isContainer() && fileItem->exists(); }

void FXQDirTreeItem::setFileItem(const FXQFileBrowserItem* item) {
    delete fileItem;
    fileItem = item ? item->clone() : nullptr;
}
