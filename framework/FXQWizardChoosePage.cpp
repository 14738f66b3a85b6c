/*
 * Builds a page's controls from a linked chain of items and carries messages between the controls,
 * the items and the page's target. setArgument has to supply the chain before setDescriptor runs,
 * because build walks it to make the windows. A control's identifier packs its subitem id and item
 * index, and itemOf unpacks them when a message arrives. A changed value is stored by the item
 * first and then offered to the target; unless the target refuses, the items show their values
 * again, since several controls may share one value.
 */
#include "framework/FXQWizardChoosePage.h"

#include "framework/FXQWizardDialog.h"
#include "framework/FXQWizardItem.h"
#include "framework/FXQWizardLayoutItems.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxmessages.h"

#include <algorithm>

// SEL_CHANGED with identifier 0 is what the wizard's notifyPageChanged sends. From a control,
// SEL_CHANGED and SEL_COMMAND are treated alike.
FXDEFMAP(FXQWizardChoosePage) FXQWizardChoosePageMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, FXQWizardChoosePage::onRefresh),
    FXMAPFUNCS(SEL_COMMAND, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST,
               FXQWizardChoosePage::onItemCommand),
    FXMAPFUNCS(SEL_CHANGED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST,
               FXQWizardChoosePage::onItemCommand),
    FXMAPFUNCS(SEL_UPDATE, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST,
               FXQWizardChoosePage::onItemUpdate),
    FXMAPFUNCS(SEL_SELECTED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST,
               FXQWizardChoosePage::onItemSelected),
    FXMAPFUNCS(SEL_DESELECTED, FXQWizardChoosePage::ID_CONTROL_FIRST, FXQWizardChoosePage::ID_CONTROL_LAST,
               FXQWizardChoosePage::onItemDeselected),
};

FXIMPLEMENT(FXQWizardChoosePage, FXQWizardPage, FXQWizardChoosePageMap, ARRAYNUMBER(FXQWizardChoosePageMap))

namespace {
constexpr FXuint kFill = 0xC00;  // fill-x and fill-y
}  // namespace

// Subitem 2 of item 3 gives 10000 + 256 * 2 + 3 = 10515. An id still at -1 would fall below
// ID_CONTROL_FIRST, so buildItem numbers the subitems first.
FXuint FXQWizardChoosePage::controlIdentifier(FXint subitemId, FXint itemIndex) {
    return FXuint(ID_CONTROL_FIRST + 256 * (subitemId % 256) + (itemIndex % 256));
}

FXQWizardChoosePage::~FXQWizardChoosePage() {
    for (FXQWizardBaseItem* item = items; item; item = item->next) item->forgetControls();
}

void FXQWizardChoosePage::setArgument(FXQWizardBaseItem* first) { items = first; }

FXbool FXQWizardChoosePage::setDescriptor(const FXQWizardPageCreation& d) {
    if (!FXQWizardPage::setDescriptor(d)) return FALSE;
    kept = (d.flags & WIZARDPAGE_KEEP) != 0;
    build(d.flags);
    return TRUE;
}

// An end marker returns to the outermost container, not one level up, so a single end closes two
// nested openings. Markers count in index too: in the chain open, A, end, B, item A has index 1
// and B has index 3, the same count itemOf makes.
void FXQWizardChoosePage::build(FXuint flags) {
    if (flags & WIZARDPAGE_VERTICAL)
        top = new FXVerticalFrame(frame, kFill, 0, 0, 0, 0, 5, 5, 0, 0, 4, 4);
    else
        top = new FXMatrix(frame, 0, MATRIX_BY_COLUMNS | kFill, 0, 0, 0, 0, 10, 10, 4, 4, 4, 4);
    FXComposite* current = top;
    FXint index = 0;
    for (FXQWizardBaseItem* item = items; item; item = item->next, ++index) {
        if (item->nestingKind == 0) {
            buildItem(item, index, current);
        } else if (item->nestingKind == WIZARD_NEST_END) {
            current = top;
        } else if (FXComposite* box = dynamic_cast<FXComposite*>(item->createContainer(current))) {
            current = box;
        }
    }
}

void FXQWizardChoosePage::buildItem(FXQWizardBaseItem* item, FXint index, FXComposite* parent) {
    item->createTitle(parent);
    item->index = index;
    item->container = item->createContainer(parent);
    FXComposite* controlParent = dynamic_cast<FXComposite*>(item->container);
    if (!controlParent) return;
    // Unnumbered subitems follow the largest id the item has.
    FXint last = 0;
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) last = std::max(last, s->id);
    // The largest id is known before numbers are handed out, so an unnumbered subitem cannot
    // collide with a numbered one behind it: -1, 4, -1 become 5, 4, 6.
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) {
        // A subitem without storage of its own shares the item's.
        if (!s->value) s->value = item->value;
        if (s->id == -1) s->id = ++last;
    }
    for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) {
        const FXuint ident = controlIdentifier(s->id, index);
        if (ident < ID_CONTROL_FIRST || ident > ID_CONTROL_LAST)
            fxwarning("FXQWizardChoosePage::setDescriptor: page %d, subitem %d of item %d: identifier %u is not "
                      "one the page answers; its control's messages are lost.\n",
                      pageId, s->id, index, ident);
        s->createControl(s->createFrame(controlParent), this, ident);
        if (s->initial && s->control) s->control->setInitial();
    }
    item->afterControls(item->container);
}

void FXQWizardChoosePage::onPageDestroyed() {
    for (FXQWizardBaseItem* item = items; item; item = item->next)
        for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) s->beforeDestroy();
}

void FXQWizardChoosePage::onPageEnter() {
    for (FXQWizardBaseItem* item = items; item; item = item->next) {
        item->refreshAll();
        item->showAll();
    }
}

void FXQWizardChoosePage::onPageLeave() {
    // A kept page's controls stay up while it is hidden and still stand for
    // their values when it is shown again: Back to it must not leave controls
    // whose edits nothing reads.
    if (kept) return;
    for (FXQWizardBaseItem* item = items; item; item = item->next) item->forgetControls();
}

void FXQWizardChoosePage::showAllItems() {
    for (FXQWizardBaseItem* item = items; item; item = item->next) item->showAll();
}

FXQWizardBaseItem* FXQWizardChoosePage::itemOf(FXSelector sel, FXint& subitemId) const {
    // Undoes controlIdentifier: 10515 - 10000 = 515, where 515 / 256 = 2 is the subitem id and 515
    // % 256 = 3 the item index.
    const FXint n = FXint(FXSELID(sel)) - FXint(ID_CONTROL_FIRST);
    subitemId = n / 256 % 256;
    FXint index = 0;
    for (FXQWizardBaseItem* item = items; item; item = item->next, ++index)
        if (index == n % 256) return item;
    return NULL;
}

FXint FXQWizardChoosePage::onRefresh(FXObject*, FXSelector, void*) {
    onPageEnter();
    return 1;
}

// The target gets SEL_CHANGED before the item reads its control, while the old value is still
// stored, and SEL_COMMAND once a different value has replaced it. Answering 0 to the second stops
// the refresh, but the new value stays stored.
FXint FXQWizardChoosePage::onItemCommand(FXObject* sender, FXSelector sel, void*) {
    FXint s;
    FXQWizardBaseItem* item = itemOf(sel, s);
    if (!item) return 0;
    if (target) target->handle(sender, FXSEL(SEL_CHANGED, message), item);
    if (!item->readValue(s)) return 0;
    if (target && !target->handle(sender, FXSEL(SEL_COMMAND, message), item)) return 0;
    showAllItems();
    return 1;
}

FXint FXQWizardChoosePage::onItemUpdate(FXObject* sender, FXSelector sel, void*) {
    FXint s;
    FXQWizardBaseItem* item = itemOf(sel, s);
    if (!item) return 0;
    FXQWizardBaseSubitem* subitem = item->findItem(s);
    if (subitem && target && !target->handle(sender, FXSEL(SEL_UPDATE, message), subitem)) return 0;
    return 1;
}

FXint FXQWizardChoosePage::onItemSelected(FXObject* sender, FXSelector sel, void* ptr) {
    routeSelection(sender, sel, ptr, TRUE);
    return 1;
}

FXint FXQWizardChoosePage::onItemDeselected(FXObject* sender, FXSelector sel, void* ptr) {
    routeSelection(sender, sel, ptr, FALSE);
    return 1;
}

// Unlike in onItemCommand, the target's answer to the second message is not consulted. FXSELTYPE
// passes the original message type on, so the target can tell a selection from a deselection.
void FXQWizardChoosePage::routeSelection(FXObject* sender, FXSelector sel, void* ptr, FXbool selected) {
    FXint s;
    FXQWizardBaseItem* item = itemOf(sel, s);
    if (!item) return;
    if (target) target->handle(sender, FXSEL(SEL_CHANGED, message), item);
    if (!(selected ? item->handleSelected(s, ptr) : item->handleDeselected(s, ptr))) return;
    if (target) target->handle(sender, FXSEL(FXSELTYPE(sel), message), item);
    showAllItems();
}
