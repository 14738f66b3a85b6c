// The hash dictionary: case-blind names, the slot layout the settings file
// order depends on, growth, shrinking and reuse of deleted slots, the mark
// rule of replace, and a seeded run of random operations against std::map.
#include "toolkit/fox/FXDict.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/FXStringDict.h"
#include "toolkit/tests/icu_environment.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace dict_test {

namespace {

// Opens the table to the test.
class OpenDict : public FXDict {
public:
    FXint slotOf(const FXWString& k) const {
        for (FXint p = first(); p < size(); p = next(p))
            if (key(p) == k) return p;
        return -1;
    }
    FXint emptySlots() const {
        FXint n = 0;
        for (FXint p = 0; p < total; ++p) n += dict[p].hash == EMPTY;
        return n;
    }
    FXint deletedSlots() const {
        FXint n = 0;
        for (FXint p = 0; p < total; ++p) n += dict[p].hash == DELETED;
        return n;
    }
};

void* tag(intptr_t n) { return reinterpret_cast<void*>(n); }

std::string narrow(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}

TEST(Dict, NamesAreCaseBlindAndStoredUpperCase) {
    OpenDict d;
    d.insert(u"settings", tag(1));
    EXPECT_EQ(d.find(u"SETTINGS"), tag(1));
    EXPECT_EQ(d.find(u"Settings"), tag(1));
    EXPECT_EQ(d.insert(u"SeTTings", tag(2)), tag(1)) << "insert keeps an existing entry";
    EXPECT_EQ(d.no(), 1);
    EXPECT_EQ(narrow(d.key(d.first())), "SETTINGS");
    // Default-locale full case mapping: the sharp s becomes "SS".
    d.insert(u"stra\u00dfe", tag(3));
    EXPECT_EQ(d.find(u"STRASSE"), tag(3));
    // A name ends at its first 0 unit, as the C texts it stands for.
    EXPECT_EQ(d.find(FXWString(u"settings\0tail", 13)), tag(1));
}

TEST(Dict, SlotsFollowTheHashAndTheTableGrowsAtTheFourthEntry) {
    OpenDict d;
    ASSERT_EQ(d.size(), 4);
    d.insert(u"a", tag(1));
    d.insert(u"b", tag(2));
    d.insert(u"c", tag(3));
    EXPECT_EQ(d.size(), 4);
    // Hashes 65..68; homes (h x 13) mod 4: A 1, B 2, C 3 and D 0.
    EXPECT_EQ(d.slotOf(u"A"), 1);
    EXPECT_EQ(d.slotOf(u"B"), 2);
    EXPECT_EQ(d.slotOf(u"C"), 3);
    d.insert(u"d", tag(4));
    EXPECT_EQ(d.size(), 8);
    // Homes mod 8: A 5, B 2, C 7, D 4.
    EXPECT_EQ(d.slotOf(u"A"), 5);
    EXPECT_EQ(d.slotOf(u"B"), 2);
    EXPECT_EQ(d.slotOf(u"C"), 7);
    EXPECT_EQ(d.slotOf(u"D"), 4);
    std::string order;
    for (FXint p = d.first(); p < d.size(); p = d.next(p)) order += narrow(d.key(p));
    EXPECT_EQ(order, "BDAC");
    std::string backwards;
    for (FXint p = d.last(); p >= 0; p = d.prev(p)) backwards += narrow(d.key(p));
    EXPECT_EQ(backwards, "CADB");
}

TEST(Dict, CollisionsProbeByTheStepAndDeletedSlotsAreReused) {
    OpenDict d;
    // "A" (65) and "E" (69) share home 1 in a table of 4; E's step is
    // ((69 x 17) mod 3) | 1 = 1, so it lands in slot 2.
    d.insert(u"a", tag(1));
    d.insert(u"e", tag(2));
    EXPECT_EQ(d.slotOf(u"A"), 1);
    EXPECT_EQ(d.slotOf(u"E"), 2);
    d.remove(u"a");
    EXPECT_EQ(d.deletedSlots(), 1);
    EXPECT_EQ(d.find(u"e"), tag(2)) << "the search goes on past a deleted slot";
    d.insert(u"i", tag(3));  // 73: home 1 again, takes the deleted slot
    EXPECT_EQ(d.slotOf(u"I"), 1);
    EXPECT_EQ(d.deletedSlots(), 0);
}

TEST(Dict, ShrinksWhenTheLoadFallsToATenth) {
    OpenDict d;
    for (int i = 0; i < 40; ++i) d.insert(FXWString(u"K") + FXWString().format(L"%d", i), tag(i + 1));
    EXPECT_EQ(d.size(), 64);  // grew at 4, 7, 13 and 26 entries
    for (int i = 0; i < 33; ++i) d.remove(FXWString(u"K") + FXWString().format(L"%d", i));
    EXPECT_EQ(d.size(), 64) << "7 entries are above a tenth of 64";
    d.remove(u"K33");
    // 6 x 100 <= 64 x 10: rebuilt for 6 entries, halving while 6 < size/4.
    EXPECT_EQ(d.size(), 16);
    EXPECT_EQ(d.deletedSlots(), 0);
    for (int i = 34; i < 40; ++i)
        EXPECT_EQ(d.find(FXWString(u"K") + FXWString().format(L"%d", i)), tag(i + 1));
}

TEST(Dict, ReplaceKeepsAMarkedEntryAgainstAnUnmarkedOne) {
    struct Row {
        FXbool oldMark, newMark;
        bool replaced;
    } rows[] = {{FALSE, FALSE, true}, {FALSE, TRUE, true}, {TRUE, TRUE, true}, {TRUE, FALSE, false}};
    for (const Row& r : rows) {
        FXStringDict d;
        d.replace(u"k", u"old", r.oldMark);
        const FXwchar* got = d.replace(u"K", u"new", r.newMark);
        EXPECT_EQ(FXWString(got), FXWString(r.replaced ? u"new" : u"old")) << r.oldMark << r.newMark;
        EXPECT_EQ(d.mark(d.first()), r.replaced ? r.newMark : r.oldMark);
        EXPECT_EQ(d.no(), 1);
    }
}

TEST(Dict, StringDictionaryOwnsCopies) {
    FXStringDict d;
    FXWString text(u"value");
    d.insert(u"k", text.text());
    text.setTo(u"changed");
    EXPECT_EQ(FXWString(d.find(u"k")), FXWString(u"value"));
    // Replacing an entry with its own text must copy before freeing.
    d.replace(u"k", d.find(u"k"), TRUE);
    EXPECT_EQ(FXWString(d.find(u"k")), FXWString(u"value"));
    d.replace(u"z", NULL);
    EXPECT_EQ(FXWString(d.find(u"z")), FXWString(u""));
    EXPECT_EQ(d.remove(u"k"), nullptr);
    EXPECT_EQ(d.find(u"k"), nullptr);
}

TEST(Dict, EmptyNamesAreFatal) {
    FXStringDict d;
    EXPECT_EXIT(d.insert(u"", u"v"), ::testing::KilledBySignal(SIGABRT),
                "^FXDict::insert: NULL key argument.\n$");
    EXPECT_EXIT(d.replace(u"", u"v"), ::testing::KilledBySignal(SIGABRT),
                "^FXDict::replace: NULL key argument.\n$");
    EXPECT_EXIT(d.remove(u""), ::testing::KilledBySignal(SIGABRT), "^FXDict::remove: NULL key argument.\n$");
    EXPECT_EXIT(d.find(FXWString(u"\0x", 2)), ::testing::KilledBySignal(SIGABRT),
                "^FXDict::find: NULL key argument.\n$");
}

TEST(Dict, ClearLeavesANewTable) {
    FXStringDict d;
    for (int i = 0; i < 10; ++i) d.insert(FXWString().format(L"n%d", i), u"v");
    d.clear();
    EXPECT_EQ(d.no(), 0);
    EXPECT_EQ(d.size(), 4);
    EXPECT_EQ(d.first(), d.size());
    d.insert(u"again", u"w");
    EXPECT_EQ(FXWString(d.find(u"AGAIN")), FXWString(u"w"));
}

TEST(Dict, StreamKeepsNamesAndMarks) {
    OpenDict a;
    a.insert(u"one", tag(1), TRUE);
    a.insert(u"two", tag(2), FALSE);
    a.insert(u"three", tag(3), TRUE);
    FXMemoryStream out;
    ASSERT_TRUE(out.open(NULL, FXStreamSave));
    a.save(out);
    FXuchar* buffer = NULL;
    FXuint length = 0;
    out.takeBuffer(buffer, length);
    out.close();

    OpenDict b;
    b.insert(u"stale", tag(9));
    FXMemoryStream in;
    ASSERT_TRUE(in.open(buffer, length, FXStreamLoad));
    b.load(in);
    EXPECT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(buffer);
    ASSERT_EQ(b.no(), 3);
    EXPECT_EQ(b.slotOf(u"STALE"), -1);
    for (FXint p = a.first(); p < a.size(); p = a.next(p)) {
        FXint q = b.slotOf(a.key(p));
        ASSERT_GE(q, 0) << narrow(a.key(p));
        EXPECT_EQ(b.mark(q), a.mark(p));
        EXPECT_EQ(b.data(q), nullptr) << "data is not part of the stream";
    }
}

// Random inserts, replaces with random marks, removes and finds on a small
// name space, so that slots are deleted and reused over and over.
TEST(Dict, RandomOperationsAgreeWithAMap) {
    struct Value {
        intptr_t data;
        bool mark;
    };
    // Few names keep a small table whose deleted slots pile up; many names
    // make it grow and shrink.
    for (int names : {5, 7, 12, 48})
        for (unsigned seed : {1u, 60u}) {
            std::mt19937 rng(seed);
            OpenDict d;
            std::map<std::string, Value> model;
            std::uniform_int_distribution<int> op(0, 3), name(0, names - 1), bit(0, 1);
            for (int step = 0; step < 20000; ++step) {
                std::string n = 'n' + std::to_string(name(rng));
                FXWString k = FXWString(icu::UnicodeString::fromUTF8(n));
                std::string upper = 'N' + n.substr(1);
                intptr_t v = step + 1;
                bool m = bit(rng);
                auto it = model.find(upper);
                switch (op(rng)) {
                case 0:
                    if (it == model.end()) model[upper] = {v, m};
                    EXPECT_EQ(d.insert(k, tag(v), m), tag(model[upper].data));
                    break;
                case 1:
                    if (it == model.end() || it->second.mark <= m) model[upper] = {v, m};
                    EXPECT_EQ(d.replace(k, tag(v), m), tag(model[upper].data));
                    break;
                case 2:
                    model.erase(upper);
                    d.remove(k);
                    break;
                default: EXPECT_EQ(d.find(k), it == model.end() ? nullptr : tag(it->second.data)); break;
                }
                ASSERT_EQ(d.no(), FXint(model.size()))
                    << names << " names, seed " << seed << " step " << step;
                ASSERT_GT(d.emptySlots(), 0)
                    << "the table filled up, " << names << " names, seed " << seed << " step " << step;
            }
            std::map<std::string, Value> seen;
            for (FXint p = d.first(); p < d.size(); p = d.next(p))
                seen[narrow(d.key(p))] = {reinterpret_cast<intptr_t>(d.data(p)), bool(d.mark(p))};
            ASSERT_EQ(seen.size(), model.size());
            for (const auto& [k, v] : model) {
                EXPECT_EQ(seen[k].data, v.data) << k;
                EXPECT_EQ(seen[k].mark, v.mark) << k;
            }
        }
}

}  // namespace

}  // namespace dict_test
