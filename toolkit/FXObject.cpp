#include "toolkit/FXObject.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

// The addresses of all objects alive. Objects are made before main, after
// it and on worker threads, and may be destroyed after static destruction
// has begun, so the set and its lock are made on first use and never torn
// down. Addresses are kept inverted: a plain pointer here would keep every
// leaked object reachable in the eyes of the leak checker.
struct LiveObjects {
    std::mutex lock;
    std::unordered_set<std::uintptr_t> addresses;
};

std::uintptr_t key(const void* p) { return ~reinterpret_cast<std::uintptr_t>(p); }

LiveObjects& live() {
    static LiveObjects* objects = new LiveObjects;
    return *objects;
}

void enter(const void* p) {
    LiveObjects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    l.addresses.insert(key(p));
}

}  // namespace

const FXMetaClass FXObject::metaClass("FXObject", sizeof("FXObject"), &FXObject::manufacture, NULL, NULL, 0);

FXObject* FXObject::manufacture() { return new FXObject; }

FXObject::FXObject() { enter(this); }

FXObject::FXObject(const FXObject&) { enter(this); }

FXObject::~FXObject() {
    LiveObjects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    l.addresses.erase(key(this));
}

FXbool FXObject::isLive(const void* p) {
    if (!p) return FALSE;
    LiveObjects& l = live();
    std::lock_guard<std::mutex> hold(l.lock);
    return l.addresses.count(key(p)) ? TRUE : FALSE;
}

FXint FXObject::handle(FXObject* sender, FXSelector sel, void* ptr) {
    if (const FXMapEntry* e = getMetaClass()->search(sel)) return e->func(this, sender, sel, ptr);
    return onDefault(sender, sel, ptr);
}

FXint FXObject::onDefault(FXObject*, FXSelector, void*) { return 0; }

void FXObject::save(FXStream&) const {}

void FXObject::load(FXStream&) {}

const FXchar* FXObject::getClassName() const { return getMetaClass()->getClassName(); }

FXbool FXObject::isMemberOf(const FXMetaClass* metaclass) const {
    return getMetaClass()->isSubClassOf(metaclass);
}
