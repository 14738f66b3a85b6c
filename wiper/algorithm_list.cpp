/*
 * Shows the passes of an algorithm as list rows and places that list on a wizard page.
 * showAlgorithm creates one row per pass through appendPass, and a row stores nothing but the pass
 * pointer. Cell texts are worked out from the pass whenever getCellText is called, so the passes
 * must live as long as their rows. After passes are added or removed, showAlgorithm has to run
 * again. On the page, createControl comes first; refresh then reads the caller's variable and
 * refills the list.
 */
#include "wiper/algorithm_list.h"

#include "files/text/formatting.h"
#include "framework/FXQList.h"
#include "framework/display_messages.h"
#include "toolkit/FXPacker.h"
#include "wiper/algorithm.h"
#include "wiper/algorithm_pattern_field.h"

#include <unicode/fmtable.h>

namespace {

// Message numbers for displayString. Those marked {0} go through appendFormatted, which supplies
// the number.
constexpr std::uint32_t text_column_number = 7;
constexpr std::uint32_t text_column_kind = 8;
constexpr std::uint32_t text_complement = 9;
constexpr std::uint32_t text_repeat = 10;  // {0}: the repeat count
constexpr std::uint32_t text_random = 11;  // {0}: the pattern's length
constexpr std::uint32_t text_verify = 12;
constexpr std::uint32_t text_write = 13;
constexpr std::uint32_t text_column_pattern = 14;

constexpr FXuint kPackerOptions = LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN;

// Appends the message formatted with one number.
void appendFormatted(FXWString& text, std::uint32_t message, FXint value) {
    const icu::Formattable argument(static_cast<int32_t>(value));
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(message), &argument, 1, text, status);
}

}  // namespace

FXIMPLEMENT(AlgorithmListItem, FXQListViewItem, NULL, 0)
FXIMPLEMENT(AlgorithmList, FXQListView, NULL, 0)

FXbool AlgorithmListItem::getCellText(FXint id, FXWString& text, FXint) {
    // createItem returns a row without a pass; appendPass sets it afterwards.
    if (!pass) return FALSE;
    switch (id) {
    case AlgorithmList::COLUMN_NUMBER:
        text = FXStringVal(FXint(pass->number()));
        return TRUE;
    case AlgorithmList::COLUMN_KIND:
        // Every kind other than Verify is shown as a write.
        text = displayString(pass->kind() == WPassKind::Verify ? text_verify : text_write);
        return TRUE;
    case AlgorithmList::COLUMN_PATTERN: break;
    default: return FALSE;
    }
    WPattern* pattern = pass->pattern();
    if (!pattern) return FALSE;
    switch (pattern->kind()) {
    case WPatternKind::Fixed:
        bytes_to_hex_text(text, pattern_data(*pattern), pattern->length());
        break;
    case WPatternKind::Random:
        // The hex conversion and the assignment below replace the text, but appendFormatted adds
        // to it, so old content must go first.
        text.remove();
        appendFormatted(text, text_random, pattern->length());
        break;
    case WPatternKind::Complement: text = displayString(text_complement); break;
    }
    // Added after the text of whichever pattern kind was chosen above. The bytes 55 and AA with a
    // count of 3 give "55AA" followed by the repeat message for 3; a count of 1 adds nothing.
    if (pass->repeatCount() >= 2) appendFormatted(text, text_repeat, pass->repeatCount());
    return TRUE;
}

AlgorithmList::AlgorithmList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h)
    : FXQListView(p, tgt, sel, opts, x, y, w, h) {}

// The arguments are ignored, since a row takes its texts from its pass. appendPass casts the
// result to AlgorithmListItem without a check, so an override must return that type or one derived
// from it.
FXQListViewItem* AlgorithmList::createItem(const FXWString&, FXIcon*, void*) { return new AlgorithmListItem; }

// An unknown id leaves desc as it came and still returns TRUE.
FXbool AlgorithmList::describeColumn(FXQColumnDescription& desc) {
    switch (desc.id) {
    case COLUMN_NUMBER:
        desc.caption = displayString(text_column_number);
        desc.flags = COLUMN_TEXT_CENTER;
        break;
    case COLUMN_KIND:
        desc.caption = displayString(text_column_kind);
        desc.flags = COLUMN_TEXT_CENTER | COLUMN_STRETCH;
        break;
    case COLUMN_PATTERN:
        desc.caption = displayString(text_column_pattern);
        desc.flags = COLUMN_DEFAULT_FLAGS;
        break;
    default: break;
    }
    return TRUE;
}

void AlgorithmList::createColumns() {
    addColumn(COLUMN_NUMBER);
    addColumn(COLUMN_KIND);
    addColumn(COLUMN_PATTERN);
}

void AlgorithmList::appendPass(WPass* pass) {
    auto* row = static_cast<AlgorithmListItem*>(createItem(FXWString(), NULL, NULL));
    row->setPass(pass);
    appendItem(row);
}

void AlgorithmList::showAlgorithm(WAlgorithm* algorithm) {
    // Clearing comes before the null test, so that a null algorithm does not leave the previous
    // one's rows standing.
    list->clearItems(FALSE);
    if (!algorithm) return;
    for (const auto& pass : algorithm->passes()) appendPass(pass.get());
}

// The address of the caller's variable is kept, not the algorithm it holds, so the variable must
// outlive this item.
WizardAlgorithmList::WizardAlgorithmList(WAlgorithm** val, FXuint opts)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, val) {}

void WizardAlgorithmList::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    // The packer draws the sunken frame and has no padding, so the list reaches up to it. As child
    // windows, both are deleted with the parent.
    auto* packer = new FXPacker(parent, kPackerOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new AlgorithmList(packer, target, selector, options, 0, 0, 0, 0);
}

AlgorithmList* WizardAlgorithmList::list() const { return static_cast<AlgorithmList*>(control); }

void WizardAlgorithmList::refresh() {
    if (!control) return;
    // The variable is read anew at each call, so pointing it to another algorithm takes effect at
    // the next refresh.
    list()->showAlgorithm(value ? *static_cast<WAlgorithm**>(value) : nullptr);
}
