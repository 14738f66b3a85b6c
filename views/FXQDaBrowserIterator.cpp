#include "views/FXQDaBrowserIterator.h"

#include "diskmodel/diskmodel.h"
#include "framework/model_access.h"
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

void FXQDaBrowserIterator::next() {
    FXQDaBrowserItem* previous = currentChild;
    currentChild = nullptr;
    const FXint kind = parentItem ? parentItem->kind : 0;
    if (kind == DA_COMPUTER) stepDisks();
    else if (kind == DA_DISK || kind == DA_EXTENDED) stepHolders(previous);
    else handle = 0;
    if (isValid() && browser && browser->getTarget())
        browser->getTarget()->handle(browser, FXSEL(SEL_VERIFY, browser->getMessage()), currentChild);
    delete previous;
}

void FXQDaBrowserIterator::stepDisks() {
    modelSet(api_push, api_stack_mark);
    modelSet(api_push, api_cur_disk);
    modelSet(api_push, api_sort_disk);
    modelSet(api_cur_disk, handle);
    modelSet(api_disk_next, 0);
    handle = modelGet(api_cur_disk);
    if (handle) currentChild = new FXQDaDisk(parentItem);
    modelSet(api_pop, api_stack_mark);
}

void FXQDaBrowserIterator::stepHolders(const FXQDaBrowserItem* previous) {
    modelSet(api_push, api_stack_mark);
    modelSet(api_push, api_cur_disk);
    modelSet(api_push, api_sort_disk);
    modelSet(api_push, api_holder);
    if (!previous) {
        const FXuint disk = parentItem->kind == DA_DISK ? static_cast<const FXQDaDisk*>(parentItem)->disk
                                                        : static_cast<const FXQDaExtended*>(parentItem)->disk;
        modelSet(api_cur_disk, disk);
        modelSet(api_sort_disk, disk);
        modelSet(api_holder, 0);
    } else {
        previous->makeCurrent();
        modelSet(api_sort_disk, modelGet(api_cur_disk));
    }
    for (;;) {
        modelSet(api_next_disk, 0);
        if (modelGet(api_holder) == 0) break;
        if (modelGet(api_is_table) == 0) {
            currentChild = new FXQDaHolder(parentItem);
            break;
        }
    }
    handle = modelGet(api_holder);
    modelSet(api_pop, api_stack_mark);
}
