// The disk browser's operations over the model of disk images: each change
// is begun on an object, applied as one undo step named for the user, and
// committed to the images, which outside tools then judge.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/FXShell.h"
#include "tools/testsupport/text_match.h"
#include "views/FXQDaGraphView.h"
#include "views/FXQDaPartitionList.h"
#include "views/tests/counted_view.h"
#include "views/tests/disk_operations_fixture.h"

namespace {

using namespace disk_operations;

// First sector and size of every partition or free area a view shows.
std::vector<std::pair<std::uint64_t, std::uint64_t>> shown_regions(FXQBrowserView* view) {
    // Walks the view's positions up to atEnd and keeps the items that are FXQDaHolder; the
    // dynamic_cast silently leaves out anything else the view lists.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (FXQViewPosition p = view->first(); !p.atEnd; p = view->next(p)) {
        const auto* item = static_cast<FXQBrowserViewItem*>(p.viewItem())->item;
        if (const auto* h = dynamic_cast<const FXQDaHolder*>(item)) out.emplace_back(h->start, h->size);
    }
    // Sorting by start and then size makes the result independent of row order, so the same
    // regions compare equal before and after a rebuild.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(DiskBrowserOperations, CreateOnTheLastFreeAreaIsCommittedAsPlanned) {
    auto free_area = last_free_area();
    ASSERT_NE(free_area, nullptr);
    const auto* area = static_cast<const FXQDaHolder*>(free_area.get());
    // The bounds of the free area are copied before anything is changed; the partition found on
    // disk at the end is measured against them.
    const std::uint64_t area_begin = area->start, area_end = area_begin + area->size;
    browser->setCurrentItem(free_area.get(), FALSE);
    const std::string before = layout();

    ASSERT_TRUE(browser->prepareCreate());
    // Only the low 32 bits of the property are taken as a sector. It is a lower bound for where
    // the new partition may begin.
    const std::uint64_t room = da_get(api_full_begin) & 0xFFFFFFFFu;
    const std::uint32_t kind = std::uint32_t(da_get(api_fs));
    EXPECT_NE(kind, 0u) << "a file system is proposed";
    ASSERT_EQ(browser->applyCreate(), 0);
    // A notice from the browser drops the operation record, so a null record after the apply is
    // the sign that the notice went out.
    EXPECT_EQ(browser->getOperationRecord(), nullptr) << "the views were told";
    EXPECT_EQ(mark_text(), "M1417");
    const auto* current = dynamic_cast<const FXQDaHolder*>(browser->getCurrentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->kind == DA_PRIMARY || current->kind == DA_LOGICAL) << "the new partition is current";
    const std::uint64_t begin = current->start, size = current->size;
    EXPECT_GE(begin, room);
    const std::string planned = layout();
    EXPECT_NE(planned, before);

    // One undo takes the whole step back, one redo brings it again.
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before);
    da_undo_redo(true, false, 0);
    EXPECT_EQ(layout(), planned);

    // The steps above only change the plan. The commit must come before sfdisk, blkid and the
    // checkers, which read the image itself.
    commit();
    const std::string dump = run({"sfdisk", "-d", a});
    // The pattern allows any padding before each number, and the comma after it stops a longer
    // number from matching: a size of 2048 matches "size= 2048," but not "size= 20480,".
    const std::string line = "start= *" + std::to_string(begin) + ", size= *" + std::to_string(size) + ",";
    EXPECT_TRUE(testsupport::first_match(dump, line)) << dump;
    EXPECT_GE(begin, area_begin);
    // Both ends are exclusive, so equality is allowed: in an area from 100 to 150, a partition at
    // 120 with size 30 ends at 150 and fills it to the end.
    EXPECT_LE(begin + size, area_end);
    const std::string type = trimmed(blkid(begin, "TYPE"));
    const std::string part = copy_out(begin, size);
    // Starts at -1 so that a run which never sets the status fails the check for 0.
    int status = -1;
    // Kinds 5 and 6 are judged as FAT, where 6 must give 32 bit entries and 5 must give 16 bit
    // ones. Whatever other kind is proposed must turn out as ext2 or ext3. The -n option keeps
    // both checkers from repairing what they are meant to judge.
    if (kind == 5 || kind == 6) {
        EXPECT_EQ(type, "vfat");
        const std::string report = run({"fsck.fat", "-vn", part}, &status);
        EXPECT_EQ(status, 0) << report;
        EXPECT_NE(report.find(kind == 6 ? "32 bit entries" : "16 bit entries"), std::string::npos) << report;
    } else {
        EXPECT_TRUE(type == "ext2" || type == "ext3") << type << " for kind " << kind;
        const std::string report = run({"e2fsck", "-fn", part}, &status);
        EXPECT_EQ(status, 0) << report;
    }
}

TEST_F(DiskBrowserOperations, EveryAttachedViewIsRebuiltOnceAfterAnApplyAndItsUndo) {
    FXShell shell(app.get(), 0, 0, 0, 320, 240);
    // Counted views keep a populated counter, which is compared before and after each step. They
    // are children of the shell, which deletes them by FOX's ownership rule, so there is no delete
    // here.
    auto* map = new Counted<FXQDaGraphView>(&shell, browser.get(), 0);
    auto* list = new Counted<FXQDaPartitionList>(&shell, browser.get(), PARTITIONLIST_ALL_LEVELS);
    shell.create();
    shell.show();
    // Notices reach a view as pending change bits, handled on its next update.
    const auto deliver = [&] {
        app->runWhileEvents();
        app->forceRefresh();
    };
    auto free_area = last_free_area();
    ASSERT_NE(free_area, nullptr);
    // TRUE asks for a notice, unlike the other tests here. Delivering it now keeps the rebuild it
    // may cause out of the counts taken below.
    browser->setCurrentItem(free_area.get(), TRUE);
    deliver();
    const auto map_before = shown_regions(map), list_before = shown_regions(list);
    // Two empty lists would compare equal after the undo and prove nothing, so both views must
    // show something first.
    ASSERT_FALSE(map_before.empty());
    ASSERT_FALSE(list_before.empty());

    ASSERT_TRUE(browser->prepareCreate());
    // The counts are taken after the prepare and right before the apply. The comparison is exact:
    // a view left out stays at the old count, and one rebuilt twice ends at +2.
    int map_count = map->populated, list_count = list->populated;
    ASSERT_EQ(browser->applyCreate(), 0);
    deliver();
    EXPECT_EQ(map->populated, map_count + 1);
    EXPECT_EQ(list->populated, list_count + 1);
    // The new partition is current and both views show it with its figures.
    const auto* current = dynamic_cast<const FXQDaHolder*>(browser->getCurrentItem());
    ASSERT_NE(current, nullptr);
    const std::pair<std::uint64_t, std::uint64_t> created{current->start, current->size};
    for (FXQBrowserView* view : {static_cast<FXQBrowserView*>(map), static_cast<FXQBrowserView*>(list)}) {
        const auto shown = shown_regions(view);
        EXPECT_NE(std::find(shown.begin(), shown.end(), created), shown.end()) << created.first << "+" << created.second;
    }
    // Looks the row up by the browser's current item and then reads the figures from the row's own
    // item, so a row that is found but carries old figures still fails.
    const FXQViewPosition cursor = list->findItem(current);
    ASSERT_FALSE(cursor.atEnd);
    const auto* row = static_cast<const FXQDaHolder*>(static_cast<FXQBrowserViewItem*>(cursor.viewItem())->item);
    EXPECT_EQ(std::make_pair(std::uint64_t(row->start), std::uint64_t(row->size)), created);

    map_count = map->populated;
    list_count = list->populated;
    // Undo goes through the browser's command handler here, not straight to da_undo_redo, because
    // the views have to hear of it from the browser.
    browser->handle(nullptr, FXSEL(SEL_COMMAND, FXQDaBrowser::ID_UNDO), nullptr);
    deliver();
    EXPECT_EQ(map->populated, map_count + 1);
    EXPECT_EQ(list->populated, list_count + 1);
    EXPECT_EQ(shown_regions(map), map_before);
    EXPECT_EQ(shown_regions(list), list_before);
    shell.destroy();
}

TEST_F(DiskBrowserOperations, CreateProposalWithoutAcceptedKinds) {
    app->acceptAll = false;
    // A disk as the current item: nothing is proposed.
    std::unique_ptr<FXQBrowser::iterator> top(browser->createIterator(nullptr));
    ASSERT_TRUE(top && top->isValid());
    browser->setCurrentItem(top->current(), FALSE);
    FXbool answer = browser->prepareCreate();
    // The test does not fix whether a proposal is made; it only requires that the answer agrees
    // with the context's own flag. The same holds for the free area below.
    EXPECT_EQ(answer, da_get(api_is_context_filled) != 0);
    EXPECT_EQ(browser->applyCreate(), -1) << "no record, nothing sent";

    auto free_area = last_free_area();
    ASSERT_NE(free_area, nullptr);
    browser->setCurrentItem(free_area.get(), FALSE);
    answer = browser->prepareCreate();
    EXPECT_EQ(answer, da_get(api_is_context_filled) != 0);
}

TEST_F(DiskBrowserOperations, FormatKeepsTheLabelAndIsOneStep) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const std::string before = layout();
    ASSERT_TRUE(browser->beginFormat(id_of(fat.get())));
    // Beginning a format must not count as a change in itself, since the object still holds the
    // values it started with.
    EXPECT_FALSE(browser->isOperationObjectChanged());
    // The 32 MiB partition is too small for FAT32: the context refuses it.
    da_set(api_fs, 6);
    EXPECT_EQ(da_get(api_error), 5u);
    // Change is judged against the starting values, not by whether something was set: going to 6
    // and back to 5 leaves the object unchanged, while another label changes it.
    da_set(api_fs, 5);
    EXPECT_FALSE(browser->isOperationObjectChanged());
    setVolumeLabelText(icu::UnicodeString(u"OTHER"));
    EXPECT_TRUE(browser->isOperationObjectChanged());
    // Puts back the label that blkid must still find after the format.
    setVolumeLabelText(icu::UnicodeString(u"DOSPART"));
    ASSERT_EQ(browser->applyFormat(), 0);
    EXPECT_EQ(mark_text(), "M1420");
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before) << "one step";
    // The undo above has taken the format out of the plan. Without this redo the commit would
    // leave the old file system for fsck.fat to judge.
    da_undo_redo(true, false, 0);

    commit();
    const std::string part = copy_out(fat_begin, fat_size);
    int status = -1;
    const std::string report = run({"fsck.fat", "-vn", part}, &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("16 bit entries"), std::string::npos) << report;
    EXPECT_EQ(trimmed(blkid(fat_begin, "LABEL")), "DOSPART");
}

TEST_F(DiskBrowserOperations, LabelOfTheExt2LogicalIsOneStep) {
    auto ext2 = region(ext2_begin, DA_LOGICAL);
    ASSERT_NE(ext2, nullptr);
    const std::string before = layout();
    ASSERT_TRUE(browser->beginLabel(id_of(ext2.get())));
    setVolumeLabelText(icu::UnicodeString(u"newroot"));
    ASSERT_EQ(browser->applyLabel(), 0);
    EXPECT_EQ(mark_text(), "M1410");
    // Makes the partition current before each reading, because the label text is read from the
    // current context, which undo and redo may have moved.
    const auto label = [&] {
        ext2->makeCurrent();
        return str(volumeLabelText());
    };
    EXPECT_EQ(label(), "newroot");
    da_undo_redo(false, false, 0);
    EXPECT_EQ(label(), "linuxroot") << "one step";
    EXPECT_EQ(layout(), before);
    da_undo_redo(true, false, 0);
    EXPECT_EQ(label(), "newroot");

    commit();
    EXPECT_EQ(trimmed(blkid(ext2_begin, "LABEL")), "newroot");
    int status = -1;
    const std::string report = run({"e2fsck", "-fn", copy_out(ext2_begin, ext2_size)}, &status);
    EXPECT_EQ(status, 0) << report;
}

TEST_F(DiskBrowserOperations, DeleteLeavesTheFreeAreaCurrentAndUndoesAsOne) {
    auto swap = region(swap_begin, DA_LOGICAL);
    ASSERT_NE(swap, nullptr);
    const std::string before = layout();
    da_set(api_user_property, 0);
    ASSERT_TRUE(browser->beginDelete(id_of(swap.get())));
    ASSERT_EQ(browser->applyDelete(), 0);
    EXPECT_EQ(mark_text(), "M1419");
    const auto* current = dynamic_cast<const FXQDaHolder*>(browser->getCurrentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->kind, DA_FREE);
    // The free area may have merged with free neighbours, so its exact bounds are not fixed; it
    // only has to contain the middle of the old partition. For a partition at 1000 with size 200
    // the middle is 1100, and a free area at 900 with size 400 passes, as 900 <= 1100 < 1300.
    EXPECT_LE(current->start, swap_begin + swap_size / 2);
    EXPECT_GT(std::uint64_t(current->start) + current->size, swap_begin + swap_size / 2);
    EXPECT_EQ(region(swap_begin, DA_LOGICAL), nullptr);
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before) << "one step";
    da_undo_redo(true, false, 0);

    commit();
    const std::string dump = run({"sfdisk", "-d", a});
    EXPECT_EQ(dump.find("start=" + std::string(" ") + std::to_string(swap_begin)), std::string::npos) << dump;
    // 82 is the MBR type of Linux swap, and no entry in the whole table may carry it any longer.
    EXPECT_EQ(dump.find("type=82"), std::string::npos) << dump;
}

TEST_F(DiskBrowserOperations, SetActiveOnDiskBIsItsOwnStep) {
    std::unique_ptr<FXQDaBrowserItem> first;
    // The first primary is moved out of the temporary list, which keeps it alive after the loop
    // destroys the others.
    for (auto& item : regions(1))
        if (!first && item->kind == DA_PRIMARY) first = std::move(item);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(browser->beginSetActive(id_of(first.get())));
    ASSERT_EQ(browser->applySetActive(), 0);
    EXPECT_EQ(mark_text(), "M1418") << "not the delete text";
    commit();
    const std::string dump = run({"sfdisk", "-d", b});
    // Start, size and type are matched together with the flag, so setting the partition active
    // must leave the rest of its entry as it was.
    EXPECT_TRUE(testsupport::first_match(dump, "start= *2048, size= *32768, type=a5, bootable")) << dump;
}

TEST_F(DiskBrowserOperations, HideTakesTheLetterAndUnhideRestoresTheType) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const FXuint id = id_of(fat.get());
    // The partition must have a letter to begin with, or finding none after the hide would prove
    // nothing.
    ASSERT_TRUE(is_drive_letter(std::uint8_t(da_get(api_letter))));
    ASSERT_TRUE(browser->beginHide(id));
    ASSERT_EQ(browser->applyHide(), 0);
    EXPECT_EQ(mark_text(), "M1421");
    fat->makeCurrent();
    EXPECT_FALSE(is_drive_letter(std::uint8_t(da_get(api_letter)))) << "the letter went first";
    commit();
    const std::string fat_line = "start= *" + std::to_string(fat_begin) + ", size= *" +
                                 std::to_string(fat_size) + ", type=([0-9a-f]+)";
    std::string dump = run({"sfdisk", "-d", a});
    auto m = testsupport::first_match(dump, fat_line);
    ASSERT_TRUE(m) << dump;
    // Hiding a FAT partition adds 0x10 to its MBR type: 0x06 becomes 0x16, and unhiding below must
    // bring back 6.
    EXPECT_EQ((*m)[1], "16");

    ASSERT_TRUE(browser->beginUnhide(id));
    ASSERT_EQ(browser->applyUnhide(), 0);
    EXPECT_EQ(mark_text(), "M1425");
    commit();
    dump = run({"sfdisk", "-d", a});
    m = testsupport::first_match(dump, fat_line);
    ASSERT_TRUE(m) << dump;
    EXPECT_EQ((*m)[1], "6");
}

TEST_F(DiskBrowserOperations, AppliesWithoutARecordSendNothing) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const std::string before = layout();
    ASSERT_TRUE(browser->beginLabel(id_of(fat.get())));
    // Any notice of the browser drops the record.
    browser->notifyChanged(FXQBrowser::CHANGED_ALL);
    EXPECT_EQ(browser->getOperationRecord(), nullptr);
    const std::vector<std::pair<const char*, FXint (FXQDaBrowser::*)()>> applies = {
        {"create", &FXQDaBrowser::applyCreate},   {"format", &FXQDaBrowser::applyFormat},
        {"delete", &FXQDaBrowser::applyDelete},   {"label", &FXQDaBrowser::applyLabel},
        {"letter", &FXQDaBrowser::applyLetter},   {"type", &FXQDaBrowser::applySetType},
        {"active", &FXQDaBrowser::applySetActive}, {"hide", &FXQDaBrowser::applyHide},
        {"unhide", &FXQDaBrowser::applyUnhide},   {"block", &FXQDaBrowser::applyBlockSize},
    };
    // Each apply must see for itself that there is no record and return -1. The name tells which
    // one failed.
    for (const auto& [name, apply] : applies) EXPECT_EQ((browser.get()->*apply)(), -1) << name;
    EXPECT_TRUE(da_undo_redo_empty(false)) << "no step was queued";
    EXPECT_EQ(layout(), before);
}

TEST_F(DiskBrowserOperations, RefusedCommandIsReportedToTheCaller) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    // A free area has no holder (id 0): making it active is refused, and
    // the flush after the command clears the model's own report.
    auto free_area = last_free_area();
    ASSERT_NE(free_area, nullptr);
    ASSERT_EQ(id_of(free_area.get()), 0u);
    ASSERT_TRUE(browser->beginSetActive(0));
    const FXint result = browser->applySetActive();
    // Zero would mean success and -1 that there was no record, so any other value shows that the
    // command was sent and refused.
    EXPECT_NE(result, 0);
    EXPECT_NE(result, -1);
    // The property reads 0 by now, so the caller can learn of the refusal only from the return
    // value.
    EXPECT_EQ(da_get(api_error), 0u) << "the later commands cleared the model's own report";
}

TEST_F(DiskBrowserOperations, ResizeChecksOnAWorkerAndShrinksToHalf) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const std::string before = layout();
    // The worker runs the check only after the GUI thread has run a timer
    // set before the begin.
    TimerTarget target;
    // The flag is shared, so it is cleared before the timer is set; otherwise a value left over
    // from earlier could pass for this timer.
    timer_fired = false;
    app->addTimeout(10, &target, 1);
    FXQuenmarApp::threadStart = start_after_timer;
    const FXbool begun = browser->beginResize(id_of(fat.get()));
    // The hook is static, so it is put back before the first assertion that could leave the test
    // early and hand it on to later tests.
    FXQuenmarApp::threadStart = pthread_create;
    ASSERT_TRUE(begun);
    // The timer runs on the GUI thread, so its having fired by now shows that beginResize kept
    // handling events while it waited for the worker.
    EXPECT_TRUE(timer_fired.load());
    EXPECT_FALSE(browser->isOperationObjectChanged());
    da_set(api_size, fat_size / 2);
    ASSERT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    ASSERT_EQ(browser->applyResize(), 0);
    EXPECT_EQ(mark_text(), "M1424");
    const auto* current = dynamic_cast<const FXQDaHolder*>(browser->getCurrentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->start, fat_begin) << "the resized partition is current";
    // The size actually planned may differ from the one asked for by up to 2048 sectors either
    // way. With a fat_size of 65536, half is 32768 and anything from 30720 to 34816 passes. The
    // table on disk is then checked against this planned size, not the request.
    const std::uint64_t size = current->size;
    EXPECT_LE(size, fat_size / 2 + 2048);
    EXPECT_GE(size, fat_size / 2 - 2048);
    const std::string planned = layout();
    da_undo_redo(false, false, 0);
    EXPECT_EQ(layout(), before) << "one step";
    da_undo_redo(true, false, 0);
    EXPECT_EQ(layout(), planned);

    commit();
    const std::string dump = run({"sfdisk", "-d", a});
    EXPECT_TRUE(testsupport::first_match(dump, table_line(fat_begin, size))) << dump;
    fsck(copy_out(fat_begin, size), "fsck.fat");
    EXPECT_EQ(trimmed(blkid(fat_begin, "LABEL")), "DOSPART");
}

TEST_F(DiskBrowserOperations, ResizeAboveTheMaximumIsRefusedAndLeavesThePartition) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const std::string before = layout();
    ASSERT_TRUE(browser->beginResize(id_of(fat.get())));
    const std::uint32_t maximum = std::uint32_t(da_get(api_maximum));
    // The context takes the size but can no longer place the partition.
    da_set(api_size, maximum + 4096);
    const FXint result = browser->applyResize();
    // As with the refused command above, the result must be neither success nor the -1 for a
    // missing record: the resize was tried and turned down.
    EXPECT_NE(result, 0);
    EXPECT_NE(result, -1);
    EXPECT_TRUE(da_undo_redo_empty(false)) << "no step was queued";
    // The layout is compared only after this flush, so the check covers the state the refused
    // command leaves behind it.
    da_set(api_flush, 0);
    EXPECT_EQ(layout(), before) << "the partition stays where it is";
}

}  // namespace
