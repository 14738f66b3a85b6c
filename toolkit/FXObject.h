#pragma once
// The root of every toolkit object: class identity, message dispatch through
// the class's message map, object streams, and a test for objects still alive.
#include "toolkit/FXMetaClass.h"
#include "toolkit/fox/FXStream.h"

#include <type_traits>

// Adapter from a handler member function to the common entry form. The
// handler's class comes from the member pointer itself, so a derived class
// can map a handler its base declares.
template <class H>
struct FXHandlerTraits;
template <class C, class R>
struct FXHandlerTraits<R (C::*)(FXObject*, FXSelector, void*)> {
    using Class = C;
    static_assert(std::is_integral_v<R>, "a handler answers an integer");
};

template <auto Handler>
FXint fxHandlerAdapter(FXObject* target, FXObject* sender, FXSelector sel, void* ptr) {
    using Class = typename FXHandlerTraits<decltype(Handler)>::Class;
    return static_cast<FXint>((static_cast<Class*>(target)->*Handler)(sender, sel, ptr));
}

// Message map entries: one selector, a range of identifiers of one type,
// every identifier of a type, every identifier of a range of types.
#define FXMAPFUNC(type, id, func) \
    { FXSEL(type, id), FXSEL(type, id), &fxHandlerAdapter<&func> }
#define FXMAPFUNCS(type, idlo, idhi, func) \
    { FXSEL(type, idlo), FXSEL(type, idhi), &fxHandlerAdapter<&func> }
#define FXMAPTYPE(type, func) \
    { FXSEL(type, 0), FXSEL(type, 0xFFFF), &fxHandlerAdapter<&func> }
#define FXMAPTYPES(typelo, typehi, func) \
    { FXSEL(typelo, 0), FXSEL(typehi, 0xFFFF), &fxHandlerAdapter<&func> }
#define FXDEFMAP(classname) static const FXMapEntry

// Loads a reference typed as a class: an object of any other class is
// refused as a format error rather than handed out under the wrong type.
template <class T>
FXStream& fxLoadObjectAs(FXStream& store, T*& obj);

// The members every class declares. The stream operators are unused by
// classes that are never saved.
#define FXDECLARE_STREAMING(classname)                                                    \
    [[maybe_unused]] friend FXStream& operator<<(FXStream& store, const classname* obj) { \
        return store.saveObject(obj);                                                     \
    }                                                                                     \
    [[maybe_unused]] friend FXStream& operator>>(FXStream& store, classname*& obj) {      \
        return fxLoadObjectAs(store, obj);                                                \
    }

#define FXDECLARE_COMMON(classname)                                         \
public:                                                                     \
    static const FXMetaClass metaClass;                                     \
    const FXMetaClass* getMetaClass() const override { return &metaClass; } \
    FXDECLARE_STREAMING(classname)

#define FXDECLARE(classname)        \
    FXDECLARE_COMMON(classname)     \
    static FXObject* manufacture(); \
                                    \
private:

#define FXDECLARE_ABSTRACT(classname) \
    FXDECLARE_COMMON(classname)       \
private:

#define FXIMPLEMENT(classname, baseclassname, mapping, nmappings)                                   \
    FXObject* classname::manufacture() { return new classname; }                                    \
    const FXMetaClass classname::metaClass(#classname, sizeof(#classname), &classname::manufacture, \
                                           &baseclassname::metaClass, mapping, nmappings);

#define FXIMPLEMENT_ABSTRACT(classname, baseclassname, mapping, nmappings)                                  \
    const FXMetaClass classname::metaClass(#classname, sizeof(#classname), NULL, &baseclassname::metaClass, \
                                           mapping, nmappings);

class FXObject {
public:
    static const FXMetaClass metaClass;
    static FXObject* manufacture();
    virtual const FXMetaClass* getMetaClass() const { return &metaClass; }
    FXDECLARE_STREAMING(FXObject)

    FXObject();
    FXObject(const FXObject&);
    FXObject& operator=(const FXObject&) { return *this; }

    // Dispatch: the handler of the class's lookup set that covers the
    // selector, else onDefault. Not virtual: classes change behaviour only
    // through their maps and onDefault. Handlers answer 0 for "not handled".
    FXint handle(FXObject* sender, FXSelector sel, void* ptr);

    // For messages no map entry covers; answers 0 here.
    virtual FXint onDefault(FXObject* sender, FXSelector sel, void* ptr);

    virtual void save(FXStream& store) const;
    virtual void load(FXStream& store);
    virtual ~FXObject();

    const FXchar* getClassName() const;
    FXbool isMemberOf(const FXMetaClass* metaclass) const;

    // Whether an FXObject lives at this address now: constructed and not yet
    // destroyed. Never reads the memory it is given, so a pointer to a
    // deleted object may be asked about. Safe from any thread. An address
    // freed and taken again by a new object answers TRUE for that object.
    static FXbool isLive(const void* p);
};

template <class T>
FXStream& fxLoadObjectAs(FXStream& store, T*& obj) {
    FXObject* p = NULL;
    store.loadObject(p);
    if (p && !p->isMemberOf(&T::metaClass)) {
        store.setError(FXStreamFormat);
        p = NULL;
    }
    obj = static_cast<T*>(p);
    return store;
}
