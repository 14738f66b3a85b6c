/*
 * Shows the first algorithm of the file picked in the browser, with its description above its
 * passes. Each showItem reads the file afresh into the container and builds a new pass list, while
 * the two panes and the description view last as long as the preview. The outcome is left as a
 * flag on the item, set before the browser's target is told, so that the target can read it.
 */
#include "wiper/wiper_file_preview.h"

#include "framework/FXQTextView.h"
#include "framework/display_messages.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXPacker.h"
#include "wiper/algorithm.h"
#include "wiper/algorithm_list.h"
#include "wiper/code_page_text.h"

#include <memory>

namespace {

constexpr std::uint32_t text_directory_unreadable = 1492;

constexpr FXuint kDescriptionPaneOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr FXuint kPassPaneOptions = LAYOUT_FILL_X;
// Fills its pane, on the application's base colour.
constexpr FXuint kDescriptionViewOptions = 0x118c00;
// Fills its pane, single selection, captions are buttons.
constexpr FXuint kPassListOptions = 0x100c00;

}  // namespace

FXIMPLEMENT(FXQWiperFilePreview, FXQFileDefaultPreview, NULL, 0)

FXQWiperFilePreview::FXQWiperFilePreview(FXComposite* p, FXQFileBrowser* b) : FXQFileDefaultPreview(p, b) {
    descriptionPane = new FXPacker(this, kDescriptionPaneOptions, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    passPane = new FXPacker(this, kPassPaneOptions, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    passPane->hide();
    descriptionView = new FXQTextView(descriptionPane, NULL, 0, kDescriptionViewOptions, 0, 0, 0, 0);
    descriptionView->setBackColor(getBackColor());
    flags &= ~FLAG_CHANGEDRIVEN;
}

FXQWiperFilePreview::~FXQWiperFilePreview() { container.clear(); }

// An odd remainder gives its extra pixel to the description: a height of 331 with a 20 pixel label
// and padtop 10 leaves 301, split into 151 and 150, and the pass pane ends exactly at 331.
void FXQWiperFilePreview::layout() {
    const FXint w = getWidth(), h = getHeight();
    const FXint labelHeight = nameLabel->getDefaultHeight();
    nameLabel->position(padleft, padtop / 2, w - padleft - padright, labelHeight);
    const FXint rest = h - labelHeight - padtop;
    descriptionPane->position(0, labelHeight + padtop, w, rest - rest / 2);
    passPane->position(0, labelHeight + padtop + rest - rest / 2, w, rest / 2);
    flags &= ~FLAG_DIRTY;
}

void FXQWiperFilePreview::notifyBrowserTarget() {
    if (browser && browser->getTarget())
        browser->getTarget()->handle(this, FXSEL(SEL_CHANGED, browser->getSelector()), NULL);
}

// Resets the pointer too, so a second call does nothing and getPassList answers null until a new
// list is built.
void FXQWiperFilePreview::dropPassList() {
    if (!passList) return;
    passList->destroy();
    delete passList;
    passList = nullptr;
}

void FXQWiperFilePreview::showItem(FXQFileBrowserItem* item) {
    // Hidden up front, so that every early return below leaves no passes on view.
    passPane->hide();
    if (!item || !item->exists()) return;
    FXQFileDefaultPreview::showItem(item);
    const FXWString name = item->getName();
    i_dir* location = item->getDirectory();
    std::unique_ptr<i_dir> dir(location ? location->open_self() : nullptr);
    if (!dir) {
        descriptionView->setText(displayString(text_directory_unreadable));
        item->setFlags(ITEM_UNREADABLE);
        notifyBrowserTarget();
        recalc();
        return;
    }
    std::unique_ptr<si_file> file(dir->open_file(name.text()));
    if (!file) return;
    // The list was filled with raw pointers to the container's passes, so it goes before the
    // container is cleared.
    dropPassList();
    container.clear();
    // A failed load and a file without algorithms both end up as null here.
    WAlgorithm* first = container.load(*file, nullptr) ? container.algorithmAt(0) : nullptr;
    if (!first || !first->isValid()) {
        // What is left on view must not belong to the file shown before.
        descriptionView->setText(FXWString());
        return;
    }
    descriptionView->setText(code_page_text(first->description(), container.codePage()));
    passList = new AlgorithmList(passPane, NULL, 0, kPassListOptions, 0, 0, 0, 0);
    for (const auto& pass : first->passes()) passList->appendPass(pass.get());
    // If the pane has no window yet, the list is left to be created along with it.
    if (passPane->id()) passList->create();
    passPane->show();
    passList->show();
    recalc();
    item->setFlags(ITEM_ALGORITHM);
    notifyBrowserTarget();
}

FXQFilePreview* make_wiper_file_preview(FXComposite* parent, FXQFileBrowser* browser) {
    return new FXQWiperFilePreview(parent, browser);
}
