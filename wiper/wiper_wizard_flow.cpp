// The wiper wizard's flow: which page follows which, the work of Next and
// Back, the run of the queued wipes, Cancel and the about box.
#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQWizardItem.h"
#include "framework/about_box.h"
#include "framework/display_messages.h"
#include "framework/FXQWizardSpinner.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRootWindow.h"
#include "wiper/algorithm_pattern_field.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQFileBrowser.h"
#include "wiper/FXWiperWizard.h"
#include "wiper/Congratulation.h"
#include "wiper/algorithm_list.h"
#include "wiper/wiper_file_preview.h"
#include "wiper/wiper_wizard_texts.h"

using namespace wiper_text;

namespace {

// Steers the wizard from page to page and runs the wipes at its end. nextPage picks the following
// page from the choices in wizardData, and onNextPage first does the work of the page being left,
// then that of the page being entered, and can refuse the step or redirect it. Entering the
// schedule queues the wipes and going back from it undoes them. onFinish runs the queue and either
// shows the finish dialog or reports the error.
constexpr FXint kQuestionKind = 3;
constexpr FXuint kYes = 4;
constexpr FXuint kPlacementScreen = 5;
constexpr FXuint kAboutFlags = 3;

// Only one cancel question and one about box at a time.
FXbool cancelQuestionOpen = FALSE;
FXbool aboutBoxOpen = FALSE;

}  // namespace

FXint FXWiperWizard::offeredCount() const { return FXint(wizardData.offeredAlgorithms().size()); }

// Computes the next page from the current state without changing it. The schedule and the end page
// have no successor and give -1.
FXint FXWiperWizard::nextPage(FXint current) {
    const FXint n = offeredCount();
    switch (current) {
    case -1: return PAGE_WELCOME;
    case PAGE_WELCOME: return PAGE_TARGETS;
    case PAGE_TARGETS: return partitionWithoutDisk() ? PAGE_AFTER_WIPE : PAGE_METHOD;
    case PAGE_METHOD:
        // The method list holds the n offered algorithms followed by two more entries. With n = 5,
        // indexes 0 to 4 go straight to the schedule, 5 builds an own algorithm and 6 loads one.
        if (wizardData.methodIndex == n) return PAGE_PASS_COUNT;
        if (wizardData.methodIndex == n + 1) return PAGE_LOAD;
        return PAGE_SCHEDULE;
    case PAGE_LOAD: return PAGE_LOADED;
    case PAGE_LOAD_ERROR: return PAGE_LOAD;
    case PAGE_LOADED: return PAGE_SCHEDULE;
    case PAGE_PASS_COUNT: return PAGE_PASS_LIST;
    case PAGE_PASS_LIST: {
        AlgorithmList* list = wizardData.passList ? wizardData.passList->list() : nullptr;
        // List and editor alternate for as long as rows are selected; Next without a selection
        // leaves the loop for the save question.
        return list && list->nextSelectedItem(-1) != -1 ? PAGE_PASS_EDITOR : PAGE_SAVE_QUESTION;
    }
    case PAGE_PASS_EDITOR: return PAGE_PASS_LIST;
    case PAGE_SAVE_QUESTION: return wizardData.saveChoice == 0 ? PAGE_SCHEDULE : PAGE_SAVE;
    case PAGE_SAVE: return PAGE_SCHEDULE;
    case PAGE_SAVE_ERROR: return PAGE_SAVE_QUESTION;
    case PAGE_AFTER_WIPE: return PAGE_METHOD;
    default: return -1;
    }
}

// Whether a selected partition stands without its disk, in the order of
// the selection.
FXbool FXWiperWizard::partitionWithoutDisk() {
    FXQDaBrowser* browser = wizardData.diskBrowser;
    if (!browser) return FALSE;
    for (const FXQBrowserItem* entry : browser->getSelection().getItems()) {
        const auto* item = dynamic_cast<const FXQDaBrowserItem*>(entry);
        if (!item || (item->kind != DA_PRIMARY && item->kind != DA_LOGICAL)) continue;
        // Climbs past any levels in between, since the direct parent of a partition need not be
        // the disk.
        const FXQDaBrowserItem* disk = item->getParent();
        while (disk && disk->kind != DA_DISK) disk = disk->getParent();
        if (!disk || !browser->getSelection().contains(disk)) return TRUE;
    }
    return FALSE;
}

FXint FXWiperWizard::onNextPage(FXint next) {
    // The page being left is handled first because the entry work uses its results: a loaded
    // algorithm has to be in place before queueWipes runs.
    switch (currentPage) {
    case PAGE_TARGETS:
        if (!lockTargets()) return 0;
        break;
    case PAGE_LOAD:
        // When the error page is already the target, the file is not tried a second time.
        if (next != PAGE_LOAD_ERROR) {
            const FXint answer = loadAlgorithmFile();
            if (answer <= 0) return answer;
        }
        break;
    case PAGE_PASS_COUNT: applyPassCount(); break;
    case PAGE_PASS_EDITOR: applyEditor(); break;
    case PAGE_SAVE:
        if (next != PAGE_SAVE_ERROR) {
            const FXint answer = saveAlgorithmFile();
            if (answer <= 0) return answer;
        }
        break;
    default: break;
    }
    switch (next) {
    case PAGE_LOAD:
    case PAGE_LOAD_ERROR:
    case PAGE_SAVE_ERROR:
        // On the load page Next comes back through updateFileNext, once the browser reports a file
        // that fits.
        if (nextButton) nextButton->disable();
        break;
    case PAGE_PASS_COUNT:
        // The count starts from the algorithm already there, so returning to this page and
        // pressing Next unchanged cuts no passes.
        if (wizardData.currentAlgorithm) wizardData.passCount = wizardData.currentAlgorithm->passCount();
        if (wizardData.passCount <= 0) wizardData.passCount = 1;
        break;
    case PAGE_PASS_EDITOR:
        if (!setUpEditor()) return 0;
        break;
    case PAGE_SAVE: proposeFileName(); break;
    case PAGE_SCHEDULE: queueWipes(); break;
    default: break;
    }
    return 1;
}

// Disks take the disk lock, partitions their own; the first refusal stops
// the walk and keeps the locks taken before it.
FXbool FXWiperWizard::lockTargets() {
    FXQDaBrowser* browser = wizardData.diskBrowser;
    if (!browser) return TRUE;
    for (const FXQBrowserItem* entry : browser->getSelection().getItems()) {
        const auto* item = dynamic_cast<const FXQDaBrowserItem*>(entry);
        if (!item) continue;
        FXuint code;
        if (item->kind == DA_DISK)
            code = api_disk_lock;
        else if (item->kind == DA_PRIMARY || item->kind == DA_LOGICAL)
            code = api_lock;
        else
            continue;
        // da_set takes no item as an argument, so the one to lock has to be made current first.
        item->makeCurrent();
        if (da_set(code, 1) == 0) return FALSE;
    }
    return TRUE;
}

void FXWiperWizard::queueWipes() {
    std::vector<const FXQDaBrowserItem*> items;
    if (FXQDaBrowser* browser = wizardData.diskBrowser)
        for (const FXQBrowserItem* entry : browser->getSelection().getItems())
            items.push_back(dynamic_cast<const FXQDaBrowserItem*>(entry));
    build_wipe_operations(wizardData, items);
}

FXbool FXWiperWizard::onBackPage(FXint) {
    // Entering the schedule queues the wipes anew, so those of the last visit are taken back here.
    if (currentPage == PAGE_SCHEDULE) undo_to_mark(wipe_schedule_mark);
    return TRUE;
}

void FXWiperWizard::preparePage(FXint id) {
    if (!nextButton) return;
    if (id == PAGE_SCHEDULE) {
        nextButton->setText(displayString(run_button));
    } else if (id == PAGE_TARGETS) {
        // The test of updateTargetsNext is repeated because that method does nothing unless the
        // targets page is already current.
        const FXbool any = wizardData.diskBrowser && wizardData.diskBrowser->getSelection().size() != 0;
        if (any)
            nextButton->enable();
        else
            nextButton->disable();
    }
}

FXint FXWiperWizard::onUpdPage(FXObject* sender, FXint current, void* data) {
    if (current == PAGE_PASS_EDITOR) {
        WiperWizardData& d = wizardData;
        if (nextButton) {
            // The kind is -1 while the selected passes differ, so Next waits for a choice.
            if (d.passKind >= 0 && d.passKind <= 3)
                nextButton->enable();
            else
                nextButton->disable();
        }
        auto follow = [](FXQWizardBaseSubitem* item, bool on) {
            if (item && item->control) {
                if (on)
                    item->control->enable();
                else
                    item->control->disable();
            }
        };
        follow(static_cast<FXQWizardBaseSubitem*>(d.randomLengthSpinner), d.passKind == 1);
        follow(static_cast<FXQWizardBaseSubitem*>(d.patternField), d.passKind == 0);
        auto* subitem = static_cast<FXQWizardBaseSubitem*>(data);
        // Ids 2 and 3 are the complement and verify choices, which need an earlier pass.
        if (subitem && (subitem->id == 2 || subitem->id == 3) && subitem->control == sender)
            follow(subitem, d.complementAllowed);
    }
    return FXQWizardDialog::onUpdPage(sender, current, data);
}

FXuint FXWiperWizard::runOperations() {
    auto* app = dynamic_cast<FXQDaApp*>(getApp());
    return app ? app->runPendingOperations(FALSE) : FXQDaApp::RESULT_FAILED;
}

void FXWiperWizard::showFinishDialog() {
    Congratulation finish(getApp()->getRootWindow());
    finish.execute(kPlacementScreen);
}

// The finish dialog only after a run that went well; a failed run is
// reported to the application once the run is over.
void FXWiperWizard::onFinish(FXint) {
    // The wizard is hidden before the run, and finished is set after it, so that confirmCancel no
    // longer asks.
    hide();
    const FXuint result = runOperations();
    finished = TRUE;
    const FXuint error = FXuint(wizardData.operationError.load());
    const FXbool cancelled = da_get(api_cancel_flag) != 0;
    if (result == 0 && error == 0 && !cancelled) {
        showFinishDialog();
        return;
    }
    // An error recorded by the operations takes precedence over the run's result: error 7 with
    // result 1 reports 7. A cancelled run stays silent unless such an error was recorded.
    const FXuint code = error != 0 ? error : result;
    if (code == 0 || code == FXQDaApp::RESULT_CANCELLED) return;
    if (auto* listener = dynamic_cast<wiper_error_listener*>(getApp())) listener->onOperationError(code);
}

FXbool FXWiperWizard::confirmCancel() {
    // A second request while the question is open is refused, so the answer to the first one
    // decides.
    if (cancelQuestionOpen) return FALSE;
    if (currentPage == -1 || finished) return TRUE;
    cancelQuestionOpen = TRUE;
    const FXuint answer = messageBox(this, kQuestionKind, displayString(cancel_question),
                                     displayString(cancel_title), 0, FXWString());
    cancelQuestionOpen = FALSE;
    return answer == kYes;
}

void FXWiperWizard::showAbout() {
    if (aboutBoxOpen) return;
    aboutBoxOpen = TRUE;
    // 12 is the length of the file name, which namedIcon in the pages file gets from strlen; it
    // must change with the name.
    FXIcon* icon = getApp()->createIcon("aboutico.png", 12, 0x18, 0, TRUE);
    showAboutBox(this, displayString(product_name), kAboutFlags, 6, 0, 372, icon, FXWString());
    aboutBoxOpen = FALSE;
}
