/*
 * Provides wizard pages and a wizard that log what reaches them and answer as a test tells them,
 * and a page that builds real controls from wizard items. RecordingPage reports to a page_script
 * through a static pointer, which has to be set before pages are made if they are to be counted.
 * ScriptedWizard logs its hooks with the wait level and the current page, and takes its route from
 * the maps next and onNext. ItemsPage runs buildItem for each item, packing item and subitem
 * numbers into control ids that onControl takes apart again.
 */
#include "framework/tests/wizard_fixture.h"

#include "toolkit/FXApp.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"

#include <algorithm>

namespace wiztest {

namespace {
// The result is -1 for a null application or one that is not headless, so it cannot be mistaken
// for 0, no wait cursor.
FXint waitLevel(FXApp* app) {
    auto* headless = dynamic_cast<tktest::HeadlessApp*>(app);
    return headless ? FXint(headless->getWaitCount()) : -1;
}
}  // namespace

// A page appears once for each matching message, in the order received, so repeated messages show
// up as repeated keys.
std::vector<FXint> page_script::pagesThatGot(FXuint type, FXuint id) const {
    std::vector<FXint> keys;
    for (const page_message& m : log)
        if (m.type == type && m.id == id) keys.push_back(m.page);
    return keys;
}

std::vector<FXuint> page_script::commands() const {
    std::vector<FXuint> ids;
    for (const page_message& m : log)
        if (m.type == SEL_COMMAND) ids.push_back(m.id);
    return ids;
}

// The wizard makes pages from their metaClass, so a test cannot hand a script to a constructor.
// While this is null, pages record nothing and agree to everything.
page_script* RecordingPage::script = nullptr;

FXIMPLEMENT(RecordingPage, FXQWizardPage, NULL, 0)

RecordingPage::RecordingPage() {
    if (script) ++script->made;
}

RecordingPage::~RecordingPage() {
    if (script) ++script->deleted;
}

void RecordingPage::setArgument(FXQWizardBaseItem* first) {
    if (script) script->itemsGiven.push_back(first);
}

void RecordingPage::log(FXuint type, FXuint id) {
    if (script) script->log.push_back({key, type, id, app ? waitLevel(app) : -1});
}

// The question is logged before it is answered, so a veto leaves a trace too. An id without an
// entry in answers means yes.
FXbool RecordingPage::answer(FXuint id) {
    log(SEL_COMMAND, id);
    if (!script) return TRUE;
    auto it = script->answers.find(id);
    return it == script->answers.end() ? TRUE : it->second;
}

FXbool RecordingPage::setDescriptor(const FXQWizardPageCreation& c) {
    // Key and application are stored before the first log call, which writes both into its entry.
    key = c.pageKey;
    app = c.wizard->getApp();
    FXQWizardPage::setDescriptor(c);
    log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_CREATE);
    if (!script) return TRUE;
    script->creations.push_back(c);
    return script->createAnswer;
}

void RecordingPage::onPageDestroyed() { log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_DESTROY); }
FXbool RecordingPage::onCommand63() { return answer(63); }
FXbool RecordingPage::canGoNext() { return answer(FXQWizardDialog::ID_NEXT); }
FXbool RecordingPage::canGoBack() { return answer(FXQWizardDialog::ID_BACK); }
FXbool RecordingPage::canCancel() { return answer(FXDialogBox::ID_CANCEL); }

FXbool RecordingPage::queryTitle(FXWString& text) {
    log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE);
    if (script) text = script->title;
    return TRUE;
}

FXbool RecordingPage::querySubtitle(FXWString& text) {
    log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_DESCRIPTION);
    if (script) text = script->description;
    return TRUE;
}

void RecordingPage::onPageEnter() { log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_ENTERED); }
void RecordingPage::onPageLeave() { log(SEL_COMMAND, FXQWizardDialog::ID_PAGE_LEFT); }

// Receives the messages that no map entry claims. SEL_CLOSE gets the scripted answer, where
// nonzero keeps the wizard open; the rest count as handled.
FXint RecordingPage::onDefault(FXObject*, FXSelector sel, void*) {
    log(FXSELTYPE(sel), FXSELID(sel));
    if (script && FXSELTYPE(sel) == SEL_CLOSE) return script->closeAnswer;
    return 1;
}

ScriptedWizard::ScriptedWizard(FXApp* a, FXuint options)
    : FXQWizardDialog(a, u"Wizard", NULL, NULL, NULL, FXWString(), FXWString(), 0, options) {}

ScriptedWizard::ScriptedWizard(FXWindow* owner, FXuint options)
    : FXQWizardDialog(owner, u"Wizard", NULL, NULL, NULL, FXWString(), FXWString(), 0, options) {}

void ScriptedWizard::addRecordingPage(FXint key, FXuint flags, const FXWString& title,
                                      const FXWString& description, FXColor color, FXuint userData) {
    FXQWizardPageDescription d;
    d.key = key;
    d.kind = 2;
    d.title = title;
    d.description = description;
    d.color = color;
    d.flags = flags;
    d.userData = userData;
    d.pageClass = &RecordingPage::metaClass;
    addPage(d);
}

// Where keys repeat, this returns the first match in the order of pages, or null if there is none.
FXQWizardPageRecord* ScriptedWizard::record(FXint key) {
    for (FXQWizardPageRecord* r : pages)
        if (r->key == key) return r;
    return nullptr;
}

std::vector<FXint> ScriptedWizard::callsOf(const std::string& hook) const {
    std::vector<FXint> ids;
    for (const hook_call& c : calls)
        if (c.hook == hook) ids.push_back(c.id);
    return ids;
}

// The current page is noted at the moment of the call, which lets a test see whether a page was
// already left when a hook ran.
void ScriptedWizard::log(const char* hook, FXint id) {
    calls.push_back({hook, id, waitLevel(getApp()), currentPage});
}

// A page without an entry leads to -1, so a route that simply ends finishes the wizard.
FXint ScriptedWizard::nextPage(FXint current) {
    log("nextPage", current);
    auto it = next.find(current);
    return it == next.end() ? -1 : it->second;
}

void ScriptedWizard::onFinish(FXint id) { log("onFinish", id); }
void ScriptedWizard::showAbout() { log("showAbout", 0); }

// 1 accepts the page, 0 stays on the present one, and a negative value redirects: -5 means page 5,
// which is then asked in turn.
FXint ScriptedWizard::onNextPage(FXint id) {
    log("onNextPage", id);
    auto it = onNext.find(id);
    return it == onNext.end() ? 1 : it->second;
}

FXbool ScriptedWizard::onBackPage(FXint id) {
    log("onBackPage", id);
    return backAnswer;
}

void ScriptedWizard::preparePage(FXint id) { log("preparePage", id); }
void ScriptedWizard::beforeHidePage(FXint id) { log("beforeHidePage", id); }
void ScriptedWizard::afterShowPage(FXint id) { log("afterShowPage", id); }

FXbool ScriptedWizard::confirmCancel() {
    log("confirmCancel", 0);
    return confirmAnswer;
}

FXint ScriptedWizard::onUpdPage(FXObject*, FXint current, void*) {
    log("onUpdPage", current);
    return 1;
}

FXint ScriptedWizard::onCmdPage(FXObject*, FXint current, void*) {
    log("onCmdPage", current);
    return 1;
}

FXint ScriptedWizard::onChgPage(FXObject*, FXint current, void*) {
    log("onChgPage", current);
    return 1;
}

int CountingItem::deleted = 0;

FXWindow* CountingItem::createContainer(FXComposite* parent) { return new FXVerticalFrame(parent); }

// Builds one item under parent: the title first, then the container, then a frame and control for
// each subitem.
FXWindow* buildItem(FXQWizardBaseItem* item, FXint index, FXComposite* parent, FXObject* target) {
    item->createTitle(parent);
    item->index = index;
    FXWindow* box = item->createContainer(parent);
    item->container = box;
    // Finds the highest id in use before handing out new ones. Ids 3, -1, -1 become 3, 4, 5; if
    // all are -1, they start at 0. Doing both in one pass would turn -1, 0 into 0 twice.
    FXint top = -1;
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) top = std::max(top, s->id);
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) {
        if (s->id == -1) s->id = ++top;
        // A subitem without a value of its own works on the item's.
        if (!s->value) s->value = item->value;
    }
    // Runs after the loop above because each control's identifier is made from the final id.
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) {
        FXComposite* frame = s->createFrame(static_cast<FXComposite*>(box));
        s->createControl(frame, target, controlIdentifier(s->id, index));
        if (s->initial && s->control) s->control->setInitial();
    }
    item->afterControls(box);
    return box;
}

FXDEFMAP(ItemsPage) ItemsPageMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_CREATE, ItemsPage::onCreatePage),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_ENTERED, ItemsPage::onEnterPage),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_LEFT, ItemsPage::onLeavePage),
    FXMAPFUNCS(SEL_COMMAND, 10000, 65535, ItemsPage::onControl),
    FXMAPFUNCS(SEL_CHANGED, 10000, 65535, ItemsPage::onControl),
    // Next, Back and Cancel go ahead.
    FXMAPFUNCS(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQWizardDialog::ID_NEXT, ItemsPage::onLeavePage),
};

FXIMPLEMENT(ItemsPage, FXQWizardPage, ItemsPageMap, ARRAYNUMBER(ItemsPageMap))

FXint ItemsPage::onCreatePage(FXObject*, FXSelector, void* ptr) {
    const FXQWizardPageCreation* c = static_cast<const FXQWizardPageCreation*>(ptr);
    // The items stack in a column, whatever side their hints name.
    FXVerticalFrame* column = new FXVerticalFrame(c->container, 0xC00, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The index is the item's place in the list. onControl counts along the same list, so the
    // order must not change while the controls exist.
    FXint index = 0;
    for (FXQWizardBaseItem* item = items; item; item = item->next) buildItem(item, index++, column, this);
    return 1;
}

FXint ItemsPage::onEnterPage(FXObject*, FXSelector, void*) {
    for (FXQWizardBaseItem* item = items; item; item = item->next) item->refreshAll();
    for (FXQWizardBaseItem* item = items; item; item = item->next) item->showAll();
    return 1;
}

// Next, Back and Cancel also arrive here and are only agreed to. The controls are forgotten on
// ID_PAGE_LEFT alone, since the wizard may still stay on the page after asking.
FXint ItemsPage::onLeavePage(FXObject*, FXSelector sel, void*) {
    if (FXSELID(sel) == FXQWizardDialog::ID_PAGE_LEFT)
        for (FXQWizardBaseItem* item = items; item; item = item->next) item->forgetControls();
    return 1;
}

FXint ItemsPage::onControl(FXObject*, FXSelector sel, void*) {
    // Control ids start at 10000, with the item's index in the low 256 and the subitem's id above:
    // 10515 gives 515, so index 3 and id 2. A page can thus tell at most 256 items apart.
    const FXint n = FXint(FXSELID(sel)) - 10000;
    const FXint index = n % 256, id = n / 256;
    FXint at = 0;
    for (FXQWizardBaseItem* item = items; item; item = item->next, ++at) {
        if (at != index) continue;
        // Once a value was read, all items are shown again, not just the one touched. An index
        // past the last item reads nothing.
        if (item->readValue(id))
            for (FXQWizardBaseItem* all = items; all; all = all->next) all->showAll();
        break;
    }
    return 1;
}

}  // namespace wiztest
