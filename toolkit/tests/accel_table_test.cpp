// Key combinations to messages.
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXEvent.h"
#include "toolkit/fox/FXMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds hand-built key events to the accelerator table and checks its answer together with the
// selectors that reached the target. Entries go in under a packed key, handle is called directly
// with a press or release selector, and the recorder's list is compared. The recorder only
// appends, so a test that sends several events clears the list in between.
struct Recorder : FXObject {
    std::vector<FXSelector> got;
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        got.push_back(sel);
        return 0;  // the table answers 1 all the same
    }
};

FXEvent key(FXint code, FXuint state) {
    FXEvent e;
    e.code = code;
    e.state = state;
    return e;
}

TEST(AccelTable, TheKeyIsTheKeysymWithShiftControlAndAlt) {
    FXAccelTable table;
    Recorder rec;
    table.addAccel(0x40073, &rec, FXSEL(SEL_COMMAND, 1), FXSEL(SEL_COMMAND, 2));
    EXPECT_TRUE(table.hasAccel(MKUINT_ACCEL(0x73, CONTROLMASK)));
    // The modifier bits sit above the low 16 bits that hold the keysym: Control is 0x4, so (0x4 <<
    // 16) | 0x73 gives 0x40073.
    EXPECT_EQ(MKUINT_ACCEL(0x73, CONTROLMASK), 0x40073u);
    struct row {
        FXuint state;
        bool found;
    } rows[] = {
        {CONTROLMASK, true},
        {CONTROLMASK | 0x2, true},                // Caps Lock
        {CONTROLMASK | 0x80 | 0x200, true},       // buttons
        {CONTROLMASK | 0x20 | 0x40 | 0x10, true}, // Num Lock, Scroll Lock, AltGr
        {CONTROLMASK | SHIFTMASK, false},
        {CONTROLMASK | ALTMASK, false},
        {0, false},
    };
    // Lock keys, buttons and AltGr are ignored in the lookup, while an extra Shift or Alt makes a
    // different key.
    for (const row& r : rows) {
        FXEvent e = key(0x73, r.state);
        rec.got.clear();
        EXPECT_EQ(table.handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &e), r.found ? 1 : 0) << r.state;
        EXPECT_EQ(rec.got, r.found ? std::vector<FXSelector>{FXSEL(SEL_COMMAND, 1)} : std::vector<FXSelector>{})
            << r.state;
    }
    FXEvent e = key(0x73, CONTROLMASK);
    rec.got.clear();
    EXPECT_EQ(table.handle(nullptr, FXSEL(SEL_KEYRELEASE, 0), &e), 1);
    EXPECT_EQ(rec.got, std::vector<FXSelector>{FXSEL(SEL_COMMAND, 2)});
}

TEST(AccelTable, AnEntryWithoutAReleaseMessageLeavesTheReleaseToOthers) {
    FXAccelTable table;
    Recorder rec;
    table.addAccel(0x40073, &rec, FXSEL(SEL_COMMAND, 1));
    FXEvent e = key(0x73, CONTROLMASK);
    // The press entry for this key exists, so the 0 comes from the missing release message alone.
    EXPECT_EQ(table.handle(nullptr, FXSEL(SEL_KEYRELEASE, 0), &e), 0);
    EXPECT_TRUE(rec.got.empty());
    // A null target is accepted when adding; only handle then answers 0.
    table.addAccel(0x40074, nullptr, FXSEL(SEL_COMMAND, 1));
    e.code = 0x74;
    EXPECT_EQ(table.handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &e), 0) << "no target";
}

TEST(AccelTable, AddingAKeyTwiceKeepsTheSecondAndRemovingForgetsIt) {
    FXAccelTable table;
    Recorder first, second;
    table.addAccel(0x10041, &first, FXSEL(SEL_COMMAND, 1));
    table.addAccel(0x10041, &second, FXSEL(SEL_COMMAND, 2));
    EXPECT_EQ(table.targetOfAccel(0x10041), &second);
    FXEvent e = key(0x41, SHIFTMASK);
    table.handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &e);
    EXPECT_TRUE(first.got.empty());
    EXPECT_EQ(second.got, std::vector<FXSelector>{FXSEL(SEL_COMMAND, 2)});
    table.removeAccel(0x10041);
    EXPECT_FALSE(table.hasAccel(0x10041));
    EXPECT_EQ(table.targetOfAccel(0x10041), nullptr);
    // Removing a key that is already gone must simply return.
    table.removeAccel(0x10041);
}

TEST(AccelTable, ASavedTableLoadsEmpty) {
    FXAccelTable table;
    Recorder rec;
    table.addAccel(0x40073, &rec, FXSEL(SEL_COMMAND, 1));
    FXMemoryStream out;
    ASSERT_TRUE(out.open(nullptr, 64, FXStreamSave));
    out << &table;
    // From takeBuffer on the bytes belong to the test, which frees them after the load has read
    // them.
    FXuchar* bytes = nullptr;
    FXuint size = 0;
    out.takeBuffer(bytes, size);
    out.close();

    FXMemoryStream in;
    ASSERT_TRUE(in.open(bytes, size, FXStreamLoad));
    FXAccelTable* loaded = nullptr;
    in >> loaded;
    in.close();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->hasAccel(0x40073));
    delete loaded;
    free(bytes);
}

}  // namespace
