// The dialogs after a wipe, in the wiper's application with its own texts:
// the finish dialog with its View button, the disk map, the area each click
// opens the sector viewer on (with the model's hooks given back meanwhile),
// and the viewer over a loop device, which changes nothing however it is
// used.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_switcher.h"
#include "diskmodel/diskmodel.h"
#include "framework/FXQTextView.h"
#include "framework/tests/da_app_fixture.h"
#include "toolkit/FXButton.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "tools/testsupport/loop_device.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaBrowserIterator.h"
#include "views/FXQDaGraphView.h"
#include "wiper/Congratulation.h"
#include "wiper/DAViewer.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/tests/program/program_fixture.h"
#include "wiper/wiper_sve_window.h"

namespace {

using program_test::when_modal;
using program_test::WiperProgramTest;
using wipe_test::quote;
using wipe_test::shell;

// The finish dialog must have this colour on its own, while the map dialog gets it through
// setPanelColor.
constexpr FXColor kPanel = 0xFFCC6633;

// The model's hooks as their getters answer.
struct hook_set {
    // Hooks of different function types are held as void* so that one loop can compare them. A
    // further hook needs this size, the list in now() and the bound in operator== changed
    // together.
    void* values[8];
    static hook_set now() {
        return {{reinterpret_cast<void*>(phase_progress_hook_get()),
                 reinterpret_cast<void*>(operation_notice_hook_get()),
                 reinterpret_cast<void*>(error_report_hook_get()), reinterpret_cast<void*>(progress_hook_get()),
                 reinterpret_cast<void*>(user_property_apply_hook_get()),
                 reinterpret_cast<void*>(user_property_release_hook_get()),
                 reinterpret_cast<void*>(user_property_record_hook_get()),
                 reinterpret_cast<void*>(io_error_hook_get())}};
    }
    // Slots are compared by position and by pointer identity. One differing hook makes two sets
    // unequal, so an unequal result does not show that all eight were replaced.
    bool operator==(const hook_set& o) const {
        for (int i = 0; i < 8; ++i)
            if (values[i] != o.values[i]) return false;
        return true;
    }
};

// Records what each click would open the editor on, instead of running it.
class RecordingViewer : public DAViewer {
public:
    using DAViewer::DAViewer;
    struct opening {
        viewer_area area;
        // Taken while runEditor is being called, since the map is shown again by the time a test
        // can look.
        bool viewerShown;
        hook_set hooks;
    };
    std::vector<opening> openings;

protected:
    // Only the editor's run is replaced. What DAViewer does before and after this call still
    // happens, so the visibility and hooks recorded here are those the editor would meet, and the
    // click returns without a modal loop to close.
    void runEditor(const viewer_area& area) override { openings.push_back({area, shown() != 0, hook_set::now()}); }
};

// A 64 MiB image: a FAT16 file system in a partition of 65536 sectors at
// 2048, the rest unallocated.
std::string fat16_image(const testsupport::temp_dir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    // sfdisk takes start, size and type in sectors, while mkfs.fat takes its offset in sectors but
    // its size in 1024-byte blocks: 32768 blocks are the 65536 sectors of the partition. With set
    // -e a failure of any step but the last also reaches the status checked below.
    auto r = shell("set -e\ntruncate -s 64M " + quote(path) + "\nprintf 'label: dos\\n2048,65536,6\\n' | sfdisk -q " +
                   quote(path) + "\nmkfs.fat -F 16 --offset=2048 " + quote(path) + " 32768 >/dev/null\n");
    EXPECT_EQ(r.status, 0) << r.out;
    return path;
}

// Gives the direct children in the iterator's order. Each is a clone owned by the caller, so it
// stays usable after the iterator has moved on or gone.
std::vector<std::unique_ptr<FXQDaBrowserItem>> children(const FXQDaBrowserItem* parent) {
    std::vector<std::unique_ptr<FXQDaBrowserItem>> out;
    for (FXQDaBrowserIterator it(nullptr, parent); it.isValid(); it.next())
        out.emplace_back(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
    return out;
}

// The first child of that kind is moved out of the temporary list and the other clones are freed
// with it. The result is null when there is none, so callers check it before use.
std::unique_ptr<FXQDaBrowserItem> item_of_kind(const FXQDaBrowserItem* disk, FXint kind) {
    for (auto& item : children(disk))
        if (item->kind == kind) return std::move(item);
    return nullptr;
}

// Searches depth first in sibling order and returns the first match, or null. The window passed in
// is not itself tested, and a child is tested before its own children.
template <class T>
T* find_window(FXWindow* w, const std::function<bool(T*)>& pred = [](T*) { return true; }) {
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        if (auto* t = dynamic_cast<T*>(c); t && pred(t)) return t;
        if (T* t = find_window<T>(c, pred)) return t;
    }
    return nullptr;
}

// Collects buttons at any depth, in the order of the child lists, so a test can check both how
// many there are and which comes first.
std::vector<FXButton*> buttons_below(FXWindow* w) {
    std::vector<FXButton*> out;
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        if (auto* b = dynamic_cast<FXButton*>(c)) out.push_back(b);
        for (FXButton* inner : buttons_below(c)) out.push_back(inner);
    }
    return out;
}

// The length comes from the string itself, so the comparison does not stop at a null character.
std::u16string text_of(const FXWString& s) { return std::u16string(s.getBuffer(), std::size_t(s.length())); }

class Viewer : public WiperProgramTest {
protected:
    // A click of the map on the item, as the graph view reports it.
    FXint click(DAViewer& viewer, const FXQDaBrowserItem& item) {
        // The view item gets a clone, so the test's own item is not the one handed over and can be
        // clicked again.
        FXQBrowserViewItem shown(nullptr, item.clone());
        return viewer.handle(nullptr, FXSEL(SEL_CLICKED, DAViewer::ID_MAP), &shown);
    }
};

TEST_F(Viewer, FinishDialogHasOkThenViewOnTheBluePanel) {
    start({fat16_image(dir, "a.img")});
    Congratulation finish(app->getRootWindow());
    finish.create();
    EXPECT_EQ(text_of(finish.getTitle()), messages->text(185));
    EXPECT_EQ(fwtest::view_text(&finish), messages->text(183));
    std::vector<FXButton*> row = buttons_below(finish.getButtonRow());
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(text_of(row[0]->getText()), messages->text(91));
    EXPECT_EQ(text_of(row[1]->getText()), messages->text(86));
    EXPECT_EQ(row[1]->getSelector(), FXSelector(Congratulation::ID_VIEW));
    EXPECT_EQ(finish.getSidePanel()->getBackColor(), kPanel);
    // The panel's direct children are checked too, because a child with another background would
    // show as a patch on it.
    for (FXWindow* w = finish.getSidePanel()->getFirst(); w; w = w->getNext()) EXPECT_EQ(w->getBackColor(), kPanel);
    finish.show(PLACEMENT_SCREEN);
    settle();
    EXPECT_FALSE(picture("finish").empty());
    finish.destroy();
}

TEST_F(Viewer, MapDialogHasItsTextsTheMapAndTheCloseButton) {
    start({fat16_image(dir, "a.img")});
    DAViewer viewer(app->getRootWindow());
    viewer.setPanelColor(kPanel);
    viewer.create();
    EXPECT_EQ(text_of(viewer.getTitle()), messages->text(321));
    EXPECT_EQ(fwtest::view_text(&viewer), messages->text(320));
    auto* map = find_window<FXQDaGraphView>(&viewer);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTarget(), &viewer);
    EXPECT_EQ(map->getSelector(), FXSelector(DAViewer::ID_MAP));
    // The column that sets the width is two levels above the map, so another frame put between
    // them would make this check look at the wrong window.
    FXWindow* column = map->getParent()->getParent();
    EXPECT_EQ(column->getWidth(), 400);
    std::vector<FXButton*> buttons = buttons_below(&viewer);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(text_of(buttons[0]->getText()), messages->text(91));
    EXPECT_EQ(viewer.getPanel()->getBackColor(), kPanel);
    viewer.show(PLACEMENT_SCREEN);
    settle();
    EXPECT_FALSE(picture("map").empty());
    viewer.destroy();
}

// Which area each click opens the viewer on; the computer and a partition
// table have none and open nothing. While the viewer would run the model
// has the hooks it had before the application; afterwards the
// application's again, and the map is shown again.
TEST_F(Viewer, ClicksOpenTheAreaOfTheClickedItem) {
    const std::string a = fat16_image(dir, "a.img");
    const std::string big = dir.file("big.img");
    // The size is 2 TiB and 1 MiB, which makes 2^32 + 2048 sectors, more than 32 bits can count.
    // truncate leaves the file sparse, so it needs next to no space on disk.
    ASSERT_EQ(shell("truncate -s " + std::to_string((std::uint64_t(1) << 32) * 512 + (1 << 20)) + " " + quote(big))
                  .status,
              0);
    // Must be read before start(), which installs the application's hooks; read later, it would
    // equal the installed set and the check below would fail.
    const hook_set before = hook_set::now();
    start({a, big});
    const hook_set installed = hook_set::now();
    ASSERT_FALSE(installed == before) << "the application installs its own hooks";

    FXQDaComputer computer(nullptr);
    auto disks = children(&computer);
    ASSERT_EQ(disks.size(), 2u);
    auto* small = static_cast<FXQDaDisk*>(disks[0].get());
    auto* large = static_cast<FXQDaDisk*>(disks[1].get());
    auto partition = item_of_kind(small, DA_PRIMARY);
    auto free_area = item_of_kind(small, DA_FREE);
    ASSERT_NE(partition, nullptr);
    ASSERT_NE(free_area, nullptr);
    const auto* part = static_cast<FXQDaHolder*>(partition.get());
    const auto* gap = static_cast<FXQDaHolder*>(free_area.get());
    ASSERT_EQ(part->start, 2048u);
    // The image has no extended partition, so the item for a partition table is made by hand under
    // the small disk.
    FXQDaExtended table(small);

    struct row {
        const char* clicked;
        const FXQDaBrowserItem* item;
        bool opens;
        viewer_area area;
    };
    // 64 MiB is 67108864 bytes, or 131072 sectors of 512 bytes.
    const std::uint32_t small_sectors = (64u << 20) / 512;
    // For the large disk the expected count is the greatest 32-bit value. Cutting 2^32 + 2048 down
    // to 32 bits would give 2048 and open the viewer on only the first 1 MiB.
    const row rows[] = {
        {"disk 1", small, true, {std::int32_t(small->disk), 0, small_sectors}},
        {"FAT16 partition at 2048", part, true, {std::int32_t(part->disk), 2048, 65536}},
        {"free area", gap, true, {std::int32_t(gap->disk), gap->start, gap->size}},
        {"the computer", &computer, false, {}},
        {"a partition table", &table, false, {}},
        {"a disk of 2^32 sectors or more", large, true, {std::int32_t(large->disk), 0, 0xFFFFFFFFu}},
    };
    RecordingViewer viewer(app->getRootWindow());
    viewer.create();
    viewer.show(PLACEMENT_SCREEN);
    for (const row& r : rows) {
        SCOPED_TRACE(r.clicked);
        // Emptied for each row, so that an opening left from the row before cannot pass for this
        // one.
        viewer.openings.clear();
        EXPECT_EQ(click(viewer, *r.item), 0) << "the map applies its own click too";
        if (!r.opens) {
            EXPECT_TRUE(viewer.openings.empty());
            continue;
        }
        // An assertion, because the next line reads the first element.
        ASSERT_EQ(viewer.openings.size(), 1u);
        const auto& o = viewer.openings[0];
        EXPECT_EQ(o.area.disk, r.area.disk);
        EXPECT_EQ(o.area.first, r.area.first);
        EXPECT_EQ(o.area.count, r.area.count);
        EXPECT_FALSE(o.viewerShown) << "the map waits hidden";
        EXPECT_TRUE(o.hooks == before) << "the model's own hooks while the viewer runs";
        EXPECT_TRUE(hook_set::now() == installed) << "the application's hooks afterwards";
        EXPECT_TRUE(viewer.shown());
    }
    // A repeated click on an item already opened must open the viewer once more. The null item
    // after it must also be answered with 0.
    viewer.openings.clear();
    EXPECT_EQ(click(viewer, *small), 0) << "again";
    EXPECT_EQ(viewer.openings.size(), 1u);
    EXPECT_EQ(viewer.handle(nullptr, FXSEL(SEL_CLICKED, DAViewer::ID_MAP), nullptr), 0);
    viewer.destroy();
}

// The viewer on the FAT16 partition of a loop device attached read-write:
// it starts in the Hex view on the boot sector, and typed digits, fill and
// write change nothing on the device. Closing it ends only its own loop:
// the map is up again, and closing the map ends the finish dialog with 1.
TEST_F(Viewer, ViewerOverALoopDeviceChangesNothing) {
    // Attaching a loop device depends on the machine, so the test is skipped with the reason where
    // that is not possible.
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    const std::string image = fat16_image(dir, "disk.img");
    const std::string copy = dir.file("copy.img");
    // Copied before the device is attached and the application started, so the copy holds the
    // state that the last comparison needs.
    ASSERT_EQ(shell("cp " + quote(image) + " " + quote(copy)).status, 0);
    testsupport::loop_device loop(image);
    start({loop.path()});
    FXQDaComputer computer(nullptr);
    auto disks = children(&computer);
    ASSERT_EQ(disks.size(), 1u);
    auto partition = item_of_kind(disks[0].get(), DA_PRIMARY);
    ASSERT_NE(partition, nullptr);

    int editors = 0;
    // The timers live out here because each is set inside a callback that returns before the later
    // dialogs are done. The chain is finish dialog, map, editor, map again, and each of the first
    // three steps sets its timer before the call that opens the dialog, since that call comes back
    // only once the dialog is closed.
    std::unique_ptr<program_test::when_modal_timer> onEditor, onMap, onMapAgain;
    auto closeMap = [&](DAViewer* map) {
        EXPECT_TRUE(map->shown()) << "the map is back";
        // ID_ACCEPT ends the map's modal loop with 1, the value expected from the finish dialog in
        // the end.
        map->handle(map, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
    auto useEditor = [&](fx_sve_window* editor) {
        ++editors;
        EXPECT_NE(dynamic_cast<wiper_sve_window*>(editor), nullptr);
        // The device itself is attached read-write, so it is the editor that has to refuse
        // changes.
        EXPECT_FALSE(editor->editCondition());
        sve_switcher* s = editor->getSwitcher();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->currentViewIndex(), 0) << "Hex, although the sector is a boot sector";
        settle();
        EXPECT_FALSE(picture("editor").empty());
        // Digits and letters of both cases are sent, so each kind of hex digit is tried as input.
        for (char16_t digit : std::u16string(u"4a7F")) {
            FXEvent ev;
            ev.type = SEL_KEYPRESS;
            ev.code = FXint(digit);
            const FXwchar text[2] = {FXwchar(digit), 0};
            ev.text = FXWString(text);
            s->handle(s, FXSEL(SEL_KEYPRESS, 0), &ev);
        }
        // The commands go straight to the switcher, so they arrive even if a menu or button for
        // them is disabled or absent.
        for (FXSelector id : {sve_switcher::ID_FILL, sve_switcher::ID_PASTE, sve_switcher::ID_WRITE_SECTOR})
            s->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
        settle();
        editor->handle(nullptr, FXSEL(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW), nullptr);
        // A new timer is needed for the map's second appearance, as the first one's callback is
        // still waiting for its click to return.
        onMapAgain = when_modal<DAViewer>(app.get(), closeMap);
    };
    auto clickPartition = [&](DAViewer* map) {
        settle();
        EXPECT_FALSE(picture("viewer").empty());
        onEditor = when_modal<fx_sve_window>(app.get(), useEditor);
        FXQBrowserViewItem shown(nullptr, partition->clone());
        map->handle(nullptr, FXSEL(SEL_CLICKED, DAViewer::ID_MAP), &shown);
    };
    auto pressView = [&](Congratulation* finish) {
        onMap = when_modal<DAViewer>(app.get(), clickPartition);
        finish->handle(finish, FXSEL(SEL_COMMAND, Congratulation::ID_VIEW), nullptr);
    };
    auto onFinish = when_modal<Congratulation>(app.get(), pressView);
    {
        Congratulation finish(app->getRootWindow());
        EXPECT_EQ(finish.execute(PLACEMENT_SCREEN), 1u) << "closing the map ends the finish dialog as OK does";
    }
    // The checks on the editor stand inside a callback, so without this count the test could pass
    // although the editor never opened.
    EXPECT_EQ(editors, 1);
    // The application is stopped before the comparison, so that anything written while it shuts
    // down would be noticed too.
    stop();
    EXPECT_EQ(shell("cmp " + quote(image) + " " + quote(copy)).status, 0) << "the device is as it was";
}

}  // namespace
