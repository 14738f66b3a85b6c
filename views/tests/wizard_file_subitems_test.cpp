// The file browser's views as wizard subitems, on pages of a wizard over a
// temporary directory tree: the windows each makes, the browser kept in
// the value field through the page's numbering and binding, no value read
// or shown, a preview panel of 300 x 400 on any page, views rebuilt on the
// same browser when a page is shown again, and the browser left alive by
// the wizard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "files/posix/posix_dir.h"
#include "framework/tests/framework_test_messages.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDirTreeList.h"
#include "views/FXQFileBrowser.h"
#include "views/FXQFileList.h"
#include "views/FXQFileNameField.h"
#include "views/FXQFileNameFilter.h"
#include "views/FXQFilePreviewPanel.h"
#include "views/FXQWizardDirTreeList.h"
#include "views/FXQWizardFileList.h"
#include "views/FXQWizardFileNameField.h"
#include "views/FXQWizardFileNameFilter.h"
#include "views/FXQWizardFilePreviewPanel.h"
#include "views/tests/text_helpers.h"
#include "views/tests/wizard_views_fixture.h"

namespace {

using namespace wiztest;

using CountingFileBrowser = Counting<FXQFileBrowser>;

constexpr const char16_t* kTitle = u"Choose the method file";
constexpr const char16_t* kDescription = u"Where the method file is kept.";

// Member order carries the set-up and the teardown. The font and the messages are in place before
// h starts the application, and members are destroyed in reverse: the browser goes first, then h,
// then root, then the temporary directory. The browser was given raw pointers to root and to the
// application, so it must stay declared after both. There is no TearDown because this order does
// its work; keep it when adding members.
class WizardFileSubitems : public testing::Test {
protected:
    // A member with a constructor, not a statement in SetUp: SetUp runs after every member is
    // built, which would be too late for h.
    struct shipped_font_first {
        shipped_font_first() { tktest::use_shipped_font(); }
    } font;
    test_message_table messages{scourwell_messages,
                                {{440, u"Name"}, {441, u"Description"}, {477, u"{0} of {1}"}, {1493, u"< Back"}, {1494, u"Cancel"}, {1497, u"Next >"}}};
    testsupport::temp_dir t;
    std::unique_ptr<posix_dir> root;
    tktest::headless_app h{{"16", 640, 480}};
    std::unique_ptr<CountingFileBrowser> browser;

    void SetUp() override {
        // Directories come before files, since touch opens an output stream and a stream does not
        // create missing directories. Each file's content is its own relative path, so none is
        // empty.
        for (const char* d : {"methods", "old"}) ::mkdir(t.file(d).c_str(), 0755);
        for (const char* f : {"methods/quick.ini", "methods/office.ini", "notes.txt"}) touch(t.file(f), f);
        root = std::make_unique<posix_dir>(t.path());
        // The counts are static and outlive a test, so they are cleared just before the one
        // browser is made. The rebuild test relies on this when it expects made to be 1.
        CountingFileBrowser::resetCounts();
        browser = std::make_unique<CountingFileBrowser>(root.get(), &h.app());
        browser->addFilters(u"Methods (*.ini)\nAll files (*)");
    }

    // A wizard whose first page holds the given subitems in one item with
    // the item's value given.
    recording_wizard_ptr wizard(const std::vector<FXQWizardBaseSubitem*>& subitems,
                                FXuint flags = WIZARDPAGE_VERTICAL, void* itemValue = nullptr) {
        // The item value is null unless a test passes one; the first test does, to see that it
        // does not replace the browser in the subitems' value fields.
        auto* views = new FXQWizardVerticalItem(NULL, itemValue, FXWString());
        views->setLayoutHints(LAYOUT_FILL_X | LAYOUT_FILL_Y);
        for (FXQWizardBaseSubitem* s : subitems) views->addItem(s);
        return twoPageWizard(h, views, kTitle, kDescription, flags, 620, 470);
    }
    void pump() { wiztest::pump(h); }
    // Calls the handler directly with no sender and no data, so the command has been handled when
    // this returns. Callers then pump before they look at the page.
    static FXint send(FXObject* o, FXuint id) { return o->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
};

// Gives null for a control of another class, so the filter and the preview panel would fail a
// comparison with the browser. Their rows below have browserVisible false for that reason.
FXQFileBrowser* browserOf(FXWindow* control) {
    if (auto* tree = dynamic_cast<FXQDirTreeList*>(control)) return tree->getBrowser();
    if (auto* list = dynamic_cast<FXQFileList*>(control)) return list->getBrowser();
    if (auto* field = dynamic_cast<FXQFileNameField*>(control)) return field->getBrowser();
    return nullptr;
}

TEST_F(WizardFileSubitems, EachSubitemMakesItsViewOnTheBrowserInTheValueField) {
    // Where a control is expected to stand: straight in the item, in a frame that fills both ways,
    // or in a frame that fills only the height.
    enum { IN_ITEM, FRAMED_FILL, FRAMED_TALL };
    struct row {
        const char* name;
        FXQWizardBaseSubitem* subitem;
        int home;
        // Compared only for framed rows; for IN_ITEM rows the value is not looked at.
        FXint framePad;
        bool browserVisible;  // the view tells which browser it shows
    };
    const FXuint opts = LAYOUT_FILL_X;
    // The order matters twice: the page numbers the subitems 1 to 5 in this order, and the casts
    // at the end of the test pick rows by index.
    std::vector<row> rows = {
        {"tree", new FXQWizardDirTreeList(browser.get(), opts | LAYOUT_FILL_Y), FRAMED_FILL, 0, true},
        {"name field", new FXQWizardFileNameField(browser.get(), opts), IN_ITEM, 0, true},
        {"filter", new FXQWizardFileNameFilter(browser.get(), opts | COMBOBOX_STATIC), IN_ITEM, 0, false},
        {"preview", new FXQWizardFilePreviewPanel(browser.get(), 0), FRAMED_TALL, DEFAULT_SPACING, false},
        {"file list", new FXQWizardFileList(browser.get(), opts | LAYOUT_FILL_Y), FRAMED_FILL, DEFAULT_SPACING, true},
    };
    std::vector<FXQWizardBaseSubitem*> subitems;
    for (const row& r : rows) {
        EXPECT_EQ(r.subitem->id, -1) << r.name;
        EXPECT_TRUE(r.subitem->label.isEmpty()) << r.name;
        EXPECT_EQ(r.subitem->value, browser.get()) << r.name;
        subitems.push_back(r.subitem);
    }
    // The item's own value goes only to subitems without one.
    int itemValue = 0;
    auto w = wizard(subitems, WIZARDPAGE_VERTICAL, &itemValue);
    ASSERT_EQ(w->getCurrentPage(), 1);
    FXObject* page = w->record(1)->pageObject;

    FXint id = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        FXQWizardBaseSubitem* s = r.subitem;
        // Before the wizard was built each id was -1; the tree now has 1 and the file list 5.
        EXPECT_EQ(s->id, ++id) << "numbered by the page";
        EXPECT_EQ(s->value, browser.get()) << "the browser stays in the value field";
        FXWindow* control = s->control;
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getOptions(), s->options) << "the page's options, unchanged";
        EXPECT_NE(control->getTarget(), page);
        if (r.browserVisible) {
            EXPECT_EQ(browserOf(control), browser.get());
        }
        FXWindow* parent = control->getParent();
        if (r.home == IN_ITEM) {
            // Both IN_ITEM controls, the name field and the filter, must be combo boxes; another
            // class stops the test here.
            auto* box = dynamic_cast<FXComboBox*>(control);
            ASSERT_NE(box, nullptr);
            // A combo box hands its pads to its text field.
            FXTextField* field = box->getTextField();
            for (FXint pad : {field->getPadLeft(), field->getPadRight(), field->getPadTop(), field->getPadBottom()})
                EXPECT_EQ(pad, 2);
        } else {
            auto* frame = dynamic_cast<FXHorizontalFrame*>(parent);
            ASSERT_NE(frame, nullptr);
            // For the preview this gives LAYOUT_FILL_Y | FRAME_LINE, without the fill across. The
            // mask below keeps the low 20 option bits, so higher bits of the frame are not
            // compared.
            const FXuint want = (r.home == FRAMED_FILL ? LAYOUT_FILL_X : 0u) | LAYOUT_FILL_Y | FRAME_LINE;
            EXPECT_EQ(frame->getOptions() & 0xFFFFF, want);
            for (FXint pad : {frame->getPadLeft(), frame->getPadRight(), frame->getPadTop(), frame->getPadBottom()})
                EXPECT_EQ(pad, r.framePad);
            EXPECT_EQ(frame->getHSpacing(), 4);
            EXPECT_EQ(frame->getVSpacing(), 4);
        }
        // The subitem gets its own value field, the browser, and must answer false. showValue
        // returns nothing to compare, but the check of w->heard after the loop also covers
        // messages it might cause.
        EXPECT_FALSE(s->readValue(s->value));
        s->showValue();
    }
    EXPECT_NE(dynamic_cast<FXQDirTreeList*>(rows[0].subitem->control), nullptr);
    EXPECT_NE(dynamic_cast<FXQFileNameField*>(rows[1].subitem->control), nullptr);
    EXPECT_NE(dynamic_cast<FXQFileNameFilter*>(rows[2].subitem->control), nullptr);
    EXPECT_NE(dynamic_cast<FXQFilePreviewPanel*>(rows[3].subitem->control), nullptr);
    EXPECT_NE(dynamic_cast<FXQFileList*>(rows[4].subitem->control), nullptr);
    EXPECT_TRUE(w->heard.empty()) << "building and showing the page sent it nothing";
}

// The panel asks for 300 x 400 and gets it on a page of columns and on a
// page of rows, alone or beside a list.
TEST_F(WizardFileSubitems, PreviewPanelIs300By400OnAnyPage) {
    const struct {
        const char* name;
        FXuint flags;
        bool withList;
    } cases[] = {
        {"page of columns", 0, false},
        {"vertical page", WIZARDPAGE_VERTICAL, false},
        {"vertical page, beside a list", WIZARDPAGE_VERTICAL, true},
    };
    // Each round builds and drops its own wizard, while the one browser of the fixture serves all
    // three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* preview = new FXQWizardFilePreviewPanel(browser.get(), 0);
        std::vector<FXQWizardBaseSubitem*> subitems{preview};
        // The list asks to fill both ways, so it competes for the room; the panel must keep its
        // size all the same.
        if (c.withList) subitems.push_back(new FXQWizardFileList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y));
        auto w = wizard(subitems, c.flags);
        auto* panel = dynamic_cast<FXQFilePreviewPanel*>(preview->control);
        ASSERT_NE(panel, nullptr);
        // The size it was laid out with and the size it asks for are checked apart: a page could
        // stretch or squeeze a panel whose default is right.
        EXPECT_EQ(panel->getWidth(), 300);
        EXPECT_EQ(panel->getHeight(), 400);
        EXPECT_EQ(panel->getDefaultWidth(), 300);
        EXPECT_EQ(panel->getDefaultHeight(), 400);
    }
}

// Next and Back: the views are made anew on the same browser; the wizard's
// end leaves the browser to its owner, working.
TEST_F(WizardFileSubitems, ViewsAreRebuiltOnTheSameBrowserWhichOutlivesTheWizard) {
    auto* tree = new FXQWizardDirTreeList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* list = new FXQWizardFileList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto w = wizard({tree, list});
    // Only shows that a list existed before the page was left. The rebuild is proved by control
    // being null on page 2 and set again on page 1.
    FXWindow* firstList = list->control;
    ASSERT_NE(firstList, nullptr);

    send(w.get(), FXQWizardDialog::ID_NEXT);
    pump();
    ASSERT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(list->control, nullptr) << "a left page's controls are forgotten";
    send(w.get(), FXQWizardDialog::ID_BACK);
    pump();
    ASSERT_EQ(w->getCurrentPage(), 1);
    ASSERT_NE(list->control, nullptr);
    EXPECT_EQ(browserOf(list->control), browser.get());
    EXPECT_EQ(browserOf(tree->control), browser.get());
    EXPECT_EQ(tree->value, browser.get());

    // The wizard must be gone before the counts are read, or a deletion in its destructor would be
    // missed. With made at 1 and deleted at 0, the browser from SetUp is the only one and still
    // lives.
    w.reset();
    EXPECT_EQ(CountingFileBrowser::made, 1);
    EXPECT_EQ(CountingFileBrowser::deleted, 0);
    // Still a working browser: a list made on it after the wizard lists the
    // tree's top entries.
    FXShell shell(&h.app(), 0, 0, 0, 400, 300);
    // Made before shell.create(), which creates the windows of the shell's children along with its
    // own. The shell is a local, so it and this list are gone before the fixture destroys the
    // browser.
    auto* again = new FXQFileList(&shell, browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    shell.create();
    shell.show();
    pump();
    EXPECT_EQ(again->getBrowser(), browser.get());
    shell.destroy();
}

// The file list, the name field and the filter below it.
TEST_F(WizardFileSubitems, PageScreenshot) {
    // Builds the item here because the wizard() helper fixes the last two arguments at 620 and
    // 470, and this picture uses 600 and 420.
    auto* views = new FXQWizardVerticalItem(NULL, NULL, FXWString());
    views->setLayoutHints(LAYOUT_FILL_X | LAYOUT_FILL_Y);
    views->addItem(new FXQWizardFileList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y));
    views->addItem(new FXQWizardFileNameField(browser.get(), LAYOUT_FILL_X | FRAME_SUNKEN | FRAME_THICK));
    views->addItem(new FXQWizardFileNameFilter(browser.get(), LAYOUT_FILL_X | COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK));
    auto w = twoPageWizard(h, views, kTitle, kDescription, WIZARDPAGE_VERTICAL, 600, 420);
    // No expectation follows; the test's product is the saved picture.
    grtest::save_screenshot(h.screen(), "-16");
}

}  // namespace
