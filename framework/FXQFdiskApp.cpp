#include "framework/FXQFdiskApp.h"

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQMessageBox.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "framework/locked_step.h"
#include "toolkit/FXRootWindow.h"

// No metaclass of its own: the class is never made by name.

namespace {

FXQFdiskApp* current() { return dynamic_cast<FXQFdiskApp*>(FXQuenmarApp::currentApp); }

// The model's own answers stand when no disk application is current.
uint32_t ioErrorTrampoline(uint32_t disk, uint32_t op, uint32_t sector) {
    FXQFdiskApp* app = current();
    return app ? app->askDiskError(disk, op, sector) : io_abort;
}

uint32_t lockQueryTrampoline(uint32_t holder, uint32_t flags, const char* handles) {
    FXQFdiskApp* app = current();
    return app ? app->askLockFailure(holder, flags, handles) : 1;
}

void lockProgressTrampoline(uint32_t holder, uint32_t done, uint32_t total) {
    if (FXQFdiskApp* app = current()) app->lockProgress(holder, done, total);
}

std::uint32_t diskErrorText(FXuint op) {
    switch (op) {
    case 2: return app_message::disk_read_failed;
    case 3: return app_message::disk_write_failed;
    case 4: return app_message::disk_verify_failed;
    case 5: return app_message::disk_op_5_failed;
    default: return 0;
    }
}

FXuint diskErrorAnswer(FXuint button) {
    switch (button) {
    case MBOX_BUTTON_0080: return io_skip;
    case MBOX_BUTTON_0040: return io_retry;
    case MBOX_BUTTON_0100: return io_ignore_all;
    default: return io_abort;
    }
}

}  // namespace

FXQFdiskApp::FXQFdiskApp() : FXQFdiskApp(FXWString(), FXWString()) {}

FXQFdiskApp::FXQFdiskApp(const FXWString& name, const FXWString& vendor, const FXWString& key)
    : FXQuenmarApp(name, vendor, key) {}

void FXQFdiskApp::installHooks() {
    FXQuenmarApp::installHooks();
    model_hooks hooks = installed_model_hooks();
    hooks.io_error = ioErrorTrampoline;
    hooks.lock_query = lockQueryTrampoline;
    hooks.lock_progress = lockProgressTrampoline;
    savedModelHooks = exchange_model_hooks(hooks);
}

void FXQFdiskApp::restoreHooks() {
    exchange_model_hooks(savedModelHooks);
    FXQuenmarApp::restoreHooks();
}

FXuint FXQFdiskApp::askDiskError(FXuint disk, FXuint op, FXuint sector) {
    std::uint32_t number = diskErrorText(op);
    const stddisk* found = find_disk_by_number(disk);
    const FXuint position = found ? found->disk_num() : 0;
    // One locked section for the whole question: a worker that asks keeps
    // the GUI thread out until the box is gone, and wakes it once.
    return lockedStep([&]() -> FXuint {
        const bool waiting = waitCount != 0;
        endWaitCursor(TRUE);
        // The sector is an unsigned 32-bit number: beyond 2^31 it is still
        // a positive position on the disk.
        icu::Formattable arguments[2];
        arguments[0].setInt64(std::int64_t(sector));
        arguments[1].setInt64(std::int64_t(position));
        icu::UnicodeString text;
        UErrorCode status = U_ZERO_ERROR;
        if (number) format_message(displayString(number), arguments, 2, text, status);
        FXWindow* owner = getMainWindow() ? static_cast<FXWindow*>(getMainWindow()) : getRootWindow();
        const FXuint button = runMessageBox(
            owner, MBOX_ERROR, FXWString(text), FXWString(),
            MBOX_BUTTON_0040 | MBOX_BUTTON_0080 | MBOX_BUTTON_0100 | MBOX_BUTTON_0002, FXWString());
        if (waiting) beginWaitCursor();
        runWhileEvents(NULL);
        return diskErrorAnswer(button);
    });
}

FXuint FXQFdiskApp::askLockFailure(FXuint, FXuint, const char*) { return 1; }

void FXQFdiskApp::lockProgress(FXuint, FXuint, FXuint) {
    lockedStep([&] { runWhileEvents(NULL); });
}
