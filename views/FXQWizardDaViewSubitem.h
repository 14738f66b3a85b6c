#pragma once
// The ground of the wizard subitems that put a disk browser's views on a
// page. What the user picks in such a view is the browser's selection, and
// colours chosen there are the browser's, so the subitem reads and writes
// no value: the wizard asks the browser. The views are made without the
// page as their target; they report to their browser only.
#include "framework/FXQWizardSchedule.h"

class FXQDaBrowser;

class FXQWizardDaViewSubitem : public FXQWizardDABaseSubitem {
public:
    FXQDaBrowser* browser;  // shown, not owned: it outlives the wizard's pages

    FXQWizardDaViewSubitem(FXQDaBrowser* b, FXuint opts) : FXQWizardDABaseSubitem(opts), browser(b) {}
};
