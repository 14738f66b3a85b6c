// Accelerator texts, the '&' marks of labels and the characters of keys.
#include "graphics/events/gr_event.h"
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/testsupport/console_keyboard.h"
#include "toolkit/FXWString.h"
#include "toolkit/fxkeys.h"
#include "toolkit/tests/icu_environment.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(Accelerators, TextsAndTheirCodes) {
    struct Case {
        const char16_t* text;
        FXuint code;
    } cases[] = {
        {u"Ctrl+S", 0x40073},            // Control, letter lower-cased
        {u"Shift+a", 0x10041},           // Shift upper-cases the letter
        {u"Ctl-Alt x", 0xC0078},         // short word, '-' and ' ' separators
        {u"alt+SHIFT+ctrl+q", 0xD0051},  // words in any case and order
        {u"  +F1", 0xFFBE},              // separators before the key are skipped
        {u"F1", 0xFFBE},
        {u"f12", 0xFFC9},
        {u"F10", 0xFFC7},
        {u"F0", 0xFFBD},
        {u"Alt+F4", 0x8FFC1},
        {u"Bksp", 0xFF08},
        {u"Ctrl+BK", 0x4FF08},
        {u"Ctrl+", 0},
        {u"Ctrl", 0},  // a word without separator is no modifier
        {u"Enter", 0},
        {u"Ctrl+Enter", 0},  // modifiers alone make no accelerator
        {u"F123", 0},
        {u"F1x", 0},
        {u"", 0},
        {u"Alt+x\tmore text", 0x80078},  // the text ends at the tab
        {u"Ctrl+Z\nrest", 0x4007A},      // and at a line feed
        {u"Ctrl+\tZ", 0},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(fxparseaccel(FXWString(c.text)), c.code) << FXWString(c.text).toUTF8String(text);
    }
}

// A keyboard whose layout maps characters to key identifiers from a table;
// characters it lacks give 0, as a layout-aware keyboard answers.
class TableKeyboard : public GrKeyboard {
public:
    std::map<uint32_t, uint32_t> keys;
    std::vector<uint32_t> asked;
    void processScancode(GrEvent&, uint8_t) override {}
    uint8_t getLeds() override { return 0; }
    void setLeds(uint8_t) override {}
    bool hasInput() override { return false; }
    void readEvent(GrEvent&) override {}
    uint32_t keysymToKey(uint32_t keysym) override {
        asked.push_back(keysym);
        auto it = keys.find(keysym);
        return it == keys.end() ? 0 : it->second;
    }
};

class HotKeys : public ::testing::Test {
protected:
    void TearDown() override { gr_set_keyboard(nullptr); }
};

TEST_F(HotKeys, MarksFoundInLabels) {
    struct Case {
        const char16_t* label;
        FXint index;
    } cases[] = {
        {u"Save &As", 5}, {u"Fish && Chips", -1}, {u"&File\thelp", 0}, {u"Ope&n", 3},
        {u"abc&", -1},    {u"a&&&b", 3},          {u"x\t&y", -1},      {u"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(fxfindhotkey(FXWString(c.label)), c.index);
}

TEST_F(HotKeys, NoKeyboardNoHotKey) {
    ASSERT_EQ(gr_keyboard(), nullptr);
    EXPECT_EQ(fxparsehotkey(u"Ope&n"), 0u);
    EXPECT_EQ(fxparsehotkey(u"Save &As"), 0u);
}

TEST_F(HotKeys, KeyOfTheMarkedCharacterWithAlt) {
    TableKeyboard keyboard;
    keyboard.keys = {{'a', 0x1E}, {'f', 0x21}, {'7', 0x12345}};
    gr_set_keyboard(&keyboard);

    EXPECT_EQ(fxparsehotkey(u"Save &As"), 0x80000u | 0x1E);
    EXPECT_EQ(keyboard.asked, std::vector<uint32_t>{'a'})
        << "the keyboard is asked for the lower-case character";
    EXPECT_EQ(fxparsehotkey(u"&File\thelp"), 0x80000u | 0x21);
    EXPECT_EQ(fxparsehotkey(u"Step &7"), 0x80000u | 0x2345) << "only the low 16 bits of the key count";
    // A character no layout produces still gives Alt.
    EXPECT_EQ(fxparsehotkey(u"&Quit"), 0x80000u);

    keyboard.asked.clear();
    EXPECT_EQ(fxparsehotkey(u"Fish && Chips"), 0u);
    EXPECT_EQ(fxparsehotkey(u"abc&"), 0u);
    EXPECT_EQ(fxparsehotkey(u"Mark &+"), 0u) << "punctuation is no hot key";
    EXPECT_EQ(fxparsehotkey(u"Help\t&x"), 0u);
    EXPECT_TRUE(keyboard.asked.empty());
}

// The console keyboard on its stand-in, with layouts compiled from tables.
// The resource opener keeps the directory it first looked in, so both
// keyboards of this test read "keyboard.kbd" from one directory.
TEST_F(HotKeys, KeysFromTheConsoleKeyboardsLayouts) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    {
        // Key code 30 has identifier 0x1234 and types 'a'.
        grtest::keyboard_dir dir(
            "layout TST\n"
            "30 0x1234 a A\n"
            "33 f f F\n");
        {
            grtest::console_keyboard keyboard;
            ASSERT_TRUE(keyboard.opened);
            EXPECT_EQ(fxparsehotkey(u"Save &As"), 0x80000u | 0x1234);
            EXPECT_EQ(fxparsehotkey(u"&File\thelp"), 0x80000u | 'f');
            EXPECT_EQ(fxparsehotkey(u"Ope&n"), 0x80000u) << "no layout types 'n'";
        }
        EXPECT_EQ(gr_keyboard(), nullptr);

        // The first layout has no 'a'; the second one is asked next.
        ASSERT_EQ(grtest::compile_layouts("layout NOA\n"
                                          "16 q q Q\n"
                                          "layout TWO\n"
                                          "31 0x0777 a A\n",
                                          dir.dir.file("keyboard.kbd")),
                  "");
        {
            grtest::console_keyboard keyboard;
            ASSERT_TRUE(keyboard.opened);
            EXPECT_EQ(fxparsehotkey(u"Save &As"), 0x80000u | 0x0777);
        }
        ASSERT_EQ(grtest::compile_layouts("layout NOA\n"
                                          "16 q q Q\n",
                                          dir.dir.file("keyboard.kbd")),
                  "");
        {
            grtest::console_keyboard keyboard;
            ASSERT_TRUE(keyboard.opened);
            EXPECT_EQ(fxparsehotkey(u"Save &As"), 0x80000u) << "no layout types 'a'";
            EXPECT_EQ(fxparsehotkey(u"&Quit"), 0x80000u | 'q');
        }
    }
    ASSERT_EQ(::chdir(cwd), 0);
}

TEST(KeysymToChar, CharactersOfKeys) {
    struct Case {
        FXuint keysym, state;
        FXwchar ch;
    } cases[] = {
        {'a', 4, 1},        {'z', 4, 26},       {'A', 4, 'A'},      {'7', 0x2000, '{'},   {'8', 0x2000, '['},
        {'9', 0x2000, ']'}, {'0', 0x2000, '}'}, {'q', 0x2000, '@'}, {0xDF, 0x2000, '\\'}, {'7', 0, '7'},
        {0xFF08, 0, 8},     {0xFF09, 0, 9},     {0xFF0D, 0, 13},    {0xFFB0, 0, '0'},     {0xFFB5, 0, '5'},
        {0xFFB9, 0, '9'},   {0xFF1B, 0, 27},    {0xFF80, 0, ' '},   {0xFF89, 0, '\t'},    {0xFF8D, 0, 13},
        {0xFFAB, 0, '+'},   {0xFFAD, 0, '-'},   {0xFFAA, 0, '*'},   {0xFFAF, 0, '/'},     {0xFFBD, 0, '='},
        {0xFFAE, 0, '.'},   {0x1F, 0, 0},       {0xE9, 0, 0xE9},    {0x1000, 0, 0},       {0xFFBE, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fxkeysymtochar(c.keysym, c.state), c.ch) << std::hex << c.keysym << " state " << c.state;
}

}  // namespace
