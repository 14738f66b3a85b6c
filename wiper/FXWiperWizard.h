#pragma once
// The wiper's wizard: from the welcome page through the choice of disks,
// free areas and partitions on the disk map, what becomes of wiped
// partitions, and the method (an algorithm of the program's file, one
// defined pass by pass, or one loaded from a file, which may be saved), to
// the schedule page, whose Next runs the queued wipes.
#include "framework/FXQWizardDialog.h"
#include "wiper/program_random.h"
#include "wiper/wiper_wizard_data.h"

class FXFont;
class FXIcon;
class FXQDaApp;
class FXQFileBrowserItem;
class i_dir;

// The application hears of a run that failed through this; the wizard
// tells it after the run, on the GUI thread.
class wiper_error_listener {
public:
    virtual void onOperationError(FXuint code) = 0;

protected:
    ~wiper_error_listener() = default;
};

class FXWiperWizard : public FXQWizardDialog {
    FXDECLARE(FXWiperWizard)
public:
    enum : FXint {
        PAGE_WELCOME = 0,
        PAGE_END = 1,
        PAGE_TARGETS = 2,
        PAGE_METHOD = 3,
        PAGE_LOAD = 4,
        PAGE_LOAD_ERROR = 5,
        PAGE_LOADED = 6,
        PAGE_PASS_COUNT = 7,
        PAGE_PASS_LIST = 8,
        PAGE_PASS_EDITOR = 9,
        PAGE_SAVE_QUESTION = 10,
        PAGE_SAVE = 11,
        PAGE_SAVE_ERROR = 12,
        PAGE_AFTER_WIPE = 13,
        PAGE_SCHEDULE = 14,
    };
    enum : FXuint { ID_FILE_BROWSER = 20069, ID_DISK_BROWSER = 20070 };

protected:
    FXFont* listFont = nullptr;
    // Pictures of the application's cache, which owns them.
    FXIcon* welcomeIcon = nullptr;
    FXIcon* stopIcon = nullptr;
    FXIcon* attentionIcon = nullptr;
    FXbool finished = FALSE;
    WiperWizardData wizardData;
    WProgramRandom patternRandom;
    // Set while the wizard itself adjusts the disk browser's selection.
    FXbool adjustingSelection = FALSE;
    FXQWizardBaseItem* fileItems = nullptr;  // page 4's, shown by page 11 too

    FXWiperWizard();

public:
    // The file pages browse root (the drive mounter's root when null),
    // which must outlive the wizard.
    explicit FXWiperWizard(FXQDaApp* app, i_dir* root = nullptr);
    ~FXWiperWizard() override;

    void create() override;
    // Keeps the file history and the work directory in the settings.
    void destroy() override;
    FXint nextPage(FXint current) override;
    void onFinish(FXint id) override;
    void showAbout() override;
    void* getData() override { return &wizardData; }
    FXint onUpdPage(FXObject* sender, FXint current, void* data) override;
    FXint onNextPage(FXint next) override;
    FXbool onBackPage(FXint previous) override;
    void preparePage(FXint id) override;
    FXbool confirmCancel() override;

    WiperWizardData& data() { return wizardData; }
    WRandom& randomSource() { return patternRandom; }
    FXbool isFinished() const { return finished; }
    // The number of algorithms the method box offers before its two
    // entries of its own.
    FXint offeredCount() const;

    // Commits the queued operations; the run's result.
    virtual FXuint runOperations();
    // The dialog that tells of a wipe that went well.
    virtual void showFinishDialog();

    FXint onDiskBrowserChanged(FXObject*, FXSelector, void*);
    FXint onFileBrowserChanged(FXObject*, FXSelector, void*);

    // The work of Next on the custom algorithm and its file.
    void applyPassCount();
    FXbool setUpEditor();
    void applyEditor();
    // 1 loaded, 0 stays (the file could not be opened), -PAGE_LOAD_ERROR.
    FXint loadAlgorithmFile();
    void proposeFileName();
    // 1 saved, 0 stays (the user refused), -PAGE_SAVE_ERROR.
    FXint saveAlgorithmFile();

private:
    void buildPages();
    FXbool lockTargets();
    FXbool partitionWithoutDisk();
    void queueWipes();
    void updateTargetsNext();
    void updateFileNext(FXint page);
    // Gives the current item the algorithm extension when it has none.
    void completeExtension();
};
