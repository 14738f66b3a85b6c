#include "toolkit/FXMetaClass.h"
#include "toolkit/FXObject.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace {

struct NameLess {
    bool operator()(const FXchar* a, const FXchar* b) const { return std::strcmp(a, b) < 0; }
};

// Registrations run during static initialisation in no fixed order, so the
// registry comes into being at its first use rather than as a global.
std::map<const FXchar*, const FXMetaClass*, NameLess>& registry() {
    static std::map<const FXchar*, const FXMetaClass*, NameLess> classes;
    return classes;
}

}  // namespace

FXMetaClass::FXMetaClass(const FXchar* name, FXuint namelen, FXObject* (*fac)(), const FXMetaClass* base,
                         const FXMapEntry* map, FXuint nmap)
    : className(name),
      nameLength(namelen),
      manufacture(fac),
      baseClass(base),
      messageMap(map),
      messageCount(map ? nmap : 0) {
    if (name) registry().emplace(name, this);  // keeps the first of a name
}

FXMetaClass::~FXMetaClass() {
    delete[] lookup;
    lookup = nullptr;
    lookupCount = 0;
    built = false;
}

const FXMetaClass* FXMetaClass::getMetaClassFromName(const FXchar* name) {
    if (!name) return NULL;
    auto& classes = registry();
    auto it = classes.find(name);
    return it == classes.end() ? NULL : it->second;
}

FXbool FXMetaClass::isSubClassOf(const FXMetaClass* metaclass) const {
    for (const FXMetaClass* c = this; c; c = c->baseClass)
        if (c == metaclass) return TRUE;
    return FALSE;
}

FXObject* FXMetaClass::makeInstance() const { return manufacture ? manufacture() : NULL; }

// The set starts as a copy of the base's; each own entry, in map order,
// then takes over exactly the selectors it covers: an interval reaching
// left of it keeps its left part, one reaching right of it is shortened to
// start after it, and one inside it is dropped. A later entry of the same
// map thereby wins over an earlier one. The bounds are adjusted only on the
// side where a neighbour lies, so first - 1 and last + 1 never wrap.
void FXMetaClass::buildLookup() const {
    std::map<FXSelector, FXMapEntry> set;  // keyed by keyhi
    if (baseClass) {
        if (!baseClass->built) baseClass->buildLookup();
        for (FXuint i = 0; i < baseClass->lookupCount; ++i)
            set.emplace_hint(set.end(), baseClass->lookup[i].keyhi, baseClass->lookup[i]);
    }
    for (FXuint e = 0; e < messageCount; ++e) {
        const FXMapEntry& own = messageMap[e];
        if (own.keylo > own.keyhi) continue;  // covers nothing
        auto it = set.lower_bound(own.keylo);
        while (it != set.end() && it->second.keylo <= own.keyhi) {
            FXMapEntry inherited = it->second;
            if (inherited.keylo < own.keylo)
                set.emplace(own.keylo - 1, FXMapEntry{inherited.keylo, own.keylo - 1, inherited.func});
            if (inherited.keyhi > own.keyhi) {
                it->second.keylo = own.keyhi + 1;
                break;
            }
            it = set.erase(it);
        }
        set.emplace(own.keyhi, own);
    }
    lookupCount = static_cast<FXuint>(set.size());
    lookup = new FXMapEntry[lookupCount ? lookupCount : 1];
    std::transform(set.begin(), set.end(), lookup, [](const auto& kv) { return kv.second; });
    built = true;
    ++builds;
}

const FXMapEntry* FXMetaClass::search(FXSelector sel) const {
    if (!built) buildLookup();
    const FXMapEntry* begin = lookup;
    const FXMapEntry* end = lookup + lookupCount;
    const FXMapEntry* e =
        std::lower_bound(begin, end, sel, [](const FXMapEntry& m, FXSelector s) { return m.keyhi < s; });
    return e != end && e->keylo <= sel ? e : NULL;
}
