/*
 * Checks how binary keyboard layouts are read and used, with no console or screen involved. Most
 * tests compile a small text table into bytes, parse these from a memory file into a bare
 * keyboard, and then query the resulting layouts in list order. The queries cover translating key
 * codes under modifier states, finding the key for a keysym, and composing dead keys. The last
 * test damages one valid image a field at a time and expects the parser to refuse each copy and
 * leave the keyboard without layouts.
 */
#include "files/tests/memory_file.h"
#include "graphics/input/key_layout.h"
#include "graphics/input/smart_keyboard.h"
#include "graphics/testsupport/console_keyboard.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Layouts without a console: the lights and the terminal are not asked.
class bare_keyboard : public GrSmartKeyboard {
public:
    uint8_t getLeds() override { return 0; }
    void setLeds(uint8_t) override {}
    bool hasInput() override { return false; }
    void readEvent(GrEvent&) override {}
    // Walks the inherited list, so index 0 is its head, and an index past the end gives null. The
    // downcast relies on the list holding only GrSmartKeyLayout objects.
    GrSmartKeyLayout* layout(int index) {
        GrKeyLayout* l = head;
        while (index-- > 0 && l) l = l->next;
        return static_cast<GrSmartKeyLayout*>(l);
    }
    int layoutCount() {
        int n = 0;
        for (GrKeyLayout* l = head; l; l = l->next) ++n;
        return n;
    }
};

// Binary mode keeps the bytes as they are. A file that cannot be opened comes back as an empty
// string.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The compiler reports errors as text, so an empty string means success. The output is read back
// before the temporary directory goes out of scope.
std::string compiled(const std::string& table) {
    testsupport::temp_dir dir;
    std::string out = dir.file("t.kbd");
    EXPECT_EQ(grtest::compile_layouts(table, out), "");
    return read_bytes(out);
}

// The memory file is gone when this returns, while the tests go on using the layouts. A parsed
// layout must therefore not depend on the file any longer.
bool parse(bare_keyboard& keyboard, const std::string& bytes) {
    memory_file file(bytes);
    return keyboard.parseLayouts(&file);
}

constexpr uint32_t shift = gr_state_shift, caps = gr_state_caps_lock, alt = gr_state_alt,
                   altgr = gr_state_alt_gr, num = gr_state_num_lock;
// A marker put into the keysym before each call, to tell a keysym that was written as 0 from one
// that was not written at all.
constexpr uint32_t untouched = 0xDEAD;

TEST(KeyLayout, TranslatesThroughTheShippedLayouts) {
    bare_keyboard keyboard;
    ASSERT_TRUE(parse(keyboard, read_bytes(grtest::shipped_layouts())));
    ASSERT_EQ(keyboard.layoutCount(), 2);
    EXPECT_EQ(std::u16string(keyboard.layout(0)->getName()), u"US");
    EXPECT_EQ(std::u16string(keyboard.layout(1)->getName()), u"DE");
    EXPECT_EQ(keyboard.currentLayout(), keyboard.layout(0));
    // Each row gives the layout index, the key code and the state going in, then the identifier,
    // keysym and state expected back. In DE, AltGr with q yields @ and takes both Alt flags out of
    // the state, while Caps Lock stays. US has nothing there, so the keysym is 0 and the state is
    // kept.
    struct row {
        const char* what;
        int layout;
        uint32_t code, state;
        uint32_t key, keysym, state_after;
    } rows[] = {
        {"Caps Lock and a", 0, 30, caps, 'a', 'A', caps},
        {"Caps Lock, Shift and a", 0, 30, caps | shift, 'a', 'a', caps | shift},
        {"a digit ignores Caps Lock", 0, 2, caps, '1', '1', caps},
        {"Num Lock and keypad 1", 0, 79, num, 0xFFB1, 0xFFB1, num},
        {"Num Lock, Shift and keypad 1", 0, 79, num | shift, 0xFF9C, 0xFF9C, num | shift},
        {"keypad 1 without Num Lock", 0, 79, 0, 0xFF9C, 0xFF9C, 0},
        {"AltGr and q in DE", 1, 16, alt | altgr, 'q', '@', 0},
        {"AltGr, Caps Lock and q in DE", 1, 16, alt | altgr | caps, 'q', '@', caps},
        {"AltGr and q in US", 0, 16, alt | altgr, 'q', 0, alt | altgr},
        {"Shift and 3 in DE", 1, 4, shift, '3', 0xA7, shift},
        {"the dead acute key of DE", 1, 13, 0, 0xB4, 0xB4, 0},
        {"code 128", 0, 128, shift, 0, untouched, shift},
    };
    for (const row& r : rows) {
        // State and keysym are set afresh for each row because translate changes both through its
        // arguments. Code 128 must leave the marker in place.
        uint32_t state = r.state, keysym = untouched;
        EXPECT_EQ(keyboard.layout(r.layout)->translate(r.code, state, &keysym), r.key) << r.what;
        EXPECT_EQ(keysym, r.keysym) << r.what;
        EXPECT_EQ(state, r.state_after) << r.what;
    }
    // Without a keysym to fill, only the identifier.
    uint32_t state = 0;
    EXPECT_EQ(keyboard.layout(0)->translate(30, state, nullptr), uint32_t('a'));
}

TEST(KeyLayout, FindsKeysAndAsksEachLayoutInTurn) {
    bare_keyboard keyboard;
    ASSERT_TRUE(parse(keyboard, compiled("layout ONE\n"
                                         "16 q q Q\n"
                                         "127 Menu Menu ü\n"
                                         "layout TWO\n"
                                         "16 0x1234 x X\n"
                                         "45 x x X\n"
                                         "46 c c C 0x2122\n")));
    // The columns are key code, key identifier, then what the key types plain, with Shift and with
    // AltGr. ü is the Shift entry of code 127, so looking it up gives that key's identifier, Menu.
    GrSmartKeyLayout* one = keyboard.layout(0);
    EXPECT_EQ(one->findKey(0xFC), 0xFF67u) << "only the last key code types it";
    EXPECT_EQ(one->findKey('Q'), uint32_t('q'));
    EXPECT_EQ(one->findKey('x'), 0u);
    // The first layout that knows the keysym answers, in list order.
    EXPECT_EQ(keyboard.keysymToKey('q'), uint32_t('q'));
    // Codes 16 and 45 of TWO both type x. The lower code is found first, so the answer is its
    // identifier 0x1234 and not x.
    EXPECT_EQ(keyboard.keysymToKey('x'), 0x1234u) << "the first key of TWO that types x";
    EXPECT_EQ(keyboard.keysymToKey(0x2122), uint32_t('c')) << "an AltGr plane counts";
    EXPECT_EQ(keyboard.keysymToKey('z'), 0u);
}

TEST(KeyLayout, DeadTablesComposeWithTheFirstPairOfABase) {
    bare_keyboard keyboard;
    ASSERT_TRUE(parse(keyboard, compiled("layout D\n"
                                         "13 ´ ´ `\n"
                                         "18 e e E\n"
                                         "dead ´ e=é e=ë a=á\n"
                                         "dead ` e=è\n")));
    // Dead tables are numbered in the order of their accents in the source: acute is 0 and grave
    // is 1. A keysym that starts no table gives -1.
    GrSmartKeyLayout* l = keyboard.layout(0);
    EXPECT_EQ(l->findDeadTable(0xB4), 0);
    EXPECT_EQ(l->findDeadTable('`'), 1);
    EXPECT_EQ(l->findDeadTable('e'), -1);
    // The acute table lists e twice, as é and as ë. The first pair wins, so e becomes 0xE9.
    uint32_t keysym = 'e';
    EXPECT_TRUE(l->composeDead(0, keysym));
    EXPECT_EQ(keysym, 0xE9u);
    keysym = 'q';
    // With no pair for the base, the call reports false and must leave the keysym alone, so that
    // the caller still has the q.
    EXPECT_FALSE(l->composeDead(0, keysym));
    EXPECT_EQ(keysym, uint32_t('q'));
    keysym = 'e';
    EXPECT_TRUE(l->composeDead(1, keysym));
    EXPECT_EQ(keysym, 0xE8u);
}

// Little-endian stores into a file image.
void put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

TEST(KeyLayout, RefusesAFileWhoseCountsOrOffsetsLeaveIt) {
    // One layout with one dead table of two pairs, right after the record.
    const std::string good = compiled("layout D\n13 ´ ´ `\ndead ´ e=é a=á\n");
    // The layout count takes 4 bytes, one record 1816, the head of a dead table 12, and two pairs
    // 4 bytes each: 1840 in all. The offsets patched below hold only for this shape.
    ASSERT_EQ(good.size(), 4u + 1816 + 12 + 8);
    // Offsets into the image: the number of dead tables at 1812, the offset of the first one at
    // 1816, and the table itself at 1820. Within the table the size is at 0, the accent at 4 and
    // the pair count at 8.
    const size_t record = 4, dead_count = record + 1808, first_dead = record + 1812, table = 4 + 1816;
    struct row {
        const char* what;
        std::string bytes;
    };
    std::vector<row> rows;
    // One byte short of the count plus a single record, 4 + 1816.
    rows.push_back({"under 1820 bytes", good.substr(0, 1819)});
    {
        std::string b = good;
        put16(b, 0, 2);
        rows.push_back({"a count whose records pass the end", b});
    }
    {
        std::string b = good;
        // The table would start at 1840 - 11 = 1829, and its 12-byte head would end at 1841, one
        // byte past the file.
        put32(b, first_dead, uint32_t(good.size()) - 11);
        rows.push_back({"a dead table that starts inside the file but ends outside", b});
    }
    {
        std::string b = good;
        // Adding 16 or more to this offset in 32 bits wraps round to a small number, so a bounds
        // check must not rely on such a sum.
        put32(b, first_dead, 0xFFFFFFF0u);
        rows.push_back({"a dead-table offset far outside", b});
    }
    {
        std::string b = good;
        // Three pairs need 12 + 3 * 4 = 24 bytes, but the table still gives its size as 20.
        put32(b, table + 8, 3);
        rows.push_back({"more pairs than the table holds", b});
    }
    {
        std::string b = good;
        put32(b, table, 4);
        rows.push_back({"a table size below its head", b});
    }
    {
        std::string b = good;
        // The table starts at 1820, so a size of 100 would end at 1920, beyond the 1840 bytes
        // there are.
        put32(b, table, 100);
        rows.push_back({"a table size past the end", b});
    }
    {
        std::string b = good;
        // The second table would follow the first at 1820 + 20 = 1840, which is exactly the end of
        // the file.
        put32(b, dead_count, 2);
        rows.push_back({"a second table chained past the end", b});
    }
    {
        // 128 tables of no pairs lie inside the file, but a layout has
        // room for 127.
        std::string b = good.substr(0, table);
        // Each table is a bare 12-byte head with its own accent and a pair count of 0. The
        // record's offset still points at the first, so only the number of tables is wrong.
        for (int i = 0; i < 128; ++i) {
            std::string t(12, '\0');
            put32(t, 0, 12);
            put16(t, 4, uint16_t(0x100 + i));
            b += t;
        }
        put32(b, dead_count, 128);
        rows.push_back({"more than 127 dead tables", b});
    }
    // A refused file must leave nothing half built: no layout in the list and none selected.
    for (const row& r : rows) {
        bare_keyboard keyboard;
        EXPECT_FALSE(parse(keyboard, r.bytes)) << r.what;
        EXPECT_EQ(keyboard.layoutCount(), 0) << r.what;
        EXPECT_EQ(keyboard.currentLayout(), nullptr) << r.what;
    }
    bare_keyboard keyboard;
    EXPECT_TRUE(parse(keyboard, good + std::string(7, 'x'))) << "bytes after the tables are no fault";
    EXPECT_EQ(keyboard.layoutCount(), 1);
    // A count of 0 is a file without layouts.
    std::string none = good;
    // The old record still follows the count but is not read as a layout. Parsing succeeds, so a
    // caller has to expect a null current layout even then.
    put16(none, 0, 0);
    bare_keyboard empty;
    EXPECT_TRUE(parse(empty, none));
    EXPECT_EQ(empty.currentLayout(), nullptr);
}

}  // namespace
