#pragma once
// The dialog that stays up while the queued disk operations run: a side
// panel with the banner and the logo (when "banner.png" exists), a marked-up
// description, the current operation over a step bar or one of two notes,
// an estimate of the remaining time, an overall bar, and, when the dialog
// is made with the close decoration, a Cancel button.
//
// The run itself happens on a worker thread, which feeds the dialog only
// through the locked setters: each takes the GUI lock once, makes one
// update and gives the lock back with a wake of the GUI thread, which thus
// keeps serving the user between updates. Everything else here (getters,
// the handlers, setPanelColor, startTiming, cancel) is for the GUI thread.
// The dialog decides nothing about the run: it shows what it is told and
// keeps a cancelled flag for whoever runs it.
#include "toolkit/FXDialogBox.h"

class FXButton;
class FXIcon;
class FXLabel;
class FXProgressBar;
class FXQTextView;
class FXSwitcher;
class FXVerticalFrame;

class FXQPendingDialog : public FXDialogBox {
    FXDECLARE(FXQPendingDialog)
protected:
    FXQTextView* description = NULL;
    FXLabel* remainingLabel = NULL;
    FXLabel* operationLabel = NULL;
    FXLabel* timeCaption = NULL;
    FXSwitcher* panels = NULL;
    FXProgressBar* stepBar = NULL;
    FXLabel* noteLabel = NULL;
    FXLabel* altNoteLabel = NULL;
    FXProgressBar* overallBar = NULL;
    FXButton* cancelButton = NULL;
    FXVerticalFrame* sidePanel = NULL;
    FXIcon* banner = NULL;
    FXIcon* logo = NULL;
    // Whole seconds of clockSeconds.
    FXlong startTime = 0;
    FXlong lastShownTime = 0;
    // The remaining time last shown, in seconds.
    FXdouble lastEstimate = 0;
    FXbool cancelled = FALSE;

    FXQPendingDialog() {}

public:
    enum : FXuint {
        ID_SETDESCRIPTION = 61,
        ID_SETSTEPPROGRESS = 62,
        ID_SETSTEPTOTAL = 63,
        ID_SETOPERATION = 64,
        ID_SELECTPANEL = 65,
        ID_SETOVERALLPROGRESS = 66,
        ID_SETOVERALLTOTAL = 67,
    };
    // The panels under the operation's name.
    enum : FXuint {
        PANEL_PROGRESS = 0,
        PANEL_NOTE = 1,
        PANEL_ALT_NOTE = 2,
    };
    // The frame's close decoration also makes the dialog cancellable: a
    // Cancel button, and Escape gives the cancel command.
    static constexpr FXuint CANCELLABLE = DECOR_CLOSE;

    FXQPendingDialog(FXWindow* owner, const FXWString& title, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0,
                     FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10,
                     FXint pb = 10, FXint hs = 4, FXint vs = 4);
    // Hands the banner and the logo back to the application, whose cache
    // keeps them.
    ~FXQPendingDialog() override;

    // 370 plus the side panel's width.
    FXint getDefaultWidth() override;
    // The side panel's height plus the dialog's top and bottom pads; 400
    // without a side panel.
    FXint getDefaultHeight(FXint width = 0) override;

    // Sets the cancelled flag; a derived dialog also stops the run.
    virtual void cancel();
    FXbool isCancelled() const { return cancelled; }

    // Locked setters, for any thread.
    void setDescription(const FXWString& text);
    void setStepProgress(FXuint value);
    void setStepTotal(FXuint value);
    void setOperation(const FXWString& text);
    void showProgressPanel();
    void showNotePanel();
    void showAltNotePanel();
    void setOverallProgress(FXuint value);
    void setOverallTotal(FXuint value);
    // Only for a cancellable dialog.
    void enableCancel(FXbool enable);

    // The bars' values; GUI thread.
    FXuint getStepProgress() const;
    FXuint getStepTotal() const;
    FXuint getOverallProgress() const;
    FXuint getOverallTotal() const;

    // Starts the estimate afresh: the remaining time is first shown once
    // more than one second has passed.
    void startTiming();
    // The side panel's background and its children's; nothing without one.
    void setPanelColor(FXColor color);

    // When cancellable, the dialog box's keys; otherwise none.
    FXint onKeyPress(FXObject*, FXSelector, void*);
    // Leaves the dialog up; a derived dialog decides.
    FXint onCmdCancel(FXObject*, FXSelector, void*);
    // Texts come as FXWString pointers, values as the data word.
    FXint onCmdSetDescription(FXObject*, FXSelector, void*);
    FXint onCmdSetStepProgress(FXObject*, FXSelector, void*);
    FXint onCmdSetStepTotal(FXObject*, FXSelector, void*);
    FXint onCmdSetOperation(FXObject*, FXSelector, void*);
    // The operation's name goes back to its first text.
    FXint onCmdSelectPanel(FXObject*, FXSelector, void*);
    // Updates the remaining time, then the bar.
    FXint onCmdSetOverallProgress(FXObject*, FXSelector, void*);
    FXint onCmdSetOverallTotal(FXObject*, FXSelector, void*);

    // The clock of the estimate, in whole seconds: monotonicClock, so that
    // a date set during a run does not disturb the estimate; whoever moves
    // the start time of a run uses this clock too. Replaceable for tests.
    static FXlong (*clockSeconds)();
    static FXlong monotonicClock();
    // How the locked setters take and give back the GUI lock; gr_lock and
    // gr_unlock unless a test counts them.
    static void (*lockGui)();
    static void (*unlockGui)(bool wake);

private:
    using Handler = FXint (FXQPendingDialog::*)(FXObject*, FXSelector, void*);
    void lockedCall(Handler handler, FXuint id, void* data);
    void showRemainingTime(FXdouble estimate);
};
