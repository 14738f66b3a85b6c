/*
 * Keeps a combo box and the browser's filters in step both ways: propagateChanges copies the
 * filters and the current index into the box, and onFilterChosen sends the chosen row back. A row
 * number is used directly as a filter index, so the rows must keep the browser's order.
 */
#include "views/FXQFileNameFilter.h"

#include "toolkit/FXApp.h"

FXDEFMAP(FXQFileNameFilter) FXQFileNameFilterMap[] = {
    FXMAPFUNC(SEL_COMMAND, 0, FXQFileNameFilter::onFilterChosen),
};

FXIMPLEMENT(FXQFileNameFilter, FXComboBox, FXQFileNameFilterMap, ARRAYNUMBER(FXQFileNameFilterMap))

FXQFileNameFilter::FXQFileNameFilter() : browser(nullptr), attached(FALSE) {}

FXQFileNameFilter::FXQFileNameFilter(FXComposite* p, FXQFileBrowser* b, FXuint opts, FXint x, FXint y, FXint w,
                                     FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXComboBox(p, 0, 0, nullptr, 0, opts, x, y, w, h, pl, pr, pt, pb), browser(b), attached(FALSE) {
    flags |= FLAG_CHANGEDRIVEN;
}

FXQFileNameFilter::~FXQFileNameFilter() {
    // After destroy attached is false and nothing is sent twice; isLive covers a browser deleted
    // first.
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
}

void FXQFileNameFilter::create() {
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
    FXComboBox::create();
}

void FXQFileNameFilter::destroy() {
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
    FXComboBox::destroy();
}

void FXQFileNameFilter::propagateChanges(FXuint bits) {
    if (!(bits & FXQFileBrowser::CHANGED_FILTERS) || !browser) return;
    // Cleared before the empty test, so a browser without filters leaves an empty box.
    clearItems();
    const auto& filters = browser->getFilters();
    if (filters.empty()) return;
    for (const FXQFileFilter& filter : filters) appendItem(filter.text);
    setCurrentItem(FXint(browser->getCurrentFilterIndex()));
    setNumVisible(getNumItems());
}

FXint FXQFileNameFilter::onFilterChosen(FXObject* sender, FXSelector sel, void* ptr) {
    // A negative row means none is chosen, and cast to FXuint it would become a huge index.
    if (browser && getCurrentItem() >= 0) browser->setCurrentFilter(FXuint(getCurrentItem()));
    return FXComboBox::onTextCommand(sender, sel, ptr);
}
