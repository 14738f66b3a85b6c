// The recovery wizard's construction and its pages.
#include <cstring>

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardSchedule.h"
#include "framework/FXQWizardTextSubitems.h"
#include "recovery/FXQDeletedPartitionList.h"
#include "recovery/FXQWizardDiskSubitems.h"
#include "recovery/FXQWizardSetColor.h"
#include "recovery/recover_wizard.h"
#include "recovery/recover_wizard_texts.h"
#include "recovery/recovery_texts.h"

namespace {

// The hexadecimal options below go to the toolkit and wizard items unchanged; nothing here
// combines them with other bits, so each must already be complete.
constexpr FXuint kWizardOptions = 0xe0b20000;
constexpr FXuint kAppIconOptions = 0x18;
constexpr FXuint kPageIconOptions = 0x1c;
constexpr FXColor kNormalColor = 0xFFFFFFFF;
constexpr FXColor kWideColor = 0xFF660066;
constexpr FXuint kText = 0x300400;
constexpr FXuint kTextBottom = 0x300410;
constexpr FXuint kRadio = 0x108000;
constexpr FXuint kDescription = 0x3c03;

// Pages whose lists and views take the room the page has: the items go
// into a column, whose children fill it, rather than into a matrix.
constexpr FXuint kStretchedPage = WIZARDPAGE_VERTICAL;

// The value the found list and the progress bar are bound to; nothing
// reads it.
FXint unusedValue = 0;

// The length passed is strlen, so it leaves out the terminating zero: "banner.png" goes in with
// length 10.
FXIcon* namedIcon(FXApp* app, const char* name, FXuint options) {
    return app->createIcon(name, FXuint(std::strlen(name)), options, 0, TRUE);
}

// A number the message table lacks comes back as empty text, so a missing message leaves a blank
// label or title and the page is still built.
FXWString text(FXuint number) { return recoveryText(number); }

// One page description is reused for page after page, so key, kind, flags, color, title and
// description are all overwritten here to keep the previous page's values from carrying over. The
// items field is not reset: each builder must set it before addPage. Nonzero flags choose
// kWideColor and zero chooses kNormalColor.
void startPage(FXQWizardPageDescription& page, FXint id, FXuint flags) {
    page.key = id;
    page.kind = 0;
    page.flags = flags;
    page.color = flags ? kWideColor : kNormalColor;
    page.title = FXWString();
    page.description = FXWString();
}

// Starts from flags 0, so a titled page gets kNormalColor. A builder that needs other flags sets
// them after this call, which leaves the color as it is.
void titledPage(FXQWizardPageDescription& page, FXint id, FXuint title, FXuint description) {
    startPage(page, id, 0);
    page.title = text(title);
    page.description = text(description);
}

}  // namespace

using namespace recover_text;

recover_wizard::recover_wizard() : undelete_class(chores_) {}

recover_wizard::recover_wizard(FXQDaApp* a)
    : FXQWizardDialog(a, buildTitleText(), namedIcon(a, "banner.png", kAppIconOptions),
                      namedIcon(a, "smallico.png", kAppIconOptions), namedIcon(a, "quenmar.png", kAppIconOptions),
                      FXWString(), FXWString(), 0, kWizardOptions, 10, 10, 600, 440, 4, 4),
      undelete_class(chores_) {
    // The app and target are filled in only here, after the base constructors have run with
    // chores_ already handed to undelete_class.
    chores_.app = a;
    chores_.target = this;
}

// Joins three messages with no separator added, so any spacing has to be in the messages. The
// constructor calls this while still preparing the arguments of FXQWizardDialog, so it must not
// rely on wizard state.
FXWString recover_wizard::buildTitleText() {
    return text(product_name) + text(title_middle) + text(title_end);
}

FXIcon* recover_wizard::attentionIcon() { return namedIcon(getApp(), "attention.png", kPageIconOptions); }

// The pages are added only while the window has no id yet; without that test a second call would
// add each of them again. They are built before the base create() so that they exist when the
// dialog's window is made.
void recover_wizard::create() {
    if (!id()) buildPages();
    FXQWizardDialog::create();
    show(PLACEMENT_SCREEN);
}

// Passes one description through the builders in turn, each refilling it before its own addPage.
// The result and area pages are not built here: their rows come from the disk numbers read at the
// moment their builders run.
void recover_wizard::buildPages() {
    FXQWizardPageDescription page;
    buildWelcomePage(page);
    buildFinalPage(page, PAGE_NO_FREE_SPACE, no_free_space);
    buildRestoreModePage(page);
    buildSearchPage(page);
    buildSchedulePage(page);
    buildCompleteSearchPage(page);
    buildFinalPage(page, PAGE_SEARCH_DECLINED, search_declined);
    buildFinalPage(page, PAGE_NOTHING_FOUND, nothing_found);
    buildConflictsPage(page);
    buildSearchMethodPage(page);
    buildFinalPage(page, PAGE_MANUAL_NOTHING_FOUND, manual_nothing_found);
}

// Shows the pattern the builders share: the outermost item is made with a null parent, inner items
// are attached to it, and page.items receives the outermost one just before addPage.
void recover_wizard::buildWelcomePage(FXQWizardPageDescription& page) {
    startPage(page, PAGE_WELCOME, WIZARDPAGE_BANNER);
    auto* column = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    column->addItem(new FXQWizardStatic(FXWString(), namedIcon(getApp(), "welcome.png", kPageIconOptions), 8));
    column->addItem(new FXQWizardTextView(text(welcome_text), kText));
    column->addItem(new FXQWizardTextView(text(press_next), kTextBottom));
    // A nested group is attached through the parent given as its first constructor argument, not
    // through addItem as the single controls are.
    auto* row = new FXQWizardHorizontalItem(column, nullptr, FXWString());
    row->setLayoutHints(0x410);
    row->addItem(new FXQWizardStatic(FXWString(), attentionIcon(), 0x28c00));
    row->addItem(new FXQWizardTextView(text(welcome_warning), kText));
    page.items = column;
    addPage(page);
}

// Serves the four pages that only report an outcome; they differ in page id and message, for
// example PAGE_NOTHING_FOUND with message 913.
void recover_wizard::buildFinalPage(FXQWizardPageDescription& page, FXint id, FXuint message) {
    startPage(page, id, WIZARDPAGE_BANNER);
    auto* column = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    column->addItem(new FXQWizardTextView(text(message), kText));
    page.items = column;
    addPage(page);
}

void recover_wizard::buildRestoreModePage(FXQWizardPageDescription& page) {
    titledPage(page, PAGE_RESTORE_MODE, mode_title, mode_description);
    auto* first = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    // Set before the choice receives the address, so the page starts on the automatic mode. The
    // choice and the description below it share this one member, which is how the description can
    // follow the selected radio.
    restoreMode = MODE_AUTOMATIC;
    auto* choice = new FXQWizardChooseItem(first, &restoreMode, text(mode_choice));
    choice->addItem(new FXQWizardRadio(MODE_AUTOMATIC, text(mode_automatic), text(mode_automatic_text), kRadio));
    choice->addItem(new FXQWizardRadio(MODE_MANUAL, text(mode_manual), text(mode_manual_text), kRadio));
    auto* below = new FXQWizardVerticalItem(choice, nullptr, FXWString());
    below->addItem(new FXQWizardDescription(first, &restoreMode, kDescription));
    page.items = first;
    addPage(page);
}

void recover_wizard::buildSearchPage(FXQWizardPageDescription& page) {
    titledPage(page, PAGE_SEARCH, search_title, search_description);
    // Assigned after titledPage on purpose: giving kStretchedPage to startPage would make the
    // flags nonzero and turn the color into kWideColor.
    page.flags = kStretchedPage;
    auto* top = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    top->setLayoutHints(0xc01);
    // Made with empty text and kept in a member, so that the text can be supplied after the page
    // is built.
    modeTextItem = new FXQWizardTextView(FXWString(), kText);
    top->addItem(modeTextItem);
    auto* middle = new FXQWizardVerticalItem(top, nullptr, FXWString());
    middle->setLayoutHints(0x3c03);
    // The list reports to the wizard itself under ID_FOUND_LIST; the bound value only fills the
    // constructor's argument.
    foundListItem = new FXQWizardDeletedPartitionList(-1, 0x70300c00, &unusedValue, this, ID_FOUND_LIST);
    middle->addItem(foundListItem);
    // The order of the addItem calls fixes the positions in the switcher: 0 is the progress bar, 1
    // the search_found text, 2 the search_found_none text. Reordering them changes what a position
    // shows.
    resultSwitcher = new FXQWizardSwitcher(middle, nullptr, FXWString());
    resultSwitcher->setLayoutHints(0xc01);
    progressItem = new FXQWizardProgressBar(-1, FXWString(), FXWString(), 0x400, &unusedValue);
    resultSwitcher->addItem(progressItem);
    resultSwitcher->addItem(new FXQWizardTextView(text(search_found), kText));
    resultSwitcher->addItem(new FXQWizardTextView(text(search_found_none), kText));
    page.items = top;
    addPage(page);
}

void recover_wizard::buildSchedulePage(FXQWizardPageDescription& page) {
    startPage(page, PAGE_SCHEDULE, WIZARDPAGE_BANNER);
    auto* column = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    column->addItem(new FXQWizardTextView(text(schedule_text), kText));
    column->addItem(new FXQWizardDASchedule(nullptr, 0x3c00, 0));
    column->addItem(new FXQWizardTextView(text(schedule_next), kTextBottom));
    page.items = column;
    addPage(page);
}

void recover_wizard::buildCompleteSearchPage(FXQWizardPageDescription& page) {
    titledPage(page, PAGE_COMPLETE_SEARCH, complete_title, complete_description);
    auto* first = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    // Bound to the same mode member as the search method page, so a value stored through one page
    // is seen by the other. In both, 1 stands for the complete search. The member is not
    // initialized here, unlike restoreMode on its page.
    auto* choice = new FXQWizardChooseItem(first, &mode, text(complete_choice));
    choice->addItem(new FXQWizardRadio(1, text(complete_yes), text(complete_yes_text), kRadio));
    choice->addItem(new FXQWizardRadio(0, text(complete_no), text(complete_no_text), kRadio));
    auto* below = new FXQWizardVerticalItem(choice, nullptr, FXWString());
    below->addItem(new FXQWizardDescription(choice, &mode, kDescription));
    page.items = first;
    addPage(page);
}

void recover_wizard::buildConflictsPage(FXQWizardPageDescription& page) {
    titledPage(page, PAGE_CONFLICTS, conflicts_title, conflicts_description);
    auto* column = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    column->addItem(new FXQWizardTextView(text(conflicts_text), kText));
    page.items = column;
    addPage(page);
}

void recover_wizard::buildSearchMethodPage(FXQWizardPageDescription& page) {
    titledPage(page, PAGE_SEARCH_METHOD, method_title, method_description);
    auto* first = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    auto* choice = new FXQWizardChooseItem(first, &mode, text(method_choice));
    // The radio's number is what counts, not its place: 0 is listed first here, while the complete
    // search page lists 1 first.
    choice->addItem(new FXQWizardRadio(0, text(method_fast), text(method_fast_text), kRadio));
    choice->addItem(new FXQWizardRadio(1, text(method_complete), text(method_complete_text), kRadio));
    auto* below = new FXQWizardVerticalItem(choice, nullptr, FXWString());
    below->addItem(new FXQWizardDescription(first, &mode, kDescription));
    page.items = first;
    addPage(page);
}

void recover_wizard::buildResultPage(FXQWizardPageDescription& page) { buildDiskRowsPage(page, FALSE); }

void recover_wizard::buildAreaPage(FXQWizardPageDescription& page) { buildDiskRowsPage(page, TRUE); }

// One row per disk of the local computer, in the model's disk order: the
// disk's tile beside its partition view. The numbers come from the model's
// own walk, so a disk number left unused by a device that did not open
// gives no empty row.
void recover_wizard::buildDiskRowsPage(FXQWizardPageDescription& page, FXbool areas) {
    // Each variant keeps its own pair of vectors, so building the area page leaves the result
    // page's numbers and views alone.
    std::vector<FXuint>& numbers = areas ? areaDiskNumbers : resultDiskNumbers;
    std::vector<FXQWizardPartitionView*>& views = areas ? areaViews : resultViews;
    if (areas) {
        titledPage(page, PAGE_AREAS, areas_title, areas_description);
    } else {
        titledPage(page, PAGE_RESULT, result_title, result_description);
    }
    page.flags = kStretchedPage;
    // The rows below keep pointers to elements of this vector. It must have its final size before
    // the loop and must not be resized or refilled while items holding those pointers are in use.
    numbers = localDiskNumbers();
    // Slot i of the views belongs to the disk in slot i of the numbers: with disks 1 and 3,
    // views[1] shows disk 3. Look a view up by position, not by disk number.
    views.assign(numbers.size(), nullptr);
    FXQWizardBaseItem* first;
    FXQWizardBaseItem* last;
    // From here on, first stays the root that the page receives, while last is the item the next
    // group is attached to.
    if (areas) {
        first = new FXQWizardHorizontalItem(nullptr, nullptr, text(areas_choice));
        last = new FXQWizardItemsPacker(first, WIZARD_NEST_SCROLL, 0x10c03, 1, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4);
    } else {
        first = last = new FXQWizardVerticalItem(nullptr, nullptr, FXWString());
    }
    for (size_t i = 0; i < numbers.size(); i++) {
        auto* row = new FXQWizardHorizontalItem(last, nullptr, FXWString());
        row->setLayoutHints(areas ? 0x9409 : 0x9c29);
        row->setSpacing(0, 0);
        row->addItem(new FXQWizardDriveView(&numbers[i], 0x800));
        views[i] = new FXQWizardPartitionView(&numbers[i], nullptr, areas ? 0x18000400 : 0x1000400, FALSE);
        row->addItem(views[i]);
        // Each row becomes the parent of the next, so two disks give the chain first, packer, row
        // 0, row 1, end in the area variant. With no disks last is still the packer, or the column
        // in the result variant, and the closing items attach there.
        last = row;
    }
    if (areas) {
        // Pairs with the WIZARD_NEST_SCROLL packer opened before the rows, so it has to come after
        // the last of them; the color wells are attached beneath it.
        auto* end = new FXQWizardItemsPacker(last, WIZARD_NEST_END, 0xc03, 1, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        auto* colors = new FXQWizardHorizontalItem(end, nullptr, FXWString());
        colors->setLayoutHints(0x18c29);
        colors->addItem(new FXQWizardSetColor(nullptr, u"COLOR_PRIMARY", 0xFF00FFFF, text(color_primary), 0x8102));
        colors->addItem(new FXQWizardSetColor(nullptr, u"COLOR_LOGICAL", 0xFFFFAAAA, text(color_logical), 0x8102));
        colors->addItem(new FXQWizardSetColor(nullptr, u"COLOR_UNALLOC", 0xFF00FF00, text(color_unalloc), 0x8102));
        // Each well keeps an id of its own, given as the page builds it:
        // with one id for the three, every pick would reach the first.
    } else {
        auto* bottom = new FXQWizardVerticalItem(last, nullptr, FXWString());
        bottom->addItem(new FXQWizardTextView(text(press_next), kTextBottom));
    }
    // The root goes to the page, not last, which is only the tail of the chain.
    page.items = first;
    addPage(page);
}
