/*
 * Builds the text-based subitems of a wizard page. Each constructor only records its texts,
 * options and value pointer; createControl later makes the widget and stores it in control, which
 * the other methods test before use. The text field moves text both ways between widget and value,
 * the description looks its text up from the chosen id, and the label and text view show a text of
 * their own.
 */
#include "framework/FXQWizardTextSubitems.h"

#include "framework/FXQTextView.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {
constexpr std::uint32_t kDescriptionCaption = 295;
constexpr FXuint kDescriptionView = 0x318C00;
constexpr FXuint kLayoutMask = 0xFBF;
constexpr FXuint kFill = 0xC00;
}  // namespace

FXComposite* wizardViewFrame(FXComposite* parent, FXuint options) {
    if (!(options & WIZARD_VIEW_FRAMED)) return parent;
    // Either framed bit is enough to get here, and the frame then receives both: options 0x1C00
    // keep 0xC00 under the layout mask and become 0x3C00.
    return new FXVerticalFrame(parent, (options & kLayoutMask) | WIZARD_VIEW_FRAMED);
}

FXQWizardTextField::FXQWizardTextField(FXWString* val, FXint ncols, const FXWString& lab, FXuint opts)
    : FXQWizardBaseSubitem(-1, lab, FXWString(), opts, val), columns(ncols) {}

void FXQWizardTextField::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXTextField(parent, columns, target, selector, options);
}

// TRUE means the stored text really changed; an unedited field, a missing control or a null value
// answers FALSE and writes nothing.
FXbool FXQWizardTextField::readValue(void* val) {
    if (!control || !val) return FALSE;
    FXWString* stored = static_cast<FXWString*>(val);
    const FXWString now = static_cast<FXTextField*>(control)->getText();
    if (now == *stored) return FALSE;
    *stored = now;
    return TRUE;
}

void FXQWizardTextField::showValue() {
    if (control && value) static_cast<FXTextField*>(control)->setText(*static_cast<FXWString*>(value));
}

FXQWizardDescription::FXQWizardDescription(FXQWizardBaseItem* first, void* val, FXuint opts)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, val), firstItem(first) {}

void FXQWizardDescription::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    FXGroupBox* box = new FXGroupBox(parent, displayString(kDescriptionCaption), options, 0, 0, 0, 0, 4, 0, 0, 0, 4, 4);
    // The options went to the group box, so the view inside it uses its own fixed set. The view,
    // not the box, becomes the control, because showValue casts control to FXQTextView.
    FXQTextView* view = new FXQTextView(box, target, selector, kDescriptionView);
    view->setBackColor(parent->getApp()->getBaseColor());
    control = view;
}

void FXQWizardDescription::showValue() {
    if (!control || !value) return;
    const FXint chosen = *static_cast<FXint*>(value);
    // Searches item by item and stops at the first subitem with the chosen id, so an earlier item
    // wins over a later duplicate. Without a match the view keeps the text it had.
    for (FXQWizardBaseItem* item = firstItem; item; item = item->next) {
        if (FXQWizardBaseSubitem* s = item->findItem(chosen)) {
            static_cast<FXQTextView*>(control)->setText(s->getDescription());
            return;
        }
    }
}

FXQWizardStatic::FXQWizardStatic(const FXWString& txt, FXIcon* ic, FXuint opts, FXColor fore, FXColor back)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, NULL),
      text(txt),
      icon(ic),
      textColor(fore),
      backColor(back) {}

void FXQWizardStatic::createControl(FXComposite* parent, FXObject*, FXuint) {
    FXLabel* label = new FXLabel(parent, text, icon, options, 0, 0, 0, 0, 2, 2, 2, 2);
    // WIZARD_NO_COLOR skips the call, which leaves the label with its default colour.
    if (textColor != WIZARD_NO_COLOR) label->setTextColor(textColor);
    if (backColor != WIZARD_NO_COLOR) label->setBackColor(backColor);
    control = label;
}

FXQWizardTextView::FXQWizardTextView(const FXWString& txt, FXuint opts)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, NULL), text(txt) {}

void FXQWizardTextView::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    // A result other than parent means a frame was made, and the options below depend on that:
    // 0x1000 alone gives the view 0xC00.
    FXComposite* where = wizardViewFrame(parent, options);
    // In a frame, the frame draws the border and the view fills it.
    const FXuint opts = where == parent ? options : (options & ~FXuint(0x1000)) | kFill;
    FXQTextView* view = new FXQTextView(where, target, selector, opts);
    view->setText(text);
    control = view;
}

void FXQWizardTextView::setText(const FXWString& txt) {
    // An equal text returns early, so the view is not set again for nothing.
    if (txt == text) return;
    text = txt;
    // Before createControl there is no view; the text stays in the field and createControl shows
    // it.
    if (control) static_cast<FXQTextView*>(control)->setText(text);
}
