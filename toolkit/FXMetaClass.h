#pragma once
// The run-time description of a toolkit class: its name, base, factory and
// message map, known to one process-wide registry by name so that objects
// can be made by class name (object streams, pages made from a record).
#include "toolkit/fxdefs.h"

class FXObject;

// A handler is reached through a small adapter that knows the handler's
// class, so that every map is a constant array of one entry type and
// dispatch needs no casts between member-function pointer types.
typedef FXint (*FXHandlerFunc)(FXObject* target, FXObject* sender, FXSelector sel, void* ptr);

// One map entry: every selector from keylo to keyhi, both included,
// compared as unsigned numbers.
struct FXMapEntry {
    FXSelector keylo;
    FXSelector keyhi;
    FXHandlerFunc func;
};

class FXMetaClass {
public:
    // Records are static and registered before main. A record whose name is
    // already registered is not entered: lookups find the first.
    FXMetaClass(const FXchar* name, FXuint namelen, FXObject* (*fac)(), const FXMetaClass* base,
                const FXMapEntry* map, FXuint nmap);
    FXMetaClass(const FXMetaClass&) = delete;
    FXMetaClass& operator=(const FXMetaClass&) = delete;
    ~FXMetaClass();

    // Exact, byte-wise, case-sensitive; NULL when no class has the name.
    static const FXMetaClass* getMetaClassFromName(const FXchar* name);

    const FXchar* getClassName() const { return className; }
    // With the terminating zero: 9 for "FXObject".
    FXuint getNameLength() const { return nameLength; }
    const FXMetaClass* getBaseClass() const { return baseClass; }

    // This record or one of its bases.
    FXbool isSubClassOf(const FXMetaClass* metaclass) const;
    // A new default-made object of the class; NULL when it has no factory.
    FXObject* makeInstance() const;

    // The handler entry covering the selector, from this class's map merged
    // with everything inherited; NULL when none covers it. The first search
    // on a class builds its lookup set (and its bases' sets) once.
    const FXMapEntry* search(FXSelector sel) const;

    // How many times this class's lookup set was built (once at most);
    // tests watch it.
    FXuint lookupBuildCount() const { return builds; }

private:
    void buildLookup() const;

    const FXchar* className;
    FXuint nameLength;
    FXObject* (*manufacture)();
    const FXMetaClass* baseClass;
    const FXMapEntry* messageMap;
    FXuint messageCount;
    // Built lazily on the GUI thread; maps are constant, so never rebuilt.
    mutable bool built = false;
    mutable FXMapEntry* lookup = nullptr;  // disjoint intervals ordered by keyhi
    mutable FXuint lookupCount = 0;
    mutable FXuint builds = 0;
};
