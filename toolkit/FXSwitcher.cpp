/*
 * Implements a container that stacks its children at the same place and size, with a single index
 * deciding which one is visible. The command handlers and setCurrent() only store the index and
 * ask for a recalc(); it is layout() that then shows one child and hides the rest. The index
 * counts children in sibling order from 0 and is not compared with their number, so one past the
 * last hides them all.
 */
#include "toolkit/FXSwitcher.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/fox/FXStream.h"

FXDEFMAP(FXSwitcher) FXSwitcherMap[] = {
    FXMAPFUNCS(SEL_COMMAND, FXSwitcher::ID_OPEN_FIRST, FXSwitcher::ID_OPEN_LAST, FXSwitcher::onCmdOpen),
    FXMAPFUNCS(SEL_UPDATE, FXSwitcher::ID_OPEN_FIRST, FXSwitcher::ID_OPEN_LAST, FXSwitcher::onUpdOpen),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXSwitcher::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXSwitcher::ID_SETINTVALUE, FXSwitcher::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXSwitcher::ID_GETINTVALUE, FXSwitcher::onCmdGetIntValue),
};

FXIMPLEMENT(FXSwitcher, FXPacker, FXSwitcherMap, ARRAYNUMBER(FXSwitcherMap))

FXSwitcher::FXSwitcher() : current(0) {}

FXSwitcher::FXSwitcher(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                       FXint pt, FXint pb)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, 0, 0), current(0) {}

// Hidden children count too, so switching panels does not alter the wanted width: children 80 and
// 120 wide, with padding 4 on each side and border 2, give 120 + 8 + 4 = 132.
FXint FXSwitcher::getDefaultWidth() {
    FXint widest = 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) widest = std::max(widest, c->getDefaultWidth());
    return widest + padleft + padright + 2 * border;
}

FXint FXSwitcher::getDefaultHeight(FXint w) {
    const FXint inner = w - padleft - padright - 2 * border;
    FXint tallest = 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) tallest = std::max(tallest, c->getDefaultHeight(inner));
    return tallest + padtop + padbottom + 2 * border;
}

void FXSwitcher::layout() {
    const FXint x = padleft + border, y = padtop + border;
    const FXint w = width - padleft - padright - 2 * border;
    const FXint h = height - padtop - padbottom - 2 * border;
    FXint index = 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext(), ++index) {
        c->position(x, y, w, h);
        if (index == current)
            c->show();
        else
            c->hide();
    }
    flags &= ~FLAG_DIRTY;
}

void FXSwitcher::propagateChanges(FXuint) {
    if (FXWindow* shown = childAtIndex(current)) shown->propagateChanges(~0u);
}

// The index is stored before the target is called, so a handler that asks getCurrent() already
// gets the new panel.
void FXSwitcher::setCurrent(FXint index, FXbool notify) {
    if (index < 0 || index == current) return;
    current = index;
    if (notify && target)
        target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
    recalc();
}

FXint FXSwitcher::onCmdOpen(FXObject*, FXSelector sel, void*) {
    // The panel number is the offset in the id range: id 59 gives 59 - 56 = 3.
    setCurrent(FXSELID(sel) - ID_OPEN_FIRST, TRUE);
    return 1;
}

FXint FXSwitcher::onUpdOpen(FXObject* sender, FXSelector sel, void*) {
    const FXuint answer = (FXSELID(sel) - ID_OPEN_FIRST == static_cast<FXuint>(current)) ? ID_CHECK : ID_UNCHECK;
    if (sender) sender->handle(this, FXSEL(SEL_COMMAND, answer), NULL);
    return 1;
}

FXint FXSwitcher::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setCurrent(static_cast<FXint>(reinterpret_cast<std::intptr_t>(ptr)));
    return 1;
}

FXint FXSwitcher::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    if (ptr) setCurrent(*static_cast<FXint*>(ptr));
    return 1;
}

FXint FXSwitcher::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    if (ptr) *static_cast<FXint*>(ptr) = current;
    return 1;
}

void FXSwitcher::save(FXStream& store) const {
    FXPacker::save(store);
    store << current;
}

void FXSwitcher::load(FXStream& store) {
    // The base class part must come first, as save() writes it.
    FXPacker::load(store);
    store >> current;
}
