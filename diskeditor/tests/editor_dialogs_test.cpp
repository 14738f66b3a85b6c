// The editor's small dialogs: help, the save question, fill, file copy,
// go-to and disk properties, run on the framework's application.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diskeditor/disk_prop_dlg.h"
#include "diskeditor/fx_file_dlg.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_fill_dlg.h"
#include "diskeditor/sve_goto_dlg.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_save_dlg.h"
#include "diskeditor/tests/editor_dialog_support.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tests/disk_rig.h"
#include "files/text/formatting.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXText.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

using editor_test::dialog_test;
using editor_test::expected_text16;
using editor_test::message_overrides;
using editor_test::press_key;
using editor_test::text_of;
using editor_test::type_into;

constexpr FXint key_escape = 0xFF1B;
constexpr FXint key_backspace = 0xFF08;

// The texts of a composite's labels, in order.
std::vector<std::u16string> label_texts(FXWindow* parent) {
    std::vector<std::u16string> out;
    // Only direct children are visited. FXButton derives from FXLabel, so the second cast is what
    // keeps button captions out of the list.
    for (FXWindow* w = parent->getFirst(); w; w = w->getNext())
        if (auto* l = dynamic_cast<FXLabel*>(w); l && !dynamic_cast<FXButton*>(w)) out.push_back(text_of(l->getText()));
    return out;
}

// The buttons of a dialog's button row (its last child).
std::vector<FXButton*> row_buttons(FXWindow* dialog) {
    std::vector<FXButton*> out;
    // The tests index this result by position. In the save question 0 is save, 1 is discard and 2
    // is cancel; in the file copy dialog 0 is the accepting button.
    for (FXWindow* w = dialog->getLast()->getFirst(); w; w = w->getNext())
        if (auto* b = dynamic_cast<FXButton*>(w)) out.push_back(b);
    return out;
}

// Replaces a field's text as typing does: emptied with BackSpace, then the
// units typed.
void retype(FXTextField* field, const std::u16string& text) {
    // BackSpace removes what stands before the cursor, so the cursor goes to the end first: "512"
    // shrinks to "51", "5" and then nothing. The field must accept BackSpace for the loop to end.
    // The dialog sees each text on the way, so a check afterwards concerns the last one.
    field->setCursorPos(field->getText().length());
    while (field->getText().length() > 0) press_key(field, key_backspace);
    type_into(field, text);
}

class EditorHelp : public dialog_test {};

TEST_F(EditorHelp, TopicsShowTheirTextReadOnlyAndWrapped) {
    // Indexed by topic: topic 0 shows message 873 and topic 6 shows message 506.
    const uint32_t messages[] = {873, 978, 474, 1181, 1513, 1269, 506};
    for (FXint topic = 0; topic < 7; ++topic) {
        SCOPED_TRACE(topic);
        std::u16string shown, title;
        // These start as the opposite of what is expected, so an action that did not run cannot
        // pass the checks below.
        bool editable = true, wraps = false;
        FXint w = 0, h = 0;
        // The action runs inside showHelp's modal loop. What it reads is copied out here, because
        // the dialog is not to be touched once showHelp has returned. An ASSERT in the lambda
        // leaves the lambda alone, not the test.
        const bool ran = with_modal(
            [&](FXWindow* dialog) {
                ASSERT_NE(dynamic_cast<sve_help_dlg*>(dialog), nullptr);
                title = text_of(static_cast<FXTopWindow*>(dialog)->getTitle());
                w = dialog->getWidth();
                h = dialog->getHeight();
                // The text sits three levels down, and the casts on the way are unchecked. The
                // other help checks in these tests walk the same path.
                auto* text = static_cast<FXText*>(dialog->getFirst()->getFirst()->getFirst());
                shown = text_of(text->getText());
                editable = text->isEditable();
                wraps = (text->getTextStyle() & TEXT_WORDWRAP) != 0;
                FXWindow* ok = dialog->getFirst()->getLast();
                EXPECT_EQ(ok->getSelector(), 60u);
                // Sending the button's own command to its target ends the modal loop, so that
                // showHelp can return.
                ok->getTarget()->handle(ok, FXSEL(SEL_COMMAND, 60), nullptr);
            },
            [&] { showHelp(root(), topic); });
        EXPECT_TRUE(ran);
        EXPECT_EQ(shown, expected_text16(messages[topic]));
        EXPECT_EQ(title, expected_text16(733));
        EXPECT_FALSE(editable);
        EXPECT_TRUE(wraps);
        EXPECT_EQ(w, 600);
        EXPECT_EQ(h, 350);
    }
}

TEST_F(EditorHelp, UnknownTopicsAndEmptyTextsMakeNoDialog) {
    // The topics run from 0 to 6, so these are the nearest values outside on both sides.
    // with_modal returns false when no modal window ran.
    for (FXint topic : {7, -1}) {
        SCOPED_TRACE(topic);
        EXPECT_FALSE(with_modal([](FXWindow*) {}, [&] { showHelp(root(), topic); }));
    }
    {
        // Each override lives in its own block, so the message table is back to normal before the
        // next one copies it.
        message_overrides missing({{506, nullptr}});
        EXPECT_FALSE(with_modal([](FXWindow*) {}, [&] { showHelp(root(), help_goto); }));
    }
    {
        message_overrides empty({{474, u""}});
        EXPECT_FALSE(with_modal([](FXWindow*) {}, [&] { showHelp(root(), help_fill); }));
    }
}

class EditorSaveQuestion : public dialog_test {
protected:
    // Puts the sector into the editor's cache and changes its byte 3. The tests later call
    // cache_find on such sectors and use the result unchecked, so a sector has to pass through
    // here first.
    void change(uint32_t sector) {
        sve_position place(rig.disk.get(), sector, 0);
        cache_sector_for(editor_test::the_editor(), place)->setByte(place, 3, 0x5A);
    }
};

TEST_F(EditorSaveQuestion, ListFormNamesChangedSectorsInCacheOrder) {
    // The numbers are deliberately out of order: after sector 40 is undone the list must read 9,
    // 2, 7, the order of the changes, and not 2, 7, 9.
    for (uint32_t s : {9, 2, 40, 7}) change(s);
    sve_position undone(rig.disk.get(), 40, 0);
    // Sector 40 had a single change, so undoing it leaves nothing to save and the sector must drop
    // out of the list.
    cache_find(editor_test::the_editor(), undone)->undoLast(undone);
    std::vector<std::u16string> lines;
    with_modal(
        [&](FXWindow* dialog) {
            lines = label_texts(dialog);
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        },
        [&] { askSaveAll(root()); });
    EXPECT_EQ(lines, (std::vector<std::u16string>{expected_text16(1271), expected_text16(330, {0, 9}),
                                                  expected_text16(330, {0, 2}), expected_text16(330, {0, 7}),
                                                  expected_text16(1264)}));

    // The list form of a window's close names the sectors it is given.
    std::vector<sve_sector*> given = {
        cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 7, 0)),
        cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 9, 0))};
    // No button answers -1, so a dialog that did not run would fail the check.
    FXint answer = -1;
    with_modal(
        [&](FXWindow* dialog) {
            lines = label_texts(dialog);
            FXButton* discard = row_buttons(dialog).at(1);
            discard->getTarget()->handle(discard, FXSEL(SEL_COMMAND, discard->getSelector()), nullptr);
        },
        [&] { answer = sve_current_ui().askSaveList(root(), given); });
    EXPECT_EQ(lines, (std::vector<std::u16string>{expected_text16(1271), expected_text16(330, {0, 7}),
                                                  expected_text16(330, {0, 9}), expected_text16(1264)}));
    EXPECT_EQ(answer, 1);
}

TEST_F(EditorSaveQuestion, ButtonsKeysAndCloseBoxAnswer) {
    change(5);
    sve_sector* sector = cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 5, 0));
    struct row {
        const char* what;
        std::function<void(FXWindow*)> act;
        FXint answer;
    };
    // Makes an action that presses button k. The index is captured by value because the action is
    // called long after press has returned.
    auto press = [](size_t k) {
        return [k](FXWindow* dialog) {
            FXButton* b = row_buttons(dialog).at(k);
            b->getTarget()->handle(b, FXSEL(SEL_COMMAND, b->getSelector()), nullptr);
        };
    };
    // The answers are 0 for save, 1 for discard and 2 for cancel. Escape and the close box must
    // count as cancel, so that leaving the dialog neither writes nor drops a change.
    const row rows[] = {
        {"save", press(0), 0},
        {"discard", press(1), 1},
        {"cancel", press(2), 2},
        {"Escape", [](FXWindow* d) { press_key(d, key_escape); }, 2},
        {"close box", [](FXWindow* d) { d->handle(d, FXSEL(SEL_CLOSE, 0), nullptr); }, 2},
        // Return presses the focused default button, which is Cancel: no
        // keystroke made without looking drops or writes a change.
        {"Return", [](FXWindow* d) { press_key(d, KEY_Return); }, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXint answer = -1;
        std::vector<std::u16string> lines;
        std::vector<std::pair<FXSelector, std::u16string>> buttons;
        with_modal(
            [&](FXWindow* dialog) {
                // Texts, buttons and focus are read before r.act, because the action closes the
                // dialog.
                lines = label_texts(dialog);
                for (FXButton* b : row_buttons(dialog)) buttons.emplace_back(b->getSelector(), text_of(b->getText()));
                FXButton* cancel = row_buttons(dialog).at(2);
                EXPECT_TRUE(cancel->isDefault());
                EXPECT_EQ(cancel->getParent()->getFocus(), cancel);
                r.act(dialog);
            },
            [&] { answer = sve_current_ui().askSave(root(), sector); });
        EXPECT_EQ(answer, r.answer);
        EXPECT_EQ(lines, std::vector<std::u16string>{expected_text16(1263, {5})});
        EXPECT_EQ(buttons,
                  (std::vector<std::pair<FXSelector, std::u16string>>{
                      {61, expected_text16(127)}, {62, expected_text16(104)}, {59, expected_text16(1494)}}));
    }
    EXPECT_TRUE(sector->hasChanges()) << "the dialog only answers";
}

// The dialog is created but not run modally, so the tests type into it and send it messages
// directly. The base fixture is built first and torn down last, so the application exists for the
// dialog's whole life.
class EditorFill : public dialog_test {
protected:
    sve_fill_dlg* dialog = new sve_fill_dlg(root());
    EditorFill() { dialog->create(); }
    ~EditorFill() override {
        dialog->destroy();
        delete dialog;
    }
};

TEST_F(EditorFill, TypedValuesEnableOkOnlyForOneByte) {
    FXTextField* field = dialog->getValueField();
    FXButton* ok = dialog->getOkButton();
    EXPECT_EQ(text_of(field->getText()), u"0");
    EXPECT_TRUE(ok->isEnabled()) << "setting the first text tells nobody; 0 is valid";
    struct row {
        std::u16string typed;
        bool valid;
        int value;
    };
    // Hexadecimal needs a 0x in front or an h behind: "1Fh" is 31, while "abc" is refused even
    // though its letters are hexadecimal digits. 255 and 256 lie on either side of the largest
    // byte.
    const row rows[] = {
        {u"0", true, 0},     {u"255", true, 255}, {u"0x1F", true, 31}, {u"1Fh", true, 31},
        {u"256", false, 0},  {u"", false, 0},     {u"1G", false, 0},   {u"abc", false, 0},
    };
    // The rows share one dialog, so the button has to change state while typing goes on. "0x1F"
    // passes through "0x", which is no number yet, and must still end up enabled.
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.typed.begin(), r.typed.end()));
        retype(field, r.typed);
        EXPECT_EQ(ok->isEnabled(), r.valid);
        // 77 is not the value of any row, so it shows whether fillValue wrote to its argument.
        uint8_t value = 77;
        EXPECT_EQ(dialog->fillValue(value), r.valid);
        EXPECT_EQ(value, r.valid ? r.value : 77) << "unchanged when refused";
    }
    // The field holds four characters, enough for "0xFF", so the last 0 of "0x100" does not get
    // in.
    retype(field, u"0x100");
    EXPECT_EQ(text_of(field->getText()), u"0x10") << "a fifth character is refused";
}

TEST_F(EditorFill, HelpShowsTopicTwo) {
    std::u16string shown;
    with_modal(
        [&](FXWindow* help) {
            shown = text_of(static_cast<FXText*>(help->getFirst()->getFirst()->getFirst())->getText());
            // Accepting the help dialog ends its modal loop and lets the fill dialog's handler
            // return.
            help->handle(help, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        },
        [&] { dialog->handle(dialog, FXSEL(SEL_COMMAND, sve_fill_dlg::ID_HELP), nullptr); });
    EXPECT_EQ(shown, expected_text16(474));
}

// Each test sets up params and then opens the dialog in the form it needs. The dialog keeps using
// params, which stays valid because the destructor deletes the dialog before the members go.
class EditorFileCopy : public dialog_test {
protected:
    file_copy_params params;
    fx_file_dlg* dialog = nullptr;
    ~EditorFileCopy() override {
        if (dialog) {
            dialog->destroy();
            delete dialog;
        }
    }
    void open(fx_file_dlg* d) {
        dialog = d;
        dialog->create();
    }
    FXTextField* field(int row) const {
        // The matrix holds three cells a row: caption, field, and a button
        // or filler.
        FXWindow* w = dialog->getFirst()->getFirst();
        // Row 0 is the name, row 1 the offset and row 2 the count. Their fields are the children
        // 1, 4 and 7 of the matrix, which is row * 3 + 1.
        for (int i = 0; i < row * 3 + 1; ++i) w = w->getNext();
        return static_cast<FXTextField*>(w);
    }
    FXButton* ok() const { return row_buttons(dialog).at(0); }
    // One update pass of the toolkit.
    void update() { app->forceRefresh(); }
    std::string file(const std::string& name, uint64_t size) {
        const std::string path = rig.dir.file(name);
        // resize_file needs an existing file, so an empty one is made first. Growing it writes no
        // data, which keeps even a file of several gibibytes cheap.
        std::ofstream{path};
        std::filesystem::resize_file(path, size);
        return path;
    }
};

TEST_F(EditorFileCopy, SavingNeedsANameAndNumbersOfThirtyTwoBits) {
    // The third argument selects the saving form and gives the count to start with. The loading
    // form is built without it.
    open(new fx_file_dlg(root(), &params, 512));
    EXPECT_EQ(text_of(field(2)->getText()), u"512");
    EXPECT_EQ(text_of(field(1)->getText()), u"0");
    // The button's state is worked out in the update pass and not while typing, so update() comes
    // before each check of it.
    update();
    EXPECT_FALSE(ok()->isEnabled()) << "no name yet";
    type_into(field(0), u"out.bin");
    update();
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(text_of(params.fileName), u"out.bin");

    struct row {
        std::u16string offset;
        bool ok;
        uint32_t value;
    };
    // 4294967295 is the largest offset of 32 bits and 4294967296 the first that does not fit.
    // 0x100 and 100h are two spellings of 256.
    const row rows[] = {
        {u"4294967296", false, 0}, {u"0x100", true, 256}, {u"100h", true, 256},
        {u"4294967295", true, 4294967295u}, {u"x", false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.offset.begin(), r.offset.end()));
        retype(field(1), r.offset);
        update();
        EXPECT_EQ(ok()->isEnabled(), r.ok);
        // The offset in params is compared only for accepted texts; what it holds after a refused
        // one is left open.
        if (r.ok) {
            EXPECT_EQ(params.fileOffset, r.value);
        }
    }
    // The last row left "x" in the offset. Putting a valid 0 back makes the count the one reason
    // for the disabled button.
    retype(field(1), u"0");
    retype(field(2), u"0");
    update();
    EXPECT_FALSE(ok()->isEnabled()) << "a count of 0";
}

TEST_F(EditorFileCopy, LoadingCountFollowsTheFile) {
    const std::string path = file("in.bin", 4096);
    params.fileName = editor_test::name_of(path);
    // Without a count the dialog loads. It starts with a count of 0 and takes the file's size at
    // the first update.
    open(new fx_file_dlg(root(), &params));
    EXPECT_EQ(params.byteCount, 0u);
    update();
    EXPECT_EQ(text_of(field(2)->getText()), u"4096");
    EXPECT_EQ(params.byteCount, 4096u);
    EXPECT_TRUE(ok()->isEnabled());

    retype(field(2), u"12");
    update();
    EXPECT_EQ(text_of(field(2)->getText()), u"4096") << "a typed count is replaced at the next update";
    EXPECT_TRUE(ok()->isEnabled());

    // Moving the file away and back shows that its size is looked up again at each update and not
    // remembered from the opening.
    std::filesystem::rename(path, path + ".gone");
    update();
    EXPECT_EQ(text_of(field(2)->getText()), u"0");
    EXPECT_FALSE(ok()->isEnabled());
    std::filesystem::rename(path + ".gone", path);
    update();
    EXPECT_TRUE(ok()->isEnabled());
}

TEST_F(EditorFileCopy, LoadingAFileOfFourGibibytesOrMoreIsRefused) {
    // A sparse file: its size only.
    const std::string path = file("big.bin", (uint64_t(1) << 32) + 100);
    params.fileName = editor_test::name_of(path);
    open(new fx_file_dlg(root(), &params));
    update();
    EXPECT_EQ(text_of(field(2)->getText()), u"0") << "not the size cut to 32 bits";
    EXPECT_EQ(params.byteCount, 0u);
    EXPECT_FALSE(ok()->isEnabled());
}

TEST_F(EditorFileCopy, BrowseWithTheStubHookEmptiesTheName) {
    params.fileName = FXWString(u"kept.bin");
    open(new fx_file_dlg(root(), &params, 16));
    EXPECT_EQ(text_of(field(0)->getText()), u"kept.bin");
    // An empty result from browsing counts as the new name, both in the field and in params, and
    // "kept.bin" is gone.
    dialog->handle(dialog, FXSEL(SEL_COMMAND, fx_file_dlg::ID_BROWSE), nullptr);
    EXPECT_TRUE(field(0)->getText().isEmpty());
    EXPECT_TRUE(params.fileName.isEmpty());
}

TEST_F(EditorFileCopy, HelpTopicByMode) {
    struct row {
        bool saving;
        std::u16string shown;
    };
    for (const row& r : {row{true, expected_text16(1513)}, row{false, expected_text16(1181)}}) {
        SCOPED_TRACE(r.saving);
        // This dialog only handles one message and is not created as a window, so it is deleted
        // without a destroy().
        fx_file_dlg* d = r.saving ? new fx_file_dlg(root(), &params, 1) : new fx_file_dlg(root(), &params);
        std::u16string shown;
        with_modal(
            [&](FXWindow* help) {
                shown = text_of(static_cast<FXText*>(help->getFirst()->getFirst()->getFirst())->getText());
                help->handle(help, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            },
            [&] { d->handle(d, FXSEL(SEL_COMMAND, fx_file_dlg::ID_HELP), nullptr); });
        EXPECT_EQ(shown, r.shown);
        delete d;
    }
}

class EditorGoto : public dialog_test {
protected:
    sve_goto_dlg* dialog = nullptr;
    ~EditorGoto() override {
        if (dialog) {
            dialog->destroy();
            delete dialog;
        }
    }
    // geometry lists the sectors per track, the highest head and the highest cylinder, so {63,
    // 254, 1023} means 255 heads and 1024 cylinders. It is set on the disk before the dialog is
    // built, because the constructor fills the captions and fields from it. first_area and
    // last_area bound the sectors that can be accepted, both included.
    void open(const chs_address& geometry, uint32_t last, uint32_t first_area, uint32_t last_area,
              uint32_t current = 0) {
        rig.disk->geometry = geometry;
        rig.disk->last_sector = last;
        dialog = new sve_goto_dlg(root(), sve_position(rig.disk.get(), current, 0), first_area, last_area);
        dialog->create();
    }
    std::vector<std::u16string> chs() const {
        return {text_of(dialog->getCylinderField()->getText()), text_of(dialog->getHeadField()->getText()),
                text_of(dialog->getTrackSectorField()->getText())};
    }
};

TEST_F(EditorGoto, RowsAndBothDirections) {
    // Sector 63 is the first of the second track: cylinder 0, head 1, sector 1. Sectors within a
    // track count from 1, heads and cylinders from 0.
    open({63, 254, 1023}, 16450559, 0, 999, 63);
    // The cylinder caption gives the range of the area and not of the disk. A cylinder has 255 *
    // 63 = 16065 sectors, so sectors 0 to 999 all lie in cylinder 0.
    EXPECT_EQ(label_texts(dialog->getFirst()),
              (std::vector<std::u16string>{expected_text16(2, {0, 999}), expected_text16(256, {0, 0}),
                                           expected_text16(732, {254}), expected_text16(1275, {63})}));
    EXPECT_EQ(chs(), (std::vector<std::u16string>{u"0", u"1", u"1"})) << "filled from the place";
    EXPECT_EQ(dialog->getSectorField()->getText().length(), 2);

    struct row {
        std::u16string sector;
        std::vector<std::u16string> chs;
        bool accept;
    };
    // 999 is 15 * 63 + 54, hence head 15 and sector 55. A sector that is on the disk but outside
    // the area still shows its place; text that is no number, or a number past the last sector
    // 16450559, turns all three fields into question marks.
    const row rows[] = {
        {u"16065", {u"1", u"0", u"1"}, false},  // past the area
        {u"999", {u"0", u"15", u"55"}, true},
        {u"62", {u"0", u"0", u"63"}, true},
        {u"abc", {u"?", u"?", u"?"}, false},
        {u"16450560", {u"?", u"?", u"?"}, false},
        {u"4294967296", {u"?", u"?", u"?"}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.sector.begin(), r.sector.end()));
        retype(dialog->getSectorField(), r.sector);
        EXPECT_EQ(chs(), r.chs);
        EXPECT_EQ(dialog->getAcceptButton()->isEnabled(), r.accept);
    }

    // Now the other way: the three fields, left as question marks by the last row, are typed one
    // by one and the sector number follows. Cylinder 0, head 0, sector 63 is 62.
    retype(dialog->getCylinderField(), u"0");
    retype(dialog->getHeadField(), u"0");
    retype(dialog->getTrackSectorField(), u"63");
    EXPECT_EQ(text_of(dialog->getSectorField()->getText()), u"62");
    EXPECT_TRUE(dialog->getAcceptButton()->isEnabled());
    EXPECT_EQ(chs(), (std::vector<std::u16string>{u"0", u"0", u"63"})) << "the other direction stays quiet";
    // Sectors of a track start at 1, so 0 names no place: the number becomes a question mark and
    // cannot be accepted.
    retype(dialog->getTrackSectorField(), u"0");
    EXPECT_EQ(text_of(dialog->getSectorField()->getText()), u"?");
    EXPECT_FALSE(dialog->getAcceptButton()->isEnabled());
}

TEST_F(EditorGoto, SectorsBeforeTheAreaShowTheirPlaceButCannotBeAccepted) {
    // The area is exactly cylinder 1, from 16065 to 2 * 16065 - 1 = 32129. Sector 63 lies on the
    // disk but before it.
    open({63, 254, 1023}, 16450559, 16065, 32129, 16065);
    retype(dialog->getSectorField(), u"63");
    EXPECT_EQ(chs(), (std::vector<std::u16string>{u"0", u"1", u"1"}));
    EXPECT_FALSE(dialog->getAcceptButton()->isEnabled());
    retype(dialog->getSectorField(), u"16066");
    EXPECT_TRUE(dialog->getAcceptButton()->isEnabled());
}

TEST_F(EditorGoto, NoSectorsPerTrackShowsQuestionMarksAndStillAccepts) {
    // With 0 sectors per track a number cannot be split into cylinder, head and sector. The number
    // itself remains usable, up to the last sector 2047.
    open({0, 0, 0}, 2047, 0, 2047, 5);
    EXPECT_EQ(label_texts(dialog->getFirst())[1], expected_text16(256, {"?", "?"}));
    EXPECT_EQ(chs(), (std::vector<std::u16string>{u"?", u"?", u"?"}));
    EXPECT_TRUE(dialog->getAcceptButton()->isEnabled()) << "the number alone decides";
    retype(dialog->getSectorField(), u"2047");
    EXPECT_TRUE(dialog->getAcceptButton()->isEnabled());
}

TEST_F(EditorGoto, AcceptedHexadecimalSectorLandsOnItsFirstByte) {
    rig.disk->geometry = {63, 254, 1023};
    rig.disk->last_sector = 2047;
    // The place starts at offset 100, in the text pane and on the low digit, so that each value
    // the dialog has to reset differs from its result. prevSector is set to show that it is left
    // alone.
    sve_position place(rig.disk.get(), 3, 100, true, true);
    place.prevSector = 1;
    auto* d = new sve_goto_dlg(root(), place, 0, 2047);
    FXuint code = 0;
    with_modal(
        [&](FXWindow*) {
            // 10h is 16. The typing happens inside execute's modal loop, and the accept command
            // ends it with code 1.
            retype(d->getSectorField(), u"10h");
            FXButton* ok = d->getAcceptButton();
            ASSERT_TRUE(ok->isEnabled());
            d->handle(ok, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        },
        [&] { code = d->execute(PLACEMENT_SCREEN); });
    EXPECT_EQ(code, 1u);
    // The dialog object still holds the typed sector after execute has returned, so the place is
    // read before the delete.
    d->readPosition(place);
    delete d;
    EXPECT_EQ(place.sector, 16u);
    EXPECT_EQ(place.offset, 0u);
    EXPECT_FALSE(place.textPane);
    EXPECT_FALSE(place.lowNibble);
    EXPECT_EQ(place.prevSector, 1u) << "the rest as the caller set it";
}

// The rows of a disk properties dialog as (caption, value) pairs.
std::vector<std::pair<std::u16string, std::u16string>> rows_of(disk_prop_dlg* d) {
    const std::vector<std::u16string> captions = label_texts(d->getLabelColumn()),
                                      values = label_texts(d->getValueColumn());
    // A difference in length is reported here, and the loop below stops at the shorter column
    // instead of reading past it.
    EXPECT_EQ(captions.size(), values.size());
    std::vector<std::pair<std::u16string, std::u16string>> out;
    for (size_t i = 0; i < captions.size() && i < values.size(); ++i) out.emplace_back(captions[i], values[i]);
    return out;
}

class EditorDiskProperties : public dialog_test {};

TEST_F(EditorDiskProperties, RowsFollowTheModel) {
    // A disk model of its own; the test sets the values the dialog reads on disk object 1.
    disk_rig_test::rig model({""}, false, 2048);
    stddisk* disk = disk_rig_test::rig::disk_object(1);
    ASSERT_NE(disk, nullptr);
    disk->geometry = {63, 254, 1023};
    // 2097152 sectors of 512 bytes are 1073741824 bytes, the number formatted below.
    disk->last_sector = 2097151;
    disk->sector_size = 512;
    icu::UnicodeString size_text;
    const double bytes = 1073741824.0;
    // The expected size goes through the program's own formatting functions, so the test depends
    // on the byte count and not on how the locale writes it.
    const int unit = size_unit_for_value(bytes, 0);
    format_size(size_text, bytes, unit, size_fraction_digits(bytes, unit, 1000));
    const std::u16string size(size_text.getBuffer(), size_t(size_text.length()));
    using rows = std::vector<std::pair<std::u16string, std::u16string>>;
    // The program's file words the first and the second bus (and target)
    // alike; distinct words here show which one the dialog picks.
    message_overrides bus_words(
        {{1125, u"first bus"}, {1128, u"second bus"}, {1123, u"first target"}, {1130, u"second target"}});
    auto t = [](uint32_t n) { return expected_text16(n); };
    // Whole numbers in the locale's style, as the toolkit writes them.
    const rows geometry = {
        {t(1129), u"63"}, {t(1120), u"255"}, {t(1117), text_of(FXStringVal(FXuint(1024)))}, {t(1133), size}};
    // Interface rows follow the geometry rows, so each case lists just what it adds.
    auto with = [&](rows extra) {
        rows out = geometry;
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    struct row {
        const char* what;
        uint32_t kind, bus, target;
        rows shown;
    };
    // Kinds 2 and 3 show bus and target as words: bus 0 and target 1 give the first bus and the
    // second target, bus 1 and target 0 the reverse. Kind 1 and the unknown kind 9 show bare
    // numbers under other captions, and kind 9 has an empty name. Kind 0 adds no rows, although a
    // target of 1 is passed.
    const row cases[] = {
        {"no interface", 0, 0, 1, geometry},
        {"kind 2", 2, 0, 1, with({{t(1121), t(1113)}, {t(1116), u"7"}, {t(1115), t(1125)}, {t(1122), t(1130)}})},
        {"kind 3", 3, 1, 0, with({{t(1121), t(1112)}, {t(1116), u"7"}, {t(1115), t(1128)}, {t(1122), t(1123)}})},
        {"kind 1", 1, 0, 1, with({{t(1121), t(1127)}, {t(1111), u"7"}, {t(1114), u"0"}, {t(1118), u"1"}})},
        {"kind 9", 9, 0, 1, with({{t(1121), u""}, {t(1111), u"7"}, {t(1114), u"0"}, {t(1118), u"1"}})},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.what);
        disk->set_interface(c.kind, 7, c.bus, c.target);
        // The rows are made in the constructor, so each case builds a new dialog after
        // set_interface. It need not be created as a window for its labels to be read.
        disk_prop_dlg d(root(), disk->number);
        EXPECT_EQ(rows_of(&d), c.shown);
    }

    // With kind 0 the interface rows disappear again, which leaves the name and the model as the
    // only additions.
    disk->set_interface(0, 0, 0, 0);
    disk->system_name = L"sdq\u00e9";
    const uint8_t model_bytes[] = {'M', 'o', 'd', 'e', 'l', ' ', 'X'};
    disk->set_model(model_bytes, sizeof model_bytes);
    // Cleared first, so that the check at the end sees what the dialog itself has set.
    da_set(api_cur_disk, 0);
    disk_prop_dlg named(root(), disk->number);
    // The name and model rows stand before the geometry. The cases above had neither set and
    // expected no such rows.
    rows expected = {{t(1132), u"sdq\u00e9"}, {t(1124), u"Model X"}};
    expected.insert(expected.end(), geometry.begin(), geometry.end());
    EXPECT_EQ(rows_of(&named), expected);
    EXPECT_EQ(da_get(api_cur_disk), disk->number) << "the dialog leaves its disk current";
}

TEST_F(EditorDiskProperties, ATitleWiderThanTheRowsWidensTheDialog) {
    disk_rig_test::rig model({""}, false, 2048);
    stddisk* disk = disk_rig_test::rig::disk_object(1);
    // The override keeps only the pointer, so this string has to outlive it and the dialog.
    const std::u16string wide(120, u'W');
    message_overrides title({{731, wide.c_str()}});
    disk_prop_dlg d(root(), disk->number);
    d.create();
    d.show(PLACEMENT_SCREEN);
    // The layout is forced before the width is read, so that the comparison uses the final size.
    d.layout();
    EXPECT_GE(d.getWidth(), app->getNormalFont()->getTextWidth(FXWString(wide.c_str())));
    d.destroy();
}

}  // namespace
