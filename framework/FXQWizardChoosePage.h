#pragma once
// The page class the wizard uses when a page record names none: it builds
// the page from the record's chain of items and routes the messages of
// their controls to the items and to the wizard.
//
// Every control of a subitem reports to the page under the identifier
// 10000 + 256 x (subitem id mod 256) + (item index mod 256), where the
// index counts every item of the chain, packers included. The page answers
// identifiers 10000 to 20000: subitem ids 0 to 38 always reach it, id 39
// only up to item index 16; a subitem beyond that is reported when the
// page is built, since its control's messages would be lost.
#include "framework/FXQWizardPage.h"

class FXComposite;

class FXQWizardChoosePage : public FXQWizardPage {
    FXDECLARE(FXQWizardChoosePage)
protected:
    FXQWizardBaseItem* items = NULL;  // the page record's; not owned
    FXComposite* top = NULL;          // the container the items start in
    FXbool kept = FALSE;              // the wizard hides the page rather than destroying it

public:
    enum : FXuint {
        ID_CONTROL_FIRST = 10000,
        ID_CONTROL_LAST = 20000,
    };

    FXQWizardChoosePage() {}
    // The windows go with the page: the items forget their controls.
    ~FXQWizardChoosePage() override;

    FXQWizardBaseItem* getItems() const { return items; }
    FXComposite* getTopContainer() const { return top; }
    // The identifier of a subitem's control on this kind of page.
    static FXuint controlIdentifier(FXint subitemId, FXint itemIndex);

    FXbool setDescriptor(const FXQWizardPageCreation& descriptor) override;
    void onPageDestroyed() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void setArgument(FXQWizardBaseItem* first) override;

    FXint onRefresh(FXObject*, FXSelector, void*);
    FXint onItemCommand(FXObject*, FXSelector, void*);
    FXint onItemUpdate(FXObject*, FXSelector, void*);
    FXint onItemSelected(FXObject*, FXSelector, void*);
    FXint onItemDeselected(FXObject*, FXSelector, void*);

private:
    void build(FXuint flags);
    void buildItem(FXQWizardBaseItem* item, FXint index, FXComposite* parent);
    // The item a control's identifier names, or none; its subitem id.
    FXQWizardBaseItem* itemOf(FXSelector sel, FXint& subitemId) const;
    void showAllItems();
    // A selection or deselection: the item takes it, and when it accepts,
    // the wizard hears of it and every control shows its value again.
    void routeSelection(FXObject* sender, FXSelector sel, void* ptr, FXbool selected);
};
