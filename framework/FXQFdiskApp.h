#pragma once
// The application layer that answers the partition model's questions about
// low-level disk trouble: a sector that cannot be transferred, a volume that
// cannot be locked, and the progress of locking. The model's three hooks
// reach the running application's virtual operations while it is created.
#include "diskmodel/diskmodel.h"
#include "framework/FXQuenmarApp.h"

class FXQFdiskApp : public FXQuenmarApp {
protected:
    FXQFdiskApp();

public:
    FXQFdiskApp(const FXWString& name, const FXWString& vendor = FXWString(),
                const FXWString& key = FXWString());

    // FXQuenmarApp's hooks, then the model's I/O-error, lock-question and
    // lock-progress hooks in that order.
    void installHooks() override;
    // The three hooks as they were, then FXQuenmarApp's.
    void restoreHooks() override;

    // A sector of the disk with the model's number could not be read (op
    // 2), written (3), verified (4) or transferred (5). Asks the user and
    // answers the model: 2 skip, 5 retry, 3 ignore the disk's further
    // errors, 1 abort. Callable from any thread.
    virtual FXuint askDiskError(FXuint disk, FXuint op, FXuint sector);
    // A volume could not be locked: 1 (cancel) here, without asking.
    virtual FXuint askLockFailure(FXuint holder, FXuint flags, const char* handles);
    // Dispatches the pending events.
    virtual void lockProgress(FXuint holder, FXuint done, FXuint total);

protected:
    // The model's hooks as they were before installHooks.
    model_hooks savedModelHooks;
};
