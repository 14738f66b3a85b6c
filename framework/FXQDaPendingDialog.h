#pragma once
// The pending-operations dialog of a run of the disk application: the
// Cancel button asks first (a question owned by the dialog, shown without a
// loop of its own) and a confirmed cancel sets the model's cancel request;
// a phase that reports no progress of its own is shown by elapsed time
// against the step bar's total.
#include "framework/FXQPendingDialog.h"

class FXQMessageBox;
struct FXTimer;

class FXQDaPendingDialog : public FXQPendingDialog {
    FXDECLARE(FXQDaPendingDialog)
protected:
    FXQMessageBox* cancelQuestion = NULL;
    FXuint timedStart = 0;
    FXuint pausedAt = 0;
    FXuint timedBase = 0;
    FXTimer* timer = NULL;

    FXQDaPendingDialog() {}

public:
    enum : FXuint {
        ID_CANCEL_ANSWER = 69,
        ID_TIMED_TICK = 70,
        ID_START_TIMED = 71,
    };
    // The answer of the cancel question that confirms it.
    static constexpr FXuint CONFIRM_CANCEL = 0x4;

    FXQDaPendingDialog(FXWindow* owner, const FXWString& title, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0,
                       FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10,
                       FXint pb = 10, FXint hs = 4, FXint vs = 4);
    // The timer removed, the cancel question deleted.
    ~FXQDaPendingDialog() override;

    // The model's cancel request set, the uncancellable phase begun, the
    // dialog marked cancelled.
    void cancel() override;
    // Takes a shown cancel question down; it stays for the next Cancel.
    void hideCancelQuestion();
    FXQMessageBox* getCancelQuestion() const { return cancelQuestion; }
    FXTimer* getTimer() const { return timer; }
    FXuint getTimedStart() const { return timedStart; }

    void startTimedProgress();
    void pauseTimedProgress();
    void resumeTimedProgress();

    // The Cancel button (also Escape and the close box) while enabled.
    FXint onCmdCancel(FXObject*, FXSelector, void*);
    FXint onCancelAnswer(FXObject*, FXSelector, void*);
    FXint onCmdStartTimed(FXObject*, FXSelector, void*);
    FXint onTimedTick(FXObject*, FXSelector, void*);

    // Milliseconds of a monotonic clock, kept in 32 bits (differences are
    // taken modulo 2^32). Replaceable for tests.
    static FXuint (*clockMillis)();
    static FXuint monotonicMillis();
};
