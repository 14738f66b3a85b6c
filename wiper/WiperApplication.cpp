/*
 * Starts the wiper, runs its wizard and takes everything down again. scourwell_main builds the
 * application, starts the model and the editor, and calls create(), which makes the wizard; once
 * the wizard is hidden it calls destroy(). A failed run comes in through onOperationError, which
 * words its message with failureText and leaves the code in the wizard's data. The wizard pointer
 * is null before create() makes it and after destroy(), so the error path tests it first.
 */
#include "wiper/WiperApplication.h"

#include <memory>

#include <unicode/fmtable.h>
#include <unicode/unistr.h>

#include "diskeditor/sve_editor.h"
#include "diskmodel/diskmodel.h"
#include "files/mounter/drive_mounter.h"
#include "files/resources/resource_opener.h"
#include "files/text/formatting.h"
#include "framework/FXQDaPendingDialog.h"
#include "framework/FXQMessageBox.h"
#include "framework/display_messages.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXTooltip.h"
#include "wiper/wiper_wizard_texts.h"

namespace {

constexpr FXuint kPendingOptions = 0xB20000;
constexpr FXColor kPanelColor = 0xFFCC6633;
constexpr char kAlgorithmFile[] = "algoritm.ini";

// One for the whole process: the editor keeps a pointer to it.
wiper_sve_specimen viewer_permissions;

// Message 156 with {0} the code and {1} the engine's 8-bit text in the
// default code page.
FXWString failureText(FXint code, const char* engineText) {
    icu::UnicodeString detail;
    // The detail stays empty when there is no text or it cannot be converted, so the message can
    // still give the code.
    if (engineText) {
        UErrorCode status = U_ZERO_ERROR;
        detail = icu::UnicodeString(engineText, -1, default_converter(), status);
        if (U_FAILURE(status)) detail.remove();
    }
    const icu::Formattable arguments[2] = {icu::Formattable(int32_t(code)), icu::Formattable(detail)};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(wiper_text::run_failed), arguments, 2, out, status);
    return FXWString(out);
}

}  // namespace

WiperApplication::WiperApplication()
    : FXQDaApp(displayString(wiper_text::program_name), displayString(wiper_text::vendor_name), u"WIPER") {}

WiperApplication::~WiperApplication() {}

void WiperApplication::create() {
    FXQDaApp::create();
    wizard = new FXWiperWizard(this);
    wizard->create();
    // Loaded once the wizard exists, because the algorithms go into its data; when the file does
    // not open, the start goes on without them.
    std::unique_ptr<si_file> file(resource_opener(kAlgorithmFile));
    // A file that stops parsing leaves what was read before the fault.
    if (file) wizard->data().fileAlgorithms.load(*file, &wizard->randomSource());
}

void WiperApplication::destroy() {
    if (wizard) {
        // The wizard's destroy() stores its history in the settings, so it runs before the delete
        // and before the base class is torn down.
        wizard->destroy();
        delete wizard;
        wizard = nullptr;
    }
    sve_exit();
    // The browsers are closed: every drive and share the file pages mounted
    // is released, its mount point removed and its credentials wiped.
    release_all_mounts();
    FXQDaApp::destroy();
}

FXQDaPendingDialog* WiperApplication::createPendingDialog() {
    auto* dialog = new FXQDaPendingDialog(getRootWindow(), displayString(wiper_text::pending_title), kPendingOptions,
                                          0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    dialog->setPanelColor(kPanelColor);
    return dialog;
}

void WiperApplication::onOperationError(FXuint, FXint code, const char* text) {
    // With a page shown, no box appears and the code is only stored. Otherwise it is stored after
    // the box, so while that is open operationError still holds its earlier value.
    if (wizard && wizard->getCurrentPage() == -1) {
        endWaitCursor(TRUE);
        runWhileEvents();
        messageBox(wizard, MBOX_ERROR, failureText(code, text), displayString(wiper_text::run_failed_title), 0,
                   FXWString());
        runWhileEvents();
    }
    if (wizard) wizard->data().operationError = code;
}

void WiperApplication::onOperationError(FXuint code) {
    // The code turns signed on the way: 0xFFFFFFFF is reported as -1. An empty result text is
    // passed as null, which leaves the detail blank.
    onOperationError(0, FXint(code), getResultText().empty() ? nullptr : getResultText().c_str());
}

int scourwell_main(int argc, char** argv, scourwell_trace trace) {
    auto step = [&](const char* name, WiperApplication* app) {
        if (trace) trace(name, app);
    };
    {
        // The inner block ends the application's life before the last step is traced, which is why
        // that step gets a null pointer.
        WiperApplication app;
        step("construct", &app);
        da_init();
        step("da_init", &app);
        sve_init(&app, &viewer_permissions);
        step("sve_init", &app);
        app.tooltip = new FXTooltip(&app, 0, 0, 0, 0, 0);
        step("tooltip", &app);
        app.init(argc, argv);
        step("init", &app);
        app.create();
        // The start of the model is over: its splash goes for good.
        app.closeSplash();
        step("create", &app);
        FXWiperWizard* wizard = app.getWizard();
        wizard->show(PLACEMENT_SCREEN);
        wizard->setFocus();
        step("show", &app);
        app.runModalWhileShown(wizard);
        step("run", &app);
        app.destroy();
        step("destroy", &app);
    }
    step("destruct", nullptr);
    return 0;
}
