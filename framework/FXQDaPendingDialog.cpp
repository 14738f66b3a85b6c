/*
 * Asks for confirmation before a run is cancelled and moves both progress bars by the clock during
 * phases that report nothing themselves. A press on Cancel shows the question, whose answer comes
 * back later as a message; a confirmed one marks the dialog, sets the model's cancel flag and has
 * the application enter its uncancellable phase. That phase may start the timed progress, which a
 * one-second timeout then carries on by re-arming itself until the dialog is destroyed. Pausing
 * freezes the bars without stopping the timeout, and resuming shifts the start times so that the
 * pause does not count as progress.
 */
#include "framework/FXQDaPendingDialog.h"

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQMessageBox.h"
#include "framework/display_messages.h"
#include "framework/operation_list.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"

#include <cstdint>
#include <ctime>

FXDEFMAP(FXQDaPendingDialog) FXQDaPendingDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQDaPendingDialog::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXQDaPendingDialog::ID_CANCEL_ANSWER, FXQDaPendingDialog::onCancelAnswer),
    FXMAPFUNC(SEL_COMMAND, FXQDaPendingDialog::ID_START_TIMED, FXQDaPendingDialog::onCmdStartTimed),
    FXMAPFUNC(SEL_TIMEOUT, FXQDaPendingDialog::ID_TIMED_TICK, FXQDaPendingDialog::onTimedTick),
};

FXIMPLEMENT(FXQDaPendingDialog, FXQPendingDialog, FXQDaPendingDialogMap, ARRAYNUMBER(FXQDaPendingDialogMap))

namespace {

constexpr std::uint32_t kCancelQuestionText = 153;
constexpr std::uint32_t kCancelQuestionTitle = 154;
constexpr FXint kQuestionKind = 3;
constexpr FXint kTickMillis = 1000;

// Weight of the list entry now running, or 0 when there is none, in which case timed ticks leave
// the overall bar at its base.
FXuint currentWeight() {
    const OperationListEntry* entry = operationListCurrent.load();
    return entry ? entry->weight : 0;
}

}  // namespace

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days. Unsigned subtraction
// still gives the right span: from 4294967000 to 704 is 1000 ms.
FXuint FXQDaPendingDialog::monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return FXuint(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000);
}

FXuint (*FXQDaPendingDialog::clockMillis)() = FXQDaPendingDialog::monotonicMillis;

FXQDaPendingDialog::FXQDaPendingDialog(FXWindow* owner, const FXWString& title, FXuint opts, FXint x, FXint y, FXint w,
                                       FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXQPendingDialog(owner, title, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

// The timeout must go first, or a later tick would be delivered to a deleted dialog. The question
// leaves the modal state before its window is destroyed.
FXQDaPendingDialog::~FXQDaPendingDialog() {
    if (timer) getApp()->removeTimeout(timer);
    timer = NULL;
    if (cancelQuestion) {
        if (getApp()->getModalWindow() == cancelQuestion) getApp()->endModal(cancelQuestion);
        cancelQuestion->destroy();
        delete cancelQuestion;
        cancelQuestion = NULL;
    }
}

void FXQDaPendingDialog::cancel() {
    // Marked first: the uncancellable phase reads the request from the
    // dialog on this thread, not from the model that the commit is using.
    FXQPendingDialog::cancel();
    model_set(api_cancel_flag, 1);
    // When the dialog is shown, this also disables a cancellable dialog's Cancel button, so the
    // request cannot be made twice.
    if (auto* app = dynamic_cast<FXQDaApp*>(getApp())) app->beginUncancellablePhase();
}

void FXQDaPendingDialog::hideCancelQuestion() {
    if (!cancelQuestion || !cancelQuestion->shown()) return;
    if (getApp()->getModalWindow() == cancelQuestion) getApp()->endModal(cancelQuestion);
    cancelQuestion->hide();
}

// A press that may not cancel is still reported as handled (1), so it goes no further and the
// dialog stays up.
FXint FXQDaPendingDialog::onCmdCancel(FXObject*, FXSelector, void*) {
    if (!(options & CANCELLABLE) || !cancelButton || !cancelButton->isEnabled()) return 1;
    if (!cancelQuestion) {
        cancelQuestion = createMessageBox(this, kQuestionKind, displayString(kCancelQuestionText),
                                          displayString(kCancelQuestionTitle), 0, FXWString());
        cancelQuestion->create();
        cancelQuestion->setTarget(this);
        cancelQuestion->setSelector(ID_CANCEL_ANSWER);
    }
    // beginModal only directs input to the question and returns at once; the run goes on while it
    // is open. A repeated press finds it shown and does not enter the modal state a second time.
    if (!cancelQuestion->shown()) {
        cancelQuestion->show(PLACEMENT_SCREEN);
        getApp()->beginModal(cancelQuestion);
    }
    return 1;
}

FXint FXQDaPendingDialog::onCancelAnswer(FXObject*, FXSelector, void* ptr) {
    const FXuint answer = FXuint(reinterpret_cast<std::uintptr_t>(ptr));
    if (cancelQuestion) {
        if (getApp()->getModalWindow() == cancelQuestion) getApp()->endModal(cancelQuestion);
        cancelQuestion->destroy();
        delete cancelQuestion;
        cancelQuestion = NULL;
    }
    // Any other answer just removes the question and lets the run continue.
    if (answer == CONFIRM_CANCEL) cancel();
    setFocus();
    return 1;
}

// Restarting replaces a pending timeout, so no two tick chains run together. The overall bar's
// current value becomes the base that the ticks add to.
void FXQDaPendingDialog::startTimedProgress() {
    if (timer) getApp()->removeTimeout(timer);
    timedStart = clockMillis();
    timedBase = getOverallProgress();
    timer = getApp()->addTimeout(kTickMillis, this, ID_TIMED_TICK);
}

FXint FXQDaPendingDialog::onCmdStartTimed(FXObject*, FXSelector, void*) {
    startTimedProgress();
    return 1;
}

FXint FXQDaPendingDialog::onTimedTick(FXObject*, FXSelector, void*) {
    // The timeout has fired and its handle is spent; clearing it keeps other code from removing it
    // again.
    timer = NULL;
    const FXuint elapsed = clockMillis() - timedStart;
    const FXuint limit = getStepTotal();
    // While paused or past the limit the bars stand still. The comparison also rules out a zero
    // limit, which would otherwise divide by zero below.
    if (pausedAt == 0 && elapsed < limit) {
        onCmdSetStepProgress(this, FXSEL(SEL_COMMAND, ID_SETSTEPPROGRESS),
                             reinterpret_cast<void*>(std::uintptr_t(elapsed)));
        // With base 40, weight 30, limit 10000 and 4000 ms elapsed, the overall bar goes to 40 +
        // 12 = 52. The 64-bit product cannot overflow.
        const FXuint overall = FXuint(timedBase + std::uint64_t(elapsed) * currentWeight() / limit);
        onCmdSetOverallProgress(this, FXSEL(SEL_COMMAND, ID_SETOVERALLPROGRESS),
                                reinterpret_cast<void*>(std::uintptr_t(overall)));
    }
    timer = getApp()->addTimeout(kTickMillis, this, ID_TIMED_TICK);
    getApp()->runWhileEvents(NULL);
    return 1;
}

void FXQDaPendingDialog::pauseTimedProgress() { pausedAt = clockMillis(); }

// Moves the start forward by the pause: started at 1000, paused at 5000 and resumed at 8000,
// timedStart becomes 4000, so at 9000 the elapsed time is 5000. startTime moves in whole seconds,
// so a pause of 2999 ms shifts it by 2.
void FXQDaPendingDialog::resumeTimedProgress() {
    if (pausedAt == 0) return;
    const FXuint d = clockMillis() - pausedAt;
    pausedAt = 0;
    timedStart += d;
    startTime += d / 1000;
}
