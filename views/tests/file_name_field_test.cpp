// The file-name box and the file-type box over a file browser on a real
// temporary tree: what typing, pauses and Enter make current, a directory
// that needs a login, completion one entry per loop pass with history rows
// after it, the path shown for other views' choices, and the filter box.
#include "toolkit/FXPopup.h"
#include "toolkit/fox/FXList.h"
#include "views/FXQFileNameField.h"
#include "views/FXQFileNameFilter.h"
#include "views/tests/file_page_fixture.h"
#include "views/tests/refusing_dir.h"

#include <algorithm>
#include <cstdint>

namespace {

// The field with its listing in view.
class probe_field : public FXQFileNameField {
public:
    using FXQFileNameField::FXQFileNameField;
    using FXQFileNameField::listEntries;
};

// Answers the write check's question and keeps what it asked.
struct asked {
    // Static because the box function is a plain function with no object behind it. The list
    // outlives a single test, so a test clears it before counting questions.
    static inline std::vector<std::string> texts;
    static FXuint box(FXWindow*, FXuint, const FXWString& text) {
        texts.push_back(bytes(text));
        return 4;
    }
};

// Each test ends its field with drop() itself. The fixture declares the browser after the shell,
// so the browser is destroyed first, and a field left on the shell would outlive the browser it
// was built over.
class NameField : public FilePage {
protected:
    void SetUp() override {
        FilePage::SetUp();
        browser->addFilters(u"Algorithms (*.ini)");
    }

    // A field on the shell, focused, its text emptied after the first
    // notice put the current path there.
    probe_field* make(FXuint opts = 0) {
        // LAYOUT_EXPLICIT is always added, so callers pass only the options under test, such as
        // FILENAME_COMPLETE.
        field = new probe_field(&shell, browser.get(), opts | LAYOUT_EXPLICIT, 10, 10, 200, 22);
        tktest::bring_up(shell);
        settle();
        shell.setFocus();
        shell.handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
        field->getTextField()->setFocus();
        field->getTextField()->setText(FXWString());
        h.run_until_idle();
        return field;
    }
    // Ending the field can change the browser: text still waiting is resolved on the way out. Read
    // current() before calling this unless that is the point of the test. The pointer is reset, so
    // a second call does nothing.
    void drop() {
        if (!field) return;
        field->destroy();
        delete field;
        field = nullptr;
    }
    FXTextField* text() const { return field->getTextField(); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (FXint i = 0; i < field->getNumItems(); ++i) out.push_back(bytes(field->getItem(i)));
        return out;
    }
    // The entries of a directory in the order the file layer gives them.
    std::vector<std::string> order(const char16_t* path) {
        std::vector<std::string> out;
        std::unique_ptr<i_dir> dir = open(path);
        // An error ends the walk like the end of the directory does, so a caller that needs the
        // complete order must check the count. The iterator goes before the directory it came
        // from.
        for (std::unique_ptr<i_dir::iterator> it(dir->entries()); it && !it->error; it->next())
            out.push_back(bytes(FXWString(it->name())));
        return out;
    }

    probe_field* field = nullptr;
};

TEST_F(NameField, TypedTextBecomesTheCurrentItem) {
    const std::string rootName = bytes(FXQFileBrowserItem(root.get()).ownName());
    struct row {
        const char* what;
        std::u16string typed;
        enum { pause, enter, none } then;
        std::string current;
    } table[] = {
        {"existing name, default extension added", u"algoritm", row::pause, "algoritm.ini, typed"},
        {"a '.' in the name: no extension", u"algoritm.x", row::pause, "algoritm.x, missing, typed"},
        {"new name, Enter", u"newname", row::enter, "newname.ini, missing"},
        {"new name, pause", u"newname", row::pause, "newname.ini, missing, typed"},
        {"a directory with its separator, at once", u"sub/", row::none, "sub, typed"},
        {"a lone separator", u"/", row::pause, "notes.txt"},
        {"a path in a subdirectory", u"sub/a", row::pause, "a.ini, typed"},
        {"a '.' only in front", u".rc", row::pause, ".rc.ini, missing, typed"},
    };
    // Every row gets a new field and starts from notes.txt, so neither the text nor the current
    // item of one row reaches the next.
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        makeCurrent(u".", u"notes.txt");
        make();
        type(text(), r.typed);
        if (r.then == row::pause) {
            advance(499);
            // Text with a separator is exempt: "sub/" becomes current at once, so for "sub/a" the
            // current item has already left notes.txt before the pause ends.
            if (r.typed.find(u'/') == std::u16string::npos) {
                EXPECT_EQ(current(), "notes.txt") << "not before the pause ends";
            }
            advance(1);
        } else if (r.then == row::enter) {
            // Enter only needs the one loop pass after it, with the clock unmoved. Its result
            // lacks the typed mark that the same name gets after a pause.
            key(text(), KEY_Return);
            pass();
        }
        EXPECT_EQ(current(), r.current);
        drop();
    }

    // Clearing the text selects the directory of the current item.
    makeCurrent(u"sub", u"a.ini");
    make();
    type(text(), u"x");
    // The field empties as a deletion leaves it.
    text()->setText(FXWString());
    // The message is sent by hand because the text was replaced without a key press. The clock
    // stands still up to the next check, so the directory must be selected at once. The "x" typed
    // before would otherwise become "x.ini, missing, typed" during the 500 ms that follow.
    field->handle(text(), FXSEL(SEL_CHANGED, FXComboBox::ID_TEXT), const_cast<FXwchar*>(u""));
    EXPECT_EQ(current(), "sub");
    advance(500);
    EXPECT_EQ(current(), "sub") << "nothing left to resolve";
    drop();
    (void)rootName;
}

TEST_F(NameField, NameHiddenByTheFilterIsAnExistingEntry) {
    browser->clearFilters();
    // This pattern hides old.ini but still supplies the .ini ending, so "old" resolves to a file
    // that exists and that the filter does not show.
    browser->addFilters(u"(algo*.ini)");
    makeCurrent(u".", u"notes.txt");
    make();
    type(text(), u"old");
    advance(500);
    EXPECT_EQ(current(), "old.ini, typed") << "old.ini exists: it must not be taken for a new name";
    asked::texts.clear();
    // Stands in for the real question box, so confirmWrite() gets its answer without a user and
    // the text can be checked.
    FXQFileBrowser::messageBox = asked::box;
    EXPECT_TRUE(browser->confirmWrite());
    ASSERT_EQ(asked::texts.size(), 1u);
    EXPECT_EQ(asked::texts[0].substr(0, 4), "M462");
    drop();
}

TEST_F(NameField, DirectoryNeedingALoginBlocksUntilTheTextChanges) {
    // The directory is local to the test while the browser is a fixture member, so the browser has
    // to be reset before the test returns.
    auto locked = std::make_unique<refusing_dir>(new posix_dir(t.path()), refusing_dir::refusals{true, false});
    browser = std::make_unique<FXQFileBrowser>(locked.get(), &h.app());
    // The filter from SetUp went to the browser just replaced; without this one the second half
    // would have no .ini to append.
    browser->addFilters(u"Algorithms (*.ini)");

    // With a '.' only the bare name is looked up: it is made missing and
    // unreachable.
    make(FILENAME_COMPLETE);
    type(text(), u"x.y");
    advance(200);
    EXPECT_TRUE(field->isListing()) << "the directory lists";
    // With completion on, the listing starts after 200 ms and the resolve follows 200 ms later, so
    // the name is current at 400 ms rather than at 500.
    advance(200);
    EXPECT_EQ(current(), "x.y, missing, unreachable, typed");
    EXPECT_TRUE(field->isBlocked());
    // With no current item, a resolve that ran in spite of the block would show up as something
    // other than "none". Both timer messages are then sent by hand, so the check does not depend
    // on a timer still being set.
    browser->setCurrentItem(nullptr, FALSE);
    field->handle(field, FXSEL(SEL_TIMEOUT, FXQFileNameField::ID_LIST_TIMER), nullptr);
    EXPECT_FALSE(field->isListing()) << "no listing while blocked";
    field->handle(field, FXSEL(SEL_TIMEOUT, FXQFileNameField::ID_RESOLVE), nullptr);
    EXPECT_EQ(current(), "none") << "no resolving while blocked";
    type(text(), u"z");
    EXPECT_FALSE(field->isBlocked()) << "a change of the text clears it";
    drop();

    // Without a '.', the lookup of name.ini fails first and blocks.
    makeCurrent(u".", u"notes.txt");
    make();
    type(text(), u"x");
    // This field has no completion, so the full 500 ms apply. Unlike "x.y" above, the failed
    // lookup leaves the current item as it was.
    advance(500);
    EXPECT_EQ(current(), "notes.txt");
    EXPECT_TRUE(field->isBlocked());
    drop();
    browser.reset();
}

TEST_F(NameField, CompletionListsOneEntryPerPass) {
    const std::vector<std::string> big = order(u"big");
    ASSERT_EQ(big.size(), 1000u);
    make(FILENAME_COMPLETE);
    // No entry of big begins with "q", so no matches pile up to end the listing early while the
    // passes are counted.
    type(text(), u"big/q");
    advance(199);
    EXPECT_FALSE(field->isListing());
    advance(1);
    ASSERT_TRUE(field->isListing());
    const auto at = [&] { return bytes(FXWString(field->listEntries->name())); };
    // The advance that starts the listing also runs a loop pass, so the iterator's place is looked
    // up by name instead of being taken as entry 0.
    const auto start = std::find(big.begin(), big.end(), at()) - big.begin();
    for (int k = 1; k <= 5; ++k) {
        pass();
        ASSERT_TRUE(field->isListing());
        EXPECT_EQ(at(), big[size_t(start + k)]) << "one entry per pass";
    }
    drop();
}

TEST_F(NameField, TwentyFirstMatchEndsTheListingWithoutHistory) {
    // This row begins with the typed "big/e" and would be offered if history were added, so its
    // absence means something.
    browser->addHistory(u"big/e-earlier");
    make(FILENAME_COMPLETE);
    type(text(), u"big/e");
    advance(200);
    // The bound is twice the 1000 entries: a listing that never ends fails the next check instead
    // of hanging the test.
    for (int i = 0; i < 2000 && field->isListing(); ++i) pass();
    EXPECT_FALSE(field->isListing());
    EXPECT_EQ(field->getNumItems(), 21);
    const std::vector<std::string> got = rows();
    EXPECT_EQ(std::count(got.begin(), got.end(), "big/e-earlier"), 0) << "no history rows";
    EXPECT_FALSE(field->getPane()->shown());
    drop();
}

TEST_F(NameField, HistoryFollowsTheEntriesAndAPopupRowResolvesAsEnter) {
    // Of the three history rows only the last is added: this one does not begin with "big/e00",
    // and the next repeats an entry in other case. Ten entries, e000 to e009, and one history row
    // make 11.
    browser->addHistory(u"elsewhere/big/e00.log");
    browser->addHistory(u"BIG/E001.INI");  // already a row, by upper case
    browser->addHistory(u"big/e00-old");
    make(FILENAME_COMPLETE);
    type(text(), u"big/e00");
    advance(200);
    for (int i = 0; i < 2000 && field->isListing(); ++i) pass();
    std::vector<std::string> got = rows();
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got.back(), "big/e00-old") << "history after the directory's end";
    // The directory's own order is not by name, so the entries are sorted for comparison. The last
    // row stays out of the sort because its place is what was just checked.
    std::sort(got.begin(), got.end() - 1);
    EXPECT_EQ(got.front(), "big/e000.ini");
    EXPECT_EQ(got[9], "big/e009.ini");
    EXPECT_EQ(field->getNumVisible(), 10);
    EXPECT_TRUE(field->getPane()->shown());
    EXPECT_EQ(field->getListState(), FXQFileNameField::LIST_COMPLETIONS);

    // The resolve timer of the listing ran meanwhile (200 ms after it
    // started); choosing a row resolves it without the typed mark.
    FXint pick = -1;
    // The row is found by its text, since its index depends on the order the directory lists in.
    for (FXint i = 0; i < field->getNumItems(); ++i)
        if (bytes(field->getItem(i)) == "big/e004.ini") pick = i;
    ASSERT_GE(pick, 0);
    // The message carries the row index in its data pointer.
    field->handle(field->getList(), FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), reinterpret_cast<void*>(std::intptr_t(pick)));
    pass();
    EXPECT_EQ(current(), "e004.ini");
    EXPECT_FALSE(field->getPane()->shown());
    EXPECT_EQ(field->getListState(), FXQFileNameField::LIST_HISTORY) << "closing lists the whole history";
    // All three history rows are back, including the two that completion left out.
    EXPECT_EQ(field->getNumItems(), 3);
    drop();
}

TEST_F(NameField, DestroyingResolvesWhatIsPending) {
    makeCurrent(u".", u"notes.txt");
    make();
    type(text(), u"algoritm");
    // The clock has not moved since the typing, so only the field's end can have resolved the
    // name.
    drop();
    EXPECT_EQ(current(), "algoritm.ini, typed");
}

TEST_F(NameField, ShowsThePathOfOtherViewsChoicesOnly) {
    makeCurrent(u".", u"notes.txt");
    make();
    type(text(), u"algor");
    advance(500);
    EXPECT_EQ(current(), "algor.ini, missing, typed");
    // Delivers the change notice of the field's own choice; without it the text would be unchanged
    // simply because nothing had arrived.
    settle();
    EXPECT_EQ(bytes(text()->getText()), "algor") << "its own choice leaves the typed text alone";
    makeCurrent(u"sub", u"a.ini");
    settle();
    EXPECT_EQ(bytes(text()->getText()), bytes(browser->getCurrentItem()->getPath()));
    EXPECT_EQ(text()->getCursorPos(), text()->getText().length());
    browser->setCurrentItem(nullptr, TRUE);
    settle();
    EXPECT_EQ(bytes(text()->getText()), "");
    drop();
}

TEST_F(NameField, FilterBoxFollowsAndChoosesTheFilters) {
    browser->addFilters(u"Text (*.txt)");
    auto* box = new FXQFileNameFilter(&shell, browser.get(), COMBOBOX_STATIC | LAYOUT_EXPLICIT, 10, 40, 200, 22);
    tktest::bring_up(shell);
    settle();
    ASSERT_EQ(box->getNumItems(), 2);
    EXPECT_EQ(bytes(box->getItem(1)), "Text (*.txt)");
    EXPECT_EQ(box->getCurrentItem(), 0);
    EXPECT_EQ(box->getNumVisible(), 2);

    // A row the browser knows nothing of: it survives as the third row until the box is rebuilt,
    // and the count falls back to 2 once the filter changes.
    box->appendItem(u"marker");
    makeCurrent(u".", u"old.ini");
    settle();
    EXPECT_EQ(box->getNumItems(), 3) << "only bit 0x20 rebuilds";

    message_log other;
    // Registers the log for the browser's change messages, whose data pointer holds the change
    // bits. SEL_DESTROY below takes it off again before this local object goes away.
    browser->handle(&other, FXSEL(SEL_CREATE, 0), nullptr);
    box->setCurrentItem(1);
    // The command is sent by hand, as a user's choice would send it, after the row has been set.
    box->handle(box, FXSEL(SEL_COMMAND, 0), nullptr);
    EXPECT_EQ(browser->getCurrentFilterIndex(), 1u);
    ASSERT_FALSE(other.got.empty());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other.data[0]), FXQFileBrowser::CHANGED_FILTERS);
    settle();
    EXPECT_EQ(box->getNumItems(), 2);
    EXPECT_EQ(box->getCurrentItem(), 1);
    browser->handle(&other, FXSEL(SEL_DESTROY, 0), nullptr);
    box->destroy();
    delete box;
}

}  // namespace
