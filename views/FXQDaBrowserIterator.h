#pragma once
// Walks the children of a disk browser item with the model's own walking
// commands: the disks of the current computer, or the holders of a disk in
// the model's order without its partition tables. Between two steps it keeps
// only a handle and finds its place again through the previous child, so a
// walk survives others moving the model's current object.
#include "views/FXQBrowser.h"
#include "views/FXQDaBrowserItem.h"

class FXQDaBrowser;

class FXQDaBrowserIterator : public FXQBrowser::iterator {
public:
    // Stands on the first child of parentItem (a clone is kept) when there
    // is one. Each child found is announced to the browser's target as
    // (SEL_VERIFY, the browser's message).
    FXQDaBrowserIterator(FXQDaBrowser* browser, const FXQDaBrowserItem* parentItem);
    ~FXQDaBrowserIterator() override;
    FXQDaBrowserIterator(const FXQDaBrowserIterator&) = delete;
    FXQDaBrowserIterator& operator=(const FXQDaBrowserIterator&) = delete;

    void reset() override {}
    void next() override;
    FXbool isValid() override { return handle != 0; }
    // Every accessor answers the child the iterator stands on; it stays
    // owned by the iterator and is replaced at the next step.
    const FXQBrowserItem* top() override { return currentChild; }
    const FXQBrowserItem* current() override { return currentChild; }
    const FXQBrowserItem* parent() override { return currentChild; }
    const FXQBrowserItem* currentItem() override { return currentChild; }

    // The model handle of the current child: the disk number when walking
    // disks, the holder handle when walking holders; 0 at the end.
    std::uint64_t getHandle() const { return handle; }

private:
    void stepDisks();
    void stepHolders(const FXQDaBrowserItem* previous);

    FXQDaBrowser* browser;
    FXQDaBrowserItem* parentItem;
    std::uint64_t handle = 0;
    FXQDaBrowserItem* currentChild = nullptr;
};
