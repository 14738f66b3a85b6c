// Dispatch through merged message maps: which handler answers a selector
// over a class tree, where the merge splits, shortens and drops inherited
// intervals, and when the lookup sets are built.
#include "toolkit/FXObject.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A base with two ranges and a class mapping over the gap between them.
class TkB : public FXObject {
    FXDECLARE(TkB)
public:
    FXObject* lastSender = NULL;
    FXSelector lastSel = 0;
    void* lastPtr = NULL;
    long onH1(FXObject* s, FXSelector sel, void* p) {
        lastSender = s;
        lastSel = sel;
        lastPtr = p;
        return 101;
    }
    long onH2(FXObject*, FXSelector, void*) { return 102; }
};
FXDEFMAP(TkB)
TkBMap[] = {
    FXMAPFUNCS(SEL_COMMAND, 5, 15, TkB::onH1),
    FXMAPFUNCS(SEL_COMMAND, 18, 25, TkB::onH2),
};
FXIMPLEMENT(TkB, FXObject, TkBMap, ARRAYNUMBER(TkBMap))

class TkC : public TkB {
    FXDECLARE(TkC)
public:
    FXint onH3(FXObject*, FXSelector, void*) { return 103; }
};
FXDEFMAP(TkC)
TkCMap[] = {
    FXMAPFUNCS(SEL_COMMAND, 10, 20, TkC::onH3),
};
FXIMPLEMENT(TkC, TkB, TkCMap, ARRAYNUMBER(TkCMap))

// No map of its own: everything comes from TkB.
class TkNoMap : public TkB {
    FXDECLARE(TkNoMap)
};
FXIMPLEMENT(TkNoMap, TkB, NULL, 0)

// Within one map the later entry wins where two overlap.
class TkRangeThenOne : public FXObject {
    FXDECLARE(TkRangeThenOne)
public:
    long onR(FXObject*, FXSelector, void*) { return 201; }
    long onS(FXObject*, FXSelector, void*) { return 202; }
};
FXDEFMAP(TkRangeThenOne)
TkRangeThenOneMap[] = {
    FXMAPFUNCS(SEL_COMMAND, 1, 100, TkRangeThenOne::onR),
    FXMAPFUNC(SEL_COMMAND, 50, TkRangeThenOne::onS),
};
FXIMPLEMENT(TkRangeThenOne, FXObject, TkRangeThenOneMap, ARRAYNUMBER(TkRangeThenOneMap))

class TkOneThenRange : public TkRangeThenOne {
    FXDECLARE(TkOneThenRange)
};
// Maps handlers its base declares.
FXDEFMAP(TkOneThenRange)
TkOneThenRangeMap[] = {
    FXMAPFUNC(SEL_COMMAND, 50, TkOneThenRange::onS),
    FXMAPFUNCS(SEL_COMMAND, 1, 100, TkOneThenRange::onR),
};
FXIMPLEMENT(TkOneThenRange, TkRangeThenOne, TkOneThenRangeMap, ARRAYNUMBER(TkOneThenRangeMap))

// The topmost type: its last selector is 0xFFFFFFFF.
class TkTop : public FXObject {
    FXDECLARE(TkTop)
public:
    long onTop(FXObject*, FXSelector, void*) { return 301; }
};
FXDEFMAP(TkTop)
TkTopMap[] = {
    FXMAPTYPE(0xFFFF, TkTop::onTop),
};
FXIMPLEMENT(TkTop, FXObject, TkTopMap, ARRAYNUMBER(TkTopMap))

// Every selector inherited, then the two ends taken over: the merge must
// neither step below 0 nor above 0xFFFFFFFF.
class TkAll : public FXObject {
    FXDECLARE(TkAll)
public:
    long onAll(FXObject*, FXSelector, void*) { return 401; }
    long onLowest(FXObject*, FXSelector, void*) { return 402; }
    long onHighest(FXObject*, FXSelector, void*) { return 403; }
};
FXDEFMAP(TkAll)
TkAllMap[] = {
    FXMAPTYPES(0, 0xFFFF, TkAll::onAll),
};
FXIMPLEMENT(TkAll, FXObject, TkAllMap, ARRAYNUMBER(TkAllMap))

class TkEnds : public TkAll {
    FXDECLARE(TkEnds)
};
FXDEFMAP(TkEnds)
TkEndsMap[] = {
    FXMAPFUNC(0, 0, TkEnds::onLowest),
    FXMAPFUNC(0xFFFF, 0xFFFF, TkEnds::onHighest),
};
FXIMPLEMENT(TkEnds, TkAll, TkEndsMap, ARRAYNUMBER(TkEndsMap))

// An inner interval taken over: the inherited one is split in two.
class TkMiddle : public TkAll {
    FXDECLARE(TkMiddle)
};
FXDEFMAP(TkMiddle)
TkMiddleMap[] = {
    FXMAPFUNC(SEL_CHANGED, 7, TkMiddle::onLowest),
};
FXIMPLEMENT(TkMiddle, TkAll, TkMiddleMap, ARRAYNUMBER(TkMiddleMap))

// Answers what no entry covers itself.
class TkDefaulting : public TkB {
    FXDECLARE(TkDefaulting)
public:
    FXSelector defaultSel = 0;
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        defaultSel = sel;
        return 7;
    }
};
FXIMPLEMENT(TkDefaulting, TkB, NULL, 0)

struct DispatchCase {
    const FXMetaClass* cls;
    FXSelector sel;
    FXint answer;
};

TEST(MessageDispatch, HandlerByClassAndSelector) {
    const DispatchCase cases[] = {
        // C's own range sits between B's two, cutting both.
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 5), 101},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 9), 101},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 10), 103},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 15), 103},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 20), 103},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 21), 102},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 25), 102},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 4), 0},
        {&TkC::metaClass, FXSEL(SEL_COMMAND, 26), 0},
        {&TkC::metaClass, FXSEL(SEL_CHANGED, 12), 0},
        {&TkC::metaClass, FXSEL(SEL_NONE, 12), 0},
        // B itself is unchanged by its derived class.
        {&TkB::metaClass, FXSEL(SEL_COMMAND, 12), 101},
        {&TkB::metaClass, FXSEL(SEL_COMMAND, 16), 0},
        {&TkB::metaClass, FXSEL(SEL_COMMAND, 20), 102},
        // A class without a map answers as its base.
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 5), 101},
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 15), 101},
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 18), 102},
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 25), 102},
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 16), 0},
        {&TkNoMap::metaClass, FXSEL(SEL_COMMAND, 30), 0},
        {&TkNoMap::metaClass, FXSEL(SEL_UPDATE, 10), 0},
        // Later entry of one map wins.
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 50), 202},
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 49), 201},
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 51), 201},
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 1), 201},
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 100), 201},
        {&TkRangeThenOne::metaClass, FXSEL(SEL_COMMAND, 101), 0},
        {&TkOneThenRange::metaClass, FXSEL(SEL_COMMAND, 50), 201},
        {&TkOneThenRange::metaClass, FXSEL(SEL_COMMAND, 49), 201},
        // The top of the selector space, compared unsigned.
        {&TkTop::metaClass, 0xFFFFFFFF, 301},
        {&TkTop::metaClass, 0xFFFF0000, 301},
        {&TkTop::metaClass, 0xFFFEFFFF, 0},
        {&TkTop::metaClass, 0, 0},
        // Both ends of the space taken over from a catch-all.
        {&TkEnds::metaClass, 0, 402},
        {&TkEnds::metaClass, 1, 401},
        {&TkEnds::metaClass, FXSEL(SEL_COMMAND, 3), 401},
        {&TkEnds::metaClass, 0xFFFFFFFE, 401},
        {&TkEnds::metaClass, 0xFFFFFFFF, 403},
        {&TkAll::metaClass, 0, 401},
        {&TkAll::metaClass, 0xFFFFFFFF, 401},
        // A single selector inside an inherited interval.
        {&TkMiddle::metaClass, FXSEL(SEL_CHANGED, 6), 401},
        {&TkMiddle::metaClass, FXSEL(SEL_CHANGED, 7), 402},
        {&TkMiddle::metaClass, FXSEL(SEL_CHANGED, 8), 401},
        // onDefault of the class answers what nothing covers.
        {&TkDefaulting::metaClass, FXSEL(SEL_COMMAND, 6), 101},
        {&TkDefaulting::metaClass, FXSEL(SEL_COMMAND, 17), 7},
    };
    for (const DispatchCase& c : cases) {
        std::unique_ptr<FXObject> obj(c.cls->makeInstance());
        ASSERT_TRUE(obj) << c.cls->getClassName();
        EXPECT_EQ(obj->handle(NULL, c.sel, NULL), c.answer)
            << c.cls->getClassName() << " selector " << std::hex << c.sel;
    }
}

TEST(MessageDispatch, HandlerGetsSenderSelectorAndData) {
    TkC target;
    TkB sender;
    int data = 0;
    EXPECT_EQ(target.handle(&sender, FXSEL(SEL_COMMAND, 7), &data), 101);
    EXPECT_EQ(target.lastSender, &sender);
    EXPECT_EQ(target.lastSel, FXSEL(SEL_COMMAND, 7));
    EXPECT_EQ(target.lastPtr, &data);

    TkDefaulting d;
    EXPECT_EQ(d.handle(&sender, FXSEL(SEL_CLICKED, 3), &data), 7);
    EXPECT_EQ(d.defaultSel, FXSEL(SEL_CLICKED, 3));
}

TEST(MessageDispatch, SelectorKeepsLowSixteenBitsOfIdentifier) {
    // A window's 32-bit message number contributes only its low half.
    const FXuint message = 0x12345;
    EXPECT_EQ(FXSEL(SEL_COMMAND, message), 0x00212345u);
    EXPECT_EQ(FXSELTYPE(FXSEL(SEL_COMMAND, message)), SEL_COMMAND);
    EXPECT_EQ(FXSELID(FXSEL(SEL_COMMAND, message)), 0x2345);
    EXPECT_EQ(FXSEL(0xFFFF, 0xFFFF), 0xFFFFFFFFu);
    TkC c;
    EXPECT_EQ(c.handle(NULL, FXSEL(SEL_COMMAND, 0x10000 + 12), NULL), 103);
}

// A chain used by no other test, so that its sets are unbuilt at start.
class TkL1 : public FXObject {
    FXDECLARE(TkL1)
public:
    long onOne(FXObject*, FXSelector, void*) { return 1; }
};
FXDEFMAP(TkL1) TkL1Map[] = {FXMAPFUNC(SEL_COMMAND, 1, TkL1::onOne)};
FXIMPLEMENT(TkL1, FXObject, TkL1Map, ARRAYNUMBER(TkL1Map))

class TkL2 : public TkL1 {
    FXDECLARE(TkL2)
public:
    long onTwo(FXObject*, FXSelector, void*) { return 2; }
};
FXDEFMAP(TkL2) TkL2Map[] = {FXMAPFUNC(SEL_COMMAND, 2, TkL2::onTwo)};
FXIMPLEMENT(TkL2, TkL1, TkL2Map, ARRAYNUMBER(TkL2Map))

class TkL3 : public TkL2 {
    FXDECLARE(TkL3)
};
FXIMPLEMENT(TkL3, TkL2, NULL, 0)

TEST(MessageDispatch, LookupSetsAreBuiltOnceBaseFirst) {
    EXPECT_EQ(TkL1::metaClass.lookupBuildCount(), 0u);
    EXPECT_EQ(TkL2::metaClass.lookupBuildCount(), 0u);
    EXPECT_EQ(TkL3::metaClass.lookupBuildCount(), 0u);

    TkL3 leaf;
    FXint sum = 0;
    for (int i = 0; i < 1000; ++i) sum += leaf.handle(NULL, FXSEL(SEL_COMMAND, 1 + i % 3), NULL);
    EXPECT_EQ(sum, 334 * 1 + 333 * 2);
    // The derived class's first message built its bases' sets as well.
    EXPECT_EQ(TkL3::metaClass.lookupBuildCount(), 1u);
    EXPECT_EQ(TkL2::metaClass.lookupBuildCount(), 1u);
    EXPECT_EQ(TkL1::metaClass.lookupBuildCount(), 1u);
    EXPECT_EQ(FXObject::metaClass.lookupBuildCount(), 1u);

    // A base met later finds its set already built.
    TkL1 base;
    for (int i = 0; i < 1000; ++i) base.handle(NULL, FXSEL(SEL_COMMAND, 1), NULL);
    EXPECT_EQ(base.handle(NULL, FXSEL(SEL_COMMAND, 2), NULL), 0);
    EXPECT_EQ(TkL1::metaClass.lookupBuildCount(), 1u);
    EXPECT_EQ(TkL2::metaClass.lookupBuildCount(), 1u);
}

}  // namespace
