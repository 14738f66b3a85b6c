#pragma once
// The dialog both programs build their wizards on. The derived wizard adds
// page records; the dialog shows one page at a time under a marked-up
// header (or on the banner panel beside a picture), keeps a history of the
// pages left by Next so that Back can return, and drives Back, Next, Cancel
// and closing through virtual operations the derived wizard overrides.
//
// Each shown page has a page object, made from the class its record names,
// that builds the page's controls into a container the dialog supplies.
// While the page is shown its object is the dialog's target: it hears the
// page's life (create 68, entered 64, left 65, destroyed 69) and may veto
// Next, Back and Cancel by answering 0 to 62, 61 and 59.
#include "framework/FXQWizardPage.h"
#include "toolkit/FXDialogBox.h"

#include <vector>

class FXButton;
class FXHorizontalFrame;
class FXIcon;
class FXLabel;
class FXPacker;
class FXQTextView;
class FXQWizardBaseItem;
class FXQWizardDialog;
class FXSwitcher;
class FXVerticalFrame;

// Page flags.
enum : FXuint {
    WIZARDPAGE_BANNER = 0x1,        // shown on the banner panel, without header
    WIZARDPAGE_KEEP = 0x2,          // left pages are hidden, not destroyed
    WIZARDPAGE_RETURN_POINT = 0x4,  // Back from later pages comes back here
    WIZARDPAGE_TRANSPARENT = 0x8,   // leaving it keeps the return point
    WIZARDPAGE_LAST = 0x10,         // Next reads as finishing
    WIZARDPAGE_VERTICAL = 0x20000,  // for the page class
    WIZARDPAGE_SHARED_ITEMS = 0x40000,  // the record does not own its items
    WIZARDPAGE_PAGE_CLASS = 0x80000,    // for the page class
};

// Page kinds.
enum : FXint {
    WIZARDPAGE_CHOOSE = 0,      // the default page class, given the items
    WIZARDPAGE_CLASS_ONLY = 1,  // the record's class, not given the items
    // any other kind: the record's class, given the items
};

// Dialog options, beside those of the dialog box.
enum : FXuint {
    WIZARD_BOTTOM_BAR = 0x00400000,  // the buttons sit in a bar with a drag corner
    WIZARD_EXTRA = 0x10000000,
    WIZARD_BACK = 0x20000000,
    WIZARD_NEXT = 0x40000000,
    WIZARD_CANCEL = 0x80000000,
};

// What the derived wizard says of a page.
struct FXQWizardPageDescription {
    FXint key = -1;
    FXint kind = WIZARDPAGE_CHOOSE;
    FXWString title;        // empty: asked from the page
    FXWString description;  // empty: asked from the page
    FXColor color = 0xFFFFFFFF;
    FXColor secondColor = 0xFF000000;
    FXuint flags = 0;
    FXuint userData = 0;
    const FXMetaClass* pageClass = NULL;
    FXQWizardBaseItem* items = NULL;  // the first; linked through their next
};

struct FXQWizardPageRecord : FXQWizardPageDescription {
    FXint pageId = -1;            // the id it was last looked up under
    FXint savedReturnPoint = -1;  // history entries: the return point then
    FXPacker* container = NULL;   // made when first shown
    FXObject* pageObject = NULL;  // made when first shown
};

class FXQWizardDialog : public FXDialogBox {
    FXDECLARE_ABSTRACT(FXQWizardDialog)
public:
    enum : FXuint {
        ID_BACK = 61,
        ID_NEXT = 62,
        ID_PAGE_ENTERED = 64,
        ID_PAGE_LEFT = 65,
        ID_PAGE_TITLE = 66,
        ID_PAGE_DESCRIPTION = 67,
        ID_PAGE_CREATE = 68,
        ID_PAGE_DESTROY = 69,
        ID_ABOUT = 70,
        ID_PAGE_FIRST = 10069,  // page key + ID_PAGE_FIRST: a page's messages
        ID_PAGE_LAST = 20069,
    };

protected:
    FXIcon* bannerImage = NULL;
    FXIcon* headerIcon = NULL;
    FXIcon* logoImage = NULL;
    FXButton* cancelButton = NULL;
    FXButton* nextButton = NULL;
    FXButton* backButton = NULL;
    FXButton* extraButton = NULL;
    FXSwitcher* switcher = NULL;
    FXLabel* bannerLabel = NULL;
    FXLabel* logoLabel = NULL;
    FXHorizontalFrame* bannerPanel = NULL;
    FXVerticalFrame* pagePanel = NULL;
    FXVerticalFrame* headerTextColumn = NULL;
    FXLabel* headerIconLabel = NULL;
    FXQTextView* titleView = NULL;
    FXQTextView* descriptionView = NULL;
    FXVerticalFrame* bannerColumn = NULL;
    FXHorizontalFrame* headerBand = NULL;
    FXint pageCount = 0;
    FXint currentPage = -1;
    FXint returnPoint = -1;
    FXbool nextWasEnabled = FALSE;
    FXWString text1, text2;  // kept for derived wizards
    std::vector<FXQWizardPageRecord*> pages;   // newest first
    std::vector<FXQWizardPageRecord> history;  // most recent last
    FXPopup* windowMenu = NULL;
    FXbool ownerless = FALSE;

    FXQWizardDialog() {}

public:
    FXQWizardDialog(FXApp* app, const FXWString& title, FXIcon* bannerImage, FXIcon* headerIcon, FXIcon* logoImage,
                    const FXWString& text1, const FXWString& text2, FXint pageId, FXuint options, FXint x = 0,
                    FXint y = 0, FXint w = 0, FXint h = 0, FXint hSpacing = 4, FXint vSpacing = 4);
    FXQWizardDialog(FXWindow* owner, const FXWString& title, FXIcon* bannerImage, FXIcon* headerIcon,
                    FXIcon* logoImage, const FXWString& text1, const FXWString& text2, FXint pageId, FXuint options,
                    FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint hSpacing = 4, FXint vSpacing = 4);
    ~FXQWizardDialog() override;

    // Sizes the buttons, and shows the first page through Next.
    void create() override;
    // Leaves the page and frees every page with what it owns.
    void destroy() override;
    FXPopup* getWindowMenu() override;

    void addPage(const FXQWizardPageDescription& page);
    // The first record whose key is pageKey(id), now looked up under id.
    FXQWizardPageRecord* findPage(FXint id);
    // Leaves the current page and shows the page id; -1 shows none.
    void showPage(FXint id);
    void notifyPageChanged();
    // Disables Next and shows the wait cursor while the wizard works.
    void beginBusy();
    void endBusy();

    FXint getCurrentPage() const { return currentPage; }
    FXint getReturnPoint() const { return returnPoint; }
    FXint getPageCount() const { return pageCount; }
    // Every page record, newest first.
    const std::vector<FXQWizardPageRecord*>& getPages() const { return pages; }
    const std::vector<FXQWizardPageRecord>& getHistory() const { return history; }
    FXButton* getNextButton() const { return nextButton; }
    FXButton* getBackButton() const { return backButton; }
    FXButton* getCancelButton() const { return cancelButton; }
    FXButton* getExtraButton() const { return extraButton; }
    FXSwitcher* getSwitcher() const { return switcher; }
    FXHorizontalFrame* getHeaderBand() const { return headerBand; }
    FXVerticalFrame* getBannerColumn() const { return bannerColumn; }
    FXQTextView* getTitleView() const { return titleView; }
    FXQTextView* getDescriptionView() const { return descriptionView; }

    // The page after the current one; -1 finishes.
    virtual FXint nextPage(FXint current) = 0;
    virtual FXint previousPage(FXint current);
    virtual FXint pageKey(FXint id);
    virtual void onFinish(FXint id) = 0;
    virtual void showAbout();
    virtual FXApp* getWizardApp();
    virtual void showPageHeader(FXQWizardPageRecord* record);
    virtual void* getData() = 0;
    // A new page object for the record, or none.
    virtual FXObject* createPageObject(FXQWizardPageRecord* record);
    virtual FXint onUpdPage(FXObject* sender, FXint current, void* data);
    virtual FXint onCmdPage(FXObject* sender, FXint current, void* data);
    virtual FXint onChgPage(FXObject* sender, FXint current, void* data);
    // 0 stays, above 0 goes on, below 0 goes to page -answer instead.
    virtual FXint onNextPage(FXint next);
    virtual FXbool onBackPage(FXint previous);
    virtual void preparePage(FXint id);
    virtual void beforeHidePage(FXint id);
    virtual void afterShowPage(FXint id);
    virtual FXbool confirmCancel();

    FXint onClose(FXObject*, FXSelector, void*);
    FXint onCmdAbout(FXObject*, FXSelector, void*);
    FXint onCmdBack(FXObject*, FXSelector, void*);
    FXint onCmdNext(FXObject*, FXSelector, void*);
    FXint onCmdCancel(FXObject*, FXSelector, void*);
    FXint onCmdToPage(FXObject*, FXSelector, void*);
    FXint onUpdPageMessage(FXObject*, FXSelector, void*);
    FXint onCmdPageMessage(FXObject*, FXSelector, void*);
    FXint onChgPageMessage(FXObject*, FXSelector, void*);

private:
    void build(FXuint options);
    FXQWizardPageRecord* currentRecord();
    void leaveCurrent();
    void freePages();
    void dropWindowMenu();
    // The closing way: the target may keep it, then confirmCancel.
    void closeWizard();
};
