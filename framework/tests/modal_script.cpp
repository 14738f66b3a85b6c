/*
 * Polls for a modal window by re-arming one timer until getModalWindow() returns one, then runs
 * the action once and records in missed whether the window was still up afterwards.
 */
#include "framework/tests/modal_script.h"

#include "toolkit/FXDialogBox.h"

FXDEFMAP(ModalScript) ModalScriptMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, ModalScript::onTimeout)};
FXIMPLEMENT(ModalScript, FXObject, ModalScriptMap, ARRAYNUMBER(ModalScriptMap))

FXint ModalScript::onTimeout(FXObject*, FXSelector, void*) {
    // This timer has fired; clearing the pointer first keeps a later disarm() from handing it to
    // removeTimeout().
    timer = nullptr;
    FXWindow* box = app->getModalWindow();
    if (!box) {
        timer = app->addTimeout(5, this, 1);
        return 1;
    }
    action(box);
    if (box->shown() && app->getModalWindow() == box) {
        missed = true;
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }
    return 1;
}
