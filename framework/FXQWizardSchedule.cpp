/*
 * Shows the model's pending operations as text. createControl makes the view, and each refresh
 * fills the shared operationList, joins the entries' texts and empties the list again.
 */
#include "framework/FXQWizardSchedule.h"

#include "framework/FXQTextView.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/operation_list.h"
#include "toolkit/FXApp.h"

FXQWizardDABaseSubitem::FXQWizardDABaseSubitem(FXuint opts)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, NULL) {}

FXbool FXQWizardDABaseSubitem::readValue(void*) { return TRUE; }

FXQWizardDASchedule::FXQWizardDASchedule(FXFont* f, FXuint opts, FXuchar backup)
    : FXQWizardDABaseSubitem(opts), font(f), flag(backup) {}

void FXQWizardDASchedule::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXQTextView(wizardViewFrame(parent, options), target, selector, options);
}

void FXQWizardDASchedule::refresh() {
    if (!control) return;
    FXApp* app = control->getApp();
    app->beginWaitCursor();
    buildOperationList(0, flag != 0);
    FXWString text;
    for (OperationListEntry* e = operationList.head; e; e = e->next) {
        text += e->text;
        // Ends each entry, the last one included: texts "a" and "b" become "a", newline, "b",
        // newline.
        text += FXwchar(10);
    }
    static_cast<FXQTextView*>(control)->setText(text);
    // The entries can go now, since their texts were appended to the local string.
    clearOperationList();
    app->endWaitCursor();
}
