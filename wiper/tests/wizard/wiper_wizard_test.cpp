// The wiper's wizard over an image disk seen through a fault disk: which
// page follows which, the coupling of a disk's selection with its areas,
// a lock the person refuses, the custom algorithm edited pass by pass,
// algorithm files, the schedule and Back, the end of a run that failed or
// was cancelled, Cancel, and the settings the wizard keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "diskmodel/api/operation_context.h"
#include "diskmodel/diskmodel.h"
#include "framework/FXQDaLockDialog.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQWizardItem.h"
#include "framework/about_box.h"
#include "framework/tests/modal_script.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXRegistry.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fake_handler.h"
#include "views/FXQFileBrowser.h"
#include "wiper/algorithm_list.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/tests/string_out_file.h"
#include "wiper/tests/wizard/wizard_fixture.h"

namespace {

// Closes every message box that comes up while it is armed, counting them.
class BoxCloser : public FXObject {
    FXDECLARE(BoxCloser)
public:
    int boxes = 0;
    FXTimer* timer = nullptr;
    // A timeout fires once, after 2 ms; the id 1 given here has to match the one in the message
    // map below.
    void arm() { timer = FXApp::instance()->addTimeout(2, this, 1); }
    void disarm() { timer = FXApp::instance()->removeTimeout(timer); }
    FXint onTimeout(FXObject*, FXSelector, void*) {
        // The timer has fired and is spent, so the pointer is cleared before a new one is set.
        timer = nullptr;
        // The cast yields null when no window is modal or when the modal one is no message box;
        // such windows are left alone.
        if (auto* box = dynamic_cast<FXQMessageBox*>(FXApp::instance()->getModalWindow())) {
            ++boxes;
            fwtest::press_box_button(box, 0x1);
        }
        // Arming again makes the single timeout a poll, so boxes that come up one after another
        // are each closed until disarm().
        arm();
        return 1;
    }
};

}  // namespace

FXDEFMAP(BoxCloser) BoxCloserMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, BoxCloser::onTimeout)};
FXIMPLEMENT(BoxCloser, FXObject, BoxCloserMap, ARRAYNUMBER(BoxCloserMap))

namespace {

using wizard_test::WiperWizardTest;
using W = FXWiperWizard;
using wizard_test::widget_text;

// Each test gets a fresh partitioned image and a running wizard. The tests write to the wizard's
// record through data(), bring the controls up to it, and move with next() and back(), so both the
// page order and what leaving a page does are exercised.
class WiperWizardPages : public WiperWizardTest {
protected:
    std::string image;

    void SetUp() override {
        image = wipe_test::partitioned_image(dir);
        start({image}, true);
    }

    // Called after a test writes to the record, so that the controls and the record agree when
    // Next leaves the page.
    void showValues() {
        FXQWizardPageRecord* rec = wizard->findPage(wizard->getCurrentPage());
        ASSERT_NE(rec, nullptr);
        for (FXQWizardBaseItem* item = rec->items; item; item = item->next) item->showAll();
    }
    AlgorithmList* passList() const { return wizard->data().passList->list(); }
    WiperWizardData& data() const { return wizard->data(); }

    // Offers the algorithm of the text as the program's file would.
    void offer(const std::string& text) {
        // With one algorithm in the text, offeredCount() is 1: index 0 picks that algorithm, 1
        // defines a new one and 2 loads one from a file.
        ASSERT_TRUE(data().fileAlgorithms.parse(text.data(), text.size(), &wizard->randomSource()));
    }

    // From the welcome page to the pass list with the whole disk chosen
    // and count passes of a new algorithm.
    void toPassList(int count) {
        // Choosing the whole disk skips the question of what becomes of a partition, so the
        // targets lead straight to the method page.
        next();
        auto disk = firstDisk();
        ASSERT_NE(disk, nullptr);
        selection().add(disk.get(), TRUE);
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
        // The first index behind the offered algorithms stands for defining a new one.
        data().methodIndex = wizard->offeredCount();
        showValues();
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_COUNT);
        data().passCount = count;
        showValues();
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_LIST);
    }

    // Edits the passes of the rows with the kind (and its value).
    void edit(const std::vector<int>& rows, int kind, const FXWString& pattern = FXWString(), int length = 1) {
        // Rows still selected from an earlier edit would be changed along with the new ones, so
        // all are deselected first.
        for (FXint i = 0; i < passList()->getNumItems(); ++i) passList()->deselectItem(i);
        for (int row : rows) passList()->selectItem(row);
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_EDITOR);
        // The kinds are 0 for a fixed pattern, 1 for random, 2 for the complement and 3 for
        // verify. All three fields are set on every call, so no value of an earlier edit carries
        // over.
        data().passKind = kind;
        data().patternText = pattern;
        data().randomLength = length;
        showValues();
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_LIST);
    }

    // Back through the pages until the method page shows.
    void back_to_method() {
        // The bound of 20 steps turns a road that never reaches the method page into a failed
        // check instead of an endless loop.
        for (int i = 0; i < 20 && wizard->getCurrentPage() != W::PAGE_METHOD; ++i) back();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
    }

    // Numbers count from 1, unlike the rows given to edit(): row 0 is pass 1. A number past the
    // last pass gives null.
    WPass* pass(int number) const { return data().currentAlgorithm->getPass(number); }
    // A verify pass has no pattern of its own and is shown as a word instead of bytes.
    std::string bytes(int number) const {
        WPattern* p = pass(number)->pattern();
        return p ? wiper_test::hex(pattern_data(*p), p->length()) : "verify";
    }

    FXWString workDirectory() const {
        return app->reg().readStringEntry(FXWString(u"SETTINGS"), FXWString(u"WorkDirectory"), FXWString());
    }

    // Binary mode keeps the \r\n line ends of the algorithm texts as they are written here.
    void putFile(const std::string& name, const std::string& text) {
        std::ofstream(files.file(name), std::ios::binary) << text;
    }
    void chooseFile(const std::string& name) {
        data().fileBrowser->openPath(FXWString(icu::UnicodeString::fromUTF8(files.file(name))), TRUE);
    }
};

// Asks nextPage() for the successor of a given page without moving the wizard. The answer depends
// on the page number passed in and on the record, so pages that are not shown can be checked too;
// -1 as a result means that no page follows.
TEST_F(WiperWizardPages, NextFollowsTheRecord) {
    offer("[zero]\r\nwrite=0x00\r\n");
    ASSERT_EQ(wizard->offeredCount(), 1);
    struct row {
        FXint from;
        std::function<void()> set;
        FXint to;
    };
    // The index is captured by value because the parameter is gone by the time the returned
    // function runs; a reference to it would dangle.
    auto method = [&](int index) { return [&, index] { data().methodIndex = index; }; };
    auto save = [&](int choice) { return [&, choice] { data().saveChoice = choice; }; };
    const std::vector<row> rows = {
        {-1, nullptr, 0},        {0, nullptr, 2},        {3, method(1), 7},       {3, method(2), 4},
        {3, method(0), 14},      {4, nullptr, 6},        {5, nullptr, 4},         {6, nullptr, 14},
        {7, nullptr, 8},         {8, nullptr, 10},       {9, nullptr, 8},         {10, save(0), 14},
        {10, save(1), 11},       {11, nullptr, 14},      {12, nullptr, 10},       {13, nullptr, 3},
        {14, nullptr, -1},       {1, nullptr, -1},       {-2, nullptr, -1},       {15, nullptr, -1},
    };
    for (const row& r : rows) {
        // Rows whose successor does not depend on a changed field carry an empty function, and
        // calling one would throw.
        if (r.set) r.set();
        EXPECT_EQ(wizard->nextPage(r.from), r.to) << "from " << r.from;
    }

    // The targets: a partition alone asks what becomes of it; with its
    // disk, or free areas alone, the method follows.
    auto disk = firstDisk();
    // The selection grows step by step below: the free tail alone leads to page 3, the tail with a
    // partition to 13, and both with their disk to 3 again.
    auto partition = itemAt(disk.get(), 2048);
    auto tail = itemAt(disk.get(), 18432);
    ASSERT_TRUE(partition && tail);
    selection().add(tail.get(), TRUE);
    EXPECT_EQ(wizard->nextPage(2), 3);
    selection().add(partition.get(), TRUE);
    EXPECT_EQ(wizard->nextPage(2), 13);
    selection().add(disk.get(), TRUE);
    EXPECT_EQ(wizard->nextPage(2), 3);
}

TEST_F(WiperWizardPages, ADiskIsChosenExactlyWhenAllItsAreasAreAndLeavingLocksIt) {
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_TARGETS);
    auto disk = firstDisk();
    auto items = children(disk.get());
    // Three areas are needed, so that the one taken out has a neighbour on each side whose choice
    // must survive.
    ASSERT_GE(items.size(), 3u);
    selection().add(disk.get(), TRUE);
    for (auto& item : items) EXPECT_TRUE(selection().contains(item.get()));
    selection().remove(items[1].get(), TRUE);
    EXPECT_FALSE(selection().contains(disk.get())) << "one area less unchooses the disk";
    EXPECT_TRUE(selection().contains(items[0].get()));
    EXPECT_TRUE(selection().contains(items[2].get()));
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    selection().add(items[1].get(), TRUE);
    EXPECT_TRUE(selection().contains(disk.get())) << "the last area chooses the disk again";
    // The flag is down again once the coupling of disk and areas has settled.
    EXPECT_FALSE(wizard->adjustingSelection);

    next();
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
    // Locks are read from the model's current selection, so the disk is made current before its
    // lock is asked for.
    disk->makeCurrent();
    EXPECT_NE(da_get(api_disk_lock), 0u);

    back();
    selection().clear(TRUE);
    // Called by hand without a sender or data, so the state of the button has to come from the
    // selection alone.
    wizard->onDiskBrowserChanged(nullptr, 0, nullptr);
    EXPECT_FALSE(wizard->getNextButton()->isEnabled()) << "nothing chosen";
}

// A click on the map (or Space on it) marks the item and then activates
// it, as the graph view does; the ticks are the targets, and activation
// keeps them.
TEST_F(WiperWizardPages, ClicksOnTheMapTickTheTargetsAndFollowNext) {
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_TARGETS);
    auto disk = firstDisk();
    auto items = children(disk.get());
    ASSERT_GE(items.size(), 2u);
    // Both steps of a click are made in their order, toggle first; if activation changed the ticks
    // too, the checks after each click would show it.
    auto click = [&](const FXQBrowserItem* item) {
        EXPECT_TRUE(browser()->toggleItemMark(item, 0, TRUE));
        EXPECT_TRUE(browser()->activateItem(item, 0, TRUE));
    };
    EXPECT_FALSE(wizard->getNextButton()->isEnabled());
    click(disk.get());
    EXPECT_TRUE(selection().contains(disk.get()));
    EXPECT_TRUE(browser()->isItemMarked(disk.get()));
    for (auto& item : items) {
        EXPECT_TRUE(selection().contains(item.get()));
        EXPECT_TRUE(browser()->isItemMarked(item.get())) << "every area of the disk shows its tick";
    }
    EXPECT_TRUE(wizard->getNextButton()->isEnabled()) << "a clicked disk is a target";
    // The area was ticked through its disk, so this click takes its tick away and the disk's with
    // it, while the other areas stay.
    click(items[0].get());
    EXPECT_FALSE(browser()->isItemMarked(items[0].get()));
    EXPECT_FALSE(selection().contains(disk.get())) << "one area unticked unchooses the disk";
    EXPECT_TRUE(selection().contains(items[1].get()));
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    click(items[0].get());
    EXPECT_TRUE(selection().contains(disk.get())) << "the last area ticked chooses the disk again";
    // A click on a ticked disk unticks it together with its areas, which leaves the selection
    // empty.
    click(disk.get());
    EXPECT_EQ(selection().size(), 0u);
    EXPECT_FALSE(wizard->getNextButton()->isEnabled()) << "nothing ticked";
}

// The partition of the item gets a volume handler whose locks answer from
// the script.
testsupport::fake_handler* attachHandler(const FXQDaBrowserItem& item, std::initializer_list<bool> locks) {
    // Making the item current is what puts its partition into current_holder, which the next line
    // reads.
    item.makeCurrent();
    holder* h = operation_context().selection.current_holder;
    EXPECT_NE(h, nullptr);
    if (!h) return nullptr;
    // The holder gets the handler, and the pointer is also returned so that a test can read its
    // state or give it a new script later.
    auto* handler = new testsupport::fake_handler;
    handler->script_locks(locks);
    h->attach_volume_handler(handler);
    return handler;
}

TEST_F(WiperWizardPages, ALockTheQuestionRefusesKeepsTheTargetsAndTheLocksBeforeIt) {
    // Copied before the wizard does anything, to be compared with the image at the end.
    const std::string before = dir.file("before.img");
    std::filesystem::copy_file(image, before);
    offer("[zero]\r\nwrite=0x00\r\n");
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_TARGETS);
    auto disk = firstDisk();
    auto first = itemAt(disk.get(), 2048), second = itemAt(disk.get(), 10240);
    ASSERT_TRUE(first && second);
    // The first partition grants its lock and the second refuses, so the refusal comes when one
    // lock is already held.
    testsupport::fake_handler* idle = attachHandler(*first, {true});
    testsupport::fake_handler* busy = attachHandler(*second, {false});
    ASSERT_TRUE(idle && busy);
    selection().add(first.get(), TRUE);
    selection().add(second.get(), TRUE);
    // The wipes queued before the redo position.
    auto wipes = [] {
        int n = 0;
        // Every queued wipe puts an api_user_property record into the history. Records from the
        // redo position on have been undone, so the walk ends there.
        for (HistoryRecord* r = history_head(); r && r != history_redo_position(); r = r->next)
            n += r->code == api_user_property;
        return n;
    };

    // The person closes the lock question, which refuses the lock.
    int questions = 0;
    ModalScript script(app.get(), [&](FXWindow* dialog) {
        // Only lock dialogs are counted, so another dialog in its place would leave the count at
        // 0.
        questions += dynamic_cast<FXQDaLockDialog*>(dialog) != nullptr;
        picture("lock-question");
        dialog->handle(dialog, FXSEL(SEL_CLOSE, 0), nullptr);
    });
    // Next does not return while the question is open, so the script that closes it has to be
    // armed beforehand.
    script.arm();
    next();
    script.disarm();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_TARGETS) << "the targets stay";
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    EXPECT_NE(idle->state, 0u) << "the lock taken before the refusal stays";
    EXPECT_EQ(busy->state, 0u);
    EXPECT_EQ(wipes(), 0) << "nothing queued";

    // Once the volume is free, Next goes on.
    busy->script_locks({true});
    // No script is armed this time: the lock is granted, and the count of questions stays at 1.
    next();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_AFTER_WIPE);
    EXPECT_NE(busy->state, 0u);
    // The wizard is stopped before the image is compared, so nothing can write to the file
    // afterwards.
    stop();
    EXPECT_EQ(testsupport::run_command({"cmp", before, image}).status, 0) << "nothing was written";
}

TEST_F(WiperWizardPages, TheCustomAlgorithmIsEditedPassByPass) {
    toPassList(3);
    WAlgorithm* algorithm = data().currentAlgorithm;
    ASSERT_NE(algorithm, nullptr);
    ASSERT_EQ(algorithm->passCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(pass(n)->kind(), WPassKind::Write);
        EXPECT_EQ(pass(n)->repeatCount(), 1);
        EXPECT_EQ(bytes(n), "00");
    }
    // Going from 3 passes to 2 drops the last one, and going on to 5 adds new passes 3 to 5 that
    // write 00 again.
    back();
    data().passCount = 2;
    showValues();
    next();
    EXPECT_EQ(algorithm->passCount(), 2);
    EXPECT_EQ(pass(3), nullptr);
    back();
    data().passCount = 5;
    showValues();
    next();
    ASSERT_EQ(algorithm->passCount(), 5);
    EXPECT_EQ(data().currentAlgorithm, algorithm) << "the algorithm is edited, not made anew";
    for (int n = 3; n <= 5; ++n) EXPECT_EQ(bytes(n), "00") << n;

    // Row 1 is pass 2. Its kind matters further down, where a complement has to look past it.
    edit({1}, 3);
    EXPECT_EQ(pass(2)->kind(), WPassKind::Verify);

    // Rows of different kinds open with no choice; the first row among
    // them forbids complement and verify.
    passList()->selectItem(0);
    passList()->selectItem(1);
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_PASS_EDITOR);
    // -1 stands for no choice: the selected passes are a write and a verify and share no kind.
    EXPECT_EQ(data().passKind, -1);
    EXPECT_FALSE(data().complementAllowed);
    // The button follows the record only when the toolkit updates its widgets, so the refresh has
    // to be handled before the state is checked.
    app->refresh();
    settle();
    EXPECT_FALSE(wizard->getNextButton()->isEnabled());
    // A choice is made so that there is something to apply; going back then has to leave pass 2 a
    // verify.
    data().passKind = 0;
    showValues();
    app->refresh();
    settle();
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    back();
    EXPECT_EQ(pass(2)->kind(), WPassKind::Verify) << "Back applies nothing";

    // An odd digit at the end becomes a byte of its own with a leading zero: ABC gives AB and 0C.
    edit({0}, 0, FXWString(u"ABC"));
    EXPECT_EQ(bytes(1), "AB0C");
    // An empty text does not give an empty pattern but the single byte 00.
    edit({3}, 0, FXWString());
    EXPECT_EQ(bytes(4), "00");
    // A length above the limit is cut to 512 bytes, not refused.
    edit({4}, 1, FXWString(), 600);
    EXPECT_EQ(pass(5)->pattern()->length(), 512);
    EXPECT_EQ(pass(5)->pattern()->kind(), WPatternKind::Random);
    // Pass 2 only verifies, so the complement is taken of pass 1: AB becomes 54 and 0C becomes F3.
    edit({2}, 2);
    EXPECT_EQ(bytes(3), "54F3") << "the complement of the write before the verify";
    for (int n : {1, 3, 4, 5}) EXPECT_EQ(pass(n)->repeatCount(), 1) << n;

    // The editor opens on what the passes share.
    passList()->selectItem(0);
    // The last edit left an empty pattern text in the record, so AB0C can only have come from the
    // selected pass.
    next();
    EXPECT_EQ(data().passKind, 0);
    EXPECT_EQ(widget_text(data().patternText), "AB0C");
}

TEST_F(WiperWizardPages, AlgorithmFilesAreProposedSavedAndLoadedBack) {
    // With wipe.alg and wipe1.alg taken, the next free name to be proposed is wipe2.alg.
    putFile("wipe.alg", "");
    putFile("wipe1.alg", "");
    toPassList(2);
    // The second pass becomes a verify, so the saved file has to carry both kinds of pass.
    edit({1}, 3);
    data().saveChoice = 1;
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SAVE_QUESTION);
    showValues();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SAVE);
    FXQFileBrowserItem* item = data().fileBrowser->getCurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(widget_text(item->getName()), "wipe2.alg");
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());

    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SCHEDULE);
    const std::vector<char> saved = wipe_test::read_all(files.file("wipe2.alg"));
    string_out_file writer;
    ASSERT_TRUE(data().customAlgorithms.save(writer));
    EXPECT_EQ(std::string(saved.begin(), saved.end()), writer.bytes) << "the file holds what the writer writes";
    // A separate container shows that the file alone, without the wizard's own objects, gives back
    // both passes.
    WContainer reread;
    ASSERT_TRUE(reread.parse(saved.data(), saved.size(), nullptr));
    ASSERT_EQ(reread.algorithmCount(), 1u);
    ASSERT_EQ(reread.algorithmAt(0)->passCount(), 2);
    EXPECT_EQ(reread.algorithmAt(0)->passes()[1]->kind(), WPassKind::Verify);

    // A name typed without extension gets it.
    back_to_method();
    // No algorithm is offered in this test, so index 0 is a new algorithm and index 1 loads one
    // from a file.
    data().methodIndex = 1;
    showValues();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_LOAD);
    EXPECT_FALSE(wizard->getNextButton()->isEnabled());
    FXQFileBrowserItem typed(data().fileBrowser->getCurrentDirectory(FALSE), FXWString(u"wipe2"));
    // The flag marks the name as typed, and wipe2 then finds wipe2.alg; a file picked from the
    // list keeps its name, as "plain" shows below.
    typed.setFlags(FXQFileBrowserItem::TYPED);
    data().fileBrowser->setCurrentItem(&typed, FALSE);
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_LOADED);
    ASSERT_NE(data().currentAlgorithm, nullptr);
    EXPECT_EQ(data().currentAlgorithm->passCount(), 2);

    // A file without a dot loads under its own name; one that is no
    // algorithm file shows the error page, from which only Back leads.
    putFile("plain", std::string(saved.begin(), saved.end()));
    putFile("broken.alg", "no algorithm here\r\n");
    back();
    chooseFile("plain");
    next();
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_LOADED);
    back();
    chooseFile("broken.alg");
    next();
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_LOAD_ERROR);
    EXPECT_FALSE(wizard->getNextButton()->isEnabled());
    picture("page5");
    // The algorithm loaded before is dropped when a load fails, so a wipe cannot go on with the
    // old one.
    EXPECT_EQ(data().currentAlgorithm, nullptr);
    back();
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_LOAD);

    // A file that cannot be opened is named in a box; the page stays.
    FXQFileBrowserItem missing(data().fileBrowser->getCurrentDirectory(FALSE), FXWString(u"gone.alg"));
    data().fileBrowser->setCurrentItem(&missing, FALSE);
    std::u16string text;
    ModalScript script(app.get(), [&](FXWindow* box) {
        text = fwtest::view_text(box);
        fwtest::press_box_button(box, 0x1);
    });
    script.arm();
    // The box holds up Next until the script has read its text and pressed the button.
    next();
    script.disarm();
    EXPECT_EQ(text, u"M439 gone.alg");
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_LOAD);
}

TEST_F(WiperWizardPages, TheScheduleQueuesOnEnteringAndBackTakesTheWipesBack) {
    offer("[zero]\r\nwrite=0x00\r\n");
    next();
    auto disk = firstDisk();
    auto partition = itemAt(disk.get(), 10240);
    selection().add(partition.get(), TRUE);
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_AFTER_WIPE);
    data().afterWipeChoice = wipe_delete;
    showValues();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
    // The wipes and the deletions before the redo position.
    auto queued = [] {
        std::pair<int, int> n{0, 0};
        // One walk counts both kinds of record, so the pairs taken at different pages can be
        // compared as a whole.
        for (HistoryRecord* r = history_head(); r && r != history_redo_position(); r = r->next) {
            n.first += r->code == api_user_property;
            n.second += r->code == api_delete;
        }
        return n;
    };
    // Taken after the targets are left and before the schedule is entered, so only what the
    // schedule adds counts as a difference.
    const auto before = queued();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SCHEDULE);
    const auto scheduled = queued();
    EXPECT_GT(scheduled.first, before.first);
    EXPECT_EQ(scheduled.second, before.second + 1) << "the partition is deleted after its wipe";
    back();
    EXPECT_EQ(wizard->getCurrentPage(), W::PAGE_METHOD);
    EXPECT_EQ(queued(), before) << "Back takes every queued operation back";
    // Entering again has to give the same counts as the first time, not twice as many.
    next();
    EXPECT_EQ(queued(), scheduled) << "queued anew";
}

// The end of the run, each over a fresh copy of the image.
TEST_F(WiperWizardPages, OnlyARunThatWentWellEndsWithTheFinishDialog) {
    enum class fault { none, write, cancel };
    struct run_case {
        std::string name;
        fault kind;
        int finishDialogs;
        // The codes the program reports as errors: a failed write is reported once, while a
        // cancelled run reports none and only leaves the cancel flag set.
        std::vector<FXuint> errors;
        std::uint64_t cancelFlag;
    };
    const std::vector<run_case> cases = {
        {"good run", fault::none, 1, {}, 0},
        {"write failure answered 1", fault::write, 0, {4}, 0},
        {"cancel while it writes", fault::cancel, 0, {}, 1},
    };
    bool first = true;
    // Holds the directories of the later images until the test ends, because the wizard of the
    // last case still runs over its image when the loop is done.
    std::vector<std::unique_ptr<testsupport::temp_dir>> copies;
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the wizard from SetUp. Each later one starts over, since a run wipes
        // its image and leaves the wizard finished.
        if (!first) {
            stop();
            copies.push_back(std::make_unique<testsupport::temp_dir>());
            start({wipe_test::partitioned_image(*copies.back())}, true);
        }
        first = false;
        offer("[zero]\r\nwrite=0x00\r\n");
        next();
        auto disk = firstDisk();
        auto partition = itemAt(disk.get(), 2048);
        ASSERT_NE(partition, nullptr);
        selection().add(partition.get(), TRUE);
        next();
        data().afterWipeChoice = wipe_keep;
        showValues();
        // The first Next goes from the after-wipe question to the method; index 0 is the offered
        // algorithm, so the second goes straight to the schedule.
        next();
        next();
        ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_SCHEDULE);
        ASSERT_FALSE(faults.empty());
        testsupport::fault_disk& faulty = *faults.back();
        // Sector 4096 lies inside the partition, which covers 2048 to 10239, so the fault strikes
        // when part of it is already written.
        if (c.kind == fault::write) faulty.fail(disk_write, 4096, testsupport::fault_disk::always);
        if (c.kind == fault::cancel) faulty.cancel_at_sector(&operation_context().cancel_flag, 4096);
        // The model's question about a failed write is answered 1 (stop).
        const io_error_fn question = io_error_hook_get();
        // The hook is one for the whole program; the former one is kept above and put back after
        // the run, so the answer does not reach later tests.
        io_error_hook_set([](std::uint32_t, std::uint32_t, std::uint32_t) -> std::uint32_t { return io_abort; });
        BoxCloser closer;
        // Next runs the whole wipe and returns only at its end, so any message box on the way has
        // to be closed from a timer.
        closer.arm();
        next();
        closer.disarm();
        io_error_hook_set(question);
        EXPECT_EQ(wizard->finishDialogs, c.finishDialogs);
        EXPECT_EQ(app->errors, c.errors);
        EXPECT_EQ(da_get(api_cancel_flag), c.cancelFlag);
        EXPECT_TRUE(wizard->isFinished());
        // No script is armed here, so the answer has to come without a question being asked.
        EXPECT_TRUE(wizard->confirmCancel()) << "after the run Cancel closes at once";
    }
}

TEST_F(WiperWizardPages, CancelAsksAndOnlyYesCloses) {
    ASSERT_EQ(wizard->getCurrentPage(), W::PAGE_WELCOME);
    // 0x8 is the answer that keeps the wizard open and 0x4 the Yes that closes it; the same
    // question has to appear for both.
    for (FXuint button : {0x8u, 0x4u}) {
        std::u16string text;
        ModalScript script(app.get(), [&](FXWindow* box) {
            text = fwtest::view_text(box);
            fwtest::press_box_button(box, button);
        });
        script.arm();
        const FXbool answer = wizard->confirmCancel();
        script.disarm();
        EXPECT_EQ(text, u"M1174");
        EXPECT_EQ(answer, button == 0x4u);
    }
}

// The box that is open asks for another about box, which does not come.
FXWiperWizard* aboutWizard = nullptr;
// Globals, because the hook is a plain function and cannot capture the test's variables.
int aboutBoxes = 0;
// Stands in for running the box and returns at once. The request it makes on the first call comes
// while the wizard still takes the box to be open; if that were granted, the count would reach 2
// at once. The check for the first call also ends the recursion in that case.
FXuint countAboutBox(FXQMessageBox*, FXuint) {
    ++aboutBoxes;
    if (aboutBoxes == 1) aboutWizard->showAbout();
    return 0;
}

TEST_F(WiperWizardPages, ASecondAboutRequestWhileTheBoxIsOpenDoesNothing) {
    // The hook is shared by the program, so it is kept here and restored at the end.
    const FXQAboutBoxRun run = aboutBoxRun;
    aboutBoxRun = countAboutBox;
    aboutWizard = wizard;
    aboutBoxes = 0;
    wizard->showAbout();
    EXPECT_EQ(aboutBoxes, 1);
    wizard->showAbout();
    EXPECT_EQ(aboutBoxes, 2) << "once closed, the box comes again";
    aboutBoxRun = run;
}

TEST_F(WiperWizardPages, TheWorkDirectoryAndTheFileHistoryAreKept) {
    const std::string sub = files.file("algorithms");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    putFile("algorithms/a.alg", "");
    chooseFile("algorithms/a.alg");
    // 25 names are added to go past the 20 that are kept; the entries 20 to 24 must be missing
    // from the settings.
    for (int i = 0; i < 25; ++i)
        data().fileBrowser->addHistory(FXWString(icu::UnicodeString::fromUTF8("h" + std::to_string(i))));
    // The settings are read after the wizard has closed, when both the directory and the history
    // have been stored.
    closeWizard();
    EXPECT_EQ(widget_text(workDirectory()), sub + "/");
    for (int i = 0; i < 25; ++i) {
        const FXWString key(icu::UnicodeString::fromUTF8(std::to_string(i)));
        const bool present = app->reg().existingEntry(FXWString(u"FileHistory"), key);
        EXPECT_EQ(present, i < 20) << i;
    }
    // A new wizard has to take the directory from the settings, not from the record of the one
    // just closed.
    openWizard();
    EXPECT_EQ(widget_text(data().workDirectory), sub + "/");
    // Without a current item there is no directory to store, and closing must not replace the old
    // entry with an empty one.
    data().fileBrowser->setCurrentItem(nullptr, FALSE);
    closeWizard();
    EXPECT_EQ(widget_text(workDirectory()), sub + "/") << "no current item leaves the entry";
}

}  // namespace
