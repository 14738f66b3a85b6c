/*
 * Runs a multi-page dialog: it keeps the page records, makes and drops page windows as the user
 * moves, and remembers the way back. create sends itself the Next command to bring up the first
 * page. Next asks nextPage and onNextPage where to go, puts a copy of the page being left on
 * history and calls showPage; Back takes entries off history and calls showPage as well.
 * currentPage is -1 while no page is shown, and target is the page object that may veto Next,
 * Back, Cancel and closing. Page objects and windows belong to the wizard, as do item chains not
 * marked as shared.
 */
#include "framework/FXQWizardDialog.h"

#include "framework/FXQTextView.h"
#include "framework/FXQWizardItem.h"
#include "framework/FXQWizardChoosePage.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXFrame.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXMDIMenu.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXSeparator.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxmessages.h"
#include "toolkit/FXTrace.h"

#include <algorithm>

// The ID_PAGE_FIRST to ID_PAGE_LAST range carries what pages report to the wizard; the title and
// description requests go the other way, to the page.
FXDEFMAP(FXQWizardDialog) FXQWizardDialogMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, FXQWizardDialog::onClose),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_ABOUT, FXQWizardDialog::onCmdAbout),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_BACK, FXQWizardDialog::onCmdBack),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_NEXT, FXQWizardDialog::onCmdNext),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXQWizardDialog::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE, FXQWizardDialog::onCmdToPage),
    FXMAPFUNC(SEL_COMMAND, FXQWizardDialog::ID_PAGE_DESCRIPTION, FXQWizardDialog::onCmdToPage),
    FXMAPFUNCS(SEL_UPDATE, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST,
               FXQWizardDialog::onUpdPageMessage),
    FXMAPFUNCS(SEL_COMMAND, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST,
               FXQWizardDialog::onCmdPageMessage),
    FXMAPFUNCS(SEL_CHANGED, FXQWizardDialog::ID_PAGE_FIRST, FXQWizardDialog::ID_PAGE_LAST,
               FXQWizardDialog::onChgPageMessage),
};

FXIMPLEMENT_ABSTRACT(FXQWizardDialog, FXDialogBox, FXQWizardDialogMap, ARRAYNUMBER(FXQWizardDialogMap))

namespace {

// Texts, by their numbers in scourwell's message file.
constexpr std::uint32_t kBackText = 1493;
constexpr std::uint32_t kCancelText = 1494;
constexpr std::uint32_t kAboutButtonText = 1495;
constexpr std::uint32_t kExtraText = 1496;
constexpr std::uint32_t kNextText = 1497;
constexpr std::uint32_t kFinishText = 1498;
constexpr std::uint32_t kAboutMenuText = 878;

constexpr FXuint kFill = 0xC00;
constexpr FXuint kButtonOptions = 0x6100;  // raised, thick, fixed width
constexpr FXuint kDefaultButtonOptions = 0x4006100;
constexpr FXint kMinButtonWidth = 70;

void deleteItems(FXQWizardBaseItem* item) {
    while (item) {
        // The link has to be read before the item holding it is deleted.
        FXQWizardBaseItem* following = item->next;
        delete item;
        item = following;
    }
}

}  // namespace

FXQWizardDialog::FXQWizardDialog(FXApp* a, const FXWString& name, FXIcon* banner, FXIcon* header, FXIcon* logo,
                                 const FXWString& t1, const FXWString& t2, FXint, FXuint opts, FXint x, FXint y,
                                 FXint w, FXint h, FXint hs, FXint vs)
    : FXDialogBox(a, name, opts, x, y, w, h, 0, 0, 0, 0, hs, vs),
      bannerImage(banner),
      headerIcon(header),
      logoImage(logo),
      text1(t1),
      text2(t2),
      ownerless(TRUE) {
    build(opts);
    // A wizard nobody owns is the program.
    getApp()->setMainWindow(this);
}

// Unlike the constructor above, this one neither marks the wizard as ownerless nor makes it the
// application's main window.
FXQWizardDialog::FXQWizardDialog(FXWindow* owner, const FXWString& name, FXIcon* banner, FXIcon* header, FXIcon* logo,
                                 const FXWString& t1, const FXWString& t2, FXint, FXuint opts, FXint x, FXint y,
                                 FXint w, FXint h, FXint hs, FXint vs)
    : FXDialogBox(owner, name, opts, x, y, w, h, 0, 0, 0, 0, hs, vs),
      bannerImage(banner),
      headerIcon(header),
      logoImage(logo),
      text1(t1),
      text2(t2) {
    build(opts);
}

// Makes the fixed frame around the pages. A button whose option is not given is not made, so code
// that uses the button pointers has to test them first.
void FXQWizardDialog::build(FXuint opts) {
    FXComposite* rowParent = this;
    if (opts & WIZARD_BOTTOM_BAR) {
        FXHorizontalFrame* bar = new FXHorizontalFrame(this, 0x401, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        // Made first, the corner keeps the far right of the bar.
        new FXDragCorner(bar);
        rowParent = bar;
    }
    FXHorizontalFrame* row = new FXHorizontalFrame(rowParent, 5, 0, 0, 0, 0, 10, 10, 4, 4, 0, 0);
    // Made without a target, this button sends nothing until one is set.
    if (opts & WIZARD_EXTRA)
        extraButton = new FXButton(row, displayString(kExtraText), NULL, NULL, 0, kButtonOptions, 0, 0, 0, 0, 2, 2,
                                   2, 2);
    if (opts & WIZARD_BACK) {
        new FXFrame(row, 0x300, 0, 0, 10, 10, 2, 2, 2, 2);
        backButton = new FXButton(row, displayString(kBackText), NULL, this, ID_BACK, kButtonOptions);
    }
    if (opts & WIZARD_NEXT)
        nextButton = new FXButton(row, displayString(kNextText), NULL, this, ID_NEXT, kDefaultButtonOptions);
    if (opts & WIZARD_CANCEL) {
        new FXFrame(row, 0x300, 0, 0, 10, 10, 2, 2, 2, 2);
        cancelButton = new FXButton(row, displayString(kCancelText), NULL, this, ID_CANCEL, kButtonOptions);
    }
    new FXHorizontalSeparator(this, 0x8401, 0, 0, 0, 0, 1, 1, 0, 0);

    // The order of the switcher's children matters: showPageHeader selects bannerPanel as 0 and
    // pagePanel as 1.
    switcher = new FXSwitcher(this, kFill, 0, 0, 0, 0, 0, 0, 0, 0);
    bannerPanel = new FXHorizontalFrame(switcher, kFill, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    bannerColumn = new FXVerticalFrame(bannerPanel, 0x3800);
    bannerLabel = new FXLabel(bannerColumn, FXWString(), bannerImage, 0x400);
    logoLabel = new FXLabel(bannerColumn, FXWString(), logoImage, 0x18);
    pagePanel = new FXVerticalFrame(switcher, kFill, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    headerBand = new FXHorizontalFrame(pagePanel, 0x400, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    headerTextColumn = new FXVerticalFrame(headerBand, 0x400, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    titleView = new FXQTextView(headerTextColumn, NULL, 0, 0x250400);
    descriptionView = new FXQTextView(headerTextColumn, NULL, 0, 0x250420);
    headerIconLabel = new FXLabel(headerBand, FXWString(), headerIcon, 0x4, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXHorizontalSeparator(pagePanel, 0x20400, 0, 0, 0, 0, 1, 1, 0, 0);
}

FXQWizardDialog::~FXQWizardDialog() {
    freePages();
    history.clear();
    dropWindowMenu();
    // The application must not keep a pointer to a deleted main window.
    if (getApp()->getMainWindow() == this) getApp()->setMainWindow(NULL);
}

void FXQWizardDialog::create() {
    if (grWindow()) return;
    // Every button is as wide as the widest text any of them may show.
    FXint width = kMinButtonWidth;
    // The scratch button measures each text as a real button would draw it. A widest default width
    // of 85 gives 95 for the buttons, while one of 50 gives 60 and so stays at the minimum of 70.
    FXButton* scratch = new FXButton(this, FXWString(), NULL, NULL, 0, 0x6000, 0, 0, 0, 0, 2, 2, 2, 2);
    for (std::uint32_t n : {kCancelText, kNextText, kBackText, kFinishText, kAboutButtonText}) {
        scratch->setText(displayString(n));
        width = std::max(width, scratch->getDefaultWidth() + 10);
    }
    delete scratch;
    for (FXButton* b : {nextButton, backButton, cancelButton, extraButton})
        if (b) b->setWidth(width);
    FXDialogBox::create();
    // The menu is the wizard's own: it can be made only now that its owner
    // exists.
    if (FXPopup* menu = getWindowMenu()) {
        if (getFrame()) getFrame()->setWindowMenu(menu);
        menu->create();
    }
    // With no page shown yet, onCmdNext passes -1 to nextPage, which names the first page. Nothing
    // goes on history, since there is no current record, so Back starts out disabled.
    handle(this, FXSEL(SEL_COMMAND, ID_NEXT), NULL);
    // The shell took its size before the first page existed: a wizard made
    // without a size (or too small) grows to what that page asks.
    FXint w = std::max(getWidth(), getDefaultWidth());
    // Taking the larger of the two means the wizard can grow here but not shrink: a height of 300
    // with a default of 420 becomes 420.
    FXint h = std::max(getHeight(), getDefaultHeight());
    if (w != getWidth() || h != getHeight()) resize(w, h);
    recalc();
}

void FXQWizardDialog::destroy() {
    if (!grWindow()) return;
    // The current page is left while its windows still exist, so that it gets its leave messages.
    // freePages then deletes the page records too, so pages must be added again before another
    // create can show them.
    showPage(-1);
    freePages();
    history.clear();
    FXDialogBox::destroy();
    dropWindowMenu();
}

void FXQWizardDialog::dropWindowMenu() {
    if (!windowMenu) return;
    // A wizard deleted while shown still has its frame, which must not
    // keep the menu going now.
    if (getFrame() && getFrame()->getWindowMenu() == windowMenu) getFrame()->setWindowMenu(NULL);
    windowMenu->destroy();
    delete windowMenu;
    windowMenu = NULL;
}

// Makes the menu on first use. Before the wizard has a window the answer is NULL, which is why
// create asks for it after FXDialogBox::create.
FXPopup* FXQWizardDialog::getWindowMenu() {
    // The desktop's window menu with the about box at its end; the wizard
    // owns it, so it is not the menu other windows share.
    if (!windowMenu && grWindow()) {
        FXMDIMenu* menu = new FXMDIMenu(this, getApp()->getRootMDIClient());
        new FXMenuSeparator(menu);
        new FXMenuCommand(menu, displayString(kAboutMenuText), NULL, this, ID_ABOUT);
        windowMenu = menu;
    }
    return windowMenu;
}

void FXQWizardDialog::freePages() {
    for (FXQWizardPageRecord* rec : pages) {
        // The page object goes before its items, because the destructor of FXQWizardChoosePage
        // walks the chain to clear the control pointers. Deleting the items first would leave it
        // walking freed memory.
        delete rec->pageObject;
        if (rec->container) {
            rec->container->destroy();
            delete rec->container;
        }
        // Chains of class-only records and those marked as shared are left to whoever made them.
        if (rec->kind != WIZARDPAGE_CLASS_ONLY && !(rec->flags & WIZARDPAGE_SHARED_ITEMS)) deleteItems(rec->items);
        delete rec;
    }
    pages.clear();
    target = NULL;
}

void FXQWizardDialog::addPage(const FXQWizardPageDescription& page) {
    FXQWizardPageRecord* rec = new FXQWizardPageRecord;
    static_cast<FXQWizardPageDescription&>(*rec) = page;
    // Inserted at the front, so findPage meets the newest record first: a page added later with
    // the same key hides the earlier one.
    pages.insert(pages.begin(), rec);
    ++pageCount;
}

// Ids that pageKey maps to the same key share one record. The lookup also writes to the record:
// its pageId becomes the id last asked for.
FXQWizardPageRecord* FXQWizardDialog::findPage(FXint id) {
    const FXint key = pageKey(id);
    for (FXQWizardPageRecord* rec : pages) {
        if (rec->key == key) {
            rec->pageId = id;
            return rec;
        }
    }
    return NULL;
}

FXQWizardPageRecord* FXQWizardDialog::currentRecord() { return currentPage == -1 ? NULL : findPage(currentPage); }

// Relies on currentPage still naming the old page. The page hears ID_PAGE_LEFT in both cases; a
// kept page is then just hidden, with its object and windows intact for the next visit. Otherwise
// ID_PAGE_DESTROY is sent while the windows still exist, and clearing the pointers makes showPage
// build the page afresh next time.
void FXQWizardDialog::leaveCurrent() {
    FXQWizardPageRecord* rec = currentRecord();
    if (!rec || !rec->container) return;
    beforeHidePage(currentPage);
    if (rec->pageObject) rec->pageObject->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_LEFT), NULL);
    if (rec->flags & WIZARDPAGE_KEEP) {
        rec->container->hide();
        return;
    }
    if (rec->pageObject) rec->pageObject->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_DESTROY), NULL);
    rec->container->destroy();
    delete rec->container;
    rec->container = NULL;
    delete rec->pageObject;
    rec->pageObject = NULL;
    target = NULL;
}

// Leaves the current page and shows the one asked for, where -1 means none. A page is built on its
// first visit, or on each visit if it is not kept. Asking for the page already shown does nothing,
// so it gets no leave or enter messages.
void FXQWizardDialog::showPage(FXint id) {
    if (id == currentPage) return;
    leaveCurrent();
    FXQWizardPageRecord* rec = id == -1 ? NULL : findPage(id);
    if (rec) {
        if (!rec->container) {
            FXComposite* panel = (rec->flags & WIZARDPAGE_BANNER) ? static_cast<FXComposite*>(bannerPanel)
                                                                  : static_cast<FXComposite*>(pagePanel);
            rec->container = new FXPacker(panel, kFill, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
            rec->pageObject = createPageObject(rec);
            // Shown anyway, with its header and an empty container, so the
            // user can still go on or back.
            if (!rec->pageObject) fxwarning("FXQWizardDialog::showPage: no page object for key %d.\n", rec->key);
            rec->container->setTarget(rec->pageObject);
        } else {
            rec->container->show();
        }
        if (FXWindow* initial = rec->container->findInitial())
            initial->handle(initial, FXSEL(SEL_FOCUS_SELF, 0), NULL);
        // The hook runs before ID_PAGE_ENTERED, so values it sets are in place when the page
        // object reacts to being entered.
        preparePage(id);
        if (rec->pageObject) rec->pageObject->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_ENTERED), NULL);
        // Set before showPageHeader, whose requests for a missing title or description reach the
        // page through target.
        target = rec->pageObject;
        showPageHeader(rec);
        headerBand->recalc();
        // Before the wizard itself has a window there is no parent to create these in.
        if (grWindow()) rec->container->create();
        afterShowPage(id);
        rec->container->recalc();
    }
    // Changed last, so preparePage and afterShowPage run while currentPage still names the old
    // page. They have to use the id they are given.
    currentPage = id;
    if (rec) fxTracePage(this, id);
}

// Returns NULL if the record has no class, no instance can be made, or the page answers 0 to
// ID_PAGE_CREATE; in the last case the instance is deleted here.
FXObject* FXQWizardDialog::createPageObject(FXQWizardPageRecord* rec) {
    const FXMetaClass* cls = rec->kind == WIZARDPAGE_CHOOSE ? &FXQWizardChoosePage::metaClass : rec->pageClass;
    if (!cls) return NULL;
    FXObject* page = cls->makeInstance();
    if (!page) return NULL;
    // The chain is handed over before ID_PAGE_CREATE, because a choose page builds its controls
    // from it in setDescriptor.
    if (rec->kind != WIZARDPAGE_CLASS_ONLY)
        if (FXQWizardPage* wizardPage = dynamic_cast<FXQWizardPage*>(page)) wizardPage->setArgument(rec->items);
    // A local, so the page must copy what it wants to keep. Key 3 yields the identifier
    // ID_PAGE_FIRST + 3, from the range the message map routes back to the wizard.
    FXQWizardPageCreation creation{rec->key, rec->container, this, FXuint(rec->key + ID_PAGE_FIRST), rec->flags,
                                   rec->userData};
    if (!page->handle(this, FXSEL(SEL_COMMAND, ID_PAGE_CREATE), &creation)) {
        delete page;
        return NULL;
    }
    return page;
}

void FXQWizardDialog::showPageHeader(FXQWizardPageRecord* rec) {
    FXWString title = rec->title;
    // An empty text in the record means the page supplies it: the request travels through
    // onCmdToPage, with the string as the place for the answer.
    if (title.isEmpty()) handle(this, FXSEL(SEL_COMMAND, ID_PAGE_TITLE), &title);
    FXWString description = rec->description;
    if (description.isEmpty()) handle(this, FXSEL(SEL_COMMAND, ID_PAGE_DESCRIPTION), &description);
    titleView->setText(u"<bold>" + title);
    descriptionView->setText(u"<indent value=3>" + description + u"</indent>");
    const bool banner = (rec->flags & WIZARDPAGE_BANNER) != 0;
    if (!banner) {
        for (FXWindow* w : {static_cast<FXWindow*>(headerIconLabel), static_cast<FXWindow*>(titleView),
                            static_cast<FXWindow*>(headerTextColumn), static_cast<FXWindow*>(descriptionView),
                            static_cast<FXWindow*>(headerBand)})
            w->setBackColor(rec->color);
        switcher->setCurrent(1);
    } else {
        for (FXWindow* w : {static_cast<FXWindow*>(bannerLabel), static_cast<FXWindow*>(logoLabel),
                            static_cast<FXWindow*>(bannerColumn)})
            w->setBackColor(rec->color);
        switcher->setCurrent(0);
    }
    if (cancelButton) cancelButton->setText(displayString(kCancelText));
    // A banner page with a key other than 0 leaves the text of the Next button as it was.
    if (nextButton && (!banner || rec->key == 0))
        nextButton->setText(displayString((rec->flags & WIZARDPAGE_LAST) ? kFinishText : kNextText));
    if (backButton) {
        // Next adds to history and Back removes from it before showPage, so this test already fits
        // the new page.
        if (history.empty())
            backButton->disable();
        else
            backButton->enable();
    }
}

void FXQWizardDialog::notifyPageChanged() {
    FXQWizardPageRecord* rec = currentRecord();
    // FXQWizardChoosePage answers this message in onRefresh, which runs its onPageEnter again.
    if (rec && rec->pageObject) rec->pageObject->handle(this, FXSEL(SEL_CHANGED, 0), NULL);
}

// Remembers whether Next was enabled, so endBusy does not enable a button that was already
// disabled. One flag holds one state, so the pairs must not nest: a second beginBusy would record
// the disabled button, and Next would stay disabled.
void FXQWizardDialog::beginBusy() {
    nextWasEnabled = nextButton && (nextButton->getFlags() & FLAG_ENABLED);
    getApp()->beginWaitCursor();
    if (nextButton) nextButton->disable();
}

void FXQWizardDialog::endBusy() {
    getApp()->endWaitCursor();
    if (nextWasEnabled && nextButton) nextButton->enable();
}

FXint FXQWizardDialog::previousPage(FXint current) {
    if (history.empty()) return -1;
    FXQWizardPageRecord* rec = currentRecord();
    // From an ordinary page Back goes to the page visited last.
    if (!rec || !(rec->flags & WIZARDPAGE_RETURN_POINT)) return history.back().pageId;
    // Back from a return point passes over the transparent pages left on
    // the way, and over earlier visits of this same page.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        // Say history holds 1 (plain), 5 (transparent return point) and 6 (transparent), and 5 is
        // current again. Entry 6 is passed over, 5 is passed over as the current page, and 1 is
        // returned.
        if (!(it->flags & WIZARDPAGE_TRANSPARENT)) return it->pageId;
        if ((it->flags & WIZARDPAGE_RETURN_POINT) && it->pageId != current) return it->pageId;
    }
    // Nothing qualifies: back to where the wizard began.
    return history.front().pageId;
}

FXint FXQWizardDialog::pageKey(FXint id) { return id; }

void FXQWizardDialog::showAbout() {}

FXApp* FXQWizardDialog::getWizardApp() { return getApp(); }

// These defaults accept everything: a nonzero answer from onNextPage lets the wizard go on, and
// TRUE from onBackPage and confirmCancel lets the step happen.
FXint FXQWizardDialog::onUpdPage(FXObject*, FXint, void*) { return 1; }
FXint FXQWizardDialog::onCmdPage(FXObject*, FXint, void*) { return 1; }
FXint FXQWizardDialog::onChgPage(FXObject*, FXint, void*) { return 1; }
FXint FXQWizardDialog::onNextPage(FXint) { return 1; }
FXbool FXQWizardDialog::onBackPage(FXint) { return TRUE; }
void FXQWizardDialog::preparePage(FXint) {}
void FXQWizardDialog::beforeHidePage(FXint) {}
void FXQWizardDialog::afterShowPage(FXint) {}
FXbool FXQWizardDialog::confirmCancel() { return TRUE; }

// The page is asked first, and a nonzero answer means it has dealt with the request, so the wizard
// stays open. confirmCancel comes second. The wizard is hidden, not destroyed, with 0 as the modal
// result.
void FXQWizardDialog::closeWizard() {
    if (target && target->handle(this, FXSEL(SEL_CLOSE, message), NULL)) return;
    if (!confirmCancel()) return;
    getApp()->stopModal(this, 0);
    hide();
}

FXint FXQWizardDialog::onClose(FXObject*, FXSelector, void*) {
    closeWizard();
    return 1;
}

FXint FXQWizardDialog::onCmdAbout(FXObject*, FXSelector, void*) {
    showAbout();
    return 1;
}

// Nothing is left or recorded until the page has agreed and onNextPage has accepted a destination,
// so a refusal keeps the current page as it is.
FXint FXQWizardDialog::onCmdNext(FXObject*, FXSelector, void*) {
    if (target && !target->handle(this, FXSEL(SEL_COMMAND, ID_NEXT), NULL)) return 1;
    FXApp* app = getApp();
    FXint next = nextPage(currentPage);
    while (next != -1) {
        app->beginWaitCursor();
        const FXint answer = onNextPage(next);
        app->endWaitCursor();
        if (answer == 0) return 0;
        if (answer < 0) {
            // A negative answer redirects: -7 means page 7, which is then put to onNextPage in
            // turn. Page 0 cannot be named this way, because 0 means stay. Redirects must not form
            // a circle, or the loop does not end.
            next = -answer;
            continue;
        }
        if (FXQWizardPageRecord* rec = currentRecord()) {
            // A transparent page keeps the return point set before it and a plain page clears it.
            // Leaving 5 (return point), 6 (transparent) and 7 (plain) saves 5, 5 and -1.
            if (rec->flags & WIZARDPAGE_RETURN_POINT)
                returnPoint = currentPage;
            else if (!(rec->flags & WIZARDPAGE_TRANSPARENT))
                returnPoint = -1;
            // A copy, because the record's pageId changes with later lookups while history must
            // keep the id visited.
            FXQWizardPageRecord entry = *rec;
            entry.pageId = currentPage;
            entry.savedReturnPoint = returnPoint;
            history.push_back(entry);
        }
        app->beginWaitCursor();
        showPage(next);
        app->endWaitCursor();
        return 1;
    }
    // The last page is left before onFinish, so it has had its leave messages by then. For an
    // owned wizard the modal result 1 tells finishing from cancelling, which gives 0.
    showPage(-1);
    onFinish(-1);
    if (ownerless) {
        closeWizard();
    } else {
        app->stopModal(this, 1);
        hide();
    }
    return 1;
}

FXint FXQWizardDialog::onCmdBack(FXObject*, FXSelector, void*) {
    if (history.empty()) return 1;
    if (target && !target->handle(this, FXSEL(SEL_COMMAND, ID_BACK), NULL)) return 1;
    // Worked out before the loop below takes entries off history, since previousPage searches it.
    const FXint previous = previousPage(currentPage);
    while (!history.empty()) {
        // The destination's own entry goes too, because Next will add it again: with 1, 2, 3 on
        // history and 2 as the destination, just 1 remains.
        const bool found = history.back().pageId == previous;
        history.pop_back();
        if (found) break;
    }
    returnPoint = history.empty() ? -1 : history.back().savedReturnPoint;
    if (!onBackPage(previous)) return 0;
    // The page being left may have had Next disabled. Enabling it before showPage lets the new
    // page disable it again.
    if (nextButton) nextButton->enable();
    showPage(previous);
    return 1;
}

// For an owned wizard the page alone can refuse, by answering 0; an ownerless one goes through
// closeWizard and so asks confirmCancel as well.
FXint FXQWizardDialog::onCmdCancel(FXObject*, FXSelector, void*) {
    if (target && !target->handle(this, FXSEL(SEL_COMMAND, ID_CANCEL), NULL)) return 1;
    if (ownerless) {
        closeWizard();
    } else {
        getApp()->stopModal(this, 0);
        hide();
    }
    return 1;
}

FXint FXQWizardDialog::onCmdToPage(FXObject* sender, FXSelector sel, void* ptr) {
    // With no page the answer is 0 and the caller's string stays empty.
    return target ? target->handle(sender, sel, ptr) : 0;
}

// This and the two handlers below pass currentPage to the hook, not the identifier in the
// selector, so the hook gets the page id even where pageKey maps several ids to one key.
FXint FXQWizardDialog::onUpdPageMessage(FXObject* sender, FXSelector, void* ptr) {
    return onUpdPage(sender, currentPage, ptr);
}

FXint FXQWizardDialog::onCmdPageMessage(FXObject* sender, FXSelector, void* ptr) {
    return onCmdPage(sender, currentPage, ptr);
}

FXint FXQWizardDialog::onChgPageMessage(FXObject* sender, FXSelector, void* ptr) {
    return onChgPage(sender, currentPage, ptr);
}
