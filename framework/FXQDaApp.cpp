#include "framework/FXQDaApp.h"

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQPendingDialog.h"
#include "framework/FXQProgressDialog.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "framework/locked_step.h"
#include "framework/partition_texts.h"
#include "graphics/events/gui_lock.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRootWindow.h"

#include <cstdio>
#include <string>

FXDEFMAP(FXQDaApp)
FXQDaAppMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQDaApp::ID_LOCK_TEXT, FXQDaApp::onLockText),
};
FXIMPLEMENT(FXQDaApp, FXQuenmarApp, FXQDaAppMap, ARRAYNUMBER(FXQDaAppMap))

namespace {

FXQDaApp* current() { return dynamic_cast<FXQDaApp*>(FXQuenmarApp::currentApp); }

void phaseProgressTrampoline(uint32_t holder, uint8_t phase, uint32_t done, uint32_t total) {
    if (FXQDaApp* app = current()) app->phaseProgress(holder, phase, done, total);
}

void operationNoticeTrampoline(uint32_t code) {
    if (FXQDaApp* app = current()) app->operationStarted(code);
}

// The model does not use the answer; the flag is what it gives unset.
uint32_t errorReportTrampoline(uint32_t disk, uint32_t holder, uint32_t op, uint8_t code, const char* text,
                               uint8_t flag) {
    if (FXQDaApp* app = current()) app->reportError(disk, holder, op, code, text, flag);
    return flag;
}

void progressTrampoline(uint32_t done, uint32_t total) {
    if (FXQDaApp* app = current()) app->operationProgress(done, total);
}

bool applyTrampoline(uint32_t property, uint32_t old, uint32_t* value) {
    FXQDaApp* app = current();
    return app ? app->applyUserProperty(property, old, value) : true;
}

void releaseTrampoline(uint32_t serial) {
    if (FXQDaApp* app = current()) app->releaseUserProperty(serial);
}

void recordTrampoline(uint32_t property, uint32_t* old, uint32_t* now, uint32_t* value, uint32_t* extra) {
    if (FXQDaApp* app = current())
        app->recordUserProperty(property, old, now, value, extra);
    else if (extra)
        *extra = 0;
}

// Engine message codes that have a text of ours, and its scourwell number.
struct EngineText {
    FXuint code;
    std::uint32_t message;
};
constexpr EngineText engineTexts[] = {
    {2, 1216},  {3, 1217},  {4, 1225},  {5, 1214},  {6, 1215},  {7, 1209},  {8, 1218},
    {9, 1220},  {10, 1223}, {11, 1201}, {14, 1200}, {15, 1213}, {18, 1204}, {19, 1210},
    {20, 1211}, {22, 1199}, {23, 1205}, {24, 1206}, {25, 1202}, {26, 1212}, {27, 1198},
    {28, 1208}, {29, 1207}, {30, 1221}, {31, 1224}, {32, 1203}, {33, 1219},
};

FXint startModelOnWorker(void* argument) {
    static_cast<FXQDaApp*>(argument)->startModelSteps();
    return 0;
}

}  // namespace

FXQDaApp::FXQDaApp() : FXQDaApp(FXWString(), FXWString()) {}

FXQDaApp::FXQDaApp(const FXWString& name, const FXWString& vendor, const FXWString& key)
    : FXQFdiskApp(name, vendor, key) {
    font = new FXFont(this, FXWString(u"courier"), 8, 400, 1, 0, 0, 1);
}

FXQDaApp::~FXQDaApp() {
    if (splash) discardSplash();
    delete font;
    font = nullptr;
}

void FXQDaApp::create() {
    FXQuenmarApp::create();
    font->create();
    startModel();
}

void FXQDaApp::destroy() {
    font->destroy();
    FXQuenmarApp::destroy();
    da_stop();
    // The operations the model still held belong to no one now; they go
    // while the formatting and the registry's users are still there.
    deleteAllUserOperations();
}

void FXQDaApp::installHooks() {
    FXQFdiskApp::installHooks();
    model_hooks hooks = installed_model_hooks();
    hooks.phase_progress = phaseProgressTrampoline;
    hooks.operation_notice = operationNoticeTrampoline;
    hooks.error_report = errorReportTrampoline;
    hooks.progress = progressTrampoline;
    hooks.user_property_apply = applyTrampoline;
    hooks.user_property_release = releaseTrampoline;
    hooks.user_property_record = recordTrampoline;
    savedDaHooks = exchange_model_hooks(hooks);
}

void FXQDaApp::restoreHooks() {
    exchange_model_hooks(savedDaHooks);
    FXQFdiskApp::restoreHooks();
}

// The GUI thread serves the splash and the questions meanwhile.
void FXQDaApp::startModel() { runWorker(this, startModelOnWorker, this); }

void FXQDaApp::startModelSteps() {
    const FXuint options = modelOptions();
    const bool checked = !(options & MODEL_NO_LOCAL);
    if (checked) lockedStep([&] { beginWaitCursor(); });
    if (!take_device_discovery_from_environment()) std::fprintf(stderr, "DA_DEVICES: not understood\n");
    da_start(options);
    if (!checked) return;
    lockedStep([&] { endWaitCursor(); });
    modelStartFailed = !checkComputer();
}

FXbool FXQDaApp::checkComputer() {
    if (model_get(api_computer) == 0) return FALSE;
    FXbool usable = FALSE;
    FXWString text;
    if (const FXuint state = FXuint(model_get(api_computer_value))) {
        text = computerStateText(state);
    } else if (model_get(api_disks) == 0) {
        text = displayString(app_message::no_disks);
    } else {
        text = displayString(app_message::no_supported_disk);
        // From no disk the walk steps to the first; past the last it comes
        // back to none.
        model_set(api_cur_disk, 0);
        for (;;) {
            model_set(api_disk_next, 0);
            if (model_get(api_cur_disk) == 0) break;
            if (model_get(api_disk_unsup) == 0) usable = TRUE;
        }
    }
    if (!usable) {
        model_set(api_close_computer, 0);
        messageBox(messageOwner(), MBOX_ERROR, text, FXWString(), 0, FXWString());
    }
    return usable;
}

FXbool FXQDaApp::openLocalComputer() {
    model_set(api_computer_local, 0);
    if (model_get(api_computer) != 0) return TRUE;
    model_set(api_open_local, 0);
    return checkComputer();
}

FXWindow* FXQDaApp::messageOwner() {
    if (getMainWindow() && getMainWindow()->shown()) return getMainWindow();
    if (pendingDialog && pendingDialog->shown()) return pendingDialog;
    return getRootWindow();
}

FXint FXQDaApp::run() {
    if (modelStartFailed) return -1;
    lockedStep([&] {
        if (splash) discardSplash();
    });
    splashImageDisabled = TRUE;
    return FXApp::run();
}

// The engine's text lives only as long as the report: a copy is kept.
void FXQDaApp::reportError(FXuint, FXuint, FXuint, FXuint code, const char* text, FXuint) {
    closeSplash();
    resultCode = code;
    resultText = text ? text : "";
}

bool FXQDaApp::applyUserProperty(FXuint, FXuint, FXuint* value) {
    return value && applyUserOperation(*value);
}

void FXQDaApp::releaseUserProperty(FXuint serial) { releaseUserOperation(serial); }

void FXQDaApp::recordUserProperty(FXuint, FXuint*, FXuint*, FXuint* value, FXuint* extra) {
    if (value && extra) recordUserOperationWeight(*value, extra);
}

FXWString FXQDaApp::errorText(FXuint code, const char* engineText) {
    if (code == 0) return FXWString();
    for (const EngineText& e : engineTexts)
        if (e.code == code) return displayString(e.message);
    if (engineText) return decode_default(engineText);
    return displayString(app_message::engine_error_other);
}

FXWString FXQDaApp::computerStateText(FXuint code) {
    switch (code) {
    case 0: return FXWString();
    case 1: return displayString(app_message::computer_state_1);
    case 2: return displayString(app_message::computer_state_2);
    case 3: return displayString(app_message::computer_state_3);
    default: return displayString(app_message::computer_state_other);
    }
}

FXWString FXQDaApp::holderName(FXuint holder, FXbool colon) {
    // Every da_set clears the model's cancel request, which the GUI thread
    // sets under the GUI lock: holding the lock, a request made before is
    // seen here and made again after the selection is back.
    // A progress report comes in the middle of a model call, which may be
    // putting an operation together: the holder is looked at in tmp mode,
    // where selecting it is neither recorded nor leaves that operation.
    gr_lock();
    const bool cancelling = model_get(api_cancel_flag) != 0;
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_tmp);
    model_set(api_tmp, 1);
    model_set(api_push, api_computer);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_holder);
    model_set(api_id, holder);
    const FXuint letter = FXuint(model_get(api_letter)) & 0xFFFF;
    model_set(api_pop, api_stack_mark);
    if (cancelling) model_set(api_cancel_flag, 1);
    gr_unlock(false);
    if (letter < 'A' || letter > 'Z') return FXWString();
    char16_t text[3] = {char16_t(letter), colon ? u':' : u'\0', u'\0'};
    return FXWString(text);
}

FXbool FXQDaApp::acceptsFileSystem(FXuint) { return TRUE; }

FXuint FXQDaApp::commit() {
    da_commit();
    return FXuint(da_get(api_error));
}

FXint FXQDaApp::onLockText(FXObject*, FXSelector, void*) { return 0; }
