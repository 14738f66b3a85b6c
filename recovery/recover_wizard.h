#pragma once
// The window of the recovery program: a wizard that opens the local
// computer, collects its unallocated areas, searches them for lost
// partitions (automatically or in the areas and the way the user chooses),
// lists the finds, restores them as queued create operations, shows the
// disks as they will be and runs the queue.
#include <vector>

#include "framework/FXQWizardDialog.h"
#include "recovery/undelete_class.h"

class FXChore;
class FXDialogBox;
class FXQDaApp;
class FXQDeletedPartitionList;
class FXQWizardChoose;
class FXQWizardDeletedPartitionList;
class FXQWizardPartitionView;
class FXQWizardSwitcher;
class FXQWizardTextView;

// The global numbers of the local computer's disks, in the model's order.
std::vector<FXuint> localDiskNumbers();

// The search's steps as the application's chores, sent to the wizard.
class wizard_chores : public step_scheduler {
public:
    FXApp* app = nullptr;
    FXObject* target = nullptr;
    FXChore* pending = nullptr;

    step_id addStep(step_target* target, uint32_t message) override;
    void removeStep(step_id step) override;
};

class recover_wizard : public FXQWizardDialog, public undelete_class, private step_target {
    FXDECLARE(recover_wizard)
public:
    enum : FXint {
        PAGE_WELCOME = 0,
        PAGE_NO_FREE_SPACE = 1,
        PAGE_RESTORE_MODE = 2,
        PAGE_SEARCH = 3,
        PAGE_RESULT = 4,
        PAGE_SCHEDULE = 5,
        PAGE_COMPLETE_SEARCH = 6,
        PAGE_SEARCH_DECLINED = 7,
        PAGE_NOTHING_FOUND = 8,
        PAGE_CONFLICTS = 9,
        PAGE_AREAS = 10,
        PAGE_SEARCH_METHOD = 11,
        PAGE_MANUAL_NOTHING_FOUND = 12,
    };
    enum : FXint { MODE_AUTOMATIC = 14, MODE_MANUAL = 15 };
    enum : FXuint {
        ID_FOUND_LIST = 20069,
        ID_SEARCH_CHORE = 20070,
    };

    FXint restoreMode = MODE_AUTOMATIC;
    FXQWizardChoose* progressItem = nullptr;
    FXQWizardDeletedPartitionList* foundListItem = nullptr;
    FXQWizardSwitcher* resultSwitcher = nullptr;
    std::vector<FXuint> resultDiskNumbers;  // empty until page 4 is built
    std::vector<FXQWizardPartitionView*> resultViews;
    std::vector<FXuint> areaDiskNumbers;  // empty until page 10 is built
    std::vector<FXQWizardPartitionView*> areaViews;
    FXQWizardTextView* modeTextItem = nullptr;
    FXDialogBox* waitBox = nullptr;
    FXbool busy = FALSE;

protected:
    recover_wizard();

public:
    explicit recover_wizard(FXQDaApp* app);
    ~recover_wizard() override;

    void create() override;
    FXint nextPage(FXint current) override;
    void onFinish(FXint id) override;
    void showAbout() override;
    void* getData() override { return nullptr; }
    FXbool onBackPage(FXint previous) override;
    void afterShowPage(FXint id) override;
    FXbool confirmCancel() override;

    // Pages 4 and 10, built once for the disks the model has then.
    void buildResultPage(FXQWizardPageDescription& page);
    void buildAreaPage(FXQWizardPageDescription& page);
    FXIcon* attentionIcon();
    static FXWString buildTitleText();

    void collectScanAreas();
    void collectSelectedAreas();
    void restoreSelected();
    void showWaitBox(const FXWString& text);
    void hideWaitBox();
    // Takes back a scheduled search step and closes the search's trial
    // operation, so that nothing of the search runs after its page.
    void leaveSearch();

    FXQDeletedPartitionList* foundList() const;
    FXbool searchIdle() const;

    FXint onSearchChore(FXObject*, FXSelector, void*);
    FXint onUpdNext(FXObject*, FXSelector, void*);
    FXint onUpdFoundList(FXObject*, FXSelector, void*);
    FXint onFoundListSelection(FXObject*, FXSelector, void*);

protected:
    progress_sink* progressBar() override;
    void onPartitionFound(const found_partition& record) override;
    void onSearchFinished() override;

private:
    void onStep(uint32_t) override {}
    void buildPages();
    void buildWelcomePage(FXQWizardPageDescription& page);
    void buildNoFreeSpacePage(FXQWizardPageDescription& page);
    void buildRestoreModePage(FXQWizardPageDescription& page);
    void buildSearchPage(FXQWizardPageDescription& page);
    void buildSchedulePage(FXQWizardPageDescription& page);
    void buildCompleteSearchPage(FXQWizardPageDescription& page);
    void buildFinalPage(FXQWizardPageDescription& page, FXint id, FXuint text);
    void buildConflictsPage(FXQWizardPageDescription& page);
    void buildSearchMethodPage(FXQWizardPageDescription& page);
    void buildDiskRowsPage(FXQWizardPageDescription& page, FXbool areas);
    void fillFoundList();
    void markCells(const std::vector<FXQWizardPartitionView*>& views, FXbool areas);
    FXint finishRun();

    wizard_chores chores_;
    class bar_sink;
    bar_sink* barSink_ = nullptr;
};
