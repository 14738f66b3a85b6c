// Progress outside a run of pending operations: the model's check phases and
// lock passes report to a splash window made on first need (the picture
// "splash.png", or a small progress dialog without it). Reports may come
// from the model-start worker: every splash step runs under the GUI lock.
#include "framework/FXQDaApp.h"

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQPendingDialog.h"
#include "framework/FXQProgressDialog.h"
#include "framework/FXQSplashDialog.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "framework/locked_step.h"
#include "toolkit/FXImage.h"

namespace {

constexpr FXuint kSimpleProgressOptions = DECOR_TITLE | DECOR_BORDER;
constexpr FXint kSimpleProgressWidth = 250;

}  // namespace

void FXQDaApp::phaseProgress(FXuint holder, FXuint, FXuint done, FXuint total) {
    holderProgress(app_message::phase_progress, holder, done, total);
}

void FXQDaApp::lockProgress(FXuint holder, FXuint done, FXuint total) {
    holderProgress(app_message::lock_progress, holder, done, total);
}

void FXQDaApp::holderProgress(std::uint32_t pattern, FXuint holder, FXuint done, FXuint total) {
    if (model_get(api_cancel_flag) != 0) return;
    icu::Formattable name(holderName(holder, TRUE));
    icu::UnicodeString formatted;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(pattern), &name, 1, formatted, status);
    const FXWString text(formatted);
    // The dialog's state belongs to the GUI thread: a report from the
    // worker reads it under the GUI lock.
    if (pendingDialog && lockedStep([&] { return pendingDialog->shown(); })) {
        pendingDialog->setOperation(text);
        pendingDialog->setStepTotal(total);
        pendingDialog->setStepProgress(done);
        if (mayRunEvents) lockedStep([&] { runWhileEvents(NULL); });
        return;
    }
    if (done < total) {
        showSplashProgress(text, FXuint(std::uint64_t(done) * 100 / total));
    } else if (splash) {
        lockedStep([&] {
            if (splash) splash->setProgress(100);
        });
        closeSplash();
    }
}

FXQProgressDialog* FXQDaApp::showSplash() {
    if (splash) return splash;
    FXWindow* owner = messageOwner();
    const FXWString title = displayString(app_message::progress_title);
    FXImage* image = splashImageDisabled ? NULL : createImage("splash.png", 0, 0, TRUE);
    if (image)
        splash = new FXQSplashDialog(owner, title, image);
    else
        splash = new FXQSimpleProgressDialog(owner, title, kSimpleProgressOptions, 0, 0, kSimpleProgressWidth, 0);
    splash->create();
    beginModal(splash);
    return splash;
}

void FXQDaApp::showSplashProgress(const FXWString& text, FXuint percent) {
    lockedStep([&] {
        FXQProgressDialog* window = showSplash();
        if (!window->shown()) window->show(PLACEMENT_SCREEN);
        window->setMessage(text);
        window->setProgress(percent);
    });
}

void FXQDaApp::closeSplash() {
    lockedStep([&] {
        if (splash) discardSplash();
    });
}

void FXQDaApp::discardSplash() {
    splash->hide();
    if (getModalWindow() == splash) endModal(splash);
    splash->destroy();
    delete splash;
    splash = nullptr;
}
