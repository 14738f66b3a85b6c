// The disk browser's views as wizard subitems, on pages of a wizard over
// the model of two disk images: the windows each makes, no value read or
// shown, no message to the page, the browser's selection holding what the
// user picked, views rebuilt on the same browser when a page is shown
// again, and the browser left alive by the wizard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/tests/framework_test_messages.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaColorControl.h"
#include "views/FXQDaDiskList.h"
#include "views/FXQDaGraphView.h"
#include "views/FXQDaPartitionList.h"
#include "views/FXQWizardDaColorPanel.h"
#include "views/FXQWizardDaDiskList.h"
#include "views/FXQWizardDaGraphView.h"
#include "views/FXQWizardDaPartitionList.h"
#include "views/tests/disk_images.h"
#include "views/tests/wizard_views_fixture.h"

namespace wizard_disk_subitems_test {

namespace {

using namespace wiztest;

using CountingDaBrowser = Counting<FXQDaBrowser>;

class WizardDiskSubitems : public testing::Test {
protected:
    struct shipped_font_first {
        shipped_font_first() { tktest::use_shipped_font(); }
    } font;
    test_message_table messages{scourwell_messages,
                                {{319, u"Disk {0}"},
                                 {773, u"Logical"},
                                 {774, u"Primary"},
                                 {775, u"Unallocated"},
                                 {438, u"{0} ({1})"},
                                 {485, u"Ext2"},
                                 {488, u"FAT"},
                                 {492, u"Swap"},
                                 {494, u"None"},
                                 {1051, u"Active"},
                                 {1053, u"Primary"},
                                 {1055, u"Attributes"},
                                 {1056, u"Free"},
                                 {1061, u"Partition"},
                                 {1062, u"Size"},
                                 {1064, u"File system"},
                                 {1406, u"Unallocated"},
                                 {1493, u"< Back"},
                                 {1494, u"Cancel"},
                                 {1497, u"Next >"}}};
    testsupport::temp_dir t;
    std::unique_ptr<disk_images::model_on_images> model;
    std::unique_ptr<tktest::headless_app> h;
    std::unique_ptr<CountingDaBrowser> browser;

    void SetUp() override {
        disk_images::make_disk_a(t.file("a.img"));
        disk_images::make_disk_b(t.file("b.img"));
        model = std::make_unique<disk_images::model_on_images>(
            std::vector<std::string>{t.file("a.img"), t.file("b.img")});
        FXQDaGraphDiskItem::resetWidestCell();
        h = std::make_unique<tktest::headless_app>(tktest::headless_options{"16", 640, 480});
        CountingDaBrowser::resetCounts();
        browser = std::make_unique<CountingDaBrowser>(&h->app(), nullptr, 0);
    }
    void TearDown() override {
        browser.reset();
        h.reset();
        model.reset();
    }

    // A wizard whose first page holds the given subitems in one column.
    recording_wizard_ptr wizard(const std::vector<FXQWizardBaseSubitem*>& subitems) {
        auto* views = new FXQWizardVerticalItem(NULL, NULL, FXWString());
        views->setLayoutHints(LAYOUT_FILL_X | LAYOUT_FILL_Y);
        for (FXQWizardBaseSubitem* s : subitems) views->addItem(s);
        // A vertical page: the views take the page's whole width.
        return twoPageWizard(*h, views, u"Choose a disk", u"The disks of this computer and their partitions.",
                             WIZARDPAGE_VERTICAL, 600, 440);
    }
    void pump() { wiztest::pump(*h); }
    void click(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h->root(), x, y);
        h->motion(rx, ry);
        h->press(1, rx, ry);
        h->release(1, rx, ry);
        pump();
    }
    // A click in the middle of a row or box of a browser view.
    void click(FXQBrowserView* v, FXQBrowserViewItem* row) {
        FXQPoint p;
        row->toWindow(p);
        v->toViewport(p);
        click(v, p.x + row->width / 2, p.y + row->height / 2);
    }
    static FXint send(FXObject* o, FXuint id) { return o->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
};

// The frame around a control, as the table of each subitem gives it.
struct frame_shape {
    FXuint options;
    FXint pad;  // every side
    FXint hSpacing, vSpacing;
};

void expectFrame(FXWindow* frame, const frame_shape& want) {
    auto* packer = dynamic_cast<FXPacker*>(frame);
    ASSERT_NE(packer, nullptr);
    EXPECT_EQ(packer->getOptions() & 0xFFFFF, want.options);
    for (FXint pad : {packer->getPadLeft(), packer->getPadRight(), packer->getPadTop(), packer->getPadBottom()})
        EXPECT_EQ(pad, want.pad);
    EXPECT_EQ(packer->getHSpacing(), want.hSpacing);
    EXPECT_EQ(packer->getVSpacing(), want.vSpacing);
}

// The view items of a view, in its order.
std::vector<FXQBrowserViewItem*> rows(FXQBrowserView* v) {
    std::vector<FXQBrowserViewItem*> out;
    for (FXQViewPosition p = v->first(); !p.atEnd; p = v->next(p)) out.push_back(p.viewItem());
    return out;
}

TEST_F(WizardDiskSubitems, EachSubitemMakesItsViewOnTheBrowser) {
    auto* partitions = new FXQWizardDaPartitionList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y | PARTITIONLIST_ALL_LEVELS);
    auto* disks = new FXQWizardDaDiskList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* graph = new FXQWizardDaGraphView(browser.get(), LAYOUT_FILL_X | 0x2);
    auto* colours = new FXQWizardDaColorPanel(browser.get(), 0x7);
    const std::vector<FXQWizardBaseSubitem*> all{partitions, disks, graph, colours};
    for (FXQWizardBaseSubitem* s : all) {
        EXPECT_TRUE(s->label.isEmpty());
        EXPECT_TRUE(s->description.isEmpty());
        EXPECT_EQ(s->value, nullptr) << "no value of its own";
    }
    EXPECT_EQ(graph->id, -1);
    auto w = wizard(all);
    ASSERT_EQ(w->getCurrentPage(), 1);
    FXObject* page = w->record(1)->pageObject;
    FXWindow* column = w->record(1)->container->getFirst();

    // The lists stand in packers of their own, with the subitems' options.
    const struct {
        FXQWizardBaseSubitem* subitem;
        FXuint packer;
        bool diskList;
    } lists[] = {
        {partitions, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE, false},
        {disks, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN, true},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.diskList ? "disk list" : "partition list");
        auto* list = dynamic_cast<FXQDaListView*>(l.subitem->control);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(dynamic_cast<FXQDaDiskList*>(list) != nullptr, l.diskList);
        EXPECT_EQ(dynamic_cast<FXQDaPartitionList*>(list) != nullptr, !l.diskList);
        EXPECT_EQ(list->getBrowser(), browser.get());
        EXPECT_EQ(list->getOptions(), l.subitem->options);
        EXPECT_NE(list->getTarget(), page);
        expectFrame(list->getParent(), {l.packer, 0, 4, 4});
        EXPECT_GT(list->getNumItems(), 0);
    }
    EXPECT_EQ(rows(static_cast<FXQBrowserView*>(disks->control)).size(), 2u) << "one row per disk image";

    // The graph view stands straight in the item's container, with the
    // subitem's options, on the browser, reporting to no page.
    auto* map = dynamic_cast<FXQDaGraphView*>(graph->control);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getBrowser(), browser.get());
    EXPECT_EQ(map->getOptions() & 0xFFFF, LAYOUT_FILL_X | 0x2u);
    EXPECT_NE(map->getTarget(), page);
    FXWindow* itemContainer = map->getParent();
    EXPECT_TRUE(itemContainer == column || itemContainer->getParent() == column);

    // The colour panel is a frame of three controls of kinds 0, 1 and 2;
    // the subitem's options are not the frame's.
    auto* panel = dynamic_cast<FXHorizontalFrame*>(colours->control);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), itemContainer);
    expectFrame(panel, {PACK_UNIFORM_WIDTH | LAYOUT_FILL_X, 4, 4, 4});
    std::vector<FXint> kinds;
    for (FXWindow* c = panel->getFirst(); c; c = c->getNext()) {
        auto* control = dynamic_cast<FXQDaColorControl*>(c);
        ASSERT_NE(control, nullptr);
        kinds.push_back(control->getKind());
        EXPECT_EQ(control->getBrowser(), browser.get());
        EXPECT_EQ(control->getOptions() & 0xFFFFF, FXuint(LAYOUT_FILL_X));
    }
    EXPECT_EQ(kinds, (std::vector<FXint>{0, 1, 2}));

    // Nothing to read, nothing to show.
    for (FXQWizardBaseSubitem* s : all) {
        EXPECT_TRUE(s->readValue(nullptr));
        s->showValue();
    }
    EXPECT_EQ(browser->getCurrentItem(), nullptr);
}

// A disk picked in the disk list, or a logical partition in the map,
// becomes the browser's current item; the page and the wizard hear
// nothing of it.
TEST_F(WizardDiskSubitems, PickingInAViewTellsTheBrowserNotThePage) {
    const struct {
        const char* name;
        bool diskList;
        FXint kind;  // of the row or box clicked: the last of that kind
    } cases[] = {{"disk list", true, DA_DISK}, {"map", false, DA_LOGICAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FXQWizardBaseSubitem* subitem =
            c.diskList ? static_cast<FXQWizardBaseSubitem*>(new FXQWizardDaDiskList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y))
                       : new FXQWizardDaGraphView(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto w = wizard({subitem});
        auto* view = dynamic_cast<FXQBrowserView*>(subitem->control);
        ASSERT_NE(view, nullptr);
        FXQBrowserViewItem* row = nullptr;
        for (FXQBrowserViewItem* r : rows(view))
            if (r->item->getKind() == c.kind) row = r;
        ASSERT_NE(row, nullptr);
        w->heard.clear();
        w->calls.clear();
        click(view, row);

        ASSERT_NE(browser->getCurrentItem(), nullptr);
        EXPECT_EQ(browser->getCurrentItem()->equals(row->item), 1);
        EXPECT_NE(row, rows(view).front()) << "not the row the browser would begin with";
        EXPECT_TRUE(w->heard.empty()) << w->heard.size() << " page messages";
        EXPECT_EQ(w->count("onCmdPage"), 0);
        EXPECT_EQ(w->count("onChgPage"), 0);
        EXPECT_TRUE(subitem->readValue(nullptr));
    }
}

// Next and Back: the first page's views are made anew on the same browser;
// the wizard's end leaves the browser to its owner.
TEST_F(WizardDiskSubitems, ViewsAreRebuiltOnTheSameBrowserWhichOutlivesTheWizard) {
    auto* graph = new FXQWizardDaGraphView(browser.get(), LAYOUT_FILL_X);
    auto* colours = new FXQWizardDaColorPanel(browser.get(), 0);
    auto w = wizard({graph, colours});
    ASSERT_NE(graph->control, nullptr);

    send(w.get(), FXQWizardDialog::ID_NEXT);
    pump();
    ASSERT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(graph->control, nullptr) << "a left page's controls are forgotten";
    send(w.get(), FXQWizardDialog::ID_BACK);
    pump();
    ASSERT_EQ(w->getCurrentPage(), 1);
    auto* map = dynamic_cast<FXQDaGraphView*>(graph->control);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getBrowser(), browser.get());
    EXPECT_FALSE(map->getRootContainer()->getChildren().empty()) << "the rebuilt map shows the disks";
    EXPECT_EQ(static_cast<FXQDaColorControl*>(colours->control->getFirst())->getBrowser(), browser.get());
    EXPECT_EQ(graph->browser, browser.get());

    w.reset();
    EXPECT_EQ(CountingDaBrowser::made, 1);
    EXPECT_EQ(CountingDaBrowser::deleted, 0);
    // Still a working browser: a view made on it after the wizard shows
    // the disks.
    FXShell shell(&h->app(), 0, 0, 0, 400, 200);
    auto* again = new FXQDaGraphView(&shell, browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    shell.create();
    shell.show();
    pump();
    EXPECT_EQ(again->getRootContainer()->getChildren().size(), 2u);
    shell.destroy();
}

// The map above the partition list, the colour controls below.
TEST_F(WizardDiskSubitems, PageScreenshot) {
    auto* graph = new FXQWizardDaGraphView(browser.get(), LAYOUT_FILL_X);
    auto* partitions = new FXQWizardDaPartitionList(browser.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y | PARTITIONLIST_ALL_LEVELS);
    auto* colours = new FXQWizardDaColorPanel(browser.get(), 0);
    auto w = wizard({graph, partitions, colours});
    grtest::save_screenshot(h->screen(), "-16");
}

}  // namespace

}  // namespace wizard_disk_subitems_test
