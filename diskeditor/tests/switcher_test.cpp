// The view switcher in a top window: the view shown, the encoding, jumps
// and their history, the status texts, and the saved place.
#include <gtest/gtest.h>

#include <string>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_history.h"
#include "diskeditor/tests/hex_window.h"
#include "diskeditor/view_detection.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXStatusline.h"

namespace {

using editor_test::editor_screen;
using editor_test::utf8;

std::string text(const FXWString& s) { return utf8(s); }

// Counts by walking from the head, so an empty list gives 0.
size_t entries(const sve_list& list) {
    size_t n = 0;
    for (sve_list::node* p = list.head(); p; p = p->next) ++n;
    return n;
}

// Compares the view object itself: choosing the same index must not rebuild it, and the switcher's
// target must still be the shown view's window.
TEST(Switcher, ChoosingTheShownViewKeepsIt) {
    editor_screen e;
    sve_switcher* s = e.open(0, 2048, 3, 0);
    sve_control* before = s->view;
    s->setView(view_hex);
    EXPECT_EQ(s->view, before);
    EXPECT_EQ(s->viewIndex, view_hex);
    EXPECT_EQ(s->getTarget(), s->viewWindow());
}

TEST(Switcher, EncodingsByTitle) {
    editor_screen e;
    sve_switcher* s = e.open(0, 2048, 3, 0);
    struct row {
        const char16_t* title;
        int32_t index;
    };
    // The order of the rows matters: an unknown title after a known one shows that the earlier
    // choice is dropped to -1 and not kept. A null title counts as unknown.
    const row rows[] = {{u"Western European", 1}, {u"Nope", -1}, {u"OEM United States", 0}, {nullptr, -1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.index);
        s->handle(s, FXSEL(SEL_COMMAND, sve_switcher::ID_ENCODING), const_cast<char16_t*>(r.title));
        EXPECT_EQ(s->search.codePage, r.index);
        // The index and the converter change together: -1 goes with a null converter, any other
        // index with the editor's converter for it.
        EXPECT_EQ(s->converter,
                  r.index == -1 ? nullptr : codepage_converter(sve_running_editor()->codepages, r.index));
    }
}

TEST(Switcher, JumpsAndTheirHistory) {
    editor_screen e;
    // The area is sectors 10 to 109 and the cursor starts at sector 20, offset 7. So 9 and 110 are
    // the nearest sectors outside, and 109 is the last one a jump can reach.
    sve_switcher* s = e.open(10, 100, 20, 7);
    s->goToSector(20);
    s->goToSector(9);
    s->goToSector(110);
    EXPECT_EQ(entries(s->history), 0u) << "its own sector and sectors outside the area";
    EXPECT_EQ(s->sharedCursor()->sector, 20u);
    s->goToSector(109);
    EXPECT_EQ(s->sharedCursor()->sector, 109u);
    EXPECT_EQ(s->sharedCursor()->offset, 0u);
    ASSERT_EQ(entries(s->history), 1u);
    auto* h = static_cast<sve_history*>(s->history.head()->element);
    // The history stores the place that was left, with its offset and view, not the target. The
    // jump itself lands on offset 0.
    EXPECT_EQ(h->place.sector, 20u);
    EXPECT_EQ(h->place.offset, 7u);
    EXPECT_EQ(h->view, view_hex);
}

TEST(Switcher, StatusTexts) {
    editor_screen e;
    sve_switcher* s = e.open(0, 2048, 3, 0);
    auto* shell = static_cast<FXComposite*>(s->getParent());
    auto* status = new FXStatusline(shell);
    auto* offset = new FXLabel(shell, FXWString());
    auto* view = new FXLabel(shell, FXWString());
    // The labels are attached after the window has opened, so the first texts need explicit update
    // calls; later ones follow the cursor.
    s->statusLine = status;
    s->offsetLabel = offset;
    s->viewLabel = view;
    s->updateSectorLabel();
    s->updateOffsetLabel();
    s->updateViewLabel();
    EXPECT_EQ(text(status->getNormalText()), "Sector 3");
    EXPECT_EQ(text(offset->getText()), "Offset 0");
    EXPECT_EQ(text(view->getText()), "View: Hex");
    // Moving the cursor updates the offset.
    e.key(s, 0xFF57);
    EXPECT_EQ(text(offset->getText()), "Offset 511");
}

// A window that always opens in the hex view.
struct hex_owner : sve_switcher_owner {
    bool startsInHexView() const override { return true; }
};

// Sector 0 ends in 55 AA: detection shows the partition table view there.
void signed_sector_zero(editor_screen& e) { e.disks.poke(0, 510, {0x55, 0xAA}); }

// Saving happens as the window closes, so the registry is read only after that. The default 99
// differs from each expected number, which makes a missing key fail.
TEST(SwitcherSettings, SavedWhenTheWindowGoes) {
    editor_screen e;
    sve_switcher* s = e.open(2, 1000, 5, 17, 72, 20, 0, nullptr, u"SWITCHER");
    s->handle(s, FXSEL(SEL_COMMAND, sve_switcher::ID_ENCODING), const_cast<char16_t*>(u"Western European"));
    e.close(s);
    FXRegistry& reg = e.h.app().reg();
    EXPECT_EQ(reg.readUnsignedEntry(u"SWITCHER", u"DiskNum", 99), 1u);
    EXPECT_EQ(reg.readUnsignedEntry(u"SWITCHER", u"FirstSector", 99), 2u);
    EXPECT_EQ(reg.readUnsignedEntry(u"SWITCHER", u"SectorsCnt", 99), 1000u);
    EXPECT_EQ(reg.readUnsignedEntry(u"SWITCHER", u"Sector", 99), 5u);
    EXPECT_EQ(reg.readUnsignedEntry(u"SWITCHER", u"Pos", 99), 17u);
    EXPECT_EQ(text(reg.readStringEntry(u"SWITCHER", u"View", u"-")), "Hex");
    // The encoding is saved under its converter name, not under the title it was chosen by.
    EXPECT_EQ(text(reg.readStringEntry(u"SWITCHER", u"Encoding", u"-")), "windows-1252");
}

// Without a code page no key is written, so the reader's own default comes back.
TEST(SwitcherSettings, NoEncodingKeyWithoutACodePage) {
    editor_screen e;
    sve_switcher* s = e.open(0, 2048, 5, 17, 72, 20, 0, nullptr, u"SWITCHER");
    e.close(s);
    EXPECT_EQ(text(e.h.app().reg().readStringEntry(u"SWITCHER", u"Encoding", u"none")), "none");
}

// Detection would show the partition table, so the hex view in the first row can only come from
// the saved name. View and encoding are judged apart: a name in the wrong case falls back to
// detection while the encoding is still restored. With another switcher already open, neither is.
TEST(SwitcherSettings, RestoredOnlyWhenExactAndAlone) {
    struct row {
        const char* what;
        const char16_t* view;
        bool hex_owner, second;
        int32_t shown;
        int32_t code_page;
    };
    const row rows[] = {
        {"the saved view and encoding", u"Hex", false, false, view_hex, 1},
        {"a view name in lower case", u"hex", false, false, view_partition_table, 1},
        {"a window that starts in the hex view", u"PartTable", true, false, view_hex, 1},
        {"a second switcher", u"Hex", false, true, view_partition_table, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        editor_screen e;
        // Must come before the window opens, because the view is chosen then.
        signed_sector_zero(e);
        FXRegistry& reg = e.h.app().reg();
        reg.writeStringEntry(u"SWITCHER", u"View", r.view);
        reg.writeStringEntry(u"SWITCHER", u"Encoding", u"windows-1252");
        hex_owner owner;
        if (r.second) e.open(0, 2048, 0, 0, 72, 20, -1);
        sve_switcher* s = e.open(0, 2048, 0, 0, 72, 20, -1, r.hex_owner ? &owner : nullptr, u"SWITCHER");
        EXPECT_EQ(s->viewIndex, r.shown);
        EXPECT_EQ(s->search.codePage, r.code_page);
    }
}

// Both windows save under the same section. Closing b writes sector 9 and offset 2, then closing a
// replaces them with 5 and 1, although a was opened first.
TEST(SwitcherSettings, TheWindowClosedLastWins) {
    editor_screen e;
    sve_switcher* a = e.open(0, 2048, 5, 1, 72, 20, 0, nullptr, u"SWITCHER");
    sve_switcher* b = e.open(0, 2048, 9, 2, 72, 20, 0, nullptr, u"SWITCHER");
    e.close(b);
    e.close(a);
    EXPECT_EQ(e.h.app().reg().readUnsignedEntry(u"SWITCHER", u"Sector", 99), 5u);
    EXPECT_EQ(e.h.app().reg().readUnsignedEntry(u"SWITCHER", u"Pos", 99), 1u);
}

}  // namespace
