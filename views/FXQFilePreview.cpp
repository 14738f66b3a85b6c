/*
 * Builds the panes that describe the browser's current item and fills them in showItem. The
 * default pane sets icon, name and, if it was given a label for it, the description. The directory
 * pane first swaps a file or a missing name for its directory, lets the default pane fill the
 * common labels and then adds the space on the drive. The two make functions return a new pane as
 * a child of the given parent.
 */
#include "views/FXQFilePreview.h"

#include "files/text/formatting.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "views/window_app.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"

#include <cstdint>
#include <memory>
#include <unicode/fmtable.h>

namespace {

// The fixed remark under a file's description.
constexpr std::uint32_t text_file_remark = 959;
// "{0} of {1}": available and total bytes of a directory's drive.
constexpr std::uint32_t text_space = 477;

constexpr FXuint kPaneOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr FXuint kNameOptions = ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X;
constexpr FXuint kTextOptions = JUSTIFY_LEFT | LAYOUT_FILL_X;
constexpr FXuint kSpaceOptions = JUSTIFY_TOP | JUSTIFY_LEFT | LAYOUT_FILL_X;
// Kinds above this one (network shares) report no space of their own.
constexpr FXint kLastKindWithSpace = ek_host;

// The background is copied once, so the parent's colour must be set before. The pane's base
// constructor does that ahead of the labels.
FXLabel* textLabel(FXComposite* parent, const FXWString& text, FXuint opts, FXint pl, FXint pr, FXint pt, FXint pb) {
    auto* label = new FXLabel(parent, text, nullptr, opts, 0, 0, 0, 0, pl, pr, pt, pb);
    if (FXApp* a = appOf(parent)) label->setFont(a->getNormalFont());
    label->setBackColor(parent->getBackColor());
    return label;
}

// The unit is picked from the value itself. A double holds whole byte counts exactly up to 2^53.
FXWString sizeText(std::uint64_t bytes) {
    const double value = double(bytes);
    icu::UnicodeString out;
    format_size(out, value, size_unit_for_value(value, 0), -1);
    return FXWString(out);
}

}  // namespace

FXIMPLEMENT_ABSTRACT(FXQFilePreview, FXPacker, NULL, 0)
FXIMPLEMENT(FXQFileDefaultPreview, FXQFilePreview, NULL, 0)
FXIMPLEMENT(FXQFileDirPreview, FXQFileDefaultPreview, NULL, 0)

// ---- the pane

FXQFilePreview::FXQFilePreview() : browser(nullptr) {}

FXQFilePreview::FXQFilePreview(FXComposite* p, FXQFileBrowser* b)
    : FXPacker(p, kPaneOptions, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4), browser(b) {
    if (FXApp* a = appOf(this)) {
        setBackColor(a->getBaseColor());
        setBaseColor(a->getBaseColor());
        setHiliteColor(a->getHiliteColor());
        setShadowColor(a->getShadowColor());
        setBorderColor(a->getBorderColor());
    }
    // The panel shows the pane once it is filled.
    hide();
    flags |= FLAG_CHANGEDRIVEN;
}

// ---- the default pane

FXQFileDefaultPreview::FXQFileDefaultPreview() : nameLabel(nullptr), descriptionLabel(nullptr) {}

FXQFileDefaultPreview::FXQFileDefaultPreview(FXComposite* p, FXQFileBrowser* b)
    : FXQFilePreview(p, b), descriptionLabel(nullptr) {
    nameLabel = textLabel(this, FXWString(), kNameOptions, 2, 2, 2, 2);
}

void FXQFileDefaultPreview::showItem(FXQFileBrowserItem* item) {
    // An item that does not exist leaves the pane with what it showed before.
    if (!item || !item->exists() || !browser) return;
    FXIcon* icon = browser->getIcon(item);
    // The icon has to be created before the label can draw it.
    if (icon) icon->create();
    nameLabel->setIcon(icon);
    nameLabel->setText(browser->getDisplayName(item));
    if (descriptionLabel) descriptionLabel->setText(browser->getDescription(item));
}

FXQFilePreview* makeDefaultPreview(FXComposite* parent, FXQFileBrowser* browser) {
    auto* pane = new FXQFileDefaultPreview(parent, browser);
    // Made after the name label and before the remark, because the packer places its children in
    // the order they were added.
    pane->setDescriptionLabel(textLabel(pane, FXWString(), kTextOptions, 0, 0, 0, 10));
    textLabel(pane, displayString(text_file_remark), kTextOptions, 2, 2, 2, 2);
    return pane;
}

// ---- the directory pane

FXQFileDirPreview::FXQFileDirPreview() : spaceLabel(nullptr) {}

FXQFileDirPreview::FXQFileDirPreview(FXComposite* p, FXQFileBrowser* b) : FXQFileDefaultPreview(p, b) {
    descriptionLabel = textLabel(this, FXWString(), kTextOptions, 2, 2, 2, 10);
    spaceLabel = textLabel(this, FXWString(), kSpaceOptions, 2, 2, 2, 2);
}

void FXQFileDirPreview::showItem(FXQFileBrowserItem* item) {
    if (!item) return;
    // A file, or a name not made yet, shows the directory that would hold it.
    std::unique_ptr<FXQFileBrowserItem> holder;
    // shown only borrows: it points at the caller's item or at the temporary one that holder keeps
    // alive until the end of the method.
    FXQFileBrowserItem* shown = item;
    if (!item->exists() || item->isFile()) {
        // The containing directory is preferred and the location is the fallback; with neither,
        // the pane stays unchanged.
        i_dir* parent = item->getContainingDirectory();
        if (!parent) parent = item->getLocation();
        if (!parent) return;
        holder = std::make_unique<FXQFileBrowserItem>(parent);
        shown = holder.get();
    }
    FXQFileDefaultPreview::showItem(shown);
    if (shown->getKind() > kLastKindWithSpace) return;
    i_dir* dir = shown->getDirectory();
    std::uint64_t total = 0, free = 0, available = 0;
    if (dir) {
        // Cleared first so that the test below sees only a failure of space().
        dir->error = 0;
        dir->space(total, free, available);
    }
    if (!dir || dir->error) {
        // Cleared again so that later users of the directory do not take this failure for their
        // own.
        if (dir) dir->error = 0;
        spaceLabel->hide();
        return;
    }
    // The order matters, since {0} is the available and {1} the total amount. The free amount is
    // fetched but not shown.
    icu::Formattable arguments[2] = {icu::Formattable(sizeText(available)), icu::Formattable(sizeText(total))};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(text_space), arguments, 2, text, status);
    spaceLabel->setText(FXWString(text));
    // An earlier directory without an answer may have hidden the label.
    spaceLabel->show();
}

FXQFilePreview* makeDirPreview(FXComposite* parent, FXQFileBrowser* browser) {
    return new FXQFileDirPreview(parent, browser);
}
