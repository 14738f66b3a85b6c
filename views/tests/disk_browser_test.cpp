// The disk browser over the model of disk images: item names and status
// texts, icons, kind filters, the commands the current item enables, and
// undo and redo keeping the current item in place; its colours from the
// settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/FXQDaApp.h"
#include "framework/partition_texts.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "framework/tests/scripted_model.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/tests/test_font.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"
#include "views/tests/disk_images.h"
#include "views/tests/toy_browser.h"

namespace {

using namespace disk_images;

// The disk application over the explicit image list, recording from the
// start; it counts the icons handed back to it.
class BrowserApp : public FXQDaApp {
public:
    using FXQDaApp::FXQDaApp;
    FXuint modelOptions() override { return start_record; }
    int released = 0;
    // The count goes up before the base class gets the image, which still does the real release.
    // IconsByKindAndState compares this counter before and after a browser dies.
    void releaseImage(FXImage* image) override {
        ++released;
        FXQDaApp::releaseImage(image);
    }
};

// A menu command that remembers whether it was last enabled.
class Switch : public FXMenuCommand {
public:
    // The pane owns the command, as a FOX parent window deletes its children, so tests create it
    // with new and never delete it. The text "x" matches no expected text, so a text read back
    // after an update must come from the browser.
    explicit Switch(FXComposite* pane) : FXMenuCommand(pane, FXWString(u"x")) {}
    // Keeps the last answer until the next enable or disable, so it is meaningful only right after
    // a SEL_UPDATE has been sent for the id in question.
    bool on = false;
    void enable() override {
        on = true;
        FXMenuCommand::enable();
    }
    void disable() override {
        on = false;
        FXMenuCommand::disable();
    }
};

// A disk browser's target or view: counts what it hears, and keeps the
// bits of the change notices a view gets.
class Target : public FXObject {
    FXDECLARE(Target)
public:
    int heard = 0;
    std::vector<long> bits;
    // A view joins a document by sending it SEL_CREATE with itself as the sender. Notices sent
    // before this call are not heard.
    void attach(FXQDocument* d) { d->handle(this, FXSEL(SEL_CREATE, 0), nullptr); }
    void clear() {
        heard = 0;
        bits.clear();
    }
    // For a change notice the data pointer is not an address but the change bits themselves, so it
    // is turned back into a number and not followed. Other messages are only counted. Returning 1
    // tells the sender that the message was handled.
    FXint onAny(FXObject*, FXSelector sel, void* ptr) {
        ++heard;
        if (FXSELTYPE(sel) == SEL_CHANGED && FXSELID(sel) == FXQDocument::ID_NOTIFY)
            bits.push_back(static_cast<long>(reinterpret_cast<std::uintptr_t>(ptr)));
        return 1;
    }
};

// One entry takes the message types from 1 to 0xFFFF whatever their id, so heard counts unexpected
// messages as well. That is what lets a test claim that nothing at all was sent.
FXDEFMAP(Target) TargetMap[] = {FXMAPTYPES(1, 0xFFFF, Target::onAny)};
FXIMPLEMENT(Target, FXObject, TargetMap, ARRAYNUMBER(TargetMap))

std::vector<long> change_bits(const Target& view) { return view.bits; }

// The bits of every change notice a view of a toy browser heard.
std::vector<long> change_bits(const toy::Recorder& view) {
    // Applies the same filter as Target::onAny, but afterwards, because the toy recorder stores
    // everything it hears. Both overloads therefore give lists that can be compared with the same
    // expected value.
    std::vector<long> out;
    for (const auto& h : view.heard)
        if (h.type == SEL_CHANGED && h.id == FXQDocument::ID_NOTIFY) out.push_back(h.data);
    return out;
}

// Takes over a raw item that the caller must own, such as a fresh clone. The cast is unchecked, so
// the item has to be an FXQDaBrowserItem; null simply gives an empty pointer, which the tests
// check for.
std::unique_ptr<FXQDaBrowserItem> own(FXQBrowserItem* item) {
    return std::unique_ptr<FXQDaBrowserItem>(static_cast<FXQDaBrowserItem*>(item));
}

// Runs a disk browser over three image files, A, B and C, in a temporary directory. SetUp builds
// the images, points device discovery at them, starts the application and only then makes the
// browser with one target and one view. The helpers hand out clones of items, so a test may change
// the flags of its copy without touching the model.
struct DiskBrowserOverImages : testing::Test {
    testsupport::temp_dir dir;
    // These initialisers call dir, so dir has to stay declared before them.
    std::string a = dir.file("a.img"), b = dir.file("b.img"), c = dir.file("c.img");
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<test_message_table> messages;
    std::unique_ptr<BrowserApp> app;
    std::unique_ptr<FXQDaBrowser> browser;
    Target target, view;

    void SetUp() override {
        make_disk_a(a);
        make_disk_b(b);
        make_disk_c(c);
        tktest::use_test_font();
        env = std::make_unique<fwtest::app_env>("16", 320, 240);
        // Only message 319 gets a template here, so the first disk is named "Disk 1". The other
        // texts the tests compare are the letter M and the message number, such as M914.
        messages = std::make_unique<test_message_table>(scourwell_messages,
                                                        std::map<std::uint32_t, std::u16string>{{319, u"Disk {0}"}});
        bios_map_testing::reset();
        da_init();
        // Must come before the application starts, since its model looks for disks then. TearDown
        // clears the setting again so that it does not outlast the image files.
        set_device_discovery(local_fixture::image_setting({a, b, c}));
        app = env->start<BrowserApp>(u"prog");
        ASSERT_FALSE(app->hasModelStartFailed());
        // Browsing records nothing; each change for the user is one step
        // recorded with tmp clear.
        da_set(api_tmp, 1);
        // The target and the view are separate listeners: the target is given to the browser with
        // the message id 5, while the view attaches itself and hears the change notices.
        browser = std::make_unique<FXQDaBrowser>(app.get(), &target, 5);
        view.attach(browser.get());
    }
    // The browser goes first because it hands its icons back to the application when it is
    // destroyed. The test for a null app matters when SetUp stopped early, since googletest still
    // calls TearDown after a fatal failure there.
    void TearDown() override {
        browser.reset();
        if (app) app->destroy();
        app.reset();
        set_device_discovery(std::nullopt);
    }

    // Clones of the children of an item (the top item for none).
    std::vector<std::unique_ptr<FXQDaBrowserItem>> children(const FXQBrowserItem* parent) {
        std::vector<std::unique_ptr<FXQDaBrowserItem>> out;
        // A null iterator, like one with nothing to visit, gives an empty list. The items are
        // cloned because the iterator is destroyed on return while the result lives on.
        std::unique_ptr<FXQBrowser::iterator> it(browser->createIterator(parent));
        for (; it && it->isValid(); it->next()) out.push_back(own(it->current()->clone()));
        return out;
    }
    // An index past the last disk throws from at() rather than reading outside the list. The item
    // is moved out before the temporary list is destroyed.
    std::unique_ptr<FXQDaBrowserItem> disk(size_t n) { return std::move(children(nullptr).at(n)); }
    // The child of disk A that begins at the sector, loaded.
    std::unique_ptr<FXQDaBrowserItem> region_at(std::uint32_t begin, FXint kind = 0) {
        for (auto& item : children(disk(0).get())) {
            auto* h = dynamic_cast<FXQDaHolder*>(item.get());
            if (h && h->start == begin && (!kind || h->kind == kind)) {
                h->load();
                return std::move(item);
            }
        }
        return nullptr;
    }
    // Each free area found replaces the one before, so the last in the browser's order is left, or
    // null if the disk has none. Unlike region_at, this does not call load.
    std::unique_ptr<FXQDaBrowserItem> last_free_area() {
        std::unique_ptr<FXQDaBrowserItem> found;
        for (auto& item : children(disk(0).get()))
            if (item->kind == DA_FREE) found = std::move(item);
        return found;
    }
    std::string name(const FXQBrowserItem* item) { return str(browser->getItemName(item)); }
    std::string status(const FXQBrowserItem* item) { return str(browser->getItemText(item)); }
    // Reads the text from the item itself, past the browser. The tests build the expected status
    // texts from these columns, so they check how the browser joins the parts and not the wording
    // of each part.
    static std::string column(const FXQDaBrowserItem* item, FXint n) {
        FXWString out;
        item->getText(n, out);
        return str(out);
    }
    FXint command(FXint id, void* data = nullptr) {
        return browser->handle(nullptr, FXSEL(SEL_COMMAND, id), data);
    }
};

TEST_F(DiskBrowserOverImages, TopItemNamesAndStatusTexts) {
    const auto* top = static_cast<const FXQDaBrowserItem*>(browser->getTopItem());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->kind, DA_COMPUTER);
    EXPECT_EQ(browser->getCurrentItem(), nullptr);
    EXPECT_EQ(browser->getSelectionMode(), FXuint(BROWSER_EXTENDEDSELECT));
    EXPECT_EQ(name(top), "M914");
    EXPECT_EQ(status(top), "M914");

    auto disks = children(nullptr);
    ASSERT_EQ(disks.size(), 3u);
    for (size_t i = 0; i < disks.size(); ++i) EXPECT_EQ(name(disks[i].get()), "Disk " + std::to_string(i + 1));
    EXPECT_EQ(status(disks[0].get()), column(disks[0].get(), 4) + " M300" + column(disks[0].get(), 1));

    auto fat = region_at(fat_begin, DA_PRIMARY);
    auto ext2 = region_at(ext2_begin, DA_LOGICAL);
    auto swap = region_at(swap_begin, DA_LOGICAL);
    auto free_area = last_free_area();
    ASSERT_TRUE(fat && ext2 && swap && free_area);
    EXPECT_EQ(name(fat.get()), "DOSPART (C:)") << "the label and the drive letter";
    EXPECT_EQ(name(ext2.get()), "linuxroot");
    EXPECT_EQ(name(swap.get()), "M492") << "no label: the kind's name";
    EXPECT_EQ(name(free_area.get()), column(free_area.get(), 0));
    EXPECT_EQ(status(free_area.get()), column(free_area.get(), 0) + " M300" + column(free_area.get(), 8));
    // The FAT16 partition knows its free space; the swap area does not.
    ASSERT_TRUE(fat->flags & DAITEM_FREE_KNOWN);
    // With the free space known the text has three parts: column 0, then M301 with column 9, then
    // M300 with column 8. Without the flag, as for the swap area below, the M301 part is left out.
    EXPECT_EQ(status(fat.get()),
              column(fat.get(), 0) + " M301" + column(fat.get(), 9) + " M300" + column(fat.get(), 8));
    ASSERT_FALSE(swap->flags & DAITEM_FREE_KNOWN);
    EXPECT_EQ(status(swap.get()), column(swap.get(), 0) + " M300" + column(swap.get(), 8));

    // The item of the model's current object.
    fat->makeCurrent();
    auto current = own(FXQDaBrowser::itemForCurrentObject());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->equals(fat.get()), 1);
    EXPECT_EQ(FXQDaBrowser::itemFor(0, 1, 1), nullptr);
}

TEST_F(DiskBrowserOverImages, IconsByKindAndState) {
    auto fat = region_at(fat_begin, DA_PRIMARY);
    auto ext2 = region_at(ext2_begin, DA_LOGICAL);
    auto free_area = last_free_area();
    ASSERT_TRUE(fat && ext2 && free_area);
    ASSERT_TRUE(fat->flags & DAITEM_ACTIVE);
    // The walk leaves the partition table out; its item is made for it
    // as the model's current object.
    auto d0 = disk(0);
    d0->makeCurrent();
    da_set(api_sort_disk, da_get(api_cur_disk));
    // The step is taken before the test, so the starting object itself is never examined. The loop
    // ends at a table or when no holder is left; the two assertions that follow stop the test in
    // the second case.
    do da_set(api_next_disk, 0);
    while (da_get(api_holder) && !da_get(api_is_table));
    auto extended = own(FXQDaBrowser::itemForCurrentObject());
    ASSERT_NE(extended, nullptr);
    ASSERT_EQ(extended->kind, DA_EXTENDED);
    // An extended partition gets neither label nor drive letter in its name, just its own column
    // 0.
    EXPECT_EQ(browser->getItemName(extended.get()), [&] {
        FXWString t;
        extended->getText(0, t);
        return t;
    }());

    // A hidden twin of each region, hidden as the model would report it.
    auto hidden = [](const FXQDaBrowserItem* item) {
        // Only the copy's flag is set. The model's partition stays visible, so the original and
        // its twin can be compared side by side.
        auto copy = own(item->clone());
        copy->flags |= DAITEM_HIDDEN;
        return copy;
    };
    auto hidden_fat = hidden(fat.get()), hidden_ext2 = hidden(ext2.get()), hidden_free = hidden(free_area.get());
    auto d = disk(0);
    struct row {
        const char* what;
        const FXQBrowserItem* item;
        // Index of the item's smallest icon. The larger two follow it, so the hidden active
        // primary with 12 uses icons 12, 13 and 14, which are 16, 32 and 48 wide. Hiding moves a
        // partition to another group of three but leaves a free area at 21.
        FXint first;
    } rows[] = {
        {"computer", browser->getTopItem(), 0},
        {"disk", d.get(), 3},
        {"active primary", fat.get(), 9},
        {"hidden active primary", hidden_fat.get(), 12},
        {"logical", ext2.get(), 15},
        {"hidden logical", hidden_ext2.get(), 18},
        {"free area", free_area.get(), 21},
        {"hidden free area", hidden_free.get(), 21},
        {"extended", extended.get(), 24},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        for (FXint size = 0; size < 3; ++size) {
            FXIcon* icon = browser->getItemIcon(r.item, size);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon, browser->iconFor(r.first + size));
            EXPECT_EQ(browser->getItemOpenIcon(r.item, size), icon);
            EXPECT_EQ(icon->getWidth(), 16 * (size + 1));
        }
    }
    // The table holds indexes 0 to 26; one step outside it at either end gives null.
    EXPECT_EQ(browser->iconFor(27), nullptr);
    EXPECT_EQ(browser->iconFor(-1), nullptr);

    std::set<FXIcon*> distinct;
    for (FXint i = 0; i < 27; ++i) distinct.insert(browser->iconFor(i));
    EXPECT_EQ(distinct.size(), 27u);

    // The table lives as long as one disk browser does.
    const int before = app->released;
    // The icons are shared, so destroying this one while the fixture's browser lives must release
    // nothing. Only when the count of live browsers reaches 0 are all 27 handed back.
    auto second = std::make_unique<FXQDaBrowser>(app.get(), nullptr, 0);
    EXPECT_EQ(FXQDaBrowser::liveBrowsers(), 2u);
    second.reset();
    EXPECT_EQ(app->released, before);
    // The fixture's pointer is empty from here on, so the reset in TearDown has nothing left to
    // do.
    browser.reset();
    EXPECT_EQ(FXQDaBrowser::liveBrowsers(), 0u);
    EXPECT_EQ(app->released - before, 27) << "every icon made is handed back";
}

TEST_F(DiskBrowserOverImages, KindFiltersAndSingleItems) {
    auto d = disk(0);
    auto fat = region_at(fat_begin, DA_PRIMARY);
    auto ext2 = region_at(ext2_begin, DA_LOGICAL);
    auto free_area = last_free_area();
    view.clear();
    // DA_HOLDER works as a group: the kinds from it up to DA_LOGICAL are disabled with it, while
    // DA_EXTENDED and the disks are not. The last argument asks for a notice, so with FALSE the
    // view hears nothing.
    browser->enableItemKind(DA_HOLDER, FALSE, FALSE);
    EXPECT_TRUE(change_bits(view).empty());
    for (FXint k = DA_HOLDER; k <= DA_LOGICAL; ++k) EXPECT_TRUE(browser->isKindDisabled(k)) << k;
    EXPECT_FALSE(browser->isKindDisabled(DA_EXTENDED));
    EXPECT_TRUE(browser->isItemEnabled(d.get()));
    EXPECT_FALSE(browser->isItemEnabled(fat.get()));
    EXPECT_FALSE(browser->isItemEnabled(ext2.get()));
    EXPECT_FALSE(browser->isItemEnabled(free_area.get()));
    EXPECT_FALSE(browser->activateItem(fat.get(), 0, FALSE)) << "a disabled item does not become current";

    browser->enableItem(d.get(), FALSE, FALSE);
    EXPECT_FALSE(browser->isItemEnabled(d.get()));
    // Lifts both sorts of ban at once, the one on the holder kinds and the one set on the single
    // disk item just above.
    browser->enableAllKinds(TRUE, TRUE);
    EXPECT_TRUE(browser->isItemEnabled(d.get()));
    EXPECT_TRUE(browser->isItemEnabled(fat.get()));
    EXPECT_TRUE(browser->isItemEnabled(free_area.get()));
    const auto bits = change_bits(view);
    ASSERT_FALSE(bits.empty());
    for (long b : bits) EXPECT_EQ(b, 0x10);

    // Hiding a kind does not reach down the tree: the FAT partition stays shown although the disk
    // that contains it is hidden.
    browser->showItemKind(DA_DISK, FALSE, FALSE);
    EXPECT_TRUE(browser->isItemHidden(d.get()));
    EXPECT_FALSE(browser->isItemHidden(fat.get()));
    browser->showAllKinds(TRUE, FALSE);
    EXPECT_FALSE(browser->isItemHidden(d.get()));

    // Activating the current item again changes nothing and tells no one.
    browser->handle(nullptr, FXSEL(SEL_CHANGED, 0), fat.get());
    ASSERT_NE(browser->getCurrentItem(), nullptr);
    EXPECT_EQ(browser->getCurrentItem()->equals(fat.get()), 1);
    EXPECT_TRUE(browser->isItemSelected(fat.get()));
    view.clear();
    target.heard = 0;
    browser->handle(nullptr, FXSEL(SEL_CHANGED, 0), fat.get());
    EXPECT_EQ(view.heard, 0);
    EXPECT_EQ(target.heard, 0);

    // The mark handlers: no per-item notices, one change bit.
    view.clear();
    EXPECT_EQ(browser->markItemHandler(nullptr, 0, ext2.get()), 1);
    EXPECT_TRUE(browser->isItemMarked(ext2.get()));
    EXPECT_EQ(browser->unmarkItemHandler(nullptr, 0, ext2.get()), 1);
    EXPECT_FALSE(browser->isItemMarked(ext2.get()));
    // Two calls give two notices of 0x80. The total of exactly 2 messages below then rules out a
    // separate notice for the item.
    EXPECT_EQ(change_bits(view), (std::vector<long>{0x80, 0x80}));
    EXPECT_EQ(view.heard, 2);

    EXPECT_EQ(browser->indexOfKind(5), 1);
    EXPECT_EQ(browser->indexOfKind(7), 7);
    EXPECT_EQ(browser->indexOfKind(8), 0);
}

TEST_F(DiskBrowserOverImages, CommandsFollowTheCurrentItem) {
    FXMenuPane pane(app->getRootWindow());
    auto* sender = new Switch(&pane);
    // Plays the part of a menu command asking for its state: the browser answers SEL_UPDATE by
    // enabling or disabling the sender, and the answer is read from the switch at once.
    auto enabled = [&](FXint id) {
        browser->handle(sender, FXSEL(SEL_UPDATE, id), nullptr);
        return sender->on;
    };
    auto fat = region_at(fat_begin, DA_PRIMARY);
    auto ext2 = region_at(ext2_begin, DA_LOGICAL);
    auto free_area = last_free_area();
    ASSERT_TRUE(fat && ext2 && free_area);
    ASSERT_TRUE(fat->flags & DAITEM_WRITABLE);
    auto hidden = own(ext2->clone());
    hidden->flags |= DAITEM_HIDDEN;
    auto d = disk(0);
    // Differs from the FAT partition in one flag only, so that a different answer for 10023 can
    // come from nothing but the active state.
    auto inactive = own(fat->clone());
    inactive->flags &= ~FXuint(DAITEM_ACTIVE);

    // Every rule that names the current item, off without one.
    for (FXint id = 10009; id <= 10028; ++id) EXPECT_FALSE(enabled(id)) << id;
    struct row {
        const char* what;
        const FXQBrowserItem* item;
        std::vector<FXint> on, off;
    } rows[] = {
        {"free area", free_area.get(), {10009, 10028}, {10010, 10013, 10015, 10021}},
        {"FAT16 on a writable disk", fat.get(), {10013, 10014, 10015, 10018, 10020, 10021, 10024, 10025, 10027},
         {10009, 10010, 10022, 10026, 10028}},
        {"active primary", fat.get(), {}, {10023}},
        {"inactive primary", inactive.get(), {10023}, {}},
        {"hidden logical", hidden.get(), {10022}, {10021, 10023}},
        {"ext2 logical", ext2.get(), {10026, 10021}, {10024, 10025}},
        {"disk", d.get(), {10010}, {10009, 10013, 10015}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The current item is cleared before each row because some rows use the same partition, or
        // a clone of it with other flags. Starting from none makes sure that the row's own copy is
        // the one the rules read.
        browser->setCurrentItem(nullptr, FALSE);
        browser->setCurrentItem(r.item, FALSE);
        for (FXint id : r.on) EXPECT_TRUE(enabled(id)) << id;
        for (FXint id : r.off) EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_EQ(command(10013), 1) << "the rules' commands do nothing";
}

TEST_F(DiskBrowserOverImages, UndoAndRedoKeepTheCurrentItemInPlace) {
    FXMenuPane pane(app->getRootWindow());
    auto* undo = new Switch(&pane);
    auto* redo = new Switch(&pane);
    // Returns the text the browser gave the sender; the same message also sets the sender's on
    // flag, so the checks of on must follow the update they belong to.
    auto update = [&](Switch* sender, FXint id) {
        browser->handle(sender, FXSEL(SEL_UPDATE, id), nullptr);
        return str(sender->getText());
    };
    EXPECT_EQ(update(undo, FXQDaBrowser::ID_UNDO), "M121");
    EXPECT_FALSE(undo->on) << "nothing to undo";

    // One recorded step: a partition that fills A's last free area.
    auto free_area = last_free_area();
    ASSERT_NE(free_area, nullptr);
    const auto* area = static_cast<const FXQDaHolder*>(free_area.get());
    const std::uint32_t area_start = area->start;
    // The mark is passed as the address of this text, so static storage keeps that address valid
    // for as long as the step can be named in the undo and redo texts.
    static const char16_t make[] = u"Make";
    da_set(api_flush, 0);
    // The stack mark and then tmp are pushed, so that popping back to the mark restores the tmp
    // value of 1 from SetUp. With tmp left at 0, the browsing that follows would be recorded as
    // well.
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_tmp);
    da_set(api_tmp, 0);
    // The mark comes before the changes it names. This text is what later shows up as "M121 Make"
    // and, after the undo, as "M120 Make".
    da_set(api_op_mark, reinterpret_cast<std::uintptr_t>(make));
    free_area->makeCurrent();
    da_set(api_create, 0);
    da_set(api_fs, 0);
    // The planned partition's room, its own table sectors included.
    const std::uint32_t begin = std::uint32_t(da_get(api_full_begin));
    da_set(api_flush, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_pop, api_stack_mark);

    std::unique_ptr<FXQDaBrowserItem> made;
    for (auto& item : children(disk(0).get()))
        if (item->kind >= DA_PRIMARY && static_cast<FXQDaHolder*>(item.get())->start >= begin) made = std::move(item);
    ASSERT_NE(made, nullptr) << "the new partition";
    browser->setCurrentItem(made.get(), FALSE);
    EXPECT_EQ(update(undo, FXQDaBrowser::ID_UNDO), "M121 Make");
    EXPECT_TRUE(undo->on);
    EXPECT_EQ(update(redo, FXQDaBrowser::ID_REDO), "M120");
    EXPECT_FALSE(redo->on);

    view.clear();
    EXPECT_EQ(command(FXQDaBrowser::ID_UNDO), 1);
    // The partition that was current no longer exists after the undo, so the browser had to choose
    // another item. Its start must equal that of the free area the partition was made from.
    const auto* now = static_cast<const FXQDaBrowserItem*>(browser->getCurrentItem());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->kind, DA_FREE) << "the free area that covers the old centre";
    EXPECT_EQ(static_cast<const FXQDaHolder*>(now)->start, area_start);
    // The bits travel as an unsigned number in a pointer, so with a 64-bit long all 32 bits set
    // read as 4294967295 and not as -1.
    EXPECT_EQ(change_bits(view).back(), long(0xFFFFFFFFu));
    EXPECT_EQ(update(redo, FXQDaBrowser::ID_REDO), "M120 Make");
    EXPECT_TRUE(redo->on);

    EXPECT_EQ(command(FXQDaBrowser::ID_REDO), 1);
    now = static_cast<const FXQDaBrowserItem*>(browser->getCurrentItem());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->equals(made.get()), 1) << "the partition again";

    // A step whose mark carries no text, then one marked with a number,
    // while the FAT16 partition is current.
    auto fat = region_at(fat_begin, DA_PRIMARY);
    browser->setCurrentItem(fat.get(), FALSE);
    struct step {
        // Either the address of a text, as with Make above, or a plain number. For both 0 and 255
        // the undo text must be the bare M121, and not fall back on the name of the older step.
        std::uint64_t mark;
        std::uint32_t begin;
        const char16_t* label;
    } steps[] = {{0, fat_begin, u"FIRST"}, {255, ext2_begin, u"OTHER"}};
    for (const step& st : steps) {
        SCOPED_TRACE(st.mark);
        auto item = region_at(st.begin);
        ASSERT_NE(item, nullptr);
        da_set(api_push, api_stack_mark);
        da_set(api_push, api_tmp);
        da_set(api_tmp, 0);
        da_set(api_op_mark, st.mark);
        // setVolumeLabelText takes no item and works on the model's current object, so the
        // partition must be made current first.
        item->makeCurrent();
        setVolumeLabelText(st.label);
        da_set(api_pop, api_stack_mark);
        EXPECT_EQ(update(undo, FXQDaBrowser::ID_UNDO), "M121");
    }

    // After the model changed the current item reads anew.
    EXPECT_EQ(name(browser->getCurrentItem()), "DOSPART (C:)") << "the copy read before";
    // The browser keeps a copy of its current item with the texts already read, which is why the
    // old label was still shown. This notice makes it read the partition again.
    browser->notifyChanged(FXQBrowser::CHANGED_ALL);
    EXPECT_EQ(name(browser->getCurrentItem()), "FIRST (C:)");

    // Two steps back at once: both labels; the partition stays made.
    EXPECT_EQ(browser->handle(nullptr, FXSEL(SEL_COMMAND, FXQDaBrowser::ID_UNDO_STEPS), reinterpret_cast<void*>(2)),
              1);
    EXPECT_EQ(update(undo, FXQDaBrowser::ID_UNDO), "M121 Make");
    EXPECT_EQ(name(browser->getCurrentItem()), "DOSPART (C:)");
    EXPECT_EQ(command(FXQDaBrowser::ID_UNDO_ALL), 1);
    // The argument picks the side: false asks whether anything is left to undo, true whether
    // anything is left to redo.
    EXPECT_TRUE(da_undo_redo_empty(false));
    EXPECT_EQ(command(FXQDaBrowser::ID_REDO_ALL), 1);
    EXPECT_TRUE(da_undo_redo_empty(true));
}

// ---- colours ----

struct colour_row {
    const char* what;
    std::string settings;  // the SETTINGS section's lines
    FXColor unallocated;
};

TEST(DiskBrowserColors, ReadFromTheSettingsOnceAndSharedByEveryBrowser) {
    scripted_model model;
    // A negative decimal is taken as the 32-bit pattern: -16776961 is 4294967296 - 16776961 =
    // 4278190335, or 0xff0000ff. The same colour written as a positive hexadecimal number exceeds
    // 2147483647 and stops at that limit, 0x7fffffff. A text that is no number gives the default,
    // just like a missing entry.
    const colour_row rows[] = {
        {"absent", "", 0xff33cc66},
        {"negative decimal", "COLOR_UNALLOC=-16776961\n", 0xff0000ff},
        {"hexadecimal past the signed range", "COLOR_UNALLOC=0xff0000ff\n", 0x7fffffff},
        {"not a number", "COLOR_UNALLOC=junk\n", 0xff33cc66},
    };
    for (const colour_row& r : rows) {
        SCOPED_TRACE(r.what);
        fwtest::app_env env;
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the application starts and reads it.
        std::ofstream(env.settings_file()) << "[SETTINGS]\n" << r.settings;
        auto app = env.start<FXQuenmarApp>(u"prog");
        {
            // The inner block ends the lives of both browsers together, which is what makes the
            // colours be read again further down.
            FXQDaBrowser first(app.get(), nullptr, 0);
            EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_UNALLOCATED), r.unallocated);
            EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_PRIMARY), 0xff00ccffu);
            EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_LOGICAL), 0xffcc6666u);
            EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_UNSUPPORTED), 0xff666666u);
            // A second browser while the first lives reads nothing again.
            app->reg().writeStringEntry(u"SETTINGS", u"COLOR_UNALLOC", u"1");
            FXQDaBrowser second(app.get(), nullptr, 0);
            EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_UNALLOCATED), r.unallocated);
        }
        // No browser is alive at this point, so this one reads the settings afresh and finds the 1
        // written above, whatever the row's file said.
        FXQDaBrowser later(app.get(), nullptr, 0);
        EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_UNALLOCATED), 1u) << "read anew after the last one";
        app->destroy();
    }
}

TEST(DiskBrowserColors, ByKindAndANewColourToldToEveryBrowser) {
    scripted_model model;
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    FXQDaBrowser disks(app.get(), nullptr, 0);
    // A browser of another class that shows no disks. It is here to prove that a colour change is
    // announced beyond the disk browsers.
    toy::Browser other(app.get());
    Target diskView;
    toy::Recorder otherView;
    diskView.attach(&disks);
    otherView.attach(&other);

    struct kind_row {
        FXint kind;
        // Position in the colour table. Disks, the computer and plain holders have no colour of
        // their own and share index 3 with the unsupported partitions; kind 9 shares index 1 with
        // the logical ones.
        FXint index;
    } kinds[] = {{DA_PRIMARY, 0}, {DA_LOGICAL, 1}, {9, 1}, {DA_FREE, 2}, {DA_UNSUPPORTED, 3},
                 {DA_HOLDER, 3},  {DA_DISK, 3},    {DA_COMPUTER, 3}};
    // One item serves for all rows: the colour follows from the kind field alone, so the loop just
    // overwrites it.
    FXQDaComputer item(nullptr);
    for (const kind_row& r : kinds) {
        item.kind = r.kind;
        EXPECT_EQ(disks.getItemColor(&item), FXQDaBrowser::getColor(r.index)) << r.kind;
    }

    FXQDaBrowser::setItemColor(2, FXQDaBrowser::getColor(2));
    EXPECT_TRUE(change_bits(diskView).empty()) << "the same colour sends nothing";
    EXPECT_TRUE(change_bits(otherView).empty());
    // A value that really differs sends one notice with the bit 0x100 to the views of both
    // browsers, whereas the repeated value above sent none.
    FXQDaBrowser::setItemColor(2, 0xff0000ff);
    EXPECT_EQ(FXQDaBrowser::getColor(2), 0xff0000ffu);
    EXPECT_EQ(change_bits(diskView), (std::vector<long>{0x100}));
    EXPECT_EQ(change_bits(otherView), (std::vector<long>{0x100}));
    // The colours are static and belong to no single browser, so the default is put back once the
    // change has been checked.
    FXQDaBrowser::setItemColor(2, 0xff33cc66);
    app->destroy();
}

}  // namespace
