/*
 * Runs the recovery program from model start to exit status and adapts the disk application to it.
 * recover_main initialises the model first, creates the application, then stays in the wizard's
 * execute until the window closes; destroy releases the mounts before the base class shuts down.
 */
#include "recovery/recover_app.h"

#include "diskmodel/diskmodel.h"
#include "files/mounter/drive_mounter.h"
#include "framework/FXQDaPendingDialog.h"
#include "recovery/recover_wizard.h"
#include "recovery/recovery_texts.h"
#include "toolkit/fox/FXTooltip.h"

namespace {

constexpr FXuint kNameMessage = 1040;
constexpr FXuint kVendorMessage = 38;
constexpr FXColor kPanelColor = 0xFF660066;

}  // namespace

recover_app::recover_app() : FXQDaApp(recoveryText(kNameMessage), recoveryText(kVendorMessage), u"RECOVER") {}

recover_app::~recover_app() {}

FXQDaPendingDialog* recover_app::createPendingDialog() {
    FXQDaPendingDialog* dialog = FXQDaApp::createPendingDialog();
    if (dialog) dialog->setPanelColor(kPanelColor);
    return dialog;
}

FXuint recover_app::modelOptions() { return MODEL_NO_LOCAL; }

void recover_app::destroy() {
    // Every drive and share mounted during the run is released, its mount
    // point removed and its credentials wiped.
    release_all_mounts();
    FXQDaApp::destroy();
}

int recover_main(int argc, char** argv) {
    da_init();
    auto* app = new recover_app;
    app->init(argc, argv);
    new FXTooltip(app, 0);
    app->create();
    auto* wizard = new recover_wizard(app);
    wizard->execute(PLACEMENT_SCREEN);
    // Deleted while the application still exists: its destructor halts the search, which may take
    // a chore back from it.
    delete wizard;
    app->destroy();
    delete app;
    return 0;
}
