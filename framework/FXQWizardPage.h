#pragma once
// The base of the objects that build and run a wizard page's controls. The
// wizard makes one from the class in a page record and, unless the record
// says otherwise, hands it the page's items before it is created.
#include "toolkit/FXObject.h"

class FXQWizardBaseItem;

class FXQWizardPage : public FXObject {
    FXDECLARE(FXQWizardPage)
protected:
    FXQWizardBaseItem* items = NULL;

public:
    FXQWizardPage() {}
    virtual void setItems(FXQWizardBaseItem* first) { items = first; }
    FXQWizardBaseItem* getItems() const { return items; }
};
