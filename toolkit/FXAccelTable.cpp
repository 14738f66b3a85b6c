/*
 * Turns key events into messages for other objects. A press and a release both go through one
 * lookup, which differs only in the message field it picks, and the answer 1 or 0 tells the caller
 * whether the key was taken. Targets are held as plain pointers, so an entry must be removed
 * before its target dies.
 */
#include "toolkit/FXAccelTable.h"

#include "toolkit/FXEvent.h"

FXDEFMAP(FXAccelTable) FXAccelTableMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXAccelTable::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXAccelTable::onKeyRelease),
};

FXIMPLEMENT(FXAccelTable, FXObject, FXAccelTableMap, ARRAYNUMBER(FXAccelTableMap))

FXAccelTable::FXAccelTable() = default;

void FXAccelTable::addAccel(FXuint hotkey, FXObject* target, FXSelector seldn, FXSelector selup) {
    keys[hotkey] = FXAccelKey{target, seldn, selup};
}

void FXAccelTable::removeAccel(FXuint hotkey) { keys.erase(hotkey); }

FXbool FXAccelTable::hasAccel(FXuint hotkey) const { return keys.count(hotkey) != 0; }

FXObject* FXAccelTable::targetOfAccel(FXuint hotkey) const {
    auto it = keys.find(hotkey);
    return it == keys.end() ? NULL : it->second.target;
}

FXint FXAccelTable::send(FXObject* sender, const void* ptr, FXSelector FXAccelKey::*message) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Only the event's modifiers are masked: state 0x6 becomes 0x4. A hotkey added with other
    // modifier bits is never found.
    auto it = keys.find(MKUINT_ACCEL(event->code, event->state));
    if (it == keys.end()) return 0;
    const FXAccelKey& entry = it->second;
    // An entry lacking a message for this direction leaves the key untaken.
    if (!entry.target || !(entry.*message)) return 0;
    // What the target answers does not matter: the key was taken.
    entry.target->handle(sender, entry.*message, const_cast<void*>(ptr));
    return 1;
}

FXint FXAccelTable::onKeyPress(FXObject* sender, FXSelector, void* ptr) {
    return send(sender, ptr, &FXAccelKey::messagedn);
}

FXint FXAccelTable::onKeyRelease(FXObject* sender, FXSelector, void* ptr) {
    return send(sender, ptr, &FXAccelKey::messageup);
}

void FXAccelTable::save(FXStream& store) const { FXObject::save(store); }

void FXAccelTable::load(FXStream& store) { FXObject::load(store); }

FXAccelTable::~FXAccelTable() = default;
