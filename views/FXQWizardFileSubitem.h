#pragma once
// The ground of the wizard subitems that put a file browser's views on a
// page. The browser holds the current item, the filter and the history,
// so the subitem reads no value and shows none; the browser sits in the
// value field, where the page leaves a value a subitem already has. The
// views are made without the page as their target.
#include "framework/FXQWizardItem.h"

class FXQFileBrowser;

class FXQWizardFileSubitem : public FXQWizardBaseSubitem {
public:
    FXQWizardFileSubitem(FXQFileBrowser* browser, FXuint opts)
        : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, browser) {}

    // Shown, not owned: it outlives the wizard's pages.
    FXQFileBrowser* fileBrowser() const { return static_cast<FXQFileBrowser*>(value); }
};
