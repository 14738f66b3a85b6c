// The recovery wizard's flow: which page follows which, what showing and
// leaving a page does to the search and to the restores, and the end of
// the run.
#include <cstdint>

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQFinishDialog.h"
#include "framework/FXQList.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/about_box.h"
#include "recovery/FXQDeletedPartitionList.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQWizardDiskSubitems.h"
#include "recovery/recover_wizard.h"
#include "recovery/recover_wizard_texts.h"
#include "recovery/recovery_texts.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXList.h"

using namespace recover_text;

namespace {

constexpr FXColor kPanelColor = 0xFF660066;
constexpr FXuint kQuestionKind = 3;
constexpr FXuint kYesNo = 0xc;
constexpr FXuint kYes = 4;

FXuint model32(FXuint code) { return FXuint(da_get(code)); }

}  // namespace

FXDEFMAP(recover_wizard) recover_wizardMap[] = {
    FXMAPFUNC(SEL_CHORE, recover_wizard::ID_SEARCH_CHORE, recover_wizard::onSearchChore),
    FXMAPFUNC(SEL_UPDATE, FXQWizardDialog::ID_NEXT, recover_wizard::onUpdNext),
    FXMAPFUNC(SEL_UPDATE, recover_wizard::ID_FOUND_LIST, recover_wizard::onUpdFoundList),
    FXMAPFUNC(SEL_SELECTED, recover_wizard::ID_FOUND_LIST, recover_wizard::onFoundListSelection),
    FXMAPFUNC(SEL_DESELECTED, recover_wizard::ID_FOUND_LIST, recover_wizard::onFoundListSelection),
};

FXIMPLEMENT(recover_wizard, FXQWizardDialog, recover_wizardMap, ARRAYNUMBER(recover_wizardMap))

step_scheduler::step_id wizard_chores::addStep(step_target*, uint32_t message) {
    // The unnamed step target is not used: the chore goes to the member target, where the message
    // map brings it to onSearchChore. One chore is remembered at a time, so the answered number is
    // a constant and removeStep takes back whatever is pending.
    pending = app->addChore(target, message);
    return 1;
}

void wizard_chores::removeStep(step_id) {
    if (pending) app->removeChore(pending);
    pending = nullptr;
}

// The progress bar of the search page, while the page is shown.
class recover_wizard::bar_sink : public progress_sink {
public:
    FXProgressBar* bar = nullptr;
    void setTotal(uint32_t total) override { bar->setTotal(total); }
    void setProgress(uint32_t progress) override { bar->setProgress(progress); }
};

// Walks the model's own cursor: from disk 0 each api_disk_next moves api_cur_disk on, and 0 ends
// the list, so two disks take three rounds. The cursor and the sort computer are left changed; a
// caller that needs a current disk sets it afterwards.
std::vector<FXuint> localDiskNumbers() {
    std::vector<FXuint> numbers;
    da_set(api_computer_local, 0);
    da_set(api_sort_computer, model32(api_computer));
    da_set(api_cur_disk, 0);
    for (;;) {
        da_set(api_disk_next, 1);
        const FXuint disk = model32(api_cur_disk);
        if (disk == 0) break;
        numbers.push_back(disk);
    }
    return numbers;
}

recover_wizard::~recover_wizard() {
    // The search is halted first, so that no chore is left to reach a deleted wizard and the
    // progress sink outlives its last use.
    leaveSearch();
    hideWaitBox();
    delete barSink_;
}

FXQDeletedPartitionList* recover_wizard::foundList() const {
    return foundListItem ? static_cast<FXQDeletedPartitionList*>(foundListItem->control) : nullptr;
}

FXbool recover_wizard::searchIdle() const { return !searching() && !stepScheduled(); }

void recover_wizard::leaveSearch() { haltSearch(); }

progress_sink* recover_wizard::progressBar() {
    auto* bar = progressItem ? static_cast<FXProgressBar*>(progressItem->control) : nullptr;
    if (!bar) return nullptr;
    if (!barSink_) barSink_ = new bar_sink;
    barSink_->bar = bar;
    return barSink_;
}

void recover_wizard::onPartitionFound(const found_partition& record) {
    if (FXQDeletedPartitionList* list = foundList()) list->addFoundPartition(record);
    if (currentPage == PAGE_SEARCH && restoreMode == MODE_MANUAL && nextButton) nextButton->enable();
}

// Only the panel changes here: the search step is still running, and the
// event loop repaints once it has returned.
void recover_wizard::onSearchFinished() {
    if (currentPage != PAGE_SEARCH || !resultSwitcher || !resultSwitcher->container) return;
    const std::intptr_t panel = found.empty() ? 2 : 1;
    resultSwitcher->container->handle(this, FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(panel));
    update();
    // The step answers that nothing changed; the buttons' update pass is
    // asked for here, so that Next follows the end of the search.
    getApp()->refresh();
}

FXint recover_wizard::onSearchChore(FXObject*, FXSelector, void*) {
    // The toolkit has used up this chore by now. The pointer is cleared before the step, because
    // the step may schedule the next chore through addStep, and clearing it afterwards would lose
    // that one.
    chores_.pending = nullptr;
    searchStep(this, ID_SEARCH_CHORE);
    return 0;
}

// Decides the following page and does the work that leaving the current one implies; -1 means that
// no page follows. The choice rests on restoreMode, mode, areas and found, so an assignment in one
// case often serves a later one.
FXint recover_wizard::nextPage(FXint current) {
    auto* app = static_cast<FXQDaApp*>(getApp());
    switch (current) {
    case PAGE_WELCOME: {
        if (!app->openLocalComputer()) return -1;
        collectScanAreas();
        if (areas.empty()) return PAGE_NO_FREE_SPACE;
        if (areaDiskNumbers.empty()) {
            FXQWizardPageDescription page;
            buildAreaPage(page);
        }
        if (resultDiskNumbers.empty()) {
            FXQWizardPageDescription page;
            buildResultPage(page);
        }
        areas.clear();
        return PAGE_RESTORE_MODE;
    }
    case PAGE_NO_FREE_SPACE:
    case PAGE_SEARCH_DECLINED:
    case PAGE_NOTHING_FOUND:
    case PAGE_MANUAL_NOTHING_FOUND:
        return -1;
    case PAGE_RESTORE_MODE:
        if (restoreMode != MODE_AUTOMATIC) return PAGE_AREAS;
        collectScanAreas();
        mode = fast;
        restartSearch(this, ID_SEARCH_CHORE);
        return PAGE_SEARCH;
    case PAGE_SEARCH:
        leaveSearch();
        if (found.empty()) {
            if (restoreMode == MODE_MANUAL) return PAGE_MANUAL_NOTHING_FOUND;
            // An empty fast search is offered one complete search as a second try. mode is set to
            // complete before the question page; if it is still complete when that page is left,
            // the search starts again, and another empty result then finds mode complete and ends
            // at PAGE_NOTHING_FOUND.
            if (mode == fast) {
                mode = complete;
                return PAGE_COMPLETE_SEARCH;
            }
            return PAGE_NOTHING_FOUND;
        }
        if (restoreMode == MODE_MANUAL) return PAGE_RESULT;
        return checkFoundConflicts() ? PAGE_RESULT : PAGE_CONFLICTS;
    case PAGE_RESULT:
        return PAGE_SCHEDULE;
    case PAGE_SCHEDULE:
        return finishRun();
    case PAGE_COMPLETE_SEARCH:
        if (mode != complete) return PAGE_SEARCH_DECLINED;
        restartSearch(this, ID_SEARCH_CHORE);
        return PAGE_SEARCH;
    case PAGE_CONFLICTS:
        // The finds are not cleared here, only their states are reset, so the search page comes
        // back in manual mode with the same finds for the user to choose from.
        resetRecordStates();
        areas.clear();
        restoreMode = MODE_MANUAL;
        resumeSearch(this, ID_SEARCH_CHORE);
        return PAGE_SEARCH;
    case PAGE_AREAS:
        collectSelectedAreas();
        mode = fast;
        return PAGE_SEARCH_METHOD;
    case PAGE_SEARCH_METHOD:
        restartSearch(this, ID_SEARCH_CHORE);
        return PAGE_SEARCH;
    default:
        return PAGE_WELCOME;
    }
}

FXint recover_wizard::finishRun() {
    auto* app = static_cast<FXQDaApp*>(getApp());
    // The wizard steps aside for the run. Its frame keeps the title bar's
    // least size, which would leave a corner of it on the screen, so it is
    // hidden as well.
    resize(0, 0);
    move(-100, -100);
    hide();
    // Any answer but 0 ends the run here, without the finish dialog and without the question about
    // halting the system.
    if (app->runPendingOperations(FALSE) != 0) return -1;
    auto* finish = new FXQFinishDialog(this, buildTitleText(), recoveryText(finish_text));
    finish->setPanelColor(kPanelColor);
    finish->execute(PLACEMENT_SCREEN);
    delete finish;
    if (da_get(api_need_reboot_after) != 0 &&
        messageBox(this, kQuestionKind, recoveryText(halt_question), buildTitleText(), kYesNo, FXWString()) == kYes)
        app->haltSystem();
    return -1;
}

void recover_wizard::onFinish(FXint) {}

// currentPage is the page being left and previous the one about to be shown. Going back from the
// search discards the finds, except towards PAGE_CONFLICTS, which is about those very finds.
// Coming back to the search in manual mode keeps the record states, because fillFoundList reads
// from them which rows to tick again.
FXbool recover_wizard::onBackPage(FXint previous) {
    if (currentPage == PAGE_SEARCH) {
        leaveSearch();
        resetRecordStates();
        if (previous != PAGE_CONFLICTS) found.clear();
    }
    if (previous == PAGE_SEARCH) {
        if (restoreMode == MODE_AUTOMATIC) resetRecordStates();
        resumeSearch(this, ID_SEARCH_CHORE);
    }
    return TRUE;
}

void recover_wizard::afterShowPage(FXint id) {
    if (cancelButton) cancelButton->enable();
    switch (id) {
    case PAGE_NO_FREE_SPACE:
    case PAGE_SEARCH_DECLINED:
    case PAGE_NOTHING_FOUND:
    case PAGE_MANUAL_NOTHING_FOUND:
        if (cancelButton) cancelButton->disable();
        if (nextButton) nextButton->setText(recoveryText(next_close));
        break;
    case PAGE_SCHEDULE:
        if (nextButton) nextButton->setText(recoveryText(next_run));
        break;
    case PAGE_RESTORE_MODE:
        areas.clear();
        break;
    case PAGE_CONFLICTS:
        // Next on this page switches to manual mode; coming back undoes that, so that a further
        // step back shows the search page in its automatic form.
        restoreMode = MODE_AUTOMATIC;
        break;
    case PAGE_SEARCH:
        fillFoundList();
        break;
    case PAGE_RESULT:
        markCells(resultViews, FALSE);
        break;
    case PAGE_AREAS:
        markCells(areaViews, TRUE);
        break;
    default:
        break;
    }
}

// Adds a row for each find once the search page is shown. In manual mode the records are copied
// before resetRecordStates, so the copy still tells which finds were restored: their rows are
// ticked again, and restoreSelected at the end restores them afresh from those ticks.
void recover_wizard::fillFoundList() {
    std::vector<found_partition> copy;
    const std::vector<found_partition>* walk = &found;
    if (restoreMode == MODE_AUTOMATIC) {
        modeTextItem->setText(recoveryText(search_automatic));
    } else {
        modeTextItem->setText(recoveryText(search_manual));
        copy = found;
        resetRecordStates();
        walk = &copy;
    }
    FXQDeletedPartitionList* list = foundList();
    if (!list) return;
    for (const found_partition& record : *walk) {
        da_set(api_create, 0);
        da_set(api_undelete, 1);
        da_set(api_disk, record.disk);
        da_set(api_begin, record.start);
        list->addFoundPartition(record);
        // The row just added is the last one. FALSE keeps the list from sending a selection
        // message, which would run onFoundListSelection in the middle of this loop.
        if (record.state == found_partition::restored) list->getList()->selectItem(list->getNumItems() - 1, FALSE);
    }
    // No search step runs while another page is shown, so no trial of the
    // search is open here: the rows' trial is closed again.
    if (!walk->empty()) da_set(api_flush, 0);
    if (restoreMode == MODE_MANUAL) restoreSelected();
}

// The views are read from the model first: a view has no cells before its
// first reload, and a later reload would drop the marks.
void recover_wizard::markCells(const std::vector<FXQWizardPartitionView*>& views, FXbool areaPage) {
    for (FXQWizardPartitionView* item : views) {
        auto* view = static_cast<FXQPartitionView*>(item->control);
        if (!view) continue;
        view->setDisk(*item->diskNumber);
        view->propagateChanges(~0u);
        view->clearChanges(~0u);
    }
    // A record and a cell are matched by disk and first sector alone, and each view marks at most
    // one cell per record. The area page selects its cells, the result page highlights them.
    auto mark = [&](FXuint disk, FXuint begin, bool highlight) {
        for (FXQWizardPartitionView* item : views) {
            auto* view = static_cast<FXQPartitionView*>(item->control);
            if (!view) continue;
            for (FXint i = 0; i < view->count; i++) {
                FXQPartitionViewItem* cell = view->items[i];
                if (cell->disk != disk || cell->begin != begin) continue;
                if (highlight)
                    cell->setHighlighted(TRUE);
                else
                    cell->setSelected(TRUE);
                view->update();
                break;
            }
        }
    };
    if (areaPage) {
        for (const scan_area& area : areas) mark(area.disk, area.start, false);
    } else {
        for (const found_partition& record : found)
            if (restoreMode == MODE_AUTOMATIC || record.state == found_partition::restored)
                mark(record.disk, record.start, true);
    }
}

// Answers whether the wizard may close, and sets api_cancel_flag when it says yes. With no current
// page, a negative number, it does not ask. busy is shared with showAbout: while either box is
// open a second request is turned down, so the two do not stack.
FXbool recover_wizard::confirmCancel() {
    if (currentPage < 0) {
        da_set(api_cancel_flag, 1);
        return TRUE;
    }
    if (busy) return FALSE;
    busy = TRUE;
    const FXuint answer = messageBox(this, kQuestionKind, recoveryText(cancel_question), recoveryText(cancel_title),
                                     kYesNo, FXWString());
    busy = FALSE;
    if (answer != kYes) return FALSE;
    da_set(api_cancel_flag, 1);
    return TRUE;
}

void recover_wizard::showAbout() {
    if (busy) return;
    busy = TRUE;
    FXIcon* icon = getApp()->createIcon("aboutico.png", 12, 0x18, 0, TRUE);
    showAboutBox(this, recoveryText(product_name), 9, 0, 0, 121, icon, FXWString());
    busy = FALSE;
}

void recover_wizard::collectScanAreas() {
    areas.clear();
    // The disk numbers are gathered completely before the first round, which matters because both
    // walks move api_cur_disk. On each disk the walk starts with api_holder at 0 and ends when
    // api_next_sort leaves it at 0.
    for (FXuint disk : localDiskNumbers()) {
        da_set(api_cur_disk, disk);
        da_set(api_sort_disk, disk);
        da_set(api_holder, 0);
        for (;;) {
            da_set(api_next_sort, 0);
            if (da_get(api_holder) == 0) break;
            if (da_get(api_is_free) != 0)
                areas.push_back({model32(api_cur_disk), model32(api_begin), model32(api_size)});
        }
    }
}

void recover_wizard::collectSelectedAreas() {
    areas.clear();
    for (FXQWizardPartitionView* item : areaViews) {
        auto* view = static_cast<FXQPartitionView*>(item->control);
        if (!view) continue;
        for (FXint i = 0; i < view->count; i++) {
            const FXQPartitionViewItem* cell = view->items[i];
            if (cell->state & PVI_SELECTED) areas.push_back({cell->disk, cell->begin, cell->size});
        }
    }
}

// Restores the ticked finds in the order of found, and after each success tests the remaining ones
// against the changed model. If A and B overlap and both are ticked, A is restored, the model
// reports an error for B, B becomes conflicting and the loop skips it when it gets there. The
// earlier find therefore wins.
void recover_wizard::restoreSelected() {
    FXQDeletedPartitionList* list = foundList();
    if (!list) return;
    const FXint rows = list->getNumItems();
    auto rowOf = [&](const found_partition& record, bool selectedOnly) {
        for (FXint i = 0; i < rows; i++) {
            FXQDeletedPartitionListItem* row = list->foundItem(i);
            if (row->disk != record.disk || row->begin != record.start) continue;
            if (selectedOnly && !list->getList()->isItemSelected(i)) continue;
            return i;
        }
        return -1;
    };
    for (found_partition& record : found) {
        if (record.state == found_partition::conflicting) continue;
        const FXint row = rowOf(record, true);
        if (row < 0) continue;
        // A find the model refuses stays unrestored; nothing of it was kept.
        if (!restoreRecord(record)) continue;
        da_set(api_create, 0);
        // The trial takes the disk, start and size of each find still in the state found, and a
        // nonzero api_error marks that find as conflicting. The size goes back to 0 between finds,
        // and the flush closes the trial.
        da_set(api_undelete, 2);
        for (found_partition& other : found) {
            if (other.state != found_partition::found) continue;
            da_set(api_disk, other.disk);
            da_set(api_begin, other.start);
            da_set(api_size, other.size);
            if (da_get(api_error) != 0) {
                other.state = found_partition::conflicting;
                list->updateFoundPartition(other);
            }
            da_set(api_size, 0);
        }
        da_set(api_flush, 0);
        da_set(api_cur_disk, record.disk);
        da_set(api_find_interior, record.start);
        FXQDeletedPartitionListItem* item = list->foundItem(row);
        item->state = found_partition::restored;
        item->refresh(FALSE);
    }
    // Rows are enabled as well as disabled, since an earlier call may have disabled a row whose
    // conflict is gone.
    for (FXint i = 0; i < rows; i++) {
        if (list->foundItem(i)->state == found_partition::conflicting)
            list->getList()->disableItem(i);
        else
            list->getList()->enableItem(i);
    }
}

// Sets Next on each update pass of the areas and search pages; elsewhere the button stays as it
// is. In manual mode an empty list with the search idle enables it, so that nextPage can go on to
// PAGE_MANUAL_NOTHING_FOUND; otherwise a ticked row is needed, and one ticked conflicting row
// disables it.
FXint recover_wizard::onUpdNext(FXObject* sender, FXSelector, void*) {
    FXbool enable;
    if (currentPage == PAGE_AREAS) {
        collectSelectedAreas();
        enable = !areas.empty();
    } else if (currentPage == PAGE_SEARCH && restoreMode == MODE_AUTOMATIC) {
        enable = searchIdle();
    } else if (currentPage == PAGE_SEARCH) {
        enable = FALSE;
        if (FXQDeletedPartitionList* list = foundList()) {
            if (list->getNumItems() == 0 && searchIdle()) enable = TRUE;
            for (FXint i = 0; i < list->getNumItems(); i++) {
                if (!list->getList()->isItemSelected(i)) continue;
                enable = TRUE;
                if (list->foundItem(i)->state == found_partition::conflicting) {
                    enable = FALSE;
                    break;
                }
            }
        }
    } else {
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, enable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

FXint recover_wizard::onUpdFoundList(FXObject*, FXSelector, void*) {
    // In automatic mode the user has nothing to choose, so ticks are removed on each update pass,
    // without a selection message.
    if (restoreMode == MODE_AUTOMATIC)
        if (FXQDeletedPartitionList* list = foundList()) list->getList()->killSelection(FALSE);
    return 1;
}

// Applies the ticks as a whole each time one changes: the record states are reset, the rows go
// back to found, and restoreSelected starts over. Unticking A can thus free B, which was in
// conflict only with A. A change on a conflicting row is ignored.
FXint recover_wizard::onFoundListSelection(FXObject*, FXSelector, void* ptr) {
    if (restoreMode == MODE_AUTOMATIC) return 1;
    FXQDeletedPartitionList* list = foundList();
    const auto index = FXint(reinterpret_cast<intptr_t>(ptr));
    if (list && index >= 0 && index < list->getNumItems() &&
        list->foundItem(index)->state == found_partition::conflicting)
        return 1;
    showWaitBox(recoveryText(applying_ticks));
    // The search's trial is open only while it searches.
    const bool trialOpen = searching();
    // The open trial is closed before the restores change the model, and a new one is opened at
    // the end, so that the next search step has a trial to work in.
    if (trialOpen) da_set(api_flush, 0);
    resetRecordStates();
    if (list) {
        da_set(api_create, 0);
        da_set(api_undelete, 1);
        for (FXint i = 0; i < list->getNumItems(); i++) {
            FXQDeletedPartitionListItem* row = list->foundItem(i);
            da_set(api_disk, row->disk);
            da_set(api_begin, row->begin);
            row->state = found_partition::found;
            row->refresh(FALSE);
        }
        da_set(api_flush, 0);
    }
    restoreSelected();
    if (list) {
        list->recalc();
        list->update();
    }
    if (trialOpen) {
        da_set(api_create, 0);
        da_set(api_undelete, 1);
    }
    hideWaitBox();
    return 0;
}

// Blocks the other windows while the caller works, without a loop of its own. A hideWaitBox must
// follow before the next call, as waitBox holds a single box.
void recover_wizard::showWaitBox(const FXWString& text) {
    FXApp* app = getApp();
    app->beginWaitCursor();
    waitBox = new FXDialogBox(this, recoveryText(wait_title), 0x220000, 0, 0, 250, 0, 10, 10, 10, 10, 4, 4);
    new FXLabel(waitBox, text, NULL, 0x108400, 0, 0, 0, 0, 2, 2, 2, 2);
    waitBox->create();
    app->beginModal(waitBox);
    waitBox->show(PLACEMENT_SCREEN);
    // Waiting events are handled now, so that the box can be painted before the caller's work
    // keeps the event loop from running.
    app->runWhileEvents(NULL);
}

void recover_wizard::hideWaitBox() {
    // The destructor calls this whether or not a box is open.
    if (!waitBox) return;
    FXApp* app = getApp();
    app->endModal(waitBox);
    waitBox->destroy();
    delete waitBox;
    waitBox = nullptr;
    app->endWaitCursor();
    app->runWhileEvents(NULL);
}
