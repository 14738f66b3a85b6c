// The run of the queued operations: the pending-operations dialog stays up
// and answers the user on the GUI thread while a worker commits the model;
// the model's notices and progress move the dialog's texts and bars through
// its locked setters. A run that failed is told to the user once, in a box
// over the dialog, and is never answered as a success.
#include "framework/FXQDaApp.h"

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaPendingDialog.h"
#include "framework/FXQMessageBox.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "framework/locked_step.h"
#include "framework/operation_list.h"
#include "framework/text_markup.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXTrace.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kRunText = 1012;
constexpr std::uint32_t kBackupRunText = 1013;
constexpr std::uint32_t kFinalWritesText = 1019;
constexpr std::uint32_t kCancelledText = 1109;
constexpr FXuint kPendingOptions = DECOR_TITLE | DECOR_BORDER;
constexpr FXint kErrorBoxKind = 0;

bool cancellable(const FXQPendingDialog* dialog) { return dialog->getOptions() & FXQPendingDialog::CANCELLABLE; }

struct CommitCall {
    FXQDaApp* app;
    FXuint error;
};

}  // namespace

FXQDaPendingDialog* FXQDaApp::createPendingDialog() {
    return new FXQDaPendingDialog(getRootWindow(), displayString(app_message::pending_title), kPendingOptions, 0, 0, 0,
                                  0, 10, 10, 10, 10, 4, 4);
}

FXQPendingDialog* FXQDaApp::showPendingDialog(FXbool backup) {
    if (!pendingDialog) {
        pendingDialog = createPendingDialog();
        if (pendingDialog) {
            pendingDialog->create();
            pendingDialog->setDescription(displayString(backup ? kBackupRunText : kRunText));
            pendingDialog->show(PLACEMENT_SCREEN);
            beginModal(pendingDialog);
            if (!cancellable(pendingDialog)) beginWaitCursor();
        }
    }
    mayRunEvents = TRUE;
    return pendingDialog;
}

FXuint FXQDaApp::runPendingOperations(FXbool backup) {
    resultCode = 0;
    resultText.clear();
    FXQPendingDialog* dialog = showPendingDialog(backup);
    if (!dialog) return 0;
    dialog->startTiming();
    buildOperationList(0, backup);
    const FXuint entries = operationCount;

    CommitCall call{this, 0};
    mayRunEvents = FALSE;
    runWorker(
        this,
        [](void* argument) -> FXint {
            CommitCall* c = static_cast<CommitCall*>(argument);
            c->error = c->app->commit();
            c->app->mayRunEvents = TRUE;
            wakeGui();
            return 0;
        },
        &call);
    mayRunEvents = TRUE;
    const FXuint reached = operationListIndex.load();
    clearOperationList();
    if (!cancellable(dialog)) endWaitCursor();

    // The engine's report names the failure; without one, the model's own
    // error still means the run failed. A confirmed cancel counts only when
    // the run stopped before its end.
    FXuint result = resultCode;
    const bool stoppedEarly = call.error != 0 || reached < entries;
    if (result == 0) {
        if (dialog->isCancelled() && stoppedEarly)
            result = RESULT_CANCELLED;
        else if (call.error != 0)
            result = RESULT_FAILED;
    }
    if (result != 0 && result != RESULT_CANCELLED) {
        const char* engineText = result == resultCode && !resultText.empty() ? resultText.c_str() : nullptr;
        runMessageBox(dialog, kErrorBoxKind, markupEscape(errorText(result, engineText)), FXWString(), 0,
                      FXWString());
    }
    if (getModalWindow() == dialog) endModal(dialog);
    dialog->destroy();
    delete dialog;
    pendingDialog = nullptr;
    fxTrace("RUN %u", result);
    return result;
}

void FXQDaApp::operationStarted(FXuint code) {
    FXQPendingDialog* dialog = pendingDialog;
    if (!dialog) return;
    if (code == api_commit) {
        dialog->setDescription(displayString(kFinalWritesText));
        dialog->showProgressPanel();
        dialog->setStepTotal(1);
        dialog->setStepProgress(0);
        dialog->setOverallTotal(operationWeightTotal);
        dialog->setOverallProgress(operationWeightTotal);
        if (cancellable(dialog)) dialog->enableCancel(FALSE);
        return;
    }
    nextOperationListEntry();
    const OperationListEntry* entry = operationListCurrent.load();
    dialog->setDescription(entry ? entry->text : FXWString());
    dialog->setOverallTotal(operationWeightTotal);
    dialog->setOverallProgress(operationListWeightBefore.load());
    if (code == api_backup_close)
        beginUncancellablePhase();
    else
        dialog->showNotePanel();
}

void FXQDaApp::operationProgress(FXuint done, FXuint total) {
    FXQPendingDialog* dialog = pendingDialog;
    if (!dialog) return;
    dialog->showProgressPanel();
    dialog->setStepTotal(total);
    dialog->setStepProgress(done);
    // Without a total the operation's share stays where it began.
    const OperationListEntry* entry = operationListCurrent.load();
    const std::uint64_t weight = entry ? entry->weight : 0;
    const std::uint64_t share = total ? std::uint64_t(done) * weight / total : 0;
    dialog->setOverallProgress(FXuint(operationListWeightBefore.load() + share));
}

void FXQDaApp::beginUncancellablePhase() {
    FXQPendingDialog* dialog = pendingDialog;
    if (!dialog || !lockedStep([&] { return dialog->shown(); })) return;
    dialog->showProgressPanel();
    // On the GUI thread the cancel comes from the dialog itself; reading
    // the model there would disturb the commit running on the worker.
    const bool cancelRequested = onGuiThread() ? dialog->isCancelled() : model_get(api_cancel_flag) != 0;
    if (cancelRequested) dialog->setDescription(displayString(kCancelledText));
    if (const FXuint duration = uncancellableDuration()) {
        dialog->setStepTotal(duration);
        dialog->setStepProgress(0);
        if (auto* timed = dynamic_cast<FXQDaPendingDialog*>(dialog))
            lockedStep([&] { timed->startTimedProgress(); });
    }
    if (cancellable(dialog)) dialog->enableCancel(FALSE);
}
