/*
 * Finds each child by putting the model back on the previous one, asking for the next and
 * restoring the old position. The parent's kind decides whether disks or holders are walked; other
 * parents have no children. A child is built while the model stands on its object, because its
 * constructor reads from there.
 */
#include "views/FXQDaBrowserIterator.h"

#include "diskmodel/diskmodel.h"
#include "toolkit/FXObject.h"
#include "views/FXQDaBrowser.h"

FXQDaBrowserIterator::FXQDaBrowserIterator(FXQDaBrowser* b, const FXQDaBrowserItem* p)
    : browser(b), parentItem(p ? static_cast<FXQDaBrowserItem*>(p->clone()) : nullptr) {
    next();
}

FXQDaBrowserIterator::~FXQDaBrowserIterator() {
    delete parentItem;
    delete currentChild;
}

// After the end, a further call starts over at the first child, so test isValid() first.
void FXQDaBrowserIterator::next() {
    FXQDaBrowserItem* previous = currentChild;
    currentChild = nullptr;
    const FXint kind = parentItem ? parentItem->kind : 0;
    if (kind == DA_COMPUTER) stepDisks();
    else if (kind == DA_DISK || kind == DA_EXTENDED) stepHolders(previous);
    else handle = 0;
    if (isValid() && browser && browser->getTarget())
        browser->getTarget()->handle(browser, FXSEL(SEL_VERIFY, browser->getMessage()), currentChild);
    // Freed last, because stepHolders finds its place through it.
    delete previous;
}

void FXQDaBrowserIterator::stepDisks() {
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_sort_disk);
    // The handle is 0 at first, which asks for the first disk.
    model_set(api_cur_disk, handle);
    model_set(api_disk_next, 0);
    handle = model_get(api_cur_disk);
    if (handle) currentChild = new FXQDaDisk(parentItem);
    model_set(api_pop, api_stack_mark);
}

void FXQDaBrowserIterator::stepHolders(const FXQDaBrowserItem* previous) {
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_sort_disk);
    model_set(api_push, api_holder);
    if (!previous) {
        const FXuint disk = parentItem->kind == DA_DISK ? static_cast<const FXQDaDisk*>(parentItem)->disk
                                                        : static_cast<const FXQDaExtended*>(parentItem)->disk;
        model_set(api_cur_disk, disk);
        model_set(api_sort_disk, disk);
        model_set(api_holder, 0);
    } else {
        previous->makeCurrent();
        // A holder's makeCurrent() leaves the sort disk alone, so it is set here.
        model_set(api_sort_disk, model_get(api_cur_disk));
    }
    for (;;) {
        model_set(api_next_disk, 0);
        if (model_get(api_holder) == 0) break;
        if (model_get(api_is_table) == 0) {
            currentChild = new FXQDaHolder(parentItem);
            break;
        }
    }
    // Must be read before the pop, which restores the old holder.
    handle = model_get(api_holder);
    model_set(api_pop, api_stack_mark);
}
