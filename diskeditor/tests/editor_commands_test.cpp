// The editor window's commands on an image: fill, copy and paste, the file
// copies, find next and back, the entries of a partition table, and what
// closing windows does with changed sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "diskeditor/sve_block.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_fill_dlg.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/editor_window_support.h"
#include "diskmodel/disks/disk.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQTextView.h"
#include "framework/about_box.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"

namespace {

using editor_test::expected_text;
using editor_test::window_rig;
using S = sve_switcher;

// Answers scripted for the messageBox question: the first lets the write go ahead, the second
// leaves the disk as it is.
constexpr int64_t yes = 4;
constexpr int64_t no = 8;

// Sectors 0-15 hold bytes that differ from their neighbours, never 'Q'
// followed by 'Z'.
void fill_pattern(editor_test::model_disks& disks) {
    // Values run from 1 to 251 and start over. As 512 is not a multiple of 251, sectors start
    // differently: sector 0 with 1, sector 1 with 11 (512 % 251 = 10, plus 1). Data written to the
    // wrong sector therefore shows up in a comparison.
    std::vector<uint8_t> bytes(16 * 512);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(1 + i % 251);
    disks.poke(0, 0, bytes);
}

// A test that needs bytes of its own replaces prepare and calls fill_pattern first, because the
// pattern would overwrite anything poked into the first 16 sectors earlier.
window_rig::options patterned() {
    window_rig::options o;
    o.prepare = fill_pattern;
    return o;
}

// Takes the bytes from `from` up to but not including from + count. The range is not checked, so
// it must lie inside the vector.
std::vector<char> slice(const std::vector<char>& bytes, size_t from, size_t count) {
    return {bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + count)};
}

// The ASSERT leaves only this function. With a dialog of another type the value stays unset and
// the calling test goes on to its own checks.
void set_value(FXDialogBox* box, const char16_t* text) {
    auto* fill = dynamic_cast<sve_fill_dlg*>(box);
    ASSERT_NE(fill, nullptr);
    fill->getValueField()->setText(FXWString(text));
}

// Whether the switcher enables a probe entry for the command.
bool enabled(window_rig& r, FXSelector id) { return r.enabled(id); }

size_t records(const sve_list& list) {
    size_t n = 0;
    for (sve_list::node* x = list.head(); x; x = x->next) ++n;
    return n;
}

}  // namespace

TEST(EditorCommands, FillAcrossASectorBoundaryAsksFirst) {
    window_rig r(patterned());
    const std::vector<char> before = r.image();
    // Both ends belong to the selection: bytes 500-511 of sector 3 and 0-11 of sector 4, 24 in
    // all. On the disk they start at 3 * 512 + 500 = 2036 and end before 2060.
    r.select(3, 500, 4, 11);
    r.ui.script("messageBox", {no});
    EXPECT_TRUE(r.with_dialog(S::ID_FILL, true, [](FXDialogBox* b) { set_value(b, u"0xAB"); }));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(958)});
    EXPECT_EQ(r.image(), before) << "No changes nothing";

    r.ui.clear();
    // The refused fill is repeated with the same selection, so only the answer differs between the
    // two runs.
    r.select(3, 500, 4, 11);
    r.ui.script("messageBox", {yes});
    EXPECT_TRUE(r.with_dialog(S::ID_FILL, true, [](FXDialogBox* b) { set_value(b, u"0xAB"); }));
    // After Yes, a fill over several sectors is on the disk at once, with no write command.
    const std::vector<char> after = r.image();
    EXPECT_EQ(slice(after, 2036, 24), std::vector<char>(24, char(0xAB)));
    EXPECT_EQ(slice(after, 0, 2036), slice(before, 0, 2036));
    EXPECT_EQ(slice(after, 2060, 4096), slice(before, 2060, 4096));
    grtest::save_screenshot(r.e.h.screen(), "filled");

    // Inside one sector: no question, one change of the cached sector.
    r.ui.clear();
    // Ten bytes, 0 to 9, all in sector 6, which starts at 3072 in the image.
    r.select(6, 0, 6, 9);
    // The text is read as a number: the bytes become 7, not the character code of the digit.
    EXPECT_TRUE(r.with_dialog(S::ID_FILL, true, [](FXDialogBox* b) { set_value(b, u"7"); }));
    EXPECT_TRUE(r.boxes().empty());
    EXPECT_EQ(r.image(), after) << "not written before the write command";
    sve_sector* six = cache_find_sector(editor_test::the_editor(), r.s->disk, 6);
    ASSERT_NE(six, nullptr);
    EXPECT_TRUE(six->hasChanges());
    r.run(S::ID_WRITE_SECTOR);
    EXPECT_EQ(slice(r.image(), 3072, 10), std::vector<char>(10, 7));
}

TEST(EditorCommands, CopyAndPasteOfABlockAcrossSectors) {
    window_rig r(patterned());
    // All 512 bytes of sector 0 and bytes 0-87 of sector 1 make 512 + 88 = 600.
    r.select(0, 0, 1, 87);
    EXPECT_TRUE(enabled(r, S::ID_COPY));
    r.run(S::ID_COPY);
    EXPECT_EQ(sve_running_editor()->clipboard.length, 600u);
    // Pasted from here, 600 bytes fill sector 8 and the first 88 bytes of sector 9. The paste
    // crosses a boundary and is asked about like a fill.
    r.at(8, 0);
    EXPECT_TRUE(enabled(r, S::ID_PASTE));
    r.ui.script("messageBox", {yes});
    r.run(S::ID_PASTE);
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(958)});
    const std::vector<char> after = r.image();
    EXPECT_EQ(slice(after, 4096, 600), slice(after, 0, 600)) << "both sectors written";

    // No leaves the disk as it was.
    r.ui.clear();
    r.at(12, 0);
    r.ui.script("messageBox", {no});
    r.run(S::ID_PASTE);
    EXPECT_EQ(r.image(), after);
    grtest::save_screenshot(r.e.h.screen(), "pasted");
}

TEST(EditorCommands, SaveToFileWritesTheSelection) {
    window_rig r(patterned());
    const std::string out = r.e.disks.dir.file("part.bin");
    r.s->fileParams.fileName = editor_test::name_of(out);
    // A mark that no selection here produces, so the 0 below must have been set by the command.
    r.s->fileParams.byteCount = 99;
    EXPECT_TRUE(r.with_dialog(S::ID_SAVE_TO_FILE, false));
    EXPECT_EQ(r.s->fileParams.byteCount, 0u) << "no selection proposes 0 bytes";

    r.select(3, 500, 4, 11);
    // The count is taken from the selection, 12 bytes on each side of the boundary, and replaces
    // the 0 of the run before.
    EXPECT_TRUE(r.with_dialog(S::ID_SAVE_TO_FILE, true));
    EXPECT_EQ(r.s->fileParams.byteCount, 24u);
    EXPECT_EQ(editor_test::file_bytes(out), slice(r.image(), 2036, 24));
    EXPECT_TRUE(r.boxes().empty());

    // An existing file is asked about; No keeps it.
    std::ofstream(out, std::ios::binary | std::ios::trunc) << "kept";
    r.select(3, 0, 3, 9);
    r.ui.script("messageBox", {no});
    EXPECT_TRUE(r.with_dialog(S::ID_SAVE_TO_FILE, true));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(462)});
    const std::vector<char> kept{'k', 'e', 'p', 't'};
    // Comparing the content shows that the file was not even truncated before the question was
    // answered.
    EXPECT_EQ(editor_test::file_bytes(out), kept);
}

TEST(EditorCommands, SelectionOfFourGibibytesIsNotSaved) {
    window_rig::options o;
    o.sizes = {uint64_t(1) << 32};  // 2 TiB, sparse
    o.sector = 0;
    window_rig r(o);
    // With both ends included this is 8388608 * 512 + 1 = 4294967297 bytes. Cut to 32 bits the
    // count would be 1, so the command has to refuse before it stores a count.
    r.select(0, 0, 8388608, 0);
    r.s->fileParams.byteCount = 99;
    // with_dialog returns whether a dialog came up, so false means that the command stopped before
    // showing one.
    EXPECT_FALSE(r.with_dialog(S::ID_SAVE_TO_FILE, true)) << "no file dialog";
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(40)});
    // The mark is untouched: a refused selection leaves the parameters of the last file copy
    // alone.
    EXPECT_EQ(r.s->fileParams.byteCount, 99u);
}

TEST(EditorCommands, LoadFromFileStaysInsideTheArea) {
    window_rig r(patterned());
    const std::string in = r.e.disks.dir.file("in.bin");
    std::vector<char> bytes(1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(0x80 + i % 100);
    std::ofstream(in, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const std::vector<char> before = r.image();
    r.s->fileParams.fileName = editor_test::name_of(in);
    // Runs while the dialog is up and sets the count in place of a user. 1024 bytes are exactly
    // two sectors.
    auto whole_file = [&](FXDialogBox*) { r.s->fileParams.byteCount = 1024; };

    // Sector 2047 is the last of the area and has room for 512 of the 1024 bytes. The load is
    // refused as a whole, and the half that would fit is not written either.
    r.at(2047, 0);
    EXPECT_TRUE(r.with_dialog(S::ID_LOAD_FROM_FILE, true, whole_file));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(1029)}) << "past the area's end";
    EXPECT_EQ(r.image(), before);

    r.ui.clear();
    // Sectors 10 and 11 are overwritten, starting at 10 * 512 = 5120.
    r.at(10, 0);
    r.ui.script("messageBox", {yes});
    EXPECT_TRUE(r.with_dialog(S::ID_LOAD_FROM_FILE, true, whole_file));
    EXPECT_EQ(r.boxes(), std::vector<std::string>{expected_text(958)}) << "two sectors";
    EXPECT_EQ(slice(r.image(), 5120, 1024), bytes);
}

TEST(EditorCommands, ViewerChangesNeitherDiskNorFiles) {
    window_rig::options o = patterned();
    o.edit = false;
    // The wiper option is on while editing is off, so the checks below show that it does not allow
    // changes by itself.
    o.wiper = true;
    window_rig r(o);
    const std::vector<char> before = r.image();
    const std::string out = r.e.disks.dir.file("never.bin");
    r.s->fileParams.fileName = editor_test::name_of(out);
    r.s->fileParams.byteCount = 99;
    r.select(3, 0, 3, 9);
    r.run(S::ID_COPY);
    r.at(5, 0);
    r.run(S::ID_PASTE);
    EXPECT_FALSE(r.with_dialog(S::ID_LOAD_FROM_FILE, true));
    EXPECT_FALSE(r.with_dialog(S::ID_SAVE_TO_FILE, true)) << "saving to a file is an edit too";
    r.select(5, 0, 5, 9);
    // The result is not checked: whether or not a dialog appears, the image compared below must
    // stay the same.
    r.with_dialog(S::ID_FILL, true, [](FXDialogBox* b) { set_value(b, u"9"); });
    r.run(S::ID_WRITE_SECTOR);
    EXPECT_EQ(r.image(), before);
    EXPECT_EQ(r.s->fileParams.byteCount, 99u);
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_TRUE(r.boxes().empty());
}

TEST(EditorCommands, UpdateRulesOfTheEditingCommands) {
    window_rig r(patterned());
    struct row {
        const char* name;
        std::function<void()> set;
        FXSelector id;
        bool on;
    };
    // The clipboard belongs to the running editor, so it is emptied for the row that pastes with
    // nothing copied.
    sve_running_editor()->clipboard.clearBlock();
    // The order of the rows matters, as each one works on the state left by those before it. The
    // pattern set for find next and the change to the partition table view both stay in force.
    const row rows[] = {
        {"copy without a selection", [&] { r.at(3, 0); }, S::ID_COPY, false},
        {"fill without a selection", [&] { r.at(3, 0); }, S::ID_FILL, false},
        {"paste with nothing copied", [&] { r.at(3, 0); }, S::ID_PASTE, false},
        {"copy of a selection", [&] { r.select(3, 0, 3, 4); }, S::ID_COPY, true},
        {"fill of a selection", [&] { r.select(3, 0, 3, 4); }, S::ID_FILL, true},
        {"save to file", [&] {}, S::ID_SAVE_TO_FILE, true},
        {"find next without a pattern", [&] {}, S::ID_FIND_NEXT, false},
        {"find next with a pattern",
         [&] {
             // A pattern of length 0 counts as none, which is what the row before relies on.
             r.s->search.setLength(1);
             r.s->search.bytes[0] = 'Q';
         },
         S::ID_FIND_NEXT, true},
        {"entry repair in the hex view", [&] { r.at(0, 446); }, S::ID_FIX_ENTRY, false},
        {"entry repair at 446",
         [&] {
             // The repair command needs this view. The four entries of 16 bytes take up 446-509,
             // so 509 is the last offset that belongs to one and 510 is already past them.
             r.run(S::ID_VIEW_PARTTABLE);
             r.at(0, 446);
         },
         S::ID_FIX_ENTRY, true},
        {"entry repair at 509", [&] { r.at(0, 509); }, S::ID_FIX_ENTRY, true},
        {"entry repair at 510", [&] { r.at(0, 510); }, S::ID_FIX_ENTRY, false},
        {"entry repair without sectors per track", [&] { r.s->disk->geometry.sector = 0; }, S::ID_FIX_ENTRY, false},
    };
    for (const row& x : rows) {
        x.set();
        EXPECT_EQ(enabled(r, x.id), x.on) << x.name;
    }
    // The last row set this to 0 on the disk itself, so it needs a usable value again before the
    // test goes on.
    r.s->disk->geometry.sector = 63;
    r.run(S::ID_VIEW_HEX);
    r.select(3, 0, 3, 4);
    r.run(S::ID_COPY);
    r.at(9, 0);
    EXPECT_TRUE(enabled(r, S::ID_PASTE)) << "a block copied in the hex view";
}

TEST(EditorCommands, FindNextMovesAndRemembersWhereItStarted) {
    window_rig::options o = patterned();
    o.prepare = [](editor_test::model_disks& d) {
        // The pattern goes first so that it does not cover the two matches.
        fill_pattern(d);
        d.poke(0, 3 * 512 + 100, {'Q', 'Z'});
        d.poke(0, 9 * 512 + 20, {'Q', 'Z'});
    };
    window_rig r(o);
    r.s->search.setLength(2);
    r.s->search.bytes[0] = 'Q';
    r.s->search.bytes[1] = 'Z';
    r.s->search.ignoreCase = false;
    r.at(3, 0);
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.s->cursor.sector, 3u);
    EXPECT_EQ(r.s->cursor.offset, 100u);
    EXPECT_TRUE(r.s->history.empty()) << "a match in the cursor's sector";
    EXPECT_TRUE(r.s->view->hasSelection());
    // The cursor stands on the first byte of the match, 100, and the anchor on its last, 101.
    EXPECT_EQ(r.s->view->anchor.offset, 101u) << "the match is selected";

    // The search starts behind the cursor, otherwise it would find the match at 100 again. This
    // time the match lies in another sector, so the place left is put into the history.
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.s->cursor.sector, 9u);
    EXPECT_EQ(r.s->cursor.offset, 20u);
    grtest::save_screenshot(r.e.h.screen(), "found");
    // Returns to the exact offset, not just the sector, and takes the record out of the history.
    r.run(S::ID_BACK);
    EXPECT_EQ(r.s->cursor.sector, 3u);
    EXPECT_EQ(r.s->cursor.offset, 100u);
    EXPECT_TRUE(r.s->history.empty());

    // From the last byte of the area there is nowhere to go.
    r.at(2047, 511);
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.s->cursor.sector, 2047u);
    EXPECT_EQ(r.s->cursor.offset, 511u);
    EXPECT_TRUE(r.s->history.empty());
}

TEST(EditorCommands, FindNextFromTheLastByteAsksAboutTheSectorLeft) {
    window_rig::options o = patterned();
    o.prepare = [](editor_test::model_disks& d) {
        fill_pattern(d);
        d.poke(0, 9 * 512 + 20, {'Q', 'Z'});
    };
    window_rig r(o);
    r.s->search.setLength(2);
    r.s->search.bytes[0] = 'Q';
    r.s->search.bytes[1] = 'Z';
    r.s->search.ignoreCase = false;
    // The last byte of sector 8, so a search starting behind the cursor begins in sector 9 and has
    // to leave the changed sector.
    r.at(8, 511);
    sve_sector* eight = r.s->view->currentSector();
    // The 10 is the offset inside the sector. The cursor stays at 511, and the byte ends up at 8 *
    // 512 + 10 in the image.
    eight->setByte(r.s->cursor, 10, 0x99);
    ASSERT_TRUE(eight->hasChanges());

    // 2 cancels and 0 saves. The question is settled before the cursor moves, so a cancel leaves
    // the cursor, the changes and the history as they were.
    r.ui.script("askSave", {2});
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.ui.calls_of("askSave").size(), 1u);
    EXPECT_EQ(r.s->cursor.sector, 8u) << "cancel keeps the cursor";
    EXPECT_EQ(r.s->cursor.offset, 511u);
    EXPECT_TRUE(eight->hasChanges()) << "and the changes";
    EXPECT_TRUE(r.s->history.empty());

    r.ui.script("askSave", {0});
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.s->cursor.sector, 9u);
    EXPECT_EQ(uint8_t(r.image()[8 * 512 + 10]), 0x99) << "saved when asked";
    // The cancelled attempt has left no record; only the move that took place is there.
    EXPECT_EQ(records(r.s->history), 1u);
}

namespace {

// Two primary partitions, then an extended one at 43008 with two logical
// ones, at 45056 and 55296, on a disk of 65536 sectors.
void partition(editor_test::model_disks& d) {
    const std::string script = d.dir.file("layout.sfdisk");
    std::ofstream(script) << "label: dos\n"
                             "start=2048, size=20480, type=83\n"
                             "start=22528, size=20480, type=6\n"
                             "start=43008, size=22528, type=5\n"
                             "start=45056, size=8192, type=83\n"
                             "start=55296, size=10240, type=83\n";
    // The tool's output is thrown away, so its exit status is the only sign of failure. The test
    // depends on sfdisk being installed.
    const std::string run = "sfdisk -q --no-reread '" + d.images[0] + "' < '" + script + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
}

}  // namespace

TEST(EditorCommands, TableLinksLeadAlongTheChainAndBack) {
    window_rig::options o;
    o.sizes = {65536};
    o.sector = 0;
    o.prepare = partition;
    window_rig r(o);
    // Views are numbered by the distance of their command from ID_VIEW_HEX. The table view is
    // chosen without a command when the window opens on sector 0.
    ASSERT_EQ(r.s->viewIndex, int32_t(S::ID_VIEW_PARTTABLE - S::ID_VIEW_HEX));
    // Entries count from 0, so + 2 is the third, the extended partition at 43008.
    EXPECT_TRUE(enabled(r, S::ID_FOLLOW_ENTRY + 2));
    EXPECT_FALSE(enabled(r, S::ID_FOLLOW_ENTRY + 3)) << "an empty entry leads to the cursor's own sector";
    EXPECT_FALSE(enabled(r, S::ID_FOLLOW_LINK)) << "byte 426 names sector 0";

    // In an extended partition a link counts from the partition's start and a logical partition's
    // start from its own table. The second table is at 53248, right after the first logical
    // partition (45056 + 8192), and is stored as 53248 - 43008 = 10240. Its first entry holds
    // 2048, which leads to 53248 + 2048 = 55296.
    const struct {
        FXSelector id;
        uint32_t target;
    } chain[] = {{S::ID_FOLLOW_ENTRY + 2, 43008}, {S::ID_FOLLOW_ENTRY + 1, 53248}, {S::ID_FOLLOW_ENTRY, 55296}};
    for (const auto& step : chain) {
        r.run(step.id);
        EXPECT_EQ(r.s->cursor.sector, step.target);
    }
    EXPECT_NE(r.s->viewIndex, 1) << "a logical partition's first sector is no table";
    // Each step back undoes one link, newest first, and shows the table view again, although the
    // walk ended on a sector without a table.
    for (uint32_t place : {53248u, 43008u, 0u}) {
        r.run(S::ID_BACK);
        EXPECT_EQ(r.s->cursor.sector, place);
        EXPECT_EQ(r.s->viewIndex, 1);
    }
    EXPECT_TRUE(r.s->history.empty());

    // Return on entry 2 of the table (offset 470) follows it.
    r.at(0, 470);
    // Offset 470 is 24 bytes past 446, which puts it in the second 16-byte entry, 462-477, whose
    // partition starts at 22528.
    r.run(S::ID_FOLLOW_AT_CURSOR);
    EXPECT_EQ(r.s->cursor.sector, 22528u);
    r.run(S::ID_BACK);

    // A whole entry is left as it is; a missing start address is computed
    // again from the entry's LBA start (in the disk's own geometry).
    r.at(0, 446);
    r.run(S::ID_FIX_ENTRY);
    sve_sector* table = r.s->view->currentSector();
    EXPECT_FALSE(table->hasChanges());
    const uint8_t zeros[3] = {0, 0, 0};
    // Bytes 447-449 hold the entry's start as head, sector and cylinder, just behind the status
    // byte at 446.
    table->paste(zeros, 3, r.s->cursor, 447);
    r.run(S::ID_FIX_ENTRY);
    EXPECT_NE(std::vector<uint8_t>(table->data() + 447, table->data() + 450), std::vector<uint8_t>(3, 0));
    // One step for the paste and one for the repair. The repair of the whole entry added none.
    EXPECT_EQ(table->undoCount(), 2u);
    // The changes must not outlive the window: those still cached at the last close are counted as
    // never asked about.
    r.run(S::ID_DISCARD);
}

namespace {

// Filled by record_about, a plain function that cannot capture the test's variables. The test
// resets it before each run so that runs counts a single command.
struct about_shown {
    std::string text;
    bool icon = false;
    int runs = 0;
} about;

// Takes the place of running the about box and returns at once, so no modal loop starts. The casts
// are unchecked and rely on the order of the children: the first child of the button row's parent
// holds the icon label, followed by the text view.
FXuint record_about(FXQMessageBox* box, FXuint) {
    FXWindow* top = box->getButtonRow()->getParent()->getFirst();
    about.text = editor_test::utf8(static_cast<FXQTextView*>(top->getFirst()->getNext())->getText());
    about.icon = static_cast<FXLabel*>(top->getFirst())->getIcon() != nullptr;
    ++about.runs;
    return 1;
}

// Acts as a user who enters a pattern and accepts the dialog. It also checks that the command
// passes on the disk's sector size.
bool accept_with_pattern(sve_editor&, FXWindow*, sve_pattern& pattern, uint32_t sector_size) {
    EXPECT_EQ(sector_size, 512u);
    pattern.setLength(2);
    pattern.bytes[0] = 'Q';
    pattern.bytes[1] = 'Z';
    pattern.ignoreCase = false;
    return true;
}

}  // namespace

TEST(EditorCommands, AboutBoxNamesTheEditorAndWhetherItEdits) {
    // The hook is global, so the old value is kept and put back after the loop for the tests that
    // follow.
    const FXQAboutBoxRun saved = aboutBoxRun;
    aboutBoxRun = record_about;
    std::string texts[2];
    for (bool edit : {true, false}) {
        window_rig::options o;
        o.edit = edit;
        window_rig r(o);
        about = about_shown();
        r.run(S::ID_ABOUT);
        EXPECT_EQ(about.runs, 1);
        EXPECT_TRUE(about.icon) << "the about picture";
        texts[edit ? 0 : 1] = about.text;
    }
    aboutBoxRun = saved;
    // Name with the registered sign, version 6.0, build 350, no extra text.
    const icu::UnicodeString name = icu::UnicodeString(sve_text(308)).append(u'\u00ae');
    const icu::UnicodeString version = icu::UnicodeString(sve_text(1)).append(u" 6.0 ");
    // The viewer's name has an extra text behind the registered sign; the remaining arguments are
    // the same for both boxes.
    const icu::UnicodeString edition = icu::UnicodeString(name).append(u' ').append(sve_text(394));
    EXPECT_EQ(texts[0], expected_text(180, {name, version, 350, 0, ""}));
    EXPECT_EQ(texts[1], expected_text(180, {edition, version, 350, 0, ""}))
        << "the viewer's edition words";
}

TEST(EditorCommands, SearchRunsTheDialogAndLooksFromTheCursorItself) {
    window_rig::options o = patterned();
    o.prepare = [](editor_test::model_disks& d) {
        fill_pattern(d);
        d.poke(0, 3 * 512 + 100, {'Q', 'Z'});
    };
    window_rig r(o);
    // The cursor is put right on the match. A search finds it there, while find next would start
    // one byte further on and miss it.
    r.at(3, 100);
    // Without a dialog hook the command must end quietly and leave the pattern empty.
    sve_running_editor()->search_dialog = nullptr;
    r.run(S::ID_SEARCH);
    EXPECT_EQ(r.s->search.length, 0u) << "no search dialog, nothing asked";
    sve_running_editor()->search_dialog = accept_with_pattern;
    r.run(S::ID_SEARCH);
    // Taken out again as soon as the command has run, so that no later search picks up this
    // pattern.
    sve_running_editor()->search_dialog = nullptr;
    EXPECT_EQ(r.s->cursor.sector, 3u);
    EXPECT_EQ(r.s->cursor.offset, 100u) << "the match at the cursor";
    EXPECT_TRUE(r.s->view->hasSelection());
}
