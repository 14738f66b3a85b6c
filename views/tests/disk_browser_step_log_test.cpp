// What the disk browser's operations send to the model, read from the
// model's entry points, and the steps that carry user operations (wipes and
// the clearing of a disk) in the model's list of pending operations.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "views/tests/disk_operations_fixture.h"

namespace {

using namespace disk_operations;

using Log = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// The codes of the pending operations, in order.
std::vector<std::uint64_t> pending_codes() {
    std::vector<std::uint64_t> codes;
    da_set(api_op_mode, 1);
    da_set(api_op_next, 0);
    while (da_get(api_op_next)) {
        codes.push_back(da_get(api_op_code));
        da_set(api_op_next, 1);
    }
    da_set(api_op_mode, 0);
    return codes;
}

// Whether the log holds the command, and where.
std::ptrdiff_t position(const Log& log, std::uint32_t code, std::uint64_t value) {
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == std::make_pair(code, value)) return std::ptrdiff_t(i);
    return -1;
}

TEST_F(DiskBrowserOperations, CreateProposalSendsOnlyThePlacementAndThePrimaryRetry) {
    app->acceptAll = false;
    // Too small for any file system: a logical one.
    auto inside = area_between_logicals();
    ASSERT_NE(inside, nullptr);
    const auto* area = static_cast<const FXQDaHolder*>(inside.get());
    browser->setCurrentItem(inside.get(), FALSE);
    {
        SetLog log;
        const FXbool answer = browser->prepareCreate();
        EXPECT_EQ(answer, da_get(api_is_context_filled) != 0);
        // A kind the model proposes itself ends the search; otherwise a
        // primary partition of FAT16 is tried, and nothing else is sent.
        Log expected = {{api_create, 0}, {api_disk, area->disk}, {api_begin, area->start}};
        if (sent.size() > expected.size()) expected.insert(expected.end(), {{api_primary, 1}, {api_fs, 5}});
        EXPECT_EQ(sent, expected);
    }
    da_set(api_flush, 0);

    // After the extended partition a primary is proposed from the start.
    auto last = last_free_area();
    ASSERT_NE(last, nullptr);
    const auto* after = static_cast<const FXQDaHolder*>(last.get());
    browser->setCurrentItem(last.get(), FALSE);
    {
        SetLog log;
        const FXbool answer = browser->prepareCreate();
        EXPECT_EQ(answer, da_get(api_is_context_filled) != 0);
        const Log expected = {{api_create, 0}, {api_disk, after->disk}, {api_begin, after->start}};
        EXPECT_EQ(sent, expected);
    }
    da_set(api_flush, 0);

    // A disk proposes nothing.
    std::unique_ptr<FXQBrowser::iterator> top(browser->createIterator(nullptr));
    ASSERT_TRUE(top && top->isValid());
    browser->setCurrentItem(top->current(), FALSE);
    SetLog log;
    browser->prepareCreate();
    EXPECT_TRUE(sent.empty());
}

// Letters are assigned by the model's own rules on this machine: the step
// applies the letter the model holds, named and undone as one.
TEST_F(DiskBrowserOperations, LetterIsOneStepAndHideWithoutASettableLetterOnlyHides) {
    auto fat = region(fat_begin, DA_PRIMARY);
    ASSERT_NE(fat, nullptr);
    const FXuint id = id_of(fat.get());
    const std::uint64_t old_letter = da_get(api_letter);
    ASSERT_EQ(old_letter, std::uint64_t('C'));
    ASSERT_TRUE(browser->beginLetter(id));
    {
        SetLog log;
        ASSERT_EQ(browser->applyLetter(), 0);
        EXPECT_GE(position(sent, api_letter, old_letter), 0);
    }
    EXPECT_EQ(mark_text(), "M1411");
    EXPECT_FALSE(da_undo_redo_empty(false));
    da_undo_redo(false, false, 0);
    EXPECT_TRUE(da_undo_redo_empty(false)) << "one step";
    fat->makeCurrent();
    EXPECT_EQ(da_get(api_letter), old_letter);
    da_undo_redo(true, false, 0);

    // No letter can be set here (the model answers can_set_letter 0): only
    // the hiding is sent. The FAT32 primary of disk B: its MBR, without the
    // extension record, hides a type only by its hidden form.
    std::unique_ptr<FXQDaBrowserItem> first;
    for (auto& item : regions(1))
        if (!first && item->kind == DA_PRIMARY && static_cast<const FXQDaHolder*>(item.get())->start == fat32_begin)
            first = std::move(item);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(browser->beginHide(id_of(first.get())));
    SetLog log;
    ASSERT_EQ(browser->applyHide(), 0);
    EXPECT_GE(position(sent, api_hidden, 1), 0);
    for (const auto& [code, value] : sent) EXPECT_NE(code, std::uint32_t(api_letter)) << value;
}

// Which sectors of [first, first + count) of the image hold the user
// operation's mark in every byte: "all", "none" or "some".
std::string marked(const std::string& image, std::uint64_t first, std::uint64_t count) {
    std::ifstream in(image, std::ios::binary);
    in.seekg(std::streamoff(first * 512));
    std::vector<char> bytes(count * 512);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (!in) return "unreadable";
    std::uint64_t full = 0;
    for (std::uint64_t s = 0; s < count; ++s)
        if (std::all_of(bytes.begin() + std::ptrdiff_t(s * 512), bytes.begin() + std::ptrdiff_t(s * 512 + 512),
                        [](char c) { return std::uint8_t(c) == user_mark; }))
            ++full;
    return full == count ? "all" : full == 0 ? "none" : "some";
}

// A registered user operation in the user property is the step's wipe: it
// is queued by its id, never read as a number of passes, and runs once over
// exactly the target's sectors; the step stays one undo step.
TEST_F(DiskBrowserOperations, UserPropertyWipesBeforeTheDeleteOnlyWhileSet) {
    // Ids above 1, so that an id read as passes would show as a wipe.
    const std::vector<CountingOperation*> others{new CountingOperation, new CountingOperation};
    auto* wipe = new CountingOperation;
    ASSERT_EQ(wipe->id, 3u);
    auto swap = region(swap_begin, DA_LOGICAL);
    ASSERT_NE(swap, nullptr);
    da_set(api_user_property, wipe->id);
    ASSERT_TRUE(browser->beginDelete(id_of(swap.get())));
    ASSERT_EQ(browser->applyDelete(), 0);
    EXPECT_EQ(mark_text(), "M1419");
    EXPECT_NE(wipe->historySerial, 0u) << "the model drops it with its history record";
    std::vector<std::uint64_t> codes = pending_codes();
    EXPECT_EQ(codes, (std::vector<std::uint64_t>{api_user_property, api_delete}));
    da_undo_redo(false, false, 0);
    EXPECT_TRUE(pending_codes().empty()) << "wipe and delete are one step";
    da_undo_redo(true, false, 0);

    // The value stays with the model: reset, the next delete wipes nothing.
    da_set(api_user_property, 0);
    auto ext2 = region(ext2_begin, DA_LOGICAL);
    ASSERT_NE(ext2, nullptr);
    ASSERT_TRUE(browser->beginDelete(id_of(ext2.get())));
    ASSERT_EQ(browser->applyDelete(), 0);
    codes = pending_codes();
    EXPECT_EQ(codes, (std::vector<std::uint64_t>{api_user_property, api_delete, api_delete}));

    commit();
    for (const CountingOperation* other : others) EXPECT_EQ(other->runs, 0);
    EXPECT_EQ(findUserOperation(3), userOperations().end()) << "dropped with its history record";
    const std::string dump = run({"sfdisk", "-d", a});
    EXPECT_EQ(dump.find("type=82"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("type=83"), std::string::npos) << dump;
    // The swap partition's sectors and no other were overwritten by the
    // user operation; the deleted ext2 area still holds its file system.
    EXPECT_EQ(marked(a, swap_begin, swap_size), "all");
    EXPECT_EQ(marked(a, swap_begin - 1, 1), "none");
    EXPECT_EQ(marked(a, swap_begin + swap_size, 1), "none");
    EXPECT_EQ(trimmed(blkid(ext2_begin, "TYPE")), "ext2");
}

// An id that names no operation free to queue is refused, and nothing is
// recorded: the chosen method would not run.
TEST_F(DiskBrowserOperations, UserPropertyWithoutItsOperationIsRefused) {
    auto swap = region(swap_begin, DA_LOGICAL);
    ASSERT_NE(swap, nullptr);
    da_set(api_user_property, 37);
    ASSERT_TRUE(browser->beginDelete(id_of(swap.get())));
    EXPECT_EQ(browser->applyDelete(), FXint(api_property_refused));
    EXPECT_TRUE(da_undo_redo_empty(false));
    EXPECT_TRUE(pending_codes().empty());

    // One operation is one step's wipe: a second step with it is refused.
    auto* wipe = new CountingOperation;
    da_set(api_user_property, wipe->id);
    ASSERT_TRUE(browser->beginDelete(id_of(swap.get())));
    ASSERT_EQ(browser->applyDelete(), 0);
    auto area = area_between_logicals();
    ASSERT_NE(area, nullptr);
    const auto* h = static_cast<const FXQDaHolder*>(area.get());
    area->makeCurrent();
    ASSERT_TRUE(browser->beginWipeArea(FXuint(da_get(api_cur_disk)), h->start));
    EXPECT_EQ(browser->applyWipeArea(), FXint(api_property_refused));
    EXPECT_EQ(pending_codes(), (std::vector<std::uint64_t>{api_user_property, api_delete}));
}

// A step one of whose commands the model refuses takes back all of them:
// the user operation queued before a refused delete neither stays in the
// list nor runs at the commit, and stays free for a later step.
TEST_F(DiskBrowserOperations, RefusedStepTakesBackItsUserOperation) {
    auto* wipe = new CountingOperation;
    auto swap = region(swap_begin, DA_LOGICAL);
    auto ext2 = region(ext2_begin, DA_LOGICAL);
    ASSERT_NE(swap, nullptr);
    ASSERT_NE(ext2, nullptr);
    const FXuint swap_id = id_of(swap.get()), ext2_id = id_of(ext2.get());
    ASSERT_TRUE(browser->beginDelete(swap_id));
    // The partition goes before the step: the step's delete is refused.
    da_set(api_tmp, 0);
    da_set(api_id, swap_id);
    da_set(api_delete, 0);
    da_set(api_op_mark, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_tmp, 1);
    const std::vector<std::uint64_t> before = pending_codes();
    ASSERT_EQ(before, std::vector<std::uint64_t>{api_delete});
    // What the step reads is there: another partition is current.
    da_set(api_id, ext2_id);
    ASSERT_NE(da_get(api_holder), 0u);
    da_set(api_user_property, wipe->id);
    EXPECT_EQ(browser->applyDelete(), FXint(api_no_holder));
    EXPECT_EQ(wipe->aimedAt.first, FXulong(ext2_begin)) << "the user operation was queued";
    EXPECT_EQ(pending_codes(), before);
    EXPECT_EQ(wipe->historySerial, 0u);
    ASSERT_NE(findUserOperation(wipe->id), userOperations().end()) << "still the user's choice";
    EXPECT_TRUE(da_undo_redo_empty(true)) << "nothing to redo";
    da_set(api_user_property, 0);
    commit();
    EXPECT_EQ(wipe->runs, 0);
    EXPECT_EQ(marked(a, swap_begin, swap_size), "none");
}

TEST_F(DiskBrowserOperations, WipeOfAFreeArea) {
    auto* wipe = new CountingOperation;
    // Marked, so that the wipe shows.
    auto area = area_between_logicals();
    ASSERT_NE(area, nullptr);
    const auto* h = static_cast<const FXQDaHolder*>(area.get());
    const std::uint32_t marked_sector = h->start + 8;
    shell(a, "printf 'MARKMARK' | dd of=\"$IMG\" bs=512 seek=" + std::to_string(marked_sector) +
                 " conv=notrunc status=none");
    area->makeCurrent();
    const FXuint disk = FXuint(da_get(api_cur_disk));
    ASSERT_TRUE(browser->beginWipeArea(disk, h->start + h->size / 2));
    ASSERT_NE(browser->getOperationRecord(), nullptr);
    EXPECT_EQ(browser->getOperationRecord()->id, 0u);
    EXPECT_FALSE(browser->isOperationObjectChanged());
    // A record without a holder is compared with the disk and area it was
    // taken from.
    da_set(api_find_interior, fat_begin + 8);
    EXPECT_TRUE(browser->isOperationObjectChanged());
    da_set(api_find_interior, h->start + h->size / 2);
    EXPECT_FALSE(browser->isOperationObjectChanged());

    const std::string before = layout();
    da_set(api_user_property, wipe->id);
    ASSERT_EQ(browser->applyWipeArea(), 0);
    EXPECT_EQ(mark_text(), "M1426");
    EXPECT_EQ(pending_codes(), std::vector<std::uint64_t>{api_user_property});
    EXPECT_EQ(layout(), before) << "a wipe changes no region";
    EXPECT_EQ(wipe->aimedAt, (FXQUserDATarget{disk, h->start, h->size}));
    da_undo_redo(false, false, 0);
    EXPECT_TRUE(pending_codes().empty()) << "one step";
    da_undo_redo(true, false, 0);
    da_set(api_user_property, 0);
    commit();
    EXPECT_EQ(marked(a, h->start, h->size), "all") << "the area was overwritten";
    EXPECT_EQ(marked(a, h->start - 1, 1), "none");
    EXPECT_EQ(marked(a, h->start + h->size, 1), "none");
}

TEST_F(DiskBrowserOperations, ClearingOfDiskB) {
    auto* clear = new CountingOperation;
    auto first = regions(1);
    ASSERT_FALSE(first.empty());
    first.front()->makeCurrent();
    const FXuint disk = FXuint(da_get(api_cur_disk));
    const std::uint64_t sectors = da_get(api_disk_size1) + 1;
    ASSERT_TRUE(browser->beginClearDisk(disk));
    ASSERT_NE(browser->getOperationRecord(), nullptr);
    const std::string before = both();
    da_set(api_user_property, clear->id);
    ASSERT_EQ(browser->applyClearDisk(), 0);
    EXPECT_EQ(mark_text(), "M1413");
    EXPECT_EQ(clear->aimedAt, (FXQUserDATarget{disk, 0, sectors}));
    const std::string cleared = both();
    EXPECT_EQ(cleared, layout(0) + "-\n" + std::to_string(DA_FREE) + " 1 131039\n") << "one free area is left";
    da_undo_redo(false, false, 0);
    EXPECT_EQ(both(), before) << "one step";
    da_undo_redo(true, false, 0);
    EXPECT_EQ(both(), cleared);
    EXPECT_EQ(pending_codes(), (std::vector<std::uint64_t>{api_user_property, api_clear_disk}));
    da_set(api_user_property, 0);
    commit();
    int status = 0;
    const std::string dump = run({"sfdisk", "-d", b}, &status);
    EXPECT_EQ(dump.find("start="), std::string::npos) << dump;
    // Every sector after the rewritten master table carries the mark.
    EXPECT_EQ(marked(b, 1, sectors - 1), "all");
}

TEST_F(DiskBrowserOperations, RefusedLocksTakeNoRecord) {
    auto shared = attach_handlers(1, {false});
    auto items = regions(1);
    ASSERT_FALSE(items.empty());
    std::unique_ptr<FXQDaBrowserItem> first;
    for (auto& item : items)
        if (!first && item->kind == DA_PRIMARY) first = std::move(item);
    ASSERT_NE(first, nullptr);
    const FXuint id = id_of(first.get());
    const FXuint disk = FXuint(da_get(api_cur_disk));
    {
        SetLog log;
        EXPECT_FALSE(browser->beginClearDisk(disk));
        EXPECT_EQ(browser->getOperationRecord(), nullptr);
        // The lock, then only what the question reads about the holder,
        // which it reads in tmp mode.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], std::make_pair(std::uint32_t(api_cur_disk), std::uint64_t(disk)));
        EXPECT_EQ(sent[1], std::make_pair(std::uint32_t(api_disk_lock), std::uint64_t(1)));
        for (std::size_t i = 2; i < sent.size(); ++i) {
            const std::uint32_t code = sent[i].first;
            EXPECT_TRUE(code == api_push || code == api_pop || code == api_id || code == api_tmp) << code;
        }
    }
    EXPECT_FALSE(browser->beginResize(id));
    EXPECT_EQ(browser->getOperationRecord(), nullptr);
    EXPECT_FALSE(browser->beginDelete(id));
    EXPECT_EQ(browser->getOperationRecord(), nullptr);
    EXPECT_EQ(browser->applyClearDisk(), -1);
    EXPECT_TRUE(da_undo_redo_empty(false));
    EXPECT_GT(app->lockQuestions, 0) << "the user was asked";
}

}  // namespace
