#pragma once
// The progress dialog of the editor's long operations: the framework's
// progress dialog with one button that sets the running operation's cancel
// flag. The dialog stays until the operation notices the flag and closes it.
#include "framework/FXQProgressDialog.h"

class sve_progress : public FXQProgressDialog {
    FXDECLARE(sve_progress)
protected:
    sve_progress() {}

public:
    sve_progress(FXWindow* owner, const FXWString& title, FXuchar* cancel);
    ~sve_progress() override;
    // Gives the keyboard focus to the first window of the dialog that takes
    // it: the cancel button.
    void create() override;

    FXint onCmdCancel(FXObject*, FXSelector, void*);

private:
    FXuchar* cancelFlag = nullptr;
};
