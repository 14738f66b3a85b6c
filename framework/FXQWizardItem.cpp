/*
 * Holds the behaviour that wizard items and subitems share, which concrete kinds override in part.
 * An item owns its subitems in a singly linked list with head and tail pointers; enabling, showing
 * and refreshing run down that list, while reading goes to the one subitem found by id. Windows
 * are only pointed at, not owned: a subitem's control is null until one is made and again after
 * forgetControls, so enabling and disabling test it first. Items are linked to one another too,
 * but an item doesn't delete the one after it.
 */
#include "framework/FXQWizardItem.h"

#include "framework/FXQTextView.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"

namespace {
constexpr FXuint kLabelFrameLayout = 0x8408;  // left-justified, fill-x, centred
constexpr FXuint kFrameLabelOptions = 0x8000;
constexpr FXuint kTitleViewOptions = 0x340401;
constexpr FXuint kTitleLabelOptions = 0x8401;

// An & counts wherever it stands, so "A && B" is taken as marked too.
bool hasHotKeyMark(const FXWString& text) {
    for (FXint i = 0; i < text.length(); ++i)
        if (text[i] == u'&') return true;
    return false;
}
}  // namespace

FXQWizardBaseSubitem::FXQWizardBaseSubitem(FXint ident, const FXWString& lab, const FXWString& desc, FXuint opts,
                                           void* val)
    : id(ident),
      label(lab),
      description(desc),
      control(NULL),
      options(opts),
      value(val),
      labelFrameLayout(kLabelFrameLayout),
      initial(FALSE),
      next(NULL) {}

FXQWizardBaseSubitem::~FXQWizardBaseSubitem() = default;

FXComposite* FXQWizardBaseSubitem::createFrame(FXComposite* parent) {
    // The control has to be made inside whatever this returns, or it would end up outside the
    // frame and away from its label.
    if (label.isEmpty()) return parent;
    FXHorizontalFrame* frame = new FXHorizontalFrame(parent, labelFrameLayout, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(frame, label, NULL, kFrameLabelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    return frame;
}

void FXQWizardBaseSubitem::createControl(FXComposite*, FXObject*, FXuint) {}

void FXQWizardBaseSubitem::beforeDestroy() {}

FXbool FXQWizardBaseSubitem::readValue(void*) { return FALSE; }

void FXQWizardBaseSubitem::showValue() {}

void FXQWizardBaseSubitem::refresh() { showValue(); }

void FXQWizardBaseSubitem::enable() {
    // Before the control exists this does nothing, and the request isn't remembered for later.
    if (control && !(control->getFlags() & FLAG_ENABLED)) control->enable();
}

void FXQWizardBaseSubitem::disable() {
    if (control && (control->getFlags() & FLAG_ENABLED)) control->disable();
}

FXWString FXQWizardBaseSubitem::getDescription() const { return description; }

FXQWizardBaseItem::FXQWizardBaseItem(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : value(val),
      padLeft(0),
      padRight(0),
      padTop(0),
      padBottom(0),
      vSpacing(4),
      hSpacing(4),
      layoutHints(0),
      nestingKind(0),
      index(0),
      next(NULL),
      title(text),
      titleLabel(NULL),
      titleView(NULL),
      firstSubitem(NULL),
      lastSubitem(NULL),
      container(NULL) {
    // Overwrites the link previous had, so items must be made in page order: two items given the
    // same previous would leave the first of them out of the list.
    if (previous) previous->next = this;
}

FXQWizardBaseItem::~FXQWizardBaseItem() {
    FXQWizardBaseSubitem* s = firstSubitem;
    while (s) {
        // The link lives in the subitem itself, so it must be read before the delete.
        FXQWizardBaseSubitem* following = s->next;
        delete s;
        s = following;
    }
    firstSubitem = lastSubitem = NULL;
}

void FXQWizardBaseItem::createTitle(FXComposite* parent) {
    if (title.isEmpty()) return;
    if (!hasHotKeyMark(title)) {
        titleView = new FXQTextView(parent, NULL, 0, kTitleViewOptions);
        titleView->setText(title);
    } else {
        titleLabel = new FXLabel(parent, title, NULL, kTitleLabelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    }
}

void FXQWizardBaseItem::afterControls(FXWindow*) {}

void FXQWizardBaseItem::refreshAll() {
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) {
        // The default refresh already calls showValue; the second call serves subitems whose own
        // refresh doesn't.
        s->refresh();
        s->showValue();
    }
}

void FXQWizardBaseItem::forgetControls() {
    // Deletes no window. Afterwards enable and disable pass over these subitems until new controls
    // are set.
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) s->control = NULL;
}

void FXQWizardBaseItem::enable() {
    if (container) container->enable();
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) s->enable();
}

void FXQWizardBaseItem::disable() {
    if (container) container->disable();
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) s->disable();
}

FXbool FXQWizardBaseItem::readValue(FXint id) {
    FXQWizardBaseSubitem* s = findItem(id);
    // The subitem's own pointer goes in as it stands, null included. An unknown id answers FALSE,
    // just like a value that didn't change.
    return s ? s->readValue(s->value) : FALSE;
}

FXbool FXQWizardBaseItem::handleSelected(FXint id, void*) { return readValue(id); }

FXbool FXQWizardBaseItem::handleDeselected(FXint id, void*) { return readValue(id); }

void FXQWizardBaseItem::showAll() {
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) s->showValue();
}

void FXQWizardBaseItem::addItem(FXQWizardBaseSubitem* subitem) {
    // Cuts off anything chained behind the subitem, so subitems go in one at a time. One must not
    // be added to two items, since each would delete it.
    subitem->next = NULL;
    if (lastSubitem)
        lastSubitem->next = subitem;
    else
        firstSubitem = subitem;
    lastSubitem = subitem;
}

FXQWizardBaseSubitem* FXQWizardBaseItem::findItem(FXint id) const {
    // With duplicate ids the one added first wins, and the others can't be reached by id.
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next)
        if (s->id == id) return s;
    return NULL;
}

FXint FXQWizardBaseItem::subitemCount() const {
    FXint n = 0;
    for (FXQWizardBaseSubitem* s = firstSubitem; s; s = s->next) ++n;
    return n;
}

void FXQWizardBaseItem::setPadding(FXint left, FXint right, FXint top, FXint bottom) {
    padLeft = left;
    padRight = right;
    padTop = top;
    padBottom = bottom;
}

void FXQWizardBaseItem::setSpacing(FXint vertical, FXint horizontal) {
    vSpacing = vertical;
    hSpacing = horizontal;
}
