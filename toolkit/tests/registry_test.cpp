// The class registry: records found by exact name, the first of a name
// kept, factories, and the class relations.
#include "toolkit/FXObject.h"
#include "toolkit/tests/registry_peer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// Sets up a small family of classes and checks that the registry finds their records, makes
// objects from them and knows how they are related. The records are static objects that enter
// themselves under their names before main, so the tests only look them up. Comparisons are by
// address: a lookup must return the very record the class owns. One name is deliberately used
// twice to show which record wins.
class TkRegBase : public FXObject {
    FXDECLARE(TkRegBase)
};
// Defines the class's metaClass record with its base; NULL and 0 mean that it has no message map.
FXIMPLEMENT(TkRegBase, FXObject, NULL, 0)

class TkRegDerived : public TkRegBase {
    FXDECLARE(TkRegDerived)
};
FXIMPLEMENT(TkRegDerived, TkRegBase, NULL, 0)

class TkRegAbstract : public FXObject {
    FXDECLARE_ABSTRACT(TkRegAbstract)
public:
    // Makes the class impossible to instantiate, so its record can have no working factory;
    // makeInstance() must then return null.
    virtual void pure() = 0;
};
FXIMPLEMENT_ABSTRACT(TkRegAbstract, FXObject, NULL, 0)

// Two records under one name, in definition order within this unit.
static FXObject* makeFirst() { return new TkRegBase; }
// Makes another class than makeFirst(), so that the object shows whose record was used.
static FXObject* makeSecond() { return new TkRegDerived; }
// The length is that of the array, with the closing zero: 10 letters give 11. Statics of one unit
// are initialised in the order of their definitions, so this record is entered before twiceSecond.
static const FXMetaClass twiceFirst("TkRegTwice", sizeof("TkRegTwice"), makeFirst, &FXObject::metaClass, NULL,
                                    0);
static const FXMetaClass twiceSecond("TkRegTwice", sizeof("TkRegTwice"), makeSecond, &FXObject::metaClass,
                                     NULL, 0);

TEST(ClassRegistry, LookupByExactName) {
    struct {
        const char* name;
        const FXMetaClass* found;
    } cases[] = {
        {"FXObject", &FXObject::metaClass},
        {"fxobject", NULL},
        {"FXOBJECT", NULL},
        {"FXObjec", NULL},
        {"FXObjectX", NULL},
        {"", NULL},
        {NULL, NULL},
        {"TkRegBase", &TkRegBase::metaClass},
        {"TkRegDerived", &TkRegDerived::metaClass},
        {"TkRegAbstract", &TkRegAbstract::metaClass},
        // Registered from static initialisers of another unit.
        {"TkRegPeer", registryPeerClass()},
        {"TkRegTwice", &twiceFirst},
    };
    // The null name is replaced in the message because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(FXMetaClass::getMetaClassFromName(c.name), c.found) << (c.name ? c.name : "(null)");
    // Without this, a null peer would match a failed lookup and its row above would pass for
    // nothing.
    EXPECT_NE(registryPeerClass(), nullptr);
}

TEST(ClassRegistry, FXObjectRecord) {
    const FXMetaClass& mc = FXObject::metaClass;
    EXPECT_STREQ(mc.getClassName(), "FXObject");
    // Eight letters and the closing zero.
    EXPECT_EQ(mc.getNameLength(), 9u);
    EXPECT_EQ(mc.getBaseClass(), nullptr);
    std::unique_ptr<FXObject> obj(mc.makeInstance());
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->getMetaClass(), &FXObject::metaClass);
    EXPECT_STREQ(obj->getClassName(), "FXObject");
    EXPECT_EQ(TkRegDerived::metaClass.getNameLength(), std::strlen("TkRegDerived") + 1);
}

TEST(ClassRegistry, FirstRecordOfANameStays) {
    // The lookup result is used unchecked; if the name were not found, this line would crash
    // rather than fail.
    std::unique_ptr<FXObject> made(FXMetaClass::getMetaClassFromName("TkRegTwice")->makeInstance());
    EXPECT_STREQ(made->getClassName(), "TkRegBase");
    // A record made after main under a taken name is not entered either.
    FXMetaClass late("FXObject", 9, NULL, NULL, NULL, 0);
    EXPECT_EQ(FXMetaClass::getMetaClassFromName("FXObject"), &FXObject::metaClass);
}

TEST(ClassRegistry, FactoriesMakeTheirClass) {
    EXPECT_EQ(TkRegAbstract::metaClass.makeInstance(), nullptr);
    for (const FXMetaClass* mc : {&TkRegBase::metaClass, &TkRegDerived::metaClass, registryPeerClass()}) {
        std::unique_ptr<FXObject> obj(mc->makeInstance());
        ASSERT_TRUE(obj);
        // The object must report the same record that made it, not merely one of the same name.
        EXPECT_EQ(obj->getMetaClass(), mc);
    }
}

TEST(ClassRegistry, ClassRelations) {
    // A class counts as its own subclass and the relation passes through several levels, but it
    // does not run from base to derived, between unrelated classes or to a null class.
    struct {
        const FXMetaClass* cls;
        const FXMetaClass* other;
        bool sub;
    } cases[] = {
        {&TkRegDerived::metaClass, &TkRegDerived::metaClass, true},
        {&TkRegDerived::metaClass, &TkRegBase::metaClass, true},
        {&TkRegDerived::metaClass, &FXObject::metaClass, true},
        {&TkRegBase::metaClass, &TkRegDerived::metaClass, false},
        {&TkRegDerived::metaClass, &TkRegAbstract::metaClass, false},
        {&TkRegBase::metaClass, registryPeerClass(), false},
        {&FXObject::metaClass, &TkRegBase::metaClass, false},
        {&TkRegBase::metaClass, NULL, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cls->isSubClassOf(c.other) != FALSE, c.sub)
            << c.cls->getClassName() << " of " << (c.other ? c.other->getClassName() : "(none)");
        // The object is used unchecked, so cls must be a class with a factory; the abstract class
        // may appear only as other. The object's own answer must agree with that of its record.
        std::unique_ptr<FXObject> obj(c.cls->makeInstance());
        EXPECT_EQ(obj->isMemberOf(c.other) != FALSE, c.sub) << c.cls->getClassName();
    }
}
