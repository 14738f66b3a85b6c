/*
 * Walks a browser view in its own item order and reports disks, extended partitions and regions to
 * the window trace. Registration ties the walk to the view's metaclass, and the unchecked cast in
 * listDiskItems relies on being called for such windows.
 */
#include "views/disk_item_trace.h"

#include "toolkit/FXTrace.h"
#include "views/FXQBrowserView.h"
#include "views/FXQDaBrowserItem.h"

namespace {

void listDiskItems(const FXWindow* window) {
    auto* view = const_cast<FXQBrowserView*>(static_cast<const FXQBrowserView*>(window));
    for (FXQViewPosition p = view->first(); !p.atEnd; p = view->next(p)) {
        const FXQBrowserViewItem* viewItem = p.viewItem();
        const auto* item = dynamic_cast<const FXQDaBrowserItem*>(viewItem->item);
        if (!item) continue;
        const char* kind = nullptr;
        FXuint disk = 0, begin = 0;
        if (const auto* d = dynamic_cast<const FXQDaDisk*>(item)) {
            kind = "disk";
            disk = d->disk;
        } else if (const auto* e = dynamic_cast<const FXQDaExtended*>(item)) {
            kind = "extended";
            disk = e->disk;
            begin = e->start;
        } else if (const auto* h = dynamic_cast<const FXQDaHolder*>(item)) {
            kind = item->kind == DA_FREE ? "free" : "partition";
            disk = h->disk;
            begin = h->start;
        }
        // An item of another type leaves kind null and is passed over.
        if (!kind) continue;
        FXQPoint origin;
        viewItem->toWindow(origin);
        fxTraceItem(window, kind, FXint(disk), begin, origin.x, origin.y, viewItem->width, viewItem->height);
    }
}

}  // namespace

void registerDiskItemTrace() {
    // The initializer runs once, so if tracing is off at the first call, later calls add no lister
    // either.
    static const bool registered = [] {
        if (fxTraceOn()) fxTraceAddLister(&FXQBrowserView::metaClass, listDiskItems);
        return true;
    }();
    (void)registered;
}
