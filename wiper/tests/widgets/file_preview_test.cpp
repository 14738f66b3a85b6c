// The algorithm-file preview over a file browser on a temporary directory:
// files written by the algorithm writer, files that are no algorithm
// files, a directory that cannot be opened again, a file gone since it was
// looked up; the item's marks, the browser target's notices, the code page
// kept from file to file, and where the panes go.
#include "files/posix/posix_dir.h"
#include "framework/FXQTextView.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXPacker.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQFileBrowser.h"
#include "views/FXQFileBrowserItem.h"
#include "views/FXQFilePreviewPanel.h"
#include "views/tests/refusing_dir.h"
#include "wiper/algorithm_list.h"
#include "wiper/tests/widgets/widget_screen.h"
#include "wiper/wiper_file_preview.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_test::utf8;

// Given to the browser together with its target; the notices arrive as a selector made of
// SEL_CHANGED and this number.
constexpr FXSelector kBrowserMessage = 77;

// The notices the browser's target gets.
struct notice_log : FXObject {
    std::vector<FXSelector> got;
    // The log maps no messages of its own, so what is sent to it ends up here and is kept in order
    // of arrival.
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        got.push_back(sel);
        return 1;
    }
};

// Three algorithms: the first with a description and four passes.
const char kThree[] =
    "[COMMON]\r\nCP = windows-1252\r\n\r\n"
    "[Thorough]\r\n;Ones, zeros, then random data, and a check.\r\nw=0xFF\r\nw=0,2\r\nw=random,512\r\n"
    "v=previous\r\n"
    "[Zero]\r\n;Zeros.\r\nw=0\r\n"
    "[Ones]\r\nw=0xFF\r\n";

// Holds a temporary directory with three files, a browser over it and a preview that reports to
// that browser. Tests make an item for a file, hand it to showItem(), and then compare the panes,
// the item's flags and the notices the browser's target received.
class WiperPreview : public widget_test::WidgetScreen {
protected:
    explicit WiperPreview(const std::map<std::uint32_t, std::u16string>& table = widget_test::numbered_texts)
        : WidgetScreen(320, 320, false, table) {}

    void SetUp() override {
        // What the files hold is written by the algorithm writer.
        write("three.ini", kThree);
        // The second algorithm would be valid alone, but the first verifies before it writes, and
        // the preview must show nothing of this file.
        write("verify-first.ini", "[Checks]\r\nv=1\r\nw=1\r\n[Zero]\r\nw=0\r\n");
        raw("notes.txt", "Shopping list: bread, milk.\n");
        root = std::make_unique<posix_dir>(t.path());
        browser = std::make_unique<FXQFileBrowser>(root.get(), &h.app(), &target, kBrowserMessage);
        here.reset(root->open_dir(u"."));
        // The page is the preview's parent, so the fixture keeps only a plain pointer to it.
        preview = static_cast<FXQWiperFilePreview*>(make_wiper_file_preview(page, browser.get()));
        up();
        preview->show();
        // The preview has just become visible, so the page is laid out again before any test
        // measures or reads it.
        page->recalc();
        h.run_until_idle();
    }

    // Puts the bytes on disk exactly as given, for text the writer could not have produced or
    // might change.
    void raw(const char* name, const std::string& bytes) {
        std::ofstream(t.file(name), std::ios::binary) << bytes;
    }
    // Parses the text and saves it through the file layer.
    void write(const char* name, const char* text) {
        WContainer c;
        ASSERT_TRUE(c.parse(text, std::strlen(text), nullptr));
        posix_dir d(t.path());
        std::unique_ptr<o_file> f(d.create(FXWString(name).text()));
        ASSERT_TRUE(f);
        // Both the result of save() and the file's own error are checked, so a partly written file
        // cannot serve as test input.
        ASSERT_TRUE(c.save(*f));
        ASSERT_EQ(f->error, 0u);
    }
    std::unique_ptr<FXQFileBrowserItem> item(const char* name, i_dir* dir = nullptr) {
        // Without a directory the item belongs to the fixture's own one. The file is looked up
        // while the item is made, so it must exist now, even if a test removes it later.
        auto it = std::make_unique<FXQFileBrowserItem>(dir ? dir : here.get(), FXWString(name));
        EXPECT_TRUE(it->exists()) << name;
        return it;
    }
    // The first algorithm's description as the reader gives it, decoded.
    std::string readDescription(const char* name) {
        // Reads the saved file apart from the preview, so the expected text follows what the
        // writer really stored. A failed read gives a word that matches no description in these
        // files.
        WContainer c;
        std::unique_ptr<si_file> f(here->open_file(FXWString(name).text()));
        if (!f || !c.load(*f, nullptr)) return "unreadable";
        return utf8(FXWString(c.algorithmAt(0)->description(), c.codePage()));
    }
    std::string description() { return utf8(preview->getDescriptionView()->getText()); }
    std::vector<std::string> passes() {
        std::vector<std::string> out;
        AlgorithmList* list = preview->getPassList();
        // Rows left in a hidden pane count as not shown, so an empty result means that the user
        // sees no passes.
        if (!list || !preview->getPassPane()->shown()) return out;
        for (FXint i = 0; i < list->getNumItems(); ++i) {
            auto* row = static_cast<AlgorithmListItem*>(list->retrieveItem(i));
            std::string cells;
            for (FXint id = 0; id < 3; ++id) {
                FXWString text;
                // A cell without text adds nothing, not even its blank, so a verify row reads "4
                // M12".
                if (row->getCellText(id, text, 0)) cells += (id ? " " : "") + utf8(text);
            }
            out.push_back(cells);
        }
        return out;
    }

    // Declared first, so the directory on disk outlives the browser and the directory objects that
    // work on it.
    testsupport::temp_dir t;
    notice_log target;
    std::unique_ptr<posix_dir> root;
    std::unique_ptr<FXQFileBrowser> browser;
    std::unique_ptr<i_dir> here;
    FXQWiperFilePreview* preview = nullptr;
};

// The four passes of the first algorithm in kThree. M13 marks a write and M12 a verify; "M10 2" is
// the repeat count of the second pass.
const std::vector<std::string> kThoroughRows = {"1 M13 FF", "2 M13 00M10 2", "3 M13 M11 512", "4 M12"};

TEST_F(WiperPreview, AValidFileShowsItsFirstAlgorithmAndOtherFilesShowNothingOfIt) {
    EXPECT_EQ(preview->getFlags() & FLAG_CHANGEDRIVEN, 0u);
    ASSERT_EQ(readDescription("three.ini").rfind("Ones, zeros, then random data, and a check.", 0), 0u);
    EXPECT_FALSE(preview->getPassPane()->shown());

    struct row {
        const char* file;
        std::string description;
        std::vector<std::string> passes;
        FXuint flag;
        bool notified;
    };
    const std::vector<row> rows = {
        {"three.ini", readDescription("three.ini"), kThoroughRows,
         FXQWiperFilePreview::ITEM_ALGORITHM, true},
        {"verify-first.ini", "", {}, 0, false},
        {"notes.txt", "", {}, 0, false},
    };
    for (const row& r : rows) {
        // Each after a valid file, whose description must not stay.
        auto before = item("three.ini");
        // Fills the panes with a valid file first, so that anything left over from it would be
        // seen after the next item.
        preview->showItem(before.get());
        ASSERT_EQ(passes(), kThoroughRows);
        // Showing the valid file sent a notice of its own, which must not count for the file under
        // test.
        target.got.clear();

        auto it = item(r.file);
        preview->showItem(it.get());
        h.run_until_idle();
        EXPECT_EQ(utf8(preview->getNameLabel()->getText()), r.file);
        EXPECT_EQ(description(), r.description) << r.file;
        EXPECT_EQ(passes(), r.passes) << r.file;
        // The mask covers both marks a preview can set, ITEM_ALGORITHM and ITEM_UNREADABLE, and
        // leaves out the item's other flags.
        EXPECT_EQ(it->getFlags() & 0x30000u, r.flag) << r.file;
        // One notice goes with a newly marked item, and none with an item that stays unmarked.
        EXPECT_EQ(target.got, r.notified ? std::vector<FXSelector>{FXSEL(SEL_CHANGED, kBrowserMessage)}
                                         : std::vector<FXSelector>{})
            << r.file;
    }
}

TEST_F(WiperPreview, ADirectoryThatCannotBeOpenedAgainMarksTheItem) {
    // A directory that cannot open itself again.
    refusing_dir locked(new posix_dir(t.path()), refusing_dir::refusals{});
    // Looking the file up still works through this directory, so the refusal is met only when the
    // preview tries to read the file.
    auto it = item("three.ini", &locked);
    target.got.clear();
    preview->showItem(it.get());
    // The message stands in place of a description, and the item is marked so that the browser's
    // target hears of it.
    EXPECT_EQ(description(), "M1492");
    EXPECT_TRUE(passes().empty());
    EXPECT_EQ(it->getFlags() & 0x30000u, FXuint(FXQWiperFilePreview::ITEM_UNREADABLE));
    EXPECT_EQ(target.got, std::vector<FXSelector>{FXSEL(SEL_CHANGED, kBrowserMessage)});
}

TEST_F(WiperPreview, AFileGoneSinceItWasLookedUpChangesNothingButTheName) {
    auto shown = item("three.ini");
    preview->showItem(shown.get());
    write("gone.ini", kThree);
    auto gone = item("gone.ini");
    // Removed only after the item was made, so the item still believes in a file that can no
    // longer be opened.
    ASSERT_EQ(std::remove(t.file("gone.ini").c_str()), 0);
    target.got.clear();
    preview->showItem(gone.get());
    EXPECT_EQ(utf8(preview->getNameLabel()->getText()), "gone.ini");
    // The name already belongs to the new item while the description is still the one of the file
    // shown before. The passes are hidden, and the item gets neither mark nor notice.
    EXPECT_EQ(description(), readDescription("three.ini"));
    EXPECT_FALSE(preview->getPassPane()->shown());
    EXPECT_EQ(gone->getFlags() & 0x30000u, 0u);
    EXPECT_TRUE(target.got.empty());

    // No item: only the passes are hidden.
    preview->showItem(shown.get());
    ASSERT_TRUE(preview->getPassPane()->shown());
    preview->showItem(nullptr);
    EXPECT_FALSE(preview->getPassPane()->shown());
    // Without an item the name stays as well, unlike the case above, where it changed.
    EXPECT_EQ(utf8(preview->getNameLabel()->getText()), "three.ini");
}

TEST_F(WiperPreview, AFileWithoutCodePageIsReadInTheCodePageReadBefore) {
    raw("czech.ini", "[COMMON]\r\nCP = windows-1250\r\n\r\n[Ma\xE8ka]\r\n;\xE8ist\xE9\r\nw=0\r\n");
    // This file names no code page. Its byte E8 is U+010D in windows-1250 but U+00E8 in
    // windows-1252, so the result tells which page was used. The Czech file must be shown first,
    // since the page is carried over from it.
    raw("plain.ini", "[Plain]\r\n;\xE8\r\nw=0\r\n");
    auto czech = item("czech.ini");
    preview->showItem(czech.get());
    EXPECT_EQ(description(), "\u010Dist\u00E9 ");
    auto plain = item("plain.ini");
    preview->showItem(plain.get());
    EXPECT_EQ(description(), "\u010D ");
}

TEST_F(WiperPreview, TheDescriptionTakesTheLargerHalfUnderTheName) {
    auto it = item("three.ini");
    preview->showItem(it.get());
    h.run_until_idle();
    FXLabel* name = preview->getNameLabel();
    FXPacker* top = preview->getDescriptionPane();
    FXPacker* bottom = preview->getPassPane();
    const FXint H = preview->getHeight(), W = preview->getWidth();
    const FXint LH = name->getDefaultHeight();
    EXPECT_EQ(name->getY(), preview->getPadTop() / 2);
    EXPECT_EQ(name->getHeight(), LH);
    // The height left for the two panes once the name and the top padding are taken off.
    const FXint rest = H - LH - preview->getPadTop();
    EXPECT_EQ(top->getY(), LH + preview->getPadTop());
    // An odd pixel goes to the description: a rest of 301 gives it 151 and the passes 150, so
    // together they fill the space exactly.
    EXPECT_EQ(top->getHeight(), rest - rest / 2);
    EXPECT_EQ(bottom->getY(), top->getY() + top->getHeight());
    EXPECT_EQ(bottom->getHeight(), rest / 2);
    EXPECT_EQ(top->getWidth(), W);
    EXPECT_EQ(bottom->getWidth(), W);
}

// Through the browser's preview panel, as the wizard's file pages use it:
// the algorithm file type's factory makes the preview for the current item.
TEST_F(WiperPreview, ThePanelPreviewsTheBrowsersCurrentAlgorithmFile) {
    FXQFileType algorithms;
    algorithms.pattern = u"*.ini";
    // The factory is the same function the fixture calls directly; here the panel calls it when
    // the current item matches the pattern.
    algorithms.previewFactory = make_wiper_file_preview;
    browser->addFileType(algorithms);
    auto* panel = new FXQFilePreviewPanel(page, browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    tktest::settle(h, shell, *panel);
    auto it = item("three.ini");
    browser->setCurrentItem(it.get(), TRUE);
    h.app().refresh();
    h.finish_walk();
    // Selecting the item and walking the directory may send notices too; only those sent from here
    // on are compared.
    target.got.clear();
    h.run_until_idle();
    // The panel makes its preview from a timer, which is fired by handing over a later time on the
    // manual clock, so the test does not wait.
    tktest::fire_at(h.app(), tktest::manual_clock::now + 500 * 1000);
    // The cast gives null if the panel made another kind of preview, or none.
    auto* shown = dynamic_cast<FXQWiperFilePreview*>(panel->getPreview());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(utf8(shown->getDescriptionView()->getText()), readDescription("three.ini"));
    // The mark is looked for on the browser's own current item, not on the local one that was
    // passed in to select it.
    EXPECT_EQ(browser->getCurrentItem()->getFlags() & 0x30000u, FXuint(FXQWiperFilePreview::ITEM_ALGORITHM));
    EXPECT_EQ(target.got, std::vector<FXSelector>{FXSEL(SEL_CHANGED, kBrowserMessage)});
}

class WiperPreviewPicture : public WiperPreview {
protected:
    WiperPreviewPicture() : WiperPreview(widget_test::picture_texts) {}
};

TEST_F(WiperPreviewPicture, Picture) {
    auto it = item("three.ini");
    preview->showItem(it.get());
    h.run_until_idle();
    grtest::save_screenshot(h.screen());
    // The same preview now goes from a valid file to an unreadable one, so the second picture
    // would also show anything left over from the first.
    refusing_dir locked(new posix_dir(t.path()), refusing_dir::refusals{});
    auto unreadable = item("three.ini", &locked);
    preview->showItem(unreadable.get());
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "-unreadable");
}

}  // namespace
