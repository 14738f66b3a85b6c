#pragma once
// Wizards for the tests: a page class that records every message the
// wizard sends it and answers as the test scripts it, a wizard whose page
// order and hooks are scripted tables that log each call, an item whose
// deletions are counted, and a page class that builds its items' controls
// the way a wizard page does.
#include "framework/FXQWizardChoosePage.h"
#include "framework/FXQWizardDialog.h"
#include "framework/FXQWizardItem.h"
#include "framework/FXQWizardPage.h"

#include <map>
#include <string>
#include <vector>

namespace wiztest {

// One message a recording page received.
struct page_message {
    FXint page;  // the key the page was created with
    FXuint type;
    FXuint id;
    FXint waitCount;  // the application's wait-cursor level then
};

// What the recording pages do, shared by all of them.
struct page_script {
    std::vector<page_message> log;
    std::vector<FXQWizardPageCreation> creations;
    std::map<FXuint, FXint> answers;  // by identifier of a SEL_COMMAND; default 1
    FXint closeAnswer = 0;            // to SEL_CLOSE
    FXint createAnswer = 1;           // to the create message
    FXWString title;                  // written into an empty title
    FXWString description;            // written into an empty description
    int made = 0;
    int deleted = 0;
    std::vector<FXQWizardBaseItem*> itemsGiven;
    // Only the messages of a type and identifier, as page keys.
    std::vector<FXint> pagesThatGot(FXuint type, FXuint id) const;
    // The identifiers of the SEL_COMMAND messages, in order.
    std::vector<FXuint> commands() const;
};

// Each page operation logs its command and answers as scripted; messages
// outside the page protocol are logged by onDefault.
class RecordingPage : public FXQWizardPage {
    FXDECLARE(RecordingPage)
public:
    static page_script* script;
    FXint key = -1;
    FXApp* app = NULL;
    RecordingPage();
    ~RecordingPage() override;
    void setArgument(FXQWizardBaseItem* first) override;
    FXbool setDescriptor(const FXQWizardPageCreation& descriptor) override;
    void onPageDestroyed() override;
    FXbool onCommand63() override;
    FXbool canGoNext() override;
    FXbool canGoBack() override;
    FXbool canCancel() override;
    FXbool queryTitle(FXWString& text) override;
    FXbool querySubtitle(FXWString& text) override;
    void onPageEnter() override;
    void onPageLeave() override;
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override;

private:
    void log(FXuint type, FXuint id);
    // Logs the command and answers the script's answer for it.
    FXbool answer(FXuint id);
};

// Destroys and deletes a wizard a test made, for std::unique_ptr.
struct wizard_deleter {
    template <class Wizard>
    void operator()(Wizard* w) const {
        w->destroy();
        delete w;
    }
};

// One call of a wizard hook.
struct hook_call {
    std::string hook;
    FXint id;
    FXint waitCount;
    FXint current;  // the wizard's current page then
};

class ScriptedWizard : public FXQWizardDialog {
public:
    std::map<FXint, FXint> next;        // nextPage answers; -1 when absent
    std::map<FXint, FXint> onNext;      // onNextPage answers; 1 when absent
    FXbool backAnswer = TRUE;
    FXbool confirmAnswer = TRUE;
    std::vector<hook_call> calls;
    FXint data = 0;

    ScriptedWizard(FXApp* a, FXuint options);
    ScriptedWizard(FXWindow* owner, FXuint options);

    // Pages of the recording class with the given keys and flags.
    void addRecordingPage(FXint key, FXuint flags = 0, const FXWString& title = u"Title",
                          const FXWString& description = u"Description", FXColor color = 0xFFFFFFFF,
                          FXuint userData = 0);
    FXQWizardPageRecord* record(FXint key);
    // Calls of one hook, as ids.
    std::vector<FXint> callsOf(const std::string& hook) const;
    int count(const std::string& hook) const { return int(callsOf(hook).size()); }

    FXint nextPage(FXint current) override;
    void onFinish(FXint id) override;
    void* getData() override { return &data; }
    void showAbout() override;
    FXint onNextPage(FXint id) override;
    FXbool onBackPage(FXint id) override;
    void preparePage(FXint id) override;
    void beforeHidePage(FXint id) override;
    void afterShowPage(FXint id) override;
    FXbool confirmCancel() override;
    FXint onUpdPage(FXObject* sender, FXint current, void* data) override;
    FXint onCmdPage(FXObject* sender, FXint current, void* data) override;
    FXint onChgPage(FXObject* sender, FXint current, void* data) override;

private:
    void log(const char* hook, FXint id);
};

// An item that counts how many of its kind were deleted.
class CountingItem : public FXQWizardBaseItem {
public:
    static int deleted;
    using FXQWizardBaseItem::FXQWizardBaseItem;
    ~CountingItem() override { ++deleted; }
    FXWindow* createContainer(FXComposite* parent) override;
};

// Builds its items' controls into the container as a wizard page does:
// titles, containers and controls with ids, targets and identifiers; shows
// the values when entered and reads a control that reports a change.
class ItemsPage : public FXQWizardPage {
    FXDECLARE(ItemsPage)
    FXQWizardBaseItem* items = NULL;

public:
    void setArgument(FXQWizardBaseItem* first) override { items = first; }
    FXint onCreatePage(FXObject*, FXSelector, void*);
    FXint onEnterPage(FXObject*, FXSelector, void*);
    FXint onLeavePage(FXObject*, FXSelector, void*);
    FXint onControl(FXObject*, FXSelector, void*);
};

// The identifier of a subitem's control.
inline FXuint controlIdentifier(FXint subitemId, FXint itemIndex) {
    return FXQWizardChoosePage::controlIdentifier(subitemId, itemIndex);
}

// Builds one item's controls into a parent, as the page does; answers the
// item's container.
FXWindow* buildItem(FXQWizardBaseItem* item, FXint index, FXComposite* parent, FXObject* target);

}  // namespace wiztest
