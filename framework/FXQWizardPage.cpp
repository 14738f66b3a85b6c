/*
 * Turns the wizard's page commands into virtual calls. The map ties each command to a handler,
 * which checks or unpacks the message data, calls one virtual operation and passes its answer back
 * as the message result. The defaults let Next, Back and Cancel go on, offer no title or subtitle
 * and do nothing on entry, leaving or destruction, so a derived page overrides only what it needs.
 */
#include "framework/FXQWizardPage.h"

#include "framework/FXQWizardDialog.h"
#include "toolkit/FXPacker.h"

namespace {
// A page command the wizard itself never sends; pages answer it as asked.
constexpr FXuint kCommand63 = 63;
}  // namespace

FXDEFMAP(FXQWizardPage) FXQWizardPageMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_CREATE, FXQWizardPage::onCmdDescriptor),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_DESTROY, FXQWizardPage::onCmdDestroyed),
    FXMAPFUNC(SEL_COMMAND, kCommand63, FXQWizardPage::onCmd63),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_NEXT, FXQWizardPage::onCmdNext),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_BACK, FXQWizardPage::onCmdBack),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQWizardPage::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE, FXQWizardPage::onCmdTitle),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_DESCRIPTION, FXQWizardPage::onCmdSubtitle),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_ENTERED, FXQWizardPage::onCmdEntered),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_LEFT, FXQWizardPage::onCmdLeft),
};

// Only derived page classes are made by the wizard.
FXIMPLEMENT_ABSTRACT(FXQWizardPage, FXId, FXQWizardPageMap, ARRAYNUMBER(FXQWizardPageMap))

FXbool FXQWizardPage::setDescriptor(const FXQWizardPageCreation& d) {
    // Keeps four of the descriptor's fields; flags and userData are not stored, so an override
    // that needs them must read them from d. An override that skips this base version leaves
    // pageId at -1 and the wizard and frame pointers NULL.
    pageId = d.pageKey;
    frame = d.container;
    target = d.wizard;
    message = FXint(d.message);
    return TRUE;
}

void FXQWizardPage::onPageDestroyed() {}
FXbool FXQWizardPage::onCommand63() { return TRUE; }
FXbool FXQWizardPage::canGoNext() { return TRUE; }
FXbool FXQWizardPage::canGoBack() { return TRUE; }
FXbool FXQWizardPage::canCancel() { return TRUE; }
// FALSE leaves the caller's text as it was passed in.
FXbool FXQWizardPage::queryTitle(FXWString&) { return FALSE; }
FXbool FXQWizardPage::querySubtitle(FXWString&) { return FALSE; }
void FXQWizardPage::onPageEnter() {}
void FXQWizardPage::onPageLeave() {}
void FXQWizardPage::setArgument(FXQWizardBaseItem*) {}

FXint FXQWizardPage::onCmdDescriptor(FXObject*, FXSelector, void* ptr) {
    // Missing data answers 0, the same result as a descriptor that setDescriptor refused.
    return ptr ? setDescriptor(*static_cast<const FXQWizardPageCreation*>(ptr)) : 0;
}

FXint FXQWizardPage::onCmdDestroyed(FXObject*, FXSelector, void*) {
    onPageDestroyed();
    return 1;
}

FXint FXQWizardPage::onCmd63(FXObject*, FXSelector, void*) { return onCommand63(); }
FXint FXQWizardPage::onCmdNext(FXObject*, FXSelector, void*) { return canGoNext(); }
FXint FXQWizardPage::onCmdBack(FXObject*, FXSelector, void*) { return canGoBack(); }
FXint FXQWizardPage::onCmdCancel(FXObject*, FXSelector, void*) { return canCancel(); }

FXint FXQWizardPage::onCmdTitle(FXObject*, FXSelector, void* ptr) {
    // The virtual operation writes straight into the caller's string, so ptr must point to an
    // FXWString.
    return ptr ? queryTitle(*static_cast<FXWString*>(ptr)) : 0;
}

FXint FXQWizardPage::onCmdSubtitle(FXObject*, FXSelector, void* ptr) {
    return ptr ? querySubtitle(*static_cast<FXWString*>(ptr)) : 0;
}

FXint FXQWizardPage::onCmdEntered(FXObject*, FXSelector, void*) {
    // onPageEnter returns nothing, so an override cannot influence the result, which stays 0.
    onPageEnter();
    return 0;
}

FXint FXQWizardPage::onCmdLeft(FXObject*, FXSelector, void*) {
    onPageLeave();
    return 0;
}
