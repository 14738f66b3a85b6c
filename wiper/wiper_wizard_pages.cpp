// The wiper wizard's construction, its pages, the settings it keeps and
// the coupling of a disk's selection with that of its areas.
#include <cstring>

#include "files/mounter/mounter_dir.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardSchedule.h"
#include "framework/FXQWizardSpinner.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/display_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegistry.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQFileBrowser.h"
#include "views/FXQWizardDaColorPanel.h"
#include "views/FXQWizardDaGraphView.h"
#include "views/FXQWizardDirTreeList.h"
#include "views/FXQWizardFileNameField.h"
#include "views/FXQWizardFileNameFilter.h"
#include "views/FXQWizardFilePreviewPanel.h"
#include "wiper/FXWiperWizard.h"
#include "wiper/algorithm_list.h"
#include "wiper/algorithm_pattern_field.h"
#include "wiper/wiper_algorithm_box.h"
#include "wiper/wiper_disk_browser.h"
#include "wiper/wiper_file_preview.h"
#include "wiper/wiper_wizard_texts.h"

using namespace wiper_text;

namespace {

// Sets up the wizard: the constructor makes the pictures and the two browsers, then buildPages
// describes the pages on top of them. The page items are given addresses of wizardData fields or
// the browsers themselves, so pages working on the same data share one state, which the flow
// methods then read. destroy keeps the file history and working directory for the next start, and
// the destructor takes the page down before the browsers. onDiskBrowserChanged keeps the selection
// of a disk in step with its areas.
constexpr FXuint kWizardOptions = 0xe0b20000;
constexpr FXuint kAppIconOptions = 0x18;
constexpr FXColor kBannerColor = 0xFFCC6633;
constexpr FXuint kText = 0x300400;
constexpr FXuint kTextBottom = 0x300410;
constexpr FXuint kStaticIcon = 0x28c00;
constexpr FXuint kRadio = 0x108000;
constexpr FXuint kDescription = 0x3c03;
constexpr FXuint kSpinner = 0x1011000;
// Lists take the room their page has: their item fills the page's column.
constexpr FXuint kStretched = 0x3c03;

// The constructor reads the working directory under this section and key and destroy writes it
// there, so both must use the same names.
const FXWString kSettingsSection(u"SETTINGS");
const FXWString kWorkDirectoryKey(u"WorkDirectory");
const FXWString kHistorySection(u"FileHistory");

FXIcon* namedIcon(FXApp* app, const char* name, FXuint options) {
    // createIcon takes the length of the name next to the name itself, so it is computed here
    // instead of being counted by hand.
    return app->createIcon(name, FXuint(std::strlen(name)), options, 0, TRUE);
}

FXWString text(std::uint32_t number) { return displayString(number); }

void startPage(FXQWizardPageDescription& page, FXint id, FXuint flags, FXQWizardBaseItem* first) {
    // buildPages reuses one description for its pages; the reset keeps the title, color or flags
    // of the page before from leaking into this one.
    page = FXQWizardPageDescription();
    page.key = id;
    page.kind = WIZARDPAGE_CHOOSE;
    page.flags = flags;
    if (flags & WIZARDPAGE_BANNER) page.color = kBannerColor;
    page.items = first;
}

void titledPage(FXQWizardPageDescription& page, FXint id, std::uint32_t title, std::uint32_t description,
                FXuint flags, FXQWizardBaseItem* first) {
    // Has to come first, as startPage clears the title and description set below.
    startPage(page, id, flags, first);
    page.title = text(title);
    page.description = text(description);
}

void pad(FXQWizardBaseItem* item, FXint left, FXint right, FXint top, FXint bottom) {
    item->padLeft = left;
    item->padRight = right;
    item->padTop = top;
    item->padBottom = bottom;
}

}  // namespace

// The ids are those the constructor gives to the two browsers, so a change in either one reaches
// its own handler.
FXDEFMAP(FXWiperWizard) FXWiperWizardMap[] = {
    FXMAPFUNC(SEL_CHANGED, FXWiperWizard::ID_FILE_BROWSER, FXWiperWizard::onFileBrowserChanged),
    FXMAPFUNC(SEL_CHANGED, FXWiperWizard::ID_DISK_BROWSER, FXWiperWizard::onDiskBrowserChanged),
};

// Messages that the map does not list are passed on to FXQWizardDialog.
FXIMPLEMENT(FXWiperWizard, FXQWizardDialog, FXWiperWizardMap, ARRAYNUMBER(FXWiperWizardMap))

FXWiperWizard::FXWiperWizard() { wizardData.fileAlgorithms.clear(); }

FXWiperWizard::FXWiperWizard(FXQDaApp* a, i_dir* root)
    : FXQWizardDialog(a, FXWString(), namedIcon(a, "banner.png", kAppIconOptions),
                      namedIcon(a, "smallico.png", kAppIconOptions), namedIcon(a, "quenmar.png", kAppIconOptions),
                      FXWString(), FXWString(), 0, kWizardOptions, 10, 10, 600, 440, 4, 4) {
    // The pictures have to exist before buildPages, which puts these pointers into the page items.
    welcomeIcon = namedIcon(a, "welcome.png", kAppIconOptions);
    stopIcon = namedIcon(a, "stop.png", kAppIconOptions);
    attentionIcon = namedIcon(a, "attention.png", kAppIconOptions);
    listFont = new FXFont(a, FXWString(u"courier"), 8, 400);
    setTitle(wizardData.title);

    // Both browsers are made before buildPages, because the views on the pages are constructed
    // with them. The wizard is their message target.
    wizardData.diskBrowser = new WiperDiskBrowser(a, this, ID_DISK_BROWSER);
    wizardData.diskBrowser->setSelectionMode(BROWSER_MARKSELECT);
    // Without a root of its own the browser starts from the mounter's.
    FXQFileBrowser* files = FXQFileBrowser::make(root ? root : mounter_root(), a, this, ID_FILE_BROWSER);
    wizardData.fileBrowser = files;
    // Empty when nothing was stored yet; in that case openDirectory is not called below.
    wizardData.workDirectory = a->reg().readStringEntry(kSettingsSection, kWorkDirectoryKey, FXWString());
    files->setHistorySection(kHistorySection);
    files->loadHistory();
    files->addFilters(text(file_filters));
    if (!wizardData.workDirectory.isEmpty()) files->openDirectory(wizardData.workDirectory, FALSE);
    // Files with the algorithm extension get their own icon and a preview made by
    // make_wiper_file_preview.
    FXQFileType type;
    type.pattern = FXWString(u"*.") + text(file_extension);
    type.icon = namedIcon(a, "icon_file_algorithm_16.png", 0x210);
    type.openIcon = type.icon;
    type.previewFactory = make_wiper_file_preview;
    files->addFileType(type);
    buildPages();
}

FXWiperWizard::~FXWiperWizard() {
    // The page shown goes first: its controls watch the browsers.
    showPage(-1);
    // The constructor made both browsers and the wizard owns them; the pages only refer to them.
    delete wizardData.diskBrowser;
    delete wizardData.fileBrowser;
    // The pictures stay: they belong to the application's cache of named
    // pictures, which the next wizard takes them from again.
    delete listFont;
}

void FXWiperWizard::create() {
    FXQWizardDialog::create();
    // preparePage sets this label when the schedule is entered; here it is set for a window
    // created while the schedule is already current.
    if (nextButton && currentPage == PAGE_SCHEDULE) nextButton->setText(text(run_button));
}

void FXWiperWizard::destroy() {
    if (FXQFileBrowser* files = wizardData.fileBrowser) {
        files->saveHistory();
        // The directory is asked for only when there is a current item, and its path may be null
        // as well. Either case leaves workDirectory empty, and the stored entry is then not
        // overwritten.
        i_dir* dir = files->getCurrentItem() ? files->getCurrentDirectory(TRUE) : nullptr;
        const char16_t* path = dir ? dir->path() : nullptr;
        wizardData.workDirectory = path ? FXWString(path) : FXWString();
        if (!wizardData.workDirectory.isEmpty())
            getApp()->reg().writeStringEntry(kSettingsSection, kWorkDirectoryKey, wizardData.workDirectory);
    }
    FXQWizardDialog::destroy();
}

// The order of the addPage calls is not the order of the wizard: pages are known by their id and
// nextPage chooses among them. Passing an item as the first argument of another nests the second
// inside it.
void FXWiperWizard::buildPages() {
    WiperWizardData& d = wizardData;
    FXQWizardPageDescription page;

    // 0: welcome.
    auto* a0 = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    a0->hSpacing = 8;
    a0->vSpacing = 4;
    a0->addItem(new FXQWizardStatic(FXWString(), welcomeIcon, 0));
    a0->addItem(new FXQWizardTextView(text(welcome_text), kText));
    auto* a1 = new FXQWizardHorizontalItem(a0, nullptr, FXWString());
    a1->setLayoutHints(0x410);
    a1->addItem(new FXQWizardStatic(FXWString(), attentionIcon, kStaticIcon));
    a1->addItem(new FXQWizardTextView(text(welcome_warning), kText));
    auto* a2 = new FXQWizardHorizontalItem(a1, nullptr, FXWString());
    a2->setLayoutHints(0x410);
    a2->addItem(new FXQWizardTextView(text(welcome_next), kTextBottom));
    startPage(page, PAGE_WELCOME, WIZARDPAGE_BANNER, a0);
    addPage(page);

    // 2: targets on the disk map.
    auto* b0 = new FXQWizardHorizontalItem(nullptr, nullptr, text(targets_map));
    b0->setLayoutHints(0x3c00);
    b0->hSpacing = 0;
    b0->vSpacing = 0;
    // The map and the color panel work on the same disk browser, whose selection lockTargets and
    // queueWipes later walk.
    b0->addItem(new FXQWizardDaGraphView(d.diskBrowser, 0x80003400));
    auto* b1 = new FXQWizardHorizontalItem(b0, nullptr, FXWString());
    b1->setLayoutHints(0x10400);
    b1->addItem(new FXQWizardDaColorPanel(d.diskBrowser, 0x400));
    titledPage(page, PAGE_TARGETS, targets_title, targets_description, 0, b0);
    addPage(page);

    // 3: method.
    auto* c0 = new FXQWizardVerticalItem(nullptr, nullptr, text(method_box));
    c0->hSpacing = 20;
    c0->vSpacing = 0;
    // Kept in wizardData and also handed to the description beside it, so that the description can
    // follow the box.
    d.methodBox = new WiperAlgorithmBox(&d);
    c0->addItem(d.methodBox);
    c0->addItem(new WiperAlgorithmDesc(&d, d.methodBox));
    titledPage(page, PAGE_METHOD, method_title, method_description, 0, c0);
    addPage(page);

    // 13: what becomes of a wiped partition.
    auto* d0 = new FXQWizardChooseItem(nullptr, &d.afterWipeChoice, text(after_choice));
    d0->addItem(new FXQWizardRadio(wipe_keep, text(after_keep), text(after_keep_text), kRadio));
    d0->addItem(new FXQWizardRadio(wipe_delete, text(after_delete), text(after_delete_text), kRadio));
    d0->addItem(new FXQWizardRadio(wipe_reformat, text(after_format), text(after_format_text), kRadio));
    auto* d1 = new FXQWizardVerticalItem(d0, nullptr, FXWString());
    d1->addItem(new FXQWizardDescription(d0, &d.afterWipeChoice, kDescription));
    titledPage(page, PAGE_AFTER_WIPE, after_title, after_description, 0, d0);
    addPage(page);

    // 7: the number of passes.
    auto* p0 = new FXQWizardVerticalItem(nullptr, nullptr, text(count_item));
    // Edits passCount directly; onNextPage fills it on entry with at least 1, and applyPassCount
    // reads it when the page is left.
    p0->addItem(new FXQWizardSpinner(-1, text(count_label), FXWString(), kSpinner, &d.passCount, 1, 100, 3));
    titledPage(page, PAGE_PASS_COUNT, count_title, count_description, 0, p0);
    addPage(page);

    // 8: the passes.
    auto* q0 = new FXQWizardVerticalItem(nullptr, nullptr, text(list_item));
    q0->setLayoutHints(kStretched);
    // The list gets the address of the pointer, not the algorithm, because none exists yet when
    // the pages are built and a later load replaces it. passList is kept for nextPage and
    // setUpEditor, which ask it for the selected rows.
    d.passList = new WizardAlgorithmList(&d.currentAlgorithm, 0x2300c00);
    q0->addItem(d.passList);
    titledPage(page, PAGE_PASS_LIST, list_title, list_description, 0xc | WIZARDPAGE_VERTICAL, q0);
    addPage(page);

    // 9: the pass editor; every item is bound to the pass kind.
    auto* r0 = new FXQWizardHorizontalItem(nullptr, &d.passKind, text(editor_title));
    r0->setLayoutHints(0x400);
    pad(r0, 20, 0, 0, 0);
    r0->addItem(new FXQWizardRadio(0, text(editor_fixed), text(editor_fixed_text), kRadio));
    auto* r1 = new FXQWizardVerticalItem(r0, &d.passKind, FXWString());
    r1->setLayoutHints(0x400);
    pad(r1, 50, 0, 0, 5);
    // Kept so that onUpdPage can enable the field for kind 0 and disable it for the others.
    d.patternField = new WizardPatternField(&d.patternText, FXWString(), 0x1400);
    r1->addItem(d.patternField);
    auto* r2 = new FXQWizardVerticalItem(r1, &d.passKind, FXWString());
    r2->setLayoutHints(0x400);
    pad(r2, 20, 0, 0, 0);
    r2->addItem(new FXQWizardRadio(1, text(editor_random), text(editor_random_text), kRadio));
    auto* r3 = new FXQWizardVerticalItem(r2, &d.passKind, FXWString());
    r3->setLayoutHints(0x400);
    pad(r3, 50, 0, 0, 5);
    // The 512 matches kMaxRandomLength, to which applyEditor clamps the length; the two belong
    // together.
    d.randomLengthSpinner = new FXQWizardSpinner(-1, FXWString(), FXWString(), kSpinner, &d.randomLength, 1, 512, 3);
    r3->addItem(d.randomLengthSpinner);
    auto* r4 = new FXQWizardVerticalItem(r3, &d.passKind, FXWString());
    r4->setLayoutHints(0x400);
    pad(r4, 20, 0, 0, 5);
    // The ids 2 and 3 of these radios are what onUpdPage looks for when it blocks them for the
    // first pass.
    r4->addItem(new FXQWizardRadio(2, text(editor_complement), text(editor_complement_text), kRadio));
    r4->addItem(new FXQWizardRadio(3, text(editor_verify), text(editor_verify_text), kRadio));
    auto* r5 = new FXQWizardVerticalItem(r4, nullptr, FXWString());
    r5->addItem(new FXQWizardDescription(r0, &d.passKind, kDescription));
    titledPage(page, PAGE_PASS_EDITOR, editor_title, editor_description, 8, r0);
    addPage(page);

    // 4: load a file; page 11 shows the same items.
    auto* f0 = new FXQWizardHorizontalItem(nullptr, nullptr, FXWString());
    f0->setLayoutHints(0xc03);
    // The tree, the preview, the name field and the filter share one file browser, so a choice
    // made in one is the current item that loading and saving use.
    f0->addItem(new FXQWizardDirTreeList(d.fileBrowser, 0xa300c00));
    f0->addItem(new FXQWizardFilePreviewPanel(d.fileBrowser, 0x800));
    auto* f1 = new FXQWizardMatrixItem(f0, nullptr, FXWString(), 2);
    f1->setLayoutHints(0x20401);
    f1->addItem(new FXQWizardStatic(text(file_name_label), nullptr, kStaticIcon));
    f1->addItem(new FXQWizardFileNameField(d.fileBrowser, 0x80001401));
    f1->addItem(new FXQWizardStatic(text(file_type_label), nullptr, kStaticIcon));
    f1->addItem(new FXQWizardFileNameFilter(d.fileBrowser, 0x101401));
    // Remembered for the save page, which is built from these same items.
    fileItems = f0;
    titledPage(page, PAGE_LOAD, load_title, load_description, WIZARDPAGE_VERTICAL, f0);
    addPage(page);

    // 5: a file that is no algorithm file.
    auto* e0 = new FXQWizardHorizontalItem(nullptr, nullptr, FXWString());
    e0->addItem(new FXQWizardStatic(FXWString(), stopIcon, kStaticIcon));
    e0->addItem(new FXQWizardTextView(text(load_error_text), kText));
    titledPage(page, PAGE_LOAD_ERROR, load_error_title, load_error_description, 0, e0);
    addPage(page);

    // 12: a save that failed.
    auto* e1 = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    e1->addItem(new FXQWizardStatic(FXWString(), stopIcon, kStaticIcon));
    e1->addItem(new FXQWizardTextView(text(save_error_text), kText));
    titledPage(page, PAGE_SAVE_ERROR, save_error_title, save_error_description, 0, e1);
    addPage(page);

    // 6: the algorithm loaded.
    auto* l0 = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    l0->addItem(new FXQWizardTextView(text(loaded_name), kText));
    l0->addItem(new FXQWizardTextField(&d.algorithmName, 0, FXWString(), 0x5001400));
    l0->addItem(new FXQWizardTextView(text(loaded_text), kText));
    // This view is given the text itself, unlike the name field, which gets an address.
    // loadAlgorithmFile therefore has to set the new description through descriptionView.
    d.descriptionView = new FXQWizardTextView(d.algorithmDescription, 0x303400);
    l0->addItem(d.descriptionView);
    // This second list is not stored in passList, so a selection made here does not count when
    // nextPage chooses between editor and save question.
    l0->addItem(new WizardAlgorithmList(&d.currentAlgorithm, 0x2100c00));
    titledPage(page, PAGE_LOADED, loaded_title, loaded_description, 0, l0);
    addPage(page);

    // 10: whether to save the new algorithm.
    auto* s0 = new FXQWizardChooseItem(nullptr, &d.saveChoice, text(save_choice));
    // Value 0 leads nextPage straight to the schedule, 1 to the save page.
    s0->addItem(new FXQWizardRadio(0, text(save_no), text(save_no_text), kRadio));
    s0->addItem(new FXQWizardRadio(1, text(save_yes), text(save_yes_text), kRadio));
    auto* s1 = new FXQWizardVerticalItem(s0, nullptr, FXWString());
    s1->addItem(new FXQWizardDescription(s0, &d.saveChoice, kDescription));
    titledPage(page, PAGE_SAVE_QUESTION, save_title, save_description, 0, s0);
    addPage(page);

    // 11: save into a file, over page 4's items.
    titledPage(page, PAGE_SAVE, save_title, save_description, 0x60000, fileItems);
    addPage(page);

    // 14: the queued wipes.
    auto* t0 = new FXQWizardVerticalItem(nullptr, nullptr, text(schedule_title));
    t0->setLayoutHints(kStretched);
    // Uses the font made in the constructor, which is deleted only after showPage(-1) has taken
    // the page down.
    t0->addItem(new FXQWizardDASchedule(listFont, 0x3c00, 0));
    auto* t1 = new FXQWizardHorizontalItem(t0, nullptr, FXWString());
    t1->addItem(new FXQWizardTextView(text(schedule_text), kText));
    startPage(page, PAGE_SCHEDULE, WIZARDPAGE_BANNER | WIZARDPAGE_VERTICAL, t0);
    addPage(page);

    // 1: the end page, which no transition leads to.
    auto* end = new FXQWizardVerticalItem(nullptr, nullptr, text(end_title));
    startPage(page, PAGE_END, WIZARDPAGE_BANNER, end);
    addPage(page);
}

// A disk is selected exactly when all its free areas and partitions are.
FXint FXWiperWizard::onDiskBrowserChanged(FXObject*, FXSelector, void* ptr) {
    FXQDaBrowser* browser = wizardData.diskBrowser;
    const auto* item = dynamic_cast<const FXQDaBrowserItem*>(static_cast<FXQBrowserItem*>(ptr));
    if (item && browser) {
        // getSelection returns a const set, but add and remove are needed here to bring the
        // related items in line.
        auto& selection = const_cast<FXQBrowserItemSet&>(browser->getSelection());
        const FXbool selected = selection.contains(item);
        if (item->kind == DA_DISK) {
            if (!adjustingSelection) {
                // Each change comes back here as an area, which adjusts
                // nothing while its disk already follows.
                adjustingSelection = TRUE;
                // The iterator may be null and belongs to this method, which deletes it after the
                // walk.
                FXQBrowser::iterator* it = browser->createIterator(item);
                for (; it && it->isValid(); it->next()) {
                    if (selected)
                        selection.add(it->current(), TRUE);
                    else
                        selection.remove(it->current(), TRUE);
                }
                delete it;
                adjustingSelection = FALSE;
            }
        } else if (!adjustingSelection && item->getParent() && item->getParent()->kind == DA_DISK) {
            // Only items directly below a disk get here; deeper ones do not affect the disk's
            // state.
            const FXQDaBrowserItem* disk = item->getParent();
            adjustingSelection = TRUE;
            if (selected) {
                // Starts true and falls with the first area not selected. On a disk with three
                // areas, selecting the second leaves the disk alone and selecting the third adds
                // it.
                FXbool all = TRUE;
                FXQBrowser::iterator* it = browser->createIterator(disk);
                for (; it && it->isValid(); it->next())
                    if (!selection.contains(it->current())) all = FALSE;
                delete it;
                if (all) selection.add(disk, TRUE);
            } else if (selection.contains(disk)) {
                // Removes the disk alone. Its own message arrives while adjustingSelection is set,
                // so the areas still selected are kept: of three, deselecting one leaves two.
                selection.remove(disk, TRUE);
            }
            adjustingSelection = FALSE;
        }
    }
    // Comes last, so that Next reflects the selection after the adjustments, and also runs when
    // the message carries no item.
    updateTargetsNext();
    return 1;
}

void FXWiperWizard::updateTargetsNext() {
    // The disk browser can report changes while another page is shown, and that page's Next must
    // not be touched.
    if (currentPage != PAGE_TARGETS || !nextButton) return;
    if (wizardData.diskBrowser && wizardData.diskBrowser->getSelection().size() != 0)
        nextButton->enable();
    else
        nextButton->disable();
}
