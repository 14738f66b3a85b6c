// The settings text format through a store whose file operations are
// recorded in memory: what each line stores or warns, the written form of
// values and the order of sections and entries, and the use of the six file
// operations. The C library's streams are covered at the end.
#include "toolkit/FXSettings.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/settings_files.h"
#include "tools/testsupport/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace settings_text_test {

namespace {

using settings_test::narrow;
using settings_test::Recording;
using settings_test::wide;

using Store = Recording<FXSettings>;

// Every section and entry as "[SECTION]KEY=value;..." in name order, values
// in UTF-8, each entry's mark as '*' after the value.
std::string dump(const FXSettings& s) {
    // The dictionaries are walked in slot order. Sorted maps put the names in alphabetical order,
    // so the expected strings do not depend on where the names are hashed.
    std::map<std::string, std::map<std::string, std::string>> all;
    for (FXint p = s.first(); p < s.size(); p = s.next(p)) {
        // The lookup makes the map entry even when the section holds nothing, so an empty section
        // still shows up as "[S]".
        auto& section = all[narrow(s.key(p))];
        FXStringDict* d = s.data(p);
        for (FXint e = d->first(); e < d->size(); e = d->next(e))
            section[narrow(d->key(e))] = narrow(FXWString(d->data(e))) + (d->mark(e) ? "*" : "");
    }
    std::string out;
    for (const auto& [name, entries] : all) {
        out += "[" + name + "]";
        for (const auto& [k, v] : entries) out += k + "=" + v + ";";
    }
    return out;
}

// Parses the text as "f.ini" with the mark off; answers the warnings.
std::string parse(Store& s, const std::string& text, FXbool mark = FALSE) {
    // The text replaces any earlier "f.ini" of this store, while its sections and entries stay. A
    // second parse into the same store therefore merges with the first.
    s.files["f.ini"] = text;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(s.parseFile(u"f.ini", mark));
    return ::testing::internal::GetCapturedStderr();
}

std::string unparse(Store& s) {
    EXPECT_TRUE(s.unparseFile(u"out.ini"));
    // A file that was never opened also comes back as an empty string here. Tests that must tell
    // it from an emptied one put "old" in first or look at the calls.
    return s.files["out.ini"];
}

TEST(SettingsReader, EachLineStoresOrWarns) {
    // The two limits differ by one: a section name may have 200 characters, a key only 199. Length
    // is checked before the characters are: 201 letters and a '!' are too long, 199 letters and a
    // '!' are illegal.
    const std::string longSection(201, 'a'), longKey(200, 'k');
    struct Row {
        std::string text, stored, warnings;
    } rows[] = {
        {"[s]\nKEY = value", "[S]KEY=value;", ""},
        {"[s]\nk=two words", "[S]K=two;", ""},
        {"[s]\nk=\"two words\" tail", "[S]K=two words;", ""},
        {"[s]\nk=\n[s]\nm=   ", "[S]K=;M=;", ""},
        {"[Colors", "[COLORS]", ""},
        {"[A]trailing", "[A]", ""},
        {"[ a b ]", "[ A B ]", ""},
        {"[a=b]", "", "f.ini:1: illegal section name.\n"},
        {"[" + longSection + "]", "", "f.ini:1: section name to long.\n"},
        {"[" + longSection.substr(1) + "]", "[" + std::string(200, 'A') + "]", ""},
        {"[" + std::string(201, 'a') + "!]", "", "f.ini:1: section name to long.\n"},
        {"[" + std::string(199, 'a') + "!]", "", "f.ini:1: illegal section name.\n"},
        {"[a]\n[b=c]\nk=v", "[A]K=v;", "f.ini:2: illegal section name.\n"},
        {"x=1\ny=2\n[s]\nz=3", "[S]Z=3;",
         "f.ini:1: settings entry should follow a section.\nf.ini:2: settings entry should follow a "
         "section.\n"},
        {"[s]\nk", "[S]", "f.ini:2: expected FX_C('=') to follow key.\n"},
        {"[s]\nk\t= v", "[S]", "f.ini:2: illegal key name.\n"},
        {"[s]\na/b\\c:d .e_f-g  = 1", "[S]A/B\\C:D .E_F-G=1;", ""},
        {"[s]\n" + longKey + "=1", "[S]", "f.ini:2: key name to long.\n"},
        {"[s]\n" + longKey.substr(1) + "=1", "[S]" + std::string(199, 'K') + "=1;", ""},
        {"[s]\nk=\"\\x41\\q\\t\"", "[S]K=Aq\t;", ""},
        {"[s]\nk=\"\\a\\b\\f\\n\\r\\v\\\\\\\"\"", "[S]K=\a\b\f\n\r\v\\\";", ""},
        {"[s]\nk=\"abc", "[S]", "f.ini:2: error parsing value.\n"},
        {"[s]\nk=\"a\\x4", "[S]", "f.ini:2: error parsing value.\n"},
        {"[s]\nk=\"a\\x", "[S]", "f.ini:2: error parsing value.\n"},
        {"[s]\nk=\"a\\", "[S]", "f.ini:2: error parsing value.\n"},
        {"[s]\nk=\"a\\x00b\"", "[S]K=a;", ""},
        // "\x" takes any two characters: 'G' counts 71 - 55 = 16.
        {"[s]\nk=\"\\xG0\"", "[S]K=\xc4\x80;", ""},
        {"[s]\nk=\"\\u0142\\u00e9\"", "[S]K=\xc5\x82\xc3\xa9;", ""},
        {"[s]\nk=\"\\uZZ\\u12\"", "[S]K=uZZu12;", ""},
        // Bytes above 0x7F: Latin-1 inside quotes, the end of a bare value.
        {"[s]\nk=\"\xe9\"\nm=ab\xe9x", "[S]K=\xc3\xa9;M=ab;", ""},
        {"[s]\nk=a\x7f"
         "b",
         "[S]K=a;", ""},
        {"[]\n[s]\n=v", "[S]", "f.ini:1: illegal section name.\nf.ini:3: illegal key name.\n"},
        {"; c\n# c\n\n   \n\t[s]\n  ; k=v\n  # k=v", "[S]", ""},
    };
    for (const Row& r : rows) {
        // A fresh store for each row, since sections left from an earlier row would show up in the
        // dump.
        Store s;
        EXPECT_EQ(parse(s, r.text), r.warnings) << r.text;
        EXPECT_EQ(dump(s), r.stored) << r.text;
    }
}

TEST(SettingsReader, SectionsMergeAndMarksDecideReplacement) {
    Store s;
    // "[S]" reopens the section that "[s]" made, and the later a=4 replaces a=1 as neither is
    // marked.
    EXPECT_EQ(parse(s, "[s]\na=1\n[t]\nb=2\n[S]\nc=3\na=4"), "");
    EXPECT_EQ(dump(s), "[S]A=4;C=3;[T]B=2;");
    EXPECT_FALSE(s.isModified()) << "reading changes nothing the program wrote";

    // The program's own (marked) value survives an unmarked read, and a
    // marked read replaces it.
    Store m;
    // Writing through the store marks the entry, which is what protects it from the unmarked read
    // that follows. Entry b comes from that read unmarked, so the marked read replaces it too and
    // leaves both marked.
    m.writeStringEntry(u"s", u"a", u"mine");
    parse(m, "[s]\na=theirs\nb=new");
    EXPECT_EQ(dump(m), "[S]A=mine*;B=new;");
    parse(m, "[s]\na=user\nb=user", TRUE);
    EXPECT_EQ(dump(m), "[S]A=user*;B=user*;");
}

TEST(SettingsReader, AMissingFileOnlyTriesToOpen) {
    Store s;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(s.parseFile(u"missing.ini", TRUE));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // A failed open for reading is not followed by closeFile, unlike a failed open for writing. It
    // is reported by the return value alone, without a warning.
    EXPECT_EQ(s.calls, std::vector<std::string>{"openRead missing.ini"});
    EXPECT_EQ(s.no(), 0);
}

TEST(SettingsReader, ReadsUntilTheLastLineAndClosesOnce) {
    Store s;
    parse(s, "[s]\r\nk=v\r\n");
    EXPECT_EQ(dump(s), "[S]K=v;");
    // The third readLine is the one that answers FALSE at the end of the text. closeFile then gets
    // the open handle once, with reading true.
    std::vector<std::string> expected{"openRead f.ini", "readLine", "readLine", "readLine",
                                      "closeFile open true"};
    EXPECT_EQ(s.calls, expected);
}

TEST(SettingsWriter, SectionsAndEntriesComeInSlotOrder) {
    Store s;
    s.writeIntEntry(u"s", u"a", 1);
    s.writeIntEntry(u"s", u"b", 2);
    s.writeIntEntry(u"s", u"c", 3);
    s.writeIntEntry(u"s", u"d", 4);
    // The entries were written a, b, c, d and come out as B, D, A, C, the order of their slots in
    // the dictionary. A change to the hashing or to the way the table grows would reorder the
    // files.
    EXPECT_EQ(unparse(s), "[S]\nB=2\nD=4\nA=1\nC=3\n\n");
    // texts holds each piece given to writeText. The blank line after a section must therefore
    // come from writeLineEnd alone, not from an empty text.
    for (const std::string& t : s.texts) {
        EXPECT_FALSE(t.empty());
        EXPECT_EQ(t.find('\n'), std::string::npos) << "line ends come from writeLineEnd only";
    }
}

TEST(SettingsWriter, NamesAreWrittenUpperCaseAndFoundInAnyCase) {
    Store s;
    s.writeStringEntry(u"Settings", u"WorkDirectory", u"/w");
    EXPECT_EQ(unparse(s), "[SETTINGS]\nWORKDIRECTORY=/w\n\n");
    Store t;
    // Each store has its own files in memory, so the written text is copied over by hand.
    t.files["f.ini"] = s.files["out.ini"];
    ASSERT_TRUE(t.parseFile(u"f.ini", FALSE));
    EXPECT_EQ(narrow(t.readStringEntry(u"settings", u"workdirectory", u"")), "/w");
}

// Each value's written line, and the value read back from it. Units that
// the written form had no room for (U+007F, units above 0xFF) come back
// whole too.
TEST(SettingsWriter, ValuesAreWrittenInAFormThatReadsBack) {
    struct Row {
        FXWString value;
        std::string line;
    } rows[] = {
        {u"a\\b", "K=\"a\\\\b\""},
        {u"two words", "K=\"two words\""},
        {u"x=y#1", "K=x=y#1"},
        {u"\u00e9", "K=\"\\xE9\""},
        {u"", "K="},
        {u"\a\b\t\n\v\f\r", "K=\"\\a\\b\\t\\n\\v\\f\\r\""},
        {u"say \"hi\"", "K=\"say \\\"hi\\\"\""},
        {u"\x01~", "K=\"\\x01~\""},
        {u"a\u007fb", "K=\"a\\x7Fb\""},
        {u"\u0142", "K=\"\\u0142\""},
        {u"\U0001F600", "K=\"\\uD83D\\uDE00\""},
        {u"C:\\\u00fcber\\\u0142\u00f3d\u017a", "K=\"C:\\\\\\xFCber\\\\\\u0142\\xF3d\\u017A\""},
    };
    for (const Row& r : rows) {
        Store s;
        s.writeStringEntry(u"s", u"k", r.value);
        EXPECT_EQ(unparse(s), "[S]\n" + r.line + "\n\n") << narrow(r.value);
        Store back;
        EXPECT_EQ(parse(back, s.files["out.ini"]), "");
        // The default "?" tells a lost entry from an empty one: the row with the empty value must
        // come back as "", not "?".
        EXPECT_EQ(narrow(back.readStringEntry(u"s", u"k", u"?")), narrow(r.value)) << r.line;
    }
}

TEST(SettingsWriter, OnlyMarkedEntriesAreWritten) {
    Store s;
    parse(s, "[read]\na=1\n[both]\nb=2");
    s.writeStringEntry(u"both", u"c", u"3");
    // Entry b was only read, so it is left out of its section, and [READ] loses its heading too
    // because nothing in it is marked.
    EXPECT_EQ(unparse(s), "[BOTH]\nC=3\n\n");

    // Sections without a marked entry: the file is emptied, nothing written.
    Store unmarked;
    parse(unmarked, "[s]\na=1");
    // With old content in place, the empty result proves that the file was opened and cleared. The
    // calls below show no writeText or writeLineEnd between open and close.
    unmarked.files["out.ini"] = "old";
    EXPECT_EQ(unparse(unmarked), "");
    std::vector<std::string> expected{
        "openRead f.ini",      "readLine", "readLine", "readLine", "closeFile open true", "openWrite out.ini",
        "closeFile open false"};
    EXPECT_EQ(unmarked.calls, expected);
}

TEST(SettingsWriter, NoSectionLeavesTheFileAlone) {
    Store s;
    s.files["out.ini"] = "old";
    // A store without sections succeeds before it opens anything. That differs from a section
    // without marked entries, which empties the file.
    EXPECT_TRUE(s.unparseFile(u"out.ini"));
    EXPECT_EQ(s.files["out.ini"], "old");
    for (const std::string& c : s.calls) EXPECT_EQ(c.find("openWrite"), std::string::npos);
}

TEST(SettingsWriter, AFailedOpenIsClosedAndReported) {
    Store s;
    s.writeStringEntry(u"s", u"k", u"v");
    s.unwritable.insert("out.ini");
    EXPECT_FALSE(s.unparseFile(u"out.ini"));
    // closeFile is called even though the open failed, so a file layer must accept a 0 handle
    // there. The entries stay in the store and can be written again.
    std::vector<std::string> expected{"openWrite out.ini", "closeFile 0 false"};
    EXPECT_EQ(s.calls, expected);
    EXPECT_TRUE(s.existingEntry(u"s", u"k"));
}

TEST(SettingsWriter, AnEntryTooLongToReadBackIsLeftOutWithAWarning) {
    Store s;
    // "K=" and 1997 bytes fill a line exactly; one byte more does not fit.
    s.writeStringEntry(u"s", u"k", wide(std::string(1997, 'v')));
    // "L=" and 1998 bytes make 2000, one more than the 1999 that the reader takes in one piece.
    // The entry is dropped whole rather than cut, and K is still written.
    s.writeStringEntry(u"s", u"l", wide(std::string(1998, 'v')));
    ::testing::internal::CaptureStderr();
    std::string text = unparse(s);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "FXSettings::unparseFile: entry L of section S too long to be written.\n");
    EXPECT_EQ(text, "[S]\nK=" + std::string(1997, 'v') + "\n\n");
    Store back;
    EXPECT_EQ(parse(back, text), "");
    EXPECT_EQ(back.readStringEntry(u"s", u"k", u"").length(), 1997);
}

// The C library's streams: fgets keeps the line feed and cuts long lines.
class SettingsStreams : public ::testing::Test {
protected:
    testsupport::temp_dir dir;
    FXWString at(const std::string& name) const { return wide(dir.file(name)); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a test parses it.
    void put(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
    std::string get(const std::string& name) {
        std::stringstream out;
        // An empty file and one that cannot be opened both give an empty string.
        out << std::ifstream(dir.file(name)).rdbuf();
        return out.str();
    }
};

TEST_F(SettingsStreams, LineFeedsStayInTheLineAndLongLinesComeInPieces) {
    // Line 2 is 2500 bytes and its line feed: fgets delivers "a=" and 1997
    // x (line 2), then "b=" and 499 y (line 3); line 4 holds "c".
    put("f.ini", "[s]\na=" + std::string(1997, 'x') + "b=" + std::string(499, 'y') + "\nc\nd=4\ne");
    FXSettings s;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(s.parseFile(at("f.ini"), FALSE));
    std::string file = dir.file("f.ini");
    // The numbers count the pieces read, not the lines of the file: the split makes the lines
    // after it one higher, so "c" is reported as 4 though it is the third. "c" still has its line
    // feed, which is no legal character after a key, while "e" ends the file without one and only
    // lacks its '='.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              file + ":4: illegal key name.\n" + file + ":6: expected FX_C('=') to follow key.\n");
    EXPECT_EQ(s.readStringEntry(u"s", u"a", u"").length(), 1997);
    EXPECT_EQ(s.readStringEntry(u"s", u"b", u"").length(), 499);
    // The kept line feed ends the bare value "4", so the number converts without anything left
    // over.
    EXPECT_EQ(s.readIntEntry(u"s", u"d", 0), 4);
}

TEST_F(SettingsStreams, WritesTheFileAndReadsItBack) {
    FXSettings s;
    s.writeStringEntry(u"Window", u"Title", u"a b\u0142");
    s.writeIntEntry(u"Window", u"X", -3);
    EXPECT_TRUE(s.unparseFile(at("out.ini")));
    // X comes before TITLE although it was written second, again by slot order.
    EXPECT_EQ(get("out.ini"), "[WINDOW]\nX=-3\nTITLE=\"a b\\u0142\"\n\n");
    FXSettings t;
    EXPECT_TRUE(t.parseFile(at("out.ini"), TRUE));
    EXPECT_EQ(narrow(t.readStringEntry(u"window", u"title", u"")), narrow(u"a b\u0142"));

    EXPECT_FALSE(t.parseFile(at("missing.ini"), TRUE));
    // The directory does not exist and is not made, so the open fails and the write answers FALSE.
    EXPECT_FALSE(s.unparseFile(at("no/such/dir.ini")));
}

}  // namespace

}  // namespace settings_text_test
