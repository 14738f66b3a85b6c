#pragma once
// The application class of both GUI programs, which derive their own from
// it. Created, it connects the model's engine hooks (progress, operation
// notices, error reports, the user-operation callbacks) to its virtual
// operations and starts the partition model on a worker thread; it answers
// the model's disk-error and lock questions while keeping its own progress
// windows out of the way, shows progress outside a run on a splash, and
// turns model codes into message texts. Destroyed, it puts every hook back
// and stops the model.
#include "framework/FXQFdiskApp.h"

#include <cstdint>
#include <string>

class FXFont;
class FXQDaPendingDialog;
class FXQPendingDialog;
class FXQProgressDialog;
class FXWindow;

class FXQDaApp : public FXQFdiskApp {
    FXDECLARE(FXQDaApp)
protected:
    FXQDaApp();

public:
    enum : FXuint {
        // The lock dialog's text view reaches the application with this.
        ID_LOCK_TEXT = 2,
    };
    // The option of modelOptions that starts the model without the local
    // computer (opened later with openLocalComputer).
    static constexpr FXuint MODEL_NO_LOCAL = 0x200;
    // Results of a run besides 0 and the engine's codes: the user's
    // confirmed cancel stopped it (the engine's own code for that), or the
    // model failed it without an engine report.
    static constexpr FXuint RESULT_CANCELLED = 34;
    static constexpr FXuint RESULT_FAILED = 35;

    FXQDaApp(const FXWString& name, const FXWString& vendor = FXWString(),
             const FXWString& key = FXWString());
    ~FXQDaApp() override;

    // FXQuenmarApp's create (hooks included), the font, then the model
    // started on a worker thread.
    void create() override;
    // The font, FXQuenmarApp's destroy (hooks put back), the model stopped,
    // then the user operations it left registered deleted.
    void destroy() override;

    void installHooks() override;
    void restoreHooks() override;

    // The base's question with the splash hidden meanwhile.
    FXuint askDiskError(FXuint disk, FXuint op, FXuint sector) override;
    // The lock dialog: 5 retry, 6 close the handles and retry,
    // lockExtraAnswer, or 1 cancel.
    FXuint askLockFailure(FXuint holder, FXuint flags, const char* handles) override;
    // Locking progress outside a run goes to the splash.
    void lockProgress(FXuint holder, FXuint done, FXuint total) override;

    // A check phase's progress; outside a run it goes to the splash. The
    // check flag is not used.
    virtual void phaseProgress(FXuint holder, FXuint check, FXuint done, FXuint total);
    // An operation of a run starts; nothing shows outside a run.
    virtual void operationStarted(FXuint code);
    // Closes the splash and keeps the code (resultCode); text is the
    // engine's 8-bit text, or null.
    virtual void reportError(FXuint disk, FXuint holder, FXuint op, FXuint code, const char* text,
                             FXuint answer);
    // The progress of an operation of a run; nothing shows outside a run.
    virtual void operationProgress(FXuint done, FXuint total);
    // The user-operation callbacks: the id is the value the pointer
    // designates.
    virtual bool applyUserProperty(FXuint property, FXuint old, FXuint* value);
    virtual void releaseUserProperty(FXuint serial);
    virtual void recordUserProperty(FXuint property, FXuint* old, FXuint* now, FXuint* value, FXuint* extra);
    // The text of an engine message code; the engine's own text (8-bit)
    // for codes without one of ours.
    virtual FXWString errorText(FXuint code, const char* engineText);
    // The text of a computer's state (computer_value); empty for 0.
    virtual FXWString computerStateText(FXuint code);
    // The holder's drive letter ("C", "C:" with the colon), else empty.
    // Leaves the model's selection and its cancel request as they were.
    virtual FXWString holderName(FXuint holder, FXbool colon);
    // The splash over "splash.png", or a small progress dialog without it;
    // made and begun modal on first use.
    virtual FXQProgressDialog* showSplash();
    virtual FXQPendingDialog* getPendingDialog() { return pendingDialog; }
    // Runs the queued operations on a worker while the pending-operations
    // dialog shows their progress; answers 0, the engine's code of the last
    // error reported, RESULT_CANCELLED or RESULT_FAILED. A failure has been
    // shown to the user in a box over the dialog when this returns.
    virtual FXuint runPendingOperations(FXbool backup);
    // The dialog of a run, made, shown and begun modal when there is none.
    FXQPendingDialog* showPendingDialog(FXbool backup);
    // Step bar of a phase without progress reports (timed when
    // uncancellableDuration says how long), Cancel disabled.
    virtual void beginUncancellablePhase();
    // The pending-operations dialog of a run; null runs nothing.
    virtual FXQDaPendingDialog* createPendingDialog();
    // Milliseconds of a phase without progress reports; 0.
    virtual FXuint uncancellableDuration() { return 0; }
    virtual FXbool acceptsFileSystem(FXuint kind);
    // Starts the model on a worker thread and checks the computer.
    virtual void startModel();
    // The model's commit; its result is the model's error after it.
    virtual FXuint commit();
    // 0, 1 or 2: which extra button the lock dialog offers.
    virtual FXuint lockQuestionMode() { return 0; }
    // The answer of the lock dialog's extra button: 4, leave locked.
    virtual FXuint lockExtraAnswer() { return 4; }
    // The model's start options; 0.
    virtual FXuint modelOptions() { return 0; }
    // TRUE when a computer is current with a supported disk; otherwise the
    // user is told why (unless no computer is current at all) and the
    // computer is closed.
    virtual FXbool checkComputer();

    // Under the GUI lock, from any thread.
    void showSplashProgress(const FXWString& text, FXuint percent);
    void closeSplash();

    // The local computer made current, opened and checked when it is not.
    FXbool openLocalComputer();
    // The shown main window, else a shown pending dialog, else the root.
    FXWindow* messageOwner();
    // -1 after a failed model start; otherwise the splash goes for good and
    // the main loop runs.
    FXint run();

    FXuint getResultCode() const { return resultCode; }
    // A copy of the engine's text of the last error report.
    const std::string& getResultText() const { return resultText; }
    FXbool hasModelStartFailed() const { return modelStartFailed; }
    FXQProgressDialog* getSplash() const { return splash; }
    FXFont* getAppFont() const { return font; }

    // Does nothing and leaves the message unhandled.
    FXint onLockText(FXObject*, FXSelector, void*);

protected:
    FXQPendingDialog* pendingDialog = nullptr;
    FXFont* font = nullptr;
    // The model's hooks as FXQFdiskApp left them, put back by restoreHooks.
    model_hooks savedDaHooks;
    FXuint resultCode = 0;
    std::string resultText;
    FXQProgressDialog* splash = nullptr;
    FXbool mayRunEvents = FALSE;
    FXbool modelStartFailed = FALSE;
    FXbool splashImageDisabled = FALSE;

    // Progress of a holder's phase with the text's pattern: to a shown
    // pending dialog, else to the splash.
    void holderProgress(std::uint32_t pattern, FXuint holder, FXuint done, FXuint total);
    // Hides the splash when shown (answering whether it was) and takes down
    // a pending dialog's cancel question.
    FXbool hideProgressForQuestion();
    void showSplashAgain();
    // The splash ended, destroyed and deleted; GUI lock held.
    void discardSplash();

public:
    // The model start's own steps, on the worker.
    void startModelSteps();
};
