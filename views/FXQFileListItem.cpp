/*
 * Fills a list row's label from one of three sources, a directory entry, a directory or an
 * existing item, and answers the list's calls for text, icon and order from it. Order is left to
 * the browser, so a row sorts only once setBrowser has been called.
 */
#include "views/FXQFileListItem.h"

#include "toolkit/FXIcon.h"

FXIMPLEMENT(FXQFileListItem, FXQListViewItem, NULL, 0)

FXQFileListItem::FXQFileListItem() : browser(nullptr) {}

FXQFileListItem::FXQFileListItem(i_dir* dir, i_dir::iterator* entry)
    : FXQListViewItem(FXWString(), nullptr, nullptr, nullptr),
      browser(nullptr),
      fileItem(std::make_unique<FXQFileBrowserItem>(dir, entry)) {
    // A null entry, or one without a shown name, leaves the label empty.
    const char16_t* shown = entry ? entry->shown_name() : nullptr;
    label = shown ? FXWString(shown) : FXWString();
}

FXQFileListItem::FXQFileListItem(i_dir* dir)
    : FXQListViewItem(FXWString(), nullptr, nullptr, nullptr),
      browser(nullptr),
      fileItem(std::make_unique<FXQFileBrowserItem>(dir)) {
    label = fileItem->getName();
}

FXQFileListItem::FXQFileListItem(const FXQFileBrowserItem* file)
    : FXQListViewItem(FXWString(), nullptr, nullptr, nullptr),
      browser(nullptr),
      fileItem(file ? file->clone() : nullptr) {
    if (fileItem) label = fileItem->getName();
}

FXQFileListItem::~FXQFileListItem() = default;

void FXQFileListItem::setIcon(FXIcon* ic) {
    icon = ic;
    if (ic) ic->create();
}

FXbool FXQFileListItem::getCellText(FXint id, FXWString& text, FXint) {
    if (id == 0) {
        text = label;
        return TRUE;
    }
    if (id == 1) {
        text = description;
        return TRUE;
    }
    return FALSE;
}

FXbool FXQFileListItem::getCellIcon(FXint id, FXIcon*& ic) {
    if (id != 0) return FALSE;
    ic = icon;
    return TRUE;
}

// A row of another type, or a row without a browser, counts as equal. Otherwise only the sign of
// the browser's answer is kept: -7 becomes -1.
FXint FXQFileListItem::compare(FXQListViewItem* other, FXint) {
    auto* o = dynamic_cast<FXQFileListItem*>(other);
    if (!o || !browser) return 0;
    const FXint c = browser->compareItems(fileItem.get(), FXWString(label), o->fileItem.get(), FXWString(o->label));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
