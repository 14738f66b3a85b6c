// Typed reads and writes of the settings store: conversions with their
// defaults and ends of range, the modified flag, sections made on demand,
// and empty names as fatal misuse.
#include "toolkit/FXSettings.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/settings_files.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace settings_test {

namespace {

using settings_test::narrow;

// None of the texts below spells this number, so getting it back means that the default was used.
constexpr FXint DEF = -77;

// The prefix picks the base: "010" is octal 8 and "0x10" is 16. The whole text must convert, so
// "08" fails at the 8, which is no octal digit, and "12abc" fails at the a. Out of range is no
// failure: 0x80000000 is one above the largest FXint and gives 2147483647. U+0661 is a digit in
// Unicode but not an ASCII one, so it gives the default.
TEST(Settings, IntegersReadWithBaseZeroAndSaturate) {
    struct Row {
        const char16_t* text;
        FXint expected;
    } rows[] = {
        {u"010", 8},
        {u"0x10", 16},
        {u"08", DEF},
        {u" 12", 12},
        {u"-16776961", -16776961},
        {u"0x80000000", 2147483647},
        {u"-0x80000001", -2147483647 - 1},
        {u"12abc", DEF},
        {u"", DEF},
        {u"\u0661", DEF},
    };
    FXSettings s;
    for (const Row& r : rows) {
        s.writeStringEntry(u"n", u"v", r.text);
        EXPECT_EQ(s.readIntEntry(u"n", u"v", DEF), r.expected) << narrow(r.text);
    }
    // The default also covers an absent key in a section that exists, and an absent section.
    EXPECT_EQ(s.readIntEntry(u"n", u"missing", DEF), DEF);
    EXPECT_EQ(s.readIntEntry(u"missing", u"v", DEF), DEF);
}

// 4294967296 is one more than 32 bits hold and is held at 4294967295, not wrapped to 0. The
// defaults 5 and -1.0 differ from what the valid texts give.
TEST(Settings, UnsignedAndRealReads) {
    struct Row {
        const char16_t* text;
        FXuint expected;
    } rows[] = {{u"4294967296", 4294967295u}, {u"0xffffffff", 4294967295u}, {u"7", 7u}, {u"x", 5u}};
    FXSettings s;
    for (const Row& r : rows) {
        s.writeStringEntry(u"n", u"u", r.text);
        EXPECT_EQ(s.readUnsignedEntry(u"n", u"u", 5u), r.expected) << narrow(r.text);
    }
    struct Real {
        const char16_t* text;
        FXdouble expected;
    } reals[] = {{u"2.5", 2.5}, {u"1e3", 1000.0}, {u"x", -1.0}, {u"", -1.0}};
    for (const Real& r : reals) {
        s.writeStringEntry(u"n", u"r", r.text);
        EXPECT_EQ(s.readRealEntry(u"n", u"r", -1.0), r.expected) << narrow(r.text);
    }
}

TEST(Settings, WrittenNumbersAndColoursReadBack) {
    FXSettings s;
    s.writeIntEntry(u"n", u"i", -2147483647 - 1);
    s.writeUnsignedEntry(u"n", u"u", 4294967295u);
    s.writeRealEntry(u"n", u"r", 0.1);
    EXPECT_EQ(narrow(s.readStringEntry(u"n", u"i", u"")), "-2147483648");
    EXPECT_EQ(narrow(s.readStringEntry(u"n", u"u", u"")), "4294967295");
    // The text is as short as the number allows, not 0.10000000000000001, and still reads back as
    // exactly the same double below.
    EXPECT_EQ(narrow(s.readStringEntry(u"n", u"r", u"")), "0.1");
    EXPECT_EQ(s.readIntEntry(u"n", u"i", 0), -2147483647 - 1);
    EXPECT_EQ(s.readRealEntry(u"n", u"r", 0.0), 0.1);

    EXPECT_EQ(s.readColorEntry(u"c", u"missing", FXRGB(1, 2, 3)), FXRGB(1, 2, 3));
    s.writeStringEntry(u"c", u"named", u"Navy");
    EXPECT_EQ(s.readColorEntry(u"c", u"named", 0), FXRGB(0, 0, 128));
    s.writeColorEntry(u"c", u"plain", FXRGB(0x12, 0xAB, 0xCD));
    // An opaque colour is written as six lower-case hex digits. For the one with alpha 0x80 below
    // only the round trip is checked, so the alpha must survive in whatever text is stored.
    EXPECT_EQ(narrow(s.readStringEntry(u"c", u"plain", u"")), "#12abcd");
    s.writeColorEntry(u"c", u"clear", FXRGBA(0x12, 0xAB, 0xCD, 0x80));
    EXPECT_EQ(s.readColorEntry(u"c", u"clear", 0), FXRGBA(0x12, 0xAB, 0xCD, 0x80));
    s.writeColorEntry(u"c", u"blue", FXRGB(0, 0, 255));
    EXPECT_EQ(s.readColorEntry(u"c", u"blue", 0), FXRGB(0, 0, 255));
}

TEST(Settings, ChangesSetModifiedAndMakeSections) {
    std::function<void(FXSettings&)> changes[] = {
        [](FXSettings& s) { s.writeStringEntry(u"a", u"k", u"v"); },
        [](FXSettings& s) { s.writeIntEntry(u"a", u"k", 1); },
        [](FXSettings& s) { s.writeUnsignedEntry(u"a", u"k", 1); },
        [](FXSettings& s) { s.writeRealEntry(u"a", u"k", 1); },
        [](FXSettings& s) { s.writeColorEntry(u"a", u"k", 1); },
        [](FXSettings& s) { s.deleteEntry(u"a", u"k"); },
    };
    // Each change gets a fresh store, because the first one would leave the flag set and the
    // section made for the rest. Writing to "a" and looking for "A" also shows that section names
    // ignore case.
    for (auto& change : changes) {
        FXSettings s;
        EXPECT_FALSE(s.isModified());
        EXPECT_FALSE(s.existingSection(u"A"));
        change(s);
        EXPECT_TRUE(s.isModified());
        EXPECT_TRUE(s.existingSection(u"A")) << "the section is made, even by a delete";
    }

    FXSettings s;
    s.writeStringEntry(u"a", u"k", u"v");
    EXPECT_TRUE(s.existingEntry(u"A", u"K"));
    // Deleting the last entry leaves its section behind, empty; only deleteSection or clear
    // removes it.
    EXPECT_TRUE(s.deleteEntry(u"a", u"k"));
    EXPECT_FALSE(s.existingEntry(u"a", u"k"));
    EXPECT_TRUE(s.existingSection(u"a"));
    // The flag is still set from the write above. It is reset so that only the deletion can set it
    // again, and likewise before clear below.
    s.setModified(FALSE);
    EXPECT_TRUE(s.deleteSection(u"a"));
    EXPECT_TRUE(s.isModified());
    EXPECT_FALSE(s.existingSection(u"a"));

    s.writeStringEntry(u"b", u"k", u"v");
    s.setModified(FALSE);
    EXPECT_TRUE(s.clear());
    EXPECT_TRUE(s.isModified());
    EXPECT_EQ(s.no(), 0);
    EXPECT_TRUE(s.writeStringEntry(u"c", u"k", u"after clear"));
    EXPECT_EQ(narrow(s.readStringEntry(u"c", u"k", u"")), "after clear");
}

// The settings report the name of the dictionary class, so a comparison by class name cannot tell
// them from a plain FXDict.
TEST(Settings, TheStoreAnswersTheDictionarysClass) {
    FXSettings s;
    EXPECT_STREQ(s.getClassName(), "FXDict");
}

TEST(Settings, EmptyNamesAreFatal) {
    // takesKey is false for the two section operations, which ignore their second argument and so
    // have no key message to check.
    struct Op {
        const char* name;
        std::function<void(FXSettings&, const FXWString&, const FXWString&)> call;
        bool takesKey;
    } ops[] = {
        {"readStringEntry", [](FXSettings& s, auto& a, auto& b) { s.readStringEntry(a, b, u""); }, true},
        {"readIntEntry", [](FXSettings& s, auto& a, auto& b) { s.readIntEntry(a, b, 0); }, true},
        {"readUnsignedEntry", [](FXSettings& s, auto& a, auto& b) { s.readUnsignedEntry(a, b, 0); }, true},
        {"readRealEntry", [](FXSettings& s, auto& a, auto& b) { s.readRealEntry(a, b, 0); }, true},
        {"readColorEntry", [](FXSettings& s, auto& a, auto& b) { s.readColorEntry(a, b, 0); }, true},
        {"writeStringEntry", [](FXSettings& s, auto& a, auto& b) { s.writeStringEntry(a, b, u""); }, true},
        {"writeIntEntry", [](FXSettings& s, auto& a, auto& b) { s.writeIntEntry(a, b, 0); }, true},
        {"writeUnsignedEntry", [](FXSettings& s, auto& a, auto& b) { s.writeUnsignedEntry(a, b, 0); }, true},
        {"writeRealEntry", [](FXSettings& s, auto& a, auto& b) { s.writeRealEntry(a, b, 0); }, true},
        {"writeColorEntry", [](FXSettings& s, auto& a, auto& b) { s.writeColorEntry(a, b, 0); }, true},
        {"deleteEntry", [](FXSettings& s, auto& a, auto& b) { s.deleteEntry(a, b); }, true},
        {"existingEntry", [](FXSettings& s, auto& a, auto& b) { s.existingEntry(a, b); }, true},
        {"deleteSection", [](FXSettings& s, auto& a, auto&) { s.deleteSection(a); }, false},
        {"existingSection", [](FXSettings& s, auto& a, auto&) { s.existingSection(a); }, false},
    };
    FXSettings s;
    for (const Op& op : ops) {
        // The pattern is anchored at both ends, so the message must be all that the operation
        // prints. EXPECT_EXIT runs the call in a child process, which leaves this process and s
        // untouched by the abort.
        std::string name = std::string("^FXSettings::") + op.name;
        // The section is checked first, so an empty key goes unseen then.
        EXPECT_EXIT(op.call(s, u"", u""), ::testing::KilledBySignal(SIGABRT),
                    name + ": NULL section argument.\n$");
        if (op.takesKey) {
            // This key has length 2 but starts with a 0 unit. It counts as empty all the same: the
            // first unit decides, not the length.
            EXPECT_EXIT(op.call(s, u"s", FXWString(u"\0k", 2)), ::testing::KilledBySignal(SIGABRT),
                        name + ": NULL key argument.\n$");
        }
    }
}

}  // namespace

}  // namespace settings_test
