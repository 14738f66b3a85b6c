// The file browser over a real temporary tree: filters and visibility,
// notices to views and target, the history in a settings file, types and
// texts, and the write check on the disk afterwards.
#include "files/posix/posix_dir.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "tools/testsupport/temp_dir.h"
#include "graphics/images/bitmap.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/fxpng.h"
#include "views/FXQFileBrowser.h"
#include "views/tests/counting_dir.h"
#include "views/tests/place_dir.h"
#include "views/tests/text_helpers.h"
#include "tools/testsupport/tool_path.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {


std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every message a view or target gets.
class recorder : public FXObject {
public:
    // The data pointer is kept as it came and not followed: some notices put a plain number in it,
    // and an item it points to may be gone by the time of the check.
    struct notice {
        FXSelector sel;
        void* data;
    };
    std::vector<notice> got;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        got.push_back({sel, ptr});
        return 1;
    }
};

// Answers message boxes from a script and keeps what they showed.
struct box_script {
    // Static, because the browser takes a plain function pointer that carries no object. The state
    // therefore outlasts a test and has to be cleared before use.
    static inline std::vector<std::pair<FXuint, std::string>> shown;
    static inline FXuint answer = 0;
    static FXuint box(FXWindow*, FXuint kind, const FXWString& text) {
        shown.push_back({kind, bytes(text)});
        return answer;
    }
};

// Files with different endings, links that work and links that do not, a fifo and a socket make up
// the tree; message boxes go to the script.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"notes.txt", "server.log", "setup.EXE", "README", ".profile", "archive.tar.gz",
                                 "File.TXT", "a.ini", "old.ini"})
            touch(t.file(name), name);
        ::mkdir(t.file("sub").c_str(), 0755);
        ::mkdir(t.file("empty").c_str(), 0755);
        ASSERT_EQ(::symlink("sub", t.file("link-sub").c_str()), 0);
        ASSERT_EQ(::symlink("c2", t.file("c1").c_str()), 0);
        ASSERT_EQ(::symlink("notes.txt", t.file("c2").c_str()), 0);
        ASSERT_EQ(::symlink("missing", t.file("dangling").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere", t.file("dangling.ini").c_str()), 0);
        // Here even the directory of the target is missing, unlike dangling, whose target would
        // lie in the existing tree. The browser lists dangling and leaves lost out.
        ASSERT_EQ(::symlink("gone/name", t.file("lost").c_str()), 0);
        ASSERT_EQ(::mkfifo(t.file("fifo").c_str(), 0644), 0);
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // copy() adds no terminator; the structure was zeroed and one byte is held back, so the
        // path ends in a zero byte even when it is cut.
        t.file("sock").copy(a.sun_path, sizeof a.sun_path - 1);
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(s);
        root = std::make_unique<posix_dir>(t.path());
        box_script::shown.clear();
        box_script::answer = 0;
        FXQFileBrowser::messageBox = box_script::box;
    }

    std::vector<std::string> listed(FXQFileBrowser& b) {
        std::vector<std::string> names;
        // TRUE starts the listing, FALSE goes on with it and null ends it; each item answered
        // belongs to the caller. The names are sorted since a directory is read in no fixed order.
        for (std::unique_ptr<FXQFileBrowserItem> item(b.nextItem(TRUE)); item; item.reset(b.nextItem(FALSE)))
            names.push_back(bytes(item->ownName()));
        std::sort(names.begin(), names.end());
        return names;
    }

    FXQFileBrowserItem named(const char16_t* name, bool missing = false) {
        return FXQFileBrowserItem(root.get(), FXWString(name), missing);
    }

    testsupport::temp_dir t;
    std::unique_ptr<posix_dir> root;
};

TEST(FileFilter, LinesParsed) {
    // Patterns come from between the brackets, split at semicolons and put in capitals; an empty
    // one is dropped, a blank is kept and the closing bracket may be lacking. The default
    // extension keeps its letter case and comes from the first pattern that has one: (*;;*.Ini)
    // gives the patterns * and *.INI and the extension Ini.
    struct {
        const char16_t* line;
        std::vector<std::string> patterns;
        const char* extension;
    } cases[] = {
        {u"Text (*.txt;*.log)", {"*.TXT", "*.LOG"}, "txt"},
        {u"All (*)", {"*"}, ""},
        {u"Plain", {}, ""},
        {u"(*.txt; *.ini)", {"*.TXT", " *.INI"}, "txt"},
        {u"Settings (*;;*.Ini)", {"*", "*.INI"}, "Ini"},
        {u"Open (*.a", {"*.A"}, "a"},
    };
    for (const auto& c : cases) {
        FXQFileFilter f = FXQFileBrowser::parseFilter(FXWString(c.line));
        std::vector<std::string> got;
        for (const FXWString& p : f.patterns) got.push_back(bytes(p));
        EXPECT_EQ(got, c.patterns) << bytes(FXWString(c.line));
        EXPECT_EQ(bytes(f.defaultExtension), c.extension) << bytes(FXWString(c.line));
        EXPECT_EQ(bytes(f.text), bytes(FXWString(c.line)));
    }
}

TEST_F(Browser, FiltersDecideWhichFilesAreListed) {
    FXQFileBrowser b(root.get(), nullptr);
    recorder view;
    b.handle(&view, FXSEL(SEL_CREATE, 0), nullptr);
    std::vector<std::string> all = listed(b);
    for (const char* name : {"notes.txt", "File.TXT", "fifo", "sock", "sub", "empty", "link-sub", "c1", "dangling"})
        EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_EQ(std::find(all.begin(), all.end(), "lost"), all.end()) << "a link into no directory";

    // The text holds one filter a line and its empty line is skipped, which leaves three. The
    // whole batch causes a single notice, and the first filter takes effect at once, as the next
    // listing shows.
    b.addFilters(u"Text (*.txt;*.log)\n\nPlain\n(*.txt; *.ini)");
    ASSERT_EQ(b.getFilters().size(), 3u);
    EXPECT_EQ(view.got.size(), 1u);
    b.addFilters(u"");
    EXPECT_EQ(view.got.size(), 2u) << "the filters are announced even when none was added";

    std::vector<std::string> text = listed(b);
    std::vector<std::string> textFiles;
    // c1 and c2 have no extension of their own: they pass because the filter looks at notes.txt,
    // where both lead.
    for (const char* name : {"File.TXT", "notes.txt", "server.log", "c1", "c2"})
        EXPECT_NE(std::find(text.begin(), text.end(), name), text.end()) << name;
    for (const char* name : {"README", "a.ini", "setup.EXE", ".profile"})
        EXPECT_EQ(std::find(text.begin(), text.end(), name), text.end()) << name;

    // Filters count from 0. Number 0 is refused because it is already current, 3 because the last
    // is 2.
    EXPECT_FALSE(b.setCurrentFilter(0));
    EXPECT_FALSE(b.setCurrentFilter(3));
    EXPECT_EQ(view.got.size(), 2u) << "a refused filter change tells nobody";
    ASSERT_TRUE(b.setCurrentFilter(1));
    EXPECT_EQ(view.got.size(), 3u);
    // A filter without patterns lets no ordinary file through, nor a link that leads to one.
    // Directories, the fifo, the socket and the dangling link are still listed, since patterns are
    // not applied to them.
    std::vector<std::string> plain = listed(b);
    for (const char* name : {"notes.txt", "README", "c1"})
        EXPECT_EQ(std::find(plain.begin(), plain.end(), name), plain.end()) << name;
    for (const char* name : {"sub", "empty", "link-sub", "fifo", "sock", "dangling"})
        EXPECT_NE(std::find(plain.begin(), plain.end(), name), plain.end()) << name;

    ASSERT_TRUE(b.setCurrentFilter(2));
    std::vector<std::string> spaced = listed(b);
    EXPECT_NE(std::find(spaced.begin(), spaced.end(), "notes.txt"), spaced.end());
    EXPECT_EQ(std::find(spaced.begin(), spaced.end(), "a.ini"), spaced.end()) << "the blank belongs to the pattern";
    b.handle(&view, FXSEL(SEL_DESTROY, 0), nullptr);
}

TEST_F(Browser, NoticesReachEveryoneButTheSender) {
    recorder target, one, two;
    FXQFileBrowser b(root.get(), nullptr, &target, 77);
    b.handle(&one, FXSEL(SEL_CREATE, 0), nullptr);
    b.handle(&two, FXSEL(SEL_CREATE, 0), nullptr);
    b.handle(&two, FXSEL(SEL_CREATE, 0), nullptr);

    FXQFileBrowserItem notes = named(u"notes.txt");
    b.handle(&one, FXSEL(SEL_SELECTED, 0), &notes);
    EXPECT_TRUE(one.got.empty());
    ASSERT_EQ(two.got.size(), 1u) << "registered once";
    EXPECT_EQ(two.got[0].sel, FXSEL(SEL_CHANGED, FXQFileBrowser::ID_NOTIFY));
    // The pointer carries a number here and not an address: views get a code for what changed,
    // while the target gets the current item itself.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(two.got[0].data), 0x10u);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].sel, FXSEL(SEL_CHANGED, 77));
    EXPECT_EQ(target.got[0].data, b.getCurrentItem());

    FXQFileBrowserItem other = named(u"server.log");
    b.handle(&one, FXSEL(SEL_DESELECTED, 0), &other);
    EXPECT_EQ(two.got.size(), 1u) << "deselecting what is not current tells nobody";
    EXPECT_EQ(target.got.size(), 1u);
    b.handle(&one, FXSEL(SEL_DESELECTED, 0), &notes);
    EXPECT_EQ(b.getCurrentItem(), nullptr);
    EXPECT_EQ(two.got.size(), 2u);
    EXPECT_EQ(target.got.back().data, nullptr);

    // A different object for the same directory: the comparison is by place and not by pointer, so
    // nobody is told.
    std::unique_ptr<i_dir> same(root->open_dir(u"."));
    b.setCurrentDirectory(same.get(), TRUE);
    EXPECT_EQ(two.got.size(), 2u) << "the current directory again";
    std::unique_ptr<i_dir> sub(root->open_dir(u"sub"));
    b.setCurrentDirectory(sub.get(), TRUE);
    // The view one hears of this change too, its first notice so far, because the change came from
    // a call on the browser and not from a message sent by a view.
    EXPECT_EQ(two.got.size(), 3u);
    EXPECT_EQ(one.got.size(), 1u);

    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list.
    for (auto call : {+[](FXQFileBrowser& br) { br.refresh(); }, +[](FXQFileBrowser& br) { br.setDriveMask(0xfe); }}) {
        call(b);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(two.got.back().data), std::uintptr_t(0xFFFFFFFFu));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one.got.back().data), std::uintptr_t(0xFFFFFFFFu));
    }
    std::size_t before = two.got.size();
    b.setDriveMask(0xfe);
    EXPECT_EQ(two.got.size(), before) << "the same mask tells nobody";
    b.handle(&one, FXSEL(SEL_DESTROY, 0), nullptr);
    b.handle(&two, FXSEL(SEL_DESTROY, 0), nullptr);
}

// Names compare as on a FAT drive: a name typed in other letter case is the
// file already there, and writing it asks before overwriting that file.
TEST_F(Browser, NamesDifferingInCaseAreOneFile) {
    FXQFileBrowser b(root.get(), nullptr);
    FXQFileBrowserItem upper = named(u"File.TXT");
    ASSERT_TRUE(upper.exists());
    b.setCurrentItem(&upper, FALSE);
    // The item is marked as missing, but its name equals that of the current item when letter case
    // is ignored, so the browser keeps the one it has and File.TXT stays current.
    FXQFileBrowserItem typed = named(u"FILE.txt", true);
    b.setCurrentItem(&typed, FALSE);
    EXPECT_EQ(bytes(b.getCurrentItem()->ownName()), "File.TXT");

    EXPECT_FALSE(b.confirmWrite()) << "the user answers no";
    ASSERT_EQ(box_script::shown.size(), 1u);
    EXPECT_EQ(box_script::shown[0].first, 3u) << "the overwrite question";
    EXPECT_EQ(contents(t.file("File.TXT")), "File.TXT");
    EXPECT_NE(::access(t.file("FILE.txt").c_str(), F_OK), 0) << "nothing new is made";
}

TEST_F(Browser, CompareItemsPutsContainersFirst) {
    FXQFileBrowser b(root.get(), nullptr);
    // By name alone sub would come after notes.txt and server.log, so only the rule for containers
    // can put it in front.
    FXQFileBrowserItem sub = named(u"sub"), notes = named(u"notes.txt"), server = named(u"server.log");
    ASSERT_TRUE(sub.exists() && notes.exists() && server.exists());
    FXWString none;
    EXPECT_LT(b.compareItems(&sub, none, &notes, none), 0);
    EXPECT_GT(b.compareItems(&notes, none, &sub, none), 0);
    EXPECT_LT(b.compareItems(&notes, none, &server, none), 0);
    EXPECT_GT(b.compareItems(&server, none, &notes, none), 0);
    EXPECT_EQ(b.compareItems(&notes, none, &notes, none), 0);
}

TEST_F(Browser, TypesAndDescriptions) {
    // Message 464 gets a real text with a place for the extension; a message without a text here
    // shows as M and its number, such as M473.
    test_message_table texts(scourwell_messages, {{464, u"{0} file"}});
    FXQFileBrowser b(root.get(), nullptr);
    const auto& types = b.getFileTypes();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types.front().kinds, 0x6u);
    EXPECT_EQ(std::next(types.begin())->kinds, 0x1u);
    EXPECT_EQ(bytes(std::next(types.begin())->pattern), "*.exe");

    FXQFileBrowserItem setup = named(u"setup.EXE"), readme = named(u"README"), profile = named(u".profile");
    FXQFileBrowserItem sub = named(u"sub");
    EXPECT_EQ(b.findFileType(&setup), &*std::next(types.begin()));
    EXPECT_EQ(bytes(b.getDescription(&setup)), "EXE file");
    EXPECT_EQ(b.findFileType(&readme), &types.back());
    // The description uses the extension in capitals without its dot. An untyped README has the
    // lone dot as its extension, which leaves nothing before the word file; the typed README and
    // .profile have no extension at all and get the general text instead.
    EXPECT_EQ(bytes(b.getDescription(&readme)), " file");
    FXQFileBrowserItem typedReadme = named(u"README");
    typedReadme.setFlags(FXQFileBrowserItem::TYPED);
    EXPECT_EQ(bytes(b.getDescription(&typedReadme)), "M473");
    EXPECT_EQ(bytes(b.getDescription(&profile)), "M473");
    EXPECT_EQ(b.findFileType(&sub), &types.front());
    EXPECT_EQ(types.front().previewFactory, makeDirPreview);
    EXPECT_EQ(bytes(b.getDescription(&sub)), "M449");
    EXPECT_EQ(bytes(b.getDisplayName(&sub)), "sub");

    FXQFileType ini;
    ini.pattern = u"*.ini";
    ini.icon = reinterpret_cast<FXIcon*>(&ini);  // never drawn here: only compared
    b.addFileType(ini);
    // The item may be made before its file, because it looks the name up only when first asked.
    FXQFileBrowserItem algo(root.get(), FXWString(u"algo.INI"));
    touch(t.file("algo.INI"));
    EXPECT_EQ(bytes(b.findFileType(&algo)->pattern), "*.ini");
    EXPECT_EQ(b.getIcon(&algo), ini.icon);
    EXPECT_EQ(b.getOpenIcon(&algo), nullptr) << "a type with an icon but no open icon";
    // Types are looked up by the exact text of their pattern, unlike file names, which match in
    // either letter case.
    EXPECT_EQ(b.findFileTypeByPattern(u"*.INI"), nullptr);

    // The three built-in types and the added one make four, and two remain: the call does not stop
    // at the first type with this pattern.
    b.removeFileType(u"*");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(b.findFileType(&readme), nullptr);
}

TEST_F(Browser, WriteCheck) {
    test_message_table texts;
    // Each row gives the current item, the button the user presses (4 is yes) and the message
    // expected. The last two rows mark their items as missing although something of that name is
    // on the disk: the check must go by the disk, asking about the file and refusing the dangling
    // link.
    struct {
        const char* what;
        const char16_t* name;  // null: no current item
        bool missing;
        FXuint answer;
        bool result;
        int shown;  // -1 nothing
    } cases[] = {
        {"no current item", nullptr, false, 4, false, -1},
        {"existing file, yes", u"old.ini", false, 4, true, 462},
        {"existing file, other button", u"old.ini", false, 2, false, 462},
        {"existing directory", u"sub", false, 4, false, -1},
        {"new name", u"new.ini", true, 4, true, -1},
        {"existing file typed as new", u"old.ini", true, 4, true, 462},
        {"dangling link typed as new", u"dangling.ini", true, 4, false, 414},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FXQFileBrowser b(root.get(), nullptr);
        if (c.name) {
            // The item dies at the end of this block, before confirmWrite() runs, so the browser
            // must hold a copy of its own.
            FXQFileBrowserItem item = named(c.name, c.missing);
            b.setCurrentItem(&item, FALSE);
        }
        box_script::shown.clear();
        box_script::answer = c.answer;
        EXPECT_EQ(bool(b.confirmWrite()), c.result);
        if (c.shown < 0) {
            EXPECT_TRUE(box_script::shown.empty());
        } else {
            ASSERT_EQ(box_script::shown.size(), 1u);
            std::string expected = "M";
            expected += std::to_string(c.shown);
            EXPECT_EQ(box_script::shown[0].second.substr(0, 4), expected);
            EXPECT_EQ(box_script::shown[0].first, c.shown == 462 ? 3u : 0u);
        }
    }
    // Even a yes changes nothing: the check leaves the old contents in place, and a new name it
    // has accepted is not left behind as a file.
    EXPECT_EQ(contents(t.file("old.ini")), "old.ini");
    EXPECT_NE(::access(t.file("new.ini").c_str(), F_OK), 0);
    EXPECT_NE(::access(t.file("nowhere").c_str(), F_OK), 0) << "no file made behind the link";
    struct stat st {};
    ASSERT_EQ(::lstat(t.file("dangling.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(BrowserHistory, KeptInTheSettingsFile) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    FXQFileBrowser b(nullptr, app.get());
    b.setHistorySection(u"FileHistory");
    for (int i = 0; i < 25; ++i) b.addHistory(FXWString(icu::UnicodeString::fromUTF8("/f" + std::to_string(i))));
    // /f3 is already in the list, so it moves to the front and the count stays at 25, with /f24,
    // the last one added by the loop, now second.
    b.addHistory(u"/f3");
    EXPECT_EQ(bytes(b.getHistory().front()), "/f3");
    EXPECT_EQ(b.getHistory().size(), 25u);
    b.saveHistory();
    FXRegistry& reg = app->reg();
    EXPECT_EQ(bytes(reg.readStringEntry(u"FileHistory", u"0", u"")), "/f3");
    EXPECT_EQ(bytes(reg.readStringEntry(u"FileHistory", u"1", u"")), "/f24");
    // Only the first 20 are saved, under the keys 0 to 19; the list in memory keeps all 25.
    EXPECT_TRUE(reg.existingEntry(u"FileHistory", u"19"));
    EXPECT_FALSE(reg.existingEntry(u"FileHistory", u"20"));

    reg.deleteSection(u"FileHistory");
    reg.writeStringEntry(u"FileHistory", u"0", u"/a");
    reg.writeStringEntry(u"FileHistory", u"1", u"/kept");
    // Key 2 is left out. Loading stops at that gap, so /d under key 3 does not appear in the
    // result.
    reg.writeStringEntry(u"FileHistory", u"3", u"/d");
    FXQFileBrowser loaded(nullptr, app.get());
    loaded.setHistorySection(u"FileHistory");
    loaded.addHistory(u"/kept");
    loaded.addHistory(u"/before");
    loaded.loadHistory();
    std::vector<std::string> got;
    for (const FXWString& h : loaded.getHistory()) got.push_back(bytes(h));
    // Paths added before loading stay in front, and those from the file follow in their order.
    // /kept is in both and appears once, at its place from the file.
    EXPECT_EQ(got, (std::vector<std::string>{"/before", "/a", "/kept"}));
    app->destroy();
}

}  // namespace

namespace {

// A place has a name, a number for its kind and a label, which may be empty. C: and D: share one
// kind but only C: has a label, so both ways of naming a drive are tried.
std::vector<place_dir::place> places() {
    return {
        {u"A:", 8, u""},          {u"C:", 10, u"DATA"},       {u"D:", 10, u""},
        {u"E:", 12, u""},         {u"N:", 11, u""},           {u"net", 17, u""},
        {u"home group", 18, u""}, {u"file server", 19, u""},  {u"print box", 19, u"Printers"},
        {u"share", 20, u""},      {u"root", 16, u""},         {u"F:", 15, u""},
        {u"G:", 14, u""},         {u"U:", 9, u""},
    };
}

TEST(BrowserPlaces, DriveMaskHidesOnlyItsKinds) {
    place_dir root(u"/", places());
    FXQFileBrowser b(&root, nullptr);
    auto listed = [&] {
        std::vector<std::string> names;
        for (std::unique_ptr<FXQFileBrowserItem> item(b.nextItem(TRUE)); item; item.reset(b.nextItem(FALSE)))
            names.push_back(bytes(item->ownName()));
        return names;
    };
    std::vector<std::string> all = listed();
    EXPECT_EQ(all.size(), places().size());
    // The mask takes out the two drives of kind 10, C: and D:, and leaves the other kinds, drives
    // among them, in the list.
    b.setDriveMask(0xfe);
    std::vector<std::string> some = listed();
    std::vector<std::string> expected;
    for (const std::string& n : all)
        if (n != "C:" && n != "D:") expected.push_back(n);
    EXPECT_EQ(some, expected);
}

TEST(BrowserPlaces, DisplayNamesOfDrivesAndNetworkPlaces) {
    test_message_table texts;
    place_dir root(u"/", places());
    FXQFileBrowser b(&root, nullptr);
    // A label comes first, with the name in brackets after it, as in DATA (C:). A drive without a
    // label can get the text for its kind there, as D: shows. The names home group and file server
    // get capital initials, while share and F: are shown as they are.
    struct {
        const char16_t* name;
        const char* shown;
        const char* description;
    } cases[] = {
        {u"C:", "DATA (C:)", "M454"},
        {u"D:", "M453 (D:)", "M454"},
        {u"A:", "M455 (A:)", "M456"},
        {u"E:", "M444 (E:)", "M445"},
        {u"home group", "Home Group", "M461"},
        {u"file server", "File Server", "M458"},
        {u"print box", "Printers (Print Box)", "M458"},
        {u"net", "M459", ""},
        {u"share", "share", "M460"},
        {u"F:", "F:", "M472"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<i_dir::iterator> it(root.find(c.name));
        ASSERT_TRUE(it);
        FXQFileBrowserItem item(&root, it.get());
        EXPECT_EQ(bytes(b.getDisplayName(&item)), c.shown);
        EXPECT_EQ(bytes(b.getDescription(&item)), c.description) << c.shown;
    }
}

TEST(BrowserPlaces, FailedCreateShowsTheEscapedPath) {
    test_message_table texts(scourwell_messages, {{408, u"read-only: {0}"}, {414, u"cannot: {0}"}});
    struct {
        // Error 12 leads to message 408, errors 10 and 15 to message 414. In the shown path an
        // opening angle bracket is replaced by an escape, so that a file name is not taken for
        // markup; a closing one stays as it is.
        std::uint32_t error;
        const char16_t* name;
        const char* shown;
    } cases[] = {
        {12, u"new.ini", "read-only: /C:/new.ini"},
        {10, u"new.ini", "cannot: /C:/new.ini"},
        {15, u"<link url=y>z", "cannot: /C:/<lt>link url=y>z"},
    };
    for (const auto& c : cases) {
        place_dir root(u"/", places());
        root.create_error = c.error;
        FXQFileBrowser b(&root, nullptr);
        std::unique_ptr<i_dir> drive(root.open_dir(u"C:"));
        FXQFileBrowserItem item(drive.get(), FXWString(c.name), true);
        b.setCurrentItem(&item, FALSE);
        box_script::shown.clear();
        FXQFileBrowser::messageBox = box_script::box;
        EXPECT_FALSE(b.confirmWrite());
        ASSERT_EQ(box_script::shown.size(), 1u);
        EXPECT_EQ(box_script::shown[0].first, 0u);
        EXPECT_EQ(box_script::shown[0].second, c.shown);
    }
}

}  // namespace

namespace {

// A directory offered only for reading (as a counting wrapper is) cannot be
// written: the folder's name is shown, escaped.
TEST_F(Browser, ReadOnlyFolderIsNamedEscaped) {
    test_message_table texts(scourwell_messages, {{419, u"read-only folder: {0}"}});
    ::mkdir(t.file("x<b").c_str(), 0755);
    int calls = 0;
    counting_dir readable(new posix_dir(t.file("x<b")), &calls);
    FXQFileBrowser b(root.get(), nullptr);
    // The item lies in the read-only folder while the browser itself stands in root, so the answer
    // has to come from the item's own directory.
    FXQFileBrowserItem item(&readable, FXWString(u"new.ini"), true);
    b.setCurrentItem(&item, FALSE);
    box_script::answer = 4;
    EXPECT_FALSE(b.confirmWrite());
    ASSERT_EQ(box_script::shown.size(), 1u);
    EXPECT_EQ(box_script::shown[0].first, 0u);
    EXPECT_EQ(box_script::shown[0].second, "read-only folder: x<lt>b");
    EXPECT_NE(::access(t.file("x<b/new.ini").c_str(), F_OK), 0);
}

}  // namespace

namespace {

// Only the path is checked: nothing is listed or written there.
TEST(BrowserRoot, DefaultRootIsTheFileSystemRoot) {
    FXQFileBrowser b(nullptr, nullptr);
    std::unique_ptr<i_dir> r(b.openDefaultRoot());
    ASSERT_TRUE(r);
    EXPECT_EQ(bytes(FXWString(r->path())), "/");
    // Opening the default root only answers a directory that the caller owns. The browser's
    // current directory is still null, so there is nothing to list.
    EXPECT_EQ(b.getCurrentDirectory(FALSE), nullptr);
    EXPECT_EQ(b.nextItem(TRUE), nullptr);
}

}  // namespace

namespace {

// Records the icons asked for and handed back.
class icon_recording_app : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    struct made {
        const void* data;
        FXuint opts;
        FXColor clr;
    };
    std::vector<made> created;
    int released = 0;
    FXIcon* createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName) override {
        created.push_back({data, opts, clr});
        return FXQuenmarApp::createIcon(data, size, opts, clr, byName);
    }
    void releaseImage(FXImage* image) override {
        if (image) ++released;
    }
};

TEST(BrowserIcons, MadeByTheFirstBrowserAndReleasedByTheLast) {
    std::ifstream in(testsupport::beside_program(ARTWORK_DIR) + "/cursor_0.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    // Thirteen copies of one picture, each in its own buffer, so the address passed to
    // createIcon() tells which entry of the table was used.
    std::vector<std::string> pictures(13, png);
    // The table is static and shared by the whole program, so the shipped entries are kept and put
    // back at the end for the tests that follow.
    FXQFileBrowser::IconPicture shipped[13];
    for (int i = 0; i < 13; ++i) {
        shipped[i] = FXQFileBrowser::iconPictures[i];
        FXQFileBrowser::iconPictures[i] = {pictures[i].data(), FXuint(pictures[i].size())};
    }

    fwtest::app_env env;
    auto app = env.start<icon_recording_app>(u"prog");
    {
        auto first = std::make_unique<FXQFileBrowser>(nullptr, app.get());
        // Thirteen pictures make 26 icons, since some are used more than once: calls 4 and 9,
        // counted from 0, both take picture 4, and call 24 takes picture 10.
        ASSERT_EQ(app->created.size(), 26u);
        for (const auto& m : app->created) {
            EXPECT_EQ(m.opts, 0x200u) << "three-state strip, shaped by the transparent colour";
            EXPECT_EQ(m.clr, 0xff000000u);
        }
        EXPECT_EQ(app->created[4].data, pictures[4].data());
        EXPECT_EQ(app->created[9].data, pictures[4].data()) << "kinds 1-5 show the document";
        EXPECT_EQ(app->created[24].data, pictures[10].data());

        auto second = std::make_unique<FXQFileBrowser>(nullptr, app.get());
        EXPECT_EQ(app->created.size(), 26u) << "made once";
        ::mkdir(env.file("sub").c_str(), 0755);
        touch(env.file("setup.EXE"));
        posix_dir here(env.work());
        FXQFileBrowserItem sub(&here, FXWString(u"sub")), exe(&here, FXWString(u"setup.EXE"));
        ASSERT_NE(first->getBuiltinIcon(6), nullptr);
        EXPECT_EQ(first->getIcon(&sub), first->getBuiltinIcon(6));
        EXPECT_EQ(first->getOpenIcon(&sub), first->getBuiltinIcon(7));
        EXPECT_EQ(first->getIcon(&exe), first->getBuiltinIcon(5));
        EXPECT_EQ(first->getOpenIcon(&exe), first->getBuiltinIcon(5));
        // The second browser still uses the shared icons, so none is released until it goes as
        // well, and then all 26 are.
        first.reset();
        EXPECT_EQ(app->released, 0);
        second.reset();
        EXPECT_EQ(app->released, 26);
    }
    for (int i = 0; i < 13; ++i) FXQFileBrowser::iconPictures[i] = shipped[i];
    app->destroy();
}

// The program's own pictures: each a 16 x 48 strip of three 16 x 16 states
// on the transparent colour (opaque black), which no drawn pixel uses; the
// highlighted state differs from the normal one and the greyed one is grey.
TEST(BrowserIcons, ShippedPicturesAreThreeStateStripsOnTheTransparentColour) {
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const FXQFileBrowser::IconPicture& picture = FXQFileBrowser::iconPictures[i];
        ASSERT_NE(picture.data, nullptr);
        std::vector<FXuchar> bytes(static_cast<const FXuchar*>(picture.data),
                                   static_cast<const FXuchar*>(picture.data) + picture.size);
        FXMemoryStream stream;
        ASSERT_TRUE(stream.open(bytes.data(), FXuint(bytes.size()), FXStreamLoad));
        FXuchar* pixels = nullptr;
        FXint width = 0, height = 0;
        ASSERT_TRUE(fxloadPNG(stream, pixels, width, height, 3));
        std::unique_ptr<FXuchar, decltype(&std::free)> owned(pixels, &std::free);
        // The size is checked before at() is used, which multiplies by the width and tests no
        // range. In a 16 by 48 picture of three bytes a pixel the last one, at 15 and 47, starts
        // at byte 2301 of 2304.
        ASSERT_EQ(width, 16);
        ASSERT_EQ(height, 48);
        auto at = [&](int x, int y) { return pixels + (y * width + x) * 3; };
        auto black = [&](int x, int y) { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; };
        int drawn = 0, changedByHighlight = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The three states must cover the same pixels, at rows y, y + 16 and y + 32, so
                // that the outline does not change with the state.
                EXPECT_EQ(black(x, y), black(x, y + 16));
                EXPECT_EQ(black(x, y), black(x, y + 32));
                if (black(x, y)) continue;
                ++drawn;
                if (!std::equal(at(x, y), at(x, y) + 3, at(x, y + 16))) ++changedByHighlight;
                const FXuchar* grey = at(x, y + 32);
                EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2]) << x << "," << y;
            }
        }
        EXPECT_GT(drawn, 40) << "a picture, not a dot";
        EXPECT_LT(drawn, 256) << "something of it is transparent";
        EXPECT_EQ(changedByHighlight, drawn);
    }
}

// Made by a browser, the closed folder draws its picture and leaves its
// corners to what lies beneath.
TEST(BrowserIcons, ShippedFolderIsShapedByItsTransparentColour) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    {
        FXQFileBrowser browser(nullptr, app.get());
        FXIcon* folder = browser.getBuiltinIcon(6);
        ASSERT_NE(folder, nullptr);
        ASSERT_NE(folder->getShape(), nullptr) << "created on the open screen";
        // The picture is 48 pixels high, but the icon reports the height of a single state.
        EXPECT_EQ(folder->getHeight(), 16);
        const GrBitmap& shape = *folder->getShape();
        auto shaped = [&](int x, int y) { return shape.pixel(x, y) ? 1 : 0; };
        EXPECT_EQ(shaped(0, 0), 0) << "corner transparent";
        EXPECT_EQ(shaped(15, 15), 0);
        EXPECT_EQ(shaped(5, 8), 1) << "the folder's body drawn";
    }
    app->destroy();
}

}  // namespace
