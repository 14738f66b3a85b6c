// The recovery wizard over image disks: the pages a person goes through on
// the automatic road and when nothing is found, with each page written as
// a picture with the program's own texts, and what the pages leave in
// the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQDaPendingDialog.h"
#include "framework/FXQFinishDialog.h"
#include "framework/FXQMessageBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "framework/FXQList.h"
#include "framework/FXQTextView.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/modal_script.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQDeletedPartitionList.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQWizardDiskSubitems.h"
#include "recovery/recover_app.h"
#include "recovery/recover_wizard.h"
#include "recovery/tests/aligned_disk.h"
#include "recovery/tests/lost_volumes.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/tool_path.h"

namespace recover_wizard_test {

namespace {

using namespace recovery_test;

// Disk offsets and sizes in these tests are in sectors, mostly written as multiples of this: 16 *
// 63 = 1008. An image of 131072 sectors holds 130 whole cylinders (131040 sectors) with 32 sectors
// over.
constexpr uint32_t cylinder = 1008;  // 16 heads of 63 sectors

// The length is passed explicitly, so the copy does not depend on a terminating zero.
std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Message n of the program's table, as the wizard shows it.
std::u16string msg(std::uint32_t n) { return message_table[n] ? std::u16string(message_table[n]) : std::u16string(); }

// The text of the first text view inside a window, depth first.
std::u16string viewText(FXWindow* w) {
    // A text view ends the descent here, even with empty text; the caller one level up then takes
    // the empty string as "nothing here" and tries the next sibling.
    if (auto* view = dynamic_cast<FXQTextView*>(w)) return str(view->getText());
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        std::u16string t = viewText(c);
        if (!t.empty()) return t;
    }
    return std::u16string();
}

// The command identifiers of a message box's buttons, in their order.
std::vector<FXuint> buttonIds(FXWindow* box) {
    std::vector<FXuint> ids;
    // The cast gives null for a null window or one that is not a message box, and the list then
    // stays empty. The identifiers returned already include BUTTON_ID_BASE, unlike the button
    // codes that press() takes.
    if (auto* b = dynamic_cast<FXQMessageBox*>(box))
        for (FXWindow* c = b->getButtonRow()->getFirst(); c; c = c->getNext()) ids.push_back(c->getSelector());
    return ids;
}

// Answers the modal windows that come up while it is armed, one call per
// window, leaving the run's own dialog to finish; each seen window's title
// is kept in order.
class ModalAnswers : public FXObject {
    FXDECLARE(ModalAnswers)
public:
    // Must close the window it is given. A window still modal at the next tick is recorded in
    // titles and answered a second time.
    std::function<void(FXWindow*)> answer;
    FXApp* app = nullptr;
    std::vector<std::u16string> titles;
    std::u16string runTitle;

    // FOX's FXIMPLEMENT generates a factory that builds the class without arguments, hence this
    // constructor. An object made this way has no app and no timer, and the destructor's test of
    // timer copes with that.
    ModalAnswers() = default;
    ModalAnswers(FXApp* a, std::function<void(FXWindow*)> f) : answer(std::move(f)), app(a) {
        // The last argument is the message identifier and must stay the 1 that ModalAnswersMap
        // ties to onTimeout. The first tick comes 5 ms later, once the test has entered a modal
        // loop that handles timers.
        timer = app->addTimeout(5, this, 1);
    }
    ~ModalAnswers() override {
        // The application holds a plain pointer to this object as the timer's target, so a timer
        // left armed would call a destroyed object. Tests put the object in a block of its own to
        // stop the answers at a known point.
        if (timer) app->removeTimeout(timer);
    }
    FXint onTimeout(FXObject*, FXSelector, void*) {
        // The timer that led here has fired and its handle is spent; clearing it keeps the
        // destructor from removing it. No timer is pending while answer runs, so a modal loop
        // started inside answer would get no answers from this object.
        timer = nullptr;
        FXWindow* box = app->getModalWindow();
        // The run's own dialog is picked out first so that it does not reach answer, which would
        // close it in the middle of the run. With no modal window both casts give null and the
        // tick only arms the next one.
        if (auto* run = dynamic_cast<FXQDaPendingDialog*>(box)) {
            runTitle = str(run->getTitle());
        } else if (auto* top = dynamic_cast<FXTopWindow*>(box)) {
            titles.push_back(str(top->getTitle()));
            answer(box);
        }
        // Armed again only after answer has returned, so one window is dealt with at a time and
        // windows that come up later in the same run are met by later ticks.
        timer = app->addTimeout(5, this, 1);
        return 1;
    }

private:
    FXTimer* timer = nullptr;
};

FXDEFMAP(ModalAnswers) ModalAnswersMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, ModalAnswers::onTimeout)};
FXIMPLEMENT(ModalAnswers, FXObject, ModalAnswersMap, ARRAYNUMBER(ModalAnswersMap))

void press(FXWindow* box, FXuint button) {
    // The base is added here, so callers pass the bare button code. The message goes straight to
    // the box's handler and is dealt with before press() returns.
    box->handle(box, FXSEL(SEL_COMMAND, FXQMessageBox::BUTTON_ID_BASE + button), nullptr);
}

// The model over the images as the local computer, not opened until the
// welcome page is left, and the wizard on a stand-in screen.
class RecoverWizard : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, so the directory with the disk images is still
    // there while the other members go away.
    testsupport::temp_dir dir;
    std::unique_ptr<test_message_table> messages;
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<recover_app> app;
    recover_wizard* wizard = nullptr;

    // The images inside fault disks, which must outlive the model's disks,
    // and the fault disks themselves, when start was asked for them.
    std::vector<std::unique_ptr<testsupport::image_disk>> faultImages;
    // Plain pointers that the fixture does not delete. They are filled only when start() is called
    // with withFaults, and a test uses them to make a disk's reads or writes fail later on.
    std::vector<testsupport::fault_disk*> faultDisks;

    // Call once per test, after the images are made. The order matters: the message table and the
    // screen come before the application, and the way to find devices is set before da_init() and
    // before the wizard that will open them.
    void start(const std::vector<std::string>& images, bool withFaults = false) {
        tktest::use_shipped_font();
        // The program's own texts; the about title's is kept a number, as
        // its product name would only be read back.
        messages = std::make_unique<test_message_table>(
            recover_messages, testsupport::beside_program(RECOVER_MESSAGES),
            std::map<std::uint32_t, std::u16string>{{183, u"M183"}});
        env = std::make_unique<fwtest::app_env>("32", 640, 480);
        // The BIOS map and the device discovery are state outside the fixture, so both are set
        // anew here and nothing carries over from an earlier test in the same process.
        bios_map_testing::reset();
        set_device_discovery(withFaults ? local_fixture::fault_setting(images, faultImages, faultDisks)
                                        : local_fixture::image_setting(images));
        da_init();
        app = env->start<recover_app>();
        // Owned by the fixture through a plain pointer; TearDown() deletes it while the
        // application it was built on still exists.
        wizard = new recover_wizard(app.get());
        wizard->create();
        settle();
    }

    void TearDown() override {
        // Takes things down in the reverse order of start(): the wizard before its application,
        // the application before the screen it draws on, the message table last. It also works
        // when a test stops before start(), since deleting a null pointer and resetting empty
        // pointers do nothing.
        delete wizard;
        if (app) app->destroy();
        app.reset();
        env.reset();
        messages.reset();
    }

    // Runs the events and the search's steps until nothing is left.
    void settle() {
        // runOneEvent() would wait if nothing were pending, so each pass first makes sure there is
        // an event or a search step to run. The limit on passes keeps a search that schedules
        // steps without end from hanging the test.
        for (int pass = 0; pass < 2000000 && (app->peekEvent() || wizard->stepScheduled()); ++pass)
            app->runOneEvent();
    }

    void next() {
        // The command goes to the wizard itself and not through the button, so whether the button
        // is enabled has to be checked separately. On the schedule page this call covers the whole
        // run with its dialogs, so a ModalAnswers must be alive before it is made.
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
        settle();
    }

    void back() {
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_BACK), nullptr);
        settle();
    }

    void picture(const std::string& page) {
        // An empty result means that no picture was written. It is an EXPECT, so the test still
        // goes on to the checks of the wizard's state.
        EXPECT_FALSE(grtest::save_screenshot(env->screen(), "." + page).empty());
    }

    FXint shownPanel() const {
        // The container is null while the page has no control for the switcher, which gives -1.
        // The tests below rely on 1 being the panel for a search with finds and 2 the one for a
        // search without.
        auto* switcher = static_cast<FXSwitcher*>(wizard->resultSwitcher->container);
        return switcher ? switcher->getCurrent() : -1;
    }

    // The partitions of the first disk as the model has them now.
    static uint32_t partitions() {
        // The model is walked with its cursor: disk 1, holder 0, then each write to api_next_disk
        // moves on until the holder reads 0 again. Entries that are not partitions are passed
        // over, and queued creates count like partitions on the disk. The walk changes the model's
        // current disk and holder, so don't rely on an earlier selection after it.
        uint32_t n = 0;
        da_set(api_disk_num, 1);
        da_set(api_holder, 0);
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            n += da_get(api_is_partition) ? 1 : 0;
        return n;
    }

    // The cells of the views that may be chosen, and of those the chosen.
    static std::vector<FXQPartitionViewItem*> cells(const std::vector<FXQWizardPartitionView*>& views,
                                                    bool chosenOnly) {
        std::vector<FXQPartitionViewItem*> out;
        for (FXQWizardPartitionView* item : views) {
            // An item has no control until its page has been built, and such items add nothing.
            // The pointers returned belong to the views, so use them before leaving the page.
            auto* view = static_cast<FXQPartitionView*>(item->control);
            if (!view) continue;
            for (FXint i = 0; i < view->count; i++)
                if (view->isSelectable(view->items[i]) && (!chosenOnly || view->items[i]->isSelected()))
                    out.push_back(view->items[i]);
        }
        return out;
    }

    // Chooses every area page 10 offers, as clicks on the cells would.
    void chooseAllAreas() {
        for (FXQWizardPartitionView* item : wizard->areaViews) {
            auto* view = static_cast<FXQPartitionView*>(item->control);
            if (!view) continue;
            // TRUE asks for notification, as a user's click would give, so the wizard learns of
            // the choice and not only the view.
            for (FXint i = 0; i < view->count; i++)
                if (view->isSelectable(view->items[i])) view->selectItem(i, TRUE);
        }
        // Asks the windows to update themselves; settle() then runs those updates, after which the
        // state of the Next button matches the new choice.
        app->refresh();
        settle();
    }

    // Runs the queued restores of one find from page 5 as a model that asks
    // for a restart would, answering the finish dialog with OK and the halt
    // question with the button given; answers the titles of the windows
    // shown after the run.
    std::vector<std::u16string> runAskingForRestart(FXuint haltAnswer) {
        // One FAT16 volume of 16 cylinders, so the automatic road has a single find and no
        // conflict. Four Next commands lead from the welcome page through restore mode, search and
        // result to the schedule page.
        start({lost_image(dir, "lost.img", 131072, fat16_at(cylinder, 16 * cylinder))});
        next();
        next();
        next();
        next();
        EXPECT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SCHEDULE);
        da_computer* computer = find_computer_by_number(std::uint32_t(da_get(api_computer)));
        // EXPECT with a null test below, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_NE(computer, nullptr);
        // Set by hand, since a run on Linux does not ask for a restart by itself and the halt
        // question would not come up.
        if (computer) computer->need_reboot_after = true;
        std::vector<std::u16string> texts;
        ModalAnswers answers(app.get(), [&](FXWindow* box) {
            texts.push_back(viewText(box));
            if (dynamic_cast<FXQFinishDialog*>(box))
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            else
                press(box, haltAnswer);
        });
        next();
        // The order is part of the check: first the finish dialog's text, then the halt question.
        EXPECT_EQ(texts, (std::vector<std::u16string>{msg(434), msg(901)}));
        return answers.titles;
    }

    static FXint highlighted(const std::vector<FXQWizardPartitionView*>& views) {
        FXint n = 0;
        for (FXQWizardPartitionView* item : views) {
            auto* view = static_cast<FXQPartitionView*>(item->control);
            if (!view) continue;
            // Counts cells by their highlight bit, whether or not they may be chosen, which is why
            // it does not go through cells().
            for (FXint i = 0; i < view->count; i++) n += (view->items[i]->state & PVI_HIGHLIGHTED) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(RecoverWizard, AutomaticRoadRestoresEveryFindAndShowsThemOnTheDisk) {
    // The volumes do not touch: FAT16 takes sectors 1008 to 17135 (cylinders 1 to 16), ext2 40320
    // to 56447 (cylinders 40 to 55). The automatic road can therefore restore both.
    start({lost_image(dir, "lost.img", 131072,
                      fat16_at(cylinder, 16 * cylinder) + ext2_at(40 * cylinder, 16 * cylinder))});
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_WELCOME);
    EXPECT_EQ(da_get(api_computer), 0u) << "the disks are read only when the welcome page is left";
    picture("page0");

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    EXPECT_EQ(wizard->restoreMode, recover_wizard::MODE_AUTOMATIC);
    EXPECT_TRUE(wizard->areas.empty()) << "page 2 empties the areas";
    ASSERT_EQ(wizard->resultDiskNumbers.size(), 1u);
    ASSERT_EQ(wizard->areaDiskNumbers.size(), 1u);
    picture("page2");

    // next() runs the search steps until none is scheduled, so the search is already over when it
    // returns.
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_FALSE(wizard->searching());
    ASSERT_EQ(wizard->found.size(), 2u);
    FXQDeletedPartitionList* list = wizard->foundList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getNumItems(), 2);
    EXPECT_EQ(shownPanel(), 1) << "the text of the finds replaces the progress bar";
    EXPECT_EQ(str(static_cast<FXQTextView*>(wizard->modeTextItem->control)->getText()), msg(21));
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    picture("page3");

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESULT);
    // On the automatic road leaving the search page restores the finds; nobody ticks anything.
    for (const found_partition& f : wizard->found) EXPECT_EQ(f.state, found_partition::restored);
    EXPECT_EQ(highlighted(wizard->resultViews), 2) << "both finds are marked on the disk as it will be";
    picture("page4");

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SCHEDULE);
    EXPECT_EQ(str(wizard->getNextButton()->getText()), msg(1420));
    EXPECT_EQ(partitions(), 2u) << "both finds are queued creates";
    picture("page5");

    // Back to the search page undoes the restores; Next makes them again.
    back();
    // The first Back led from the schedule page to the result page, this one leads on to the
    // search page, where the restores are undone.
    back();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    for (const found_partition& f : wizard->found) EXPECT_EQ(f.state, found_partition::found);
    EXPECT_EQ(partitions(), 0u);
    EXPECT_EQ(shownPanel(), 1);
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESULT);
    EXPECT_EQ(highlighted(wizard->resultViews), 2);
    EXPECT_EQ(partitions(), 2u);
}

// A = FAT16 over cylinders 1-16; B = a FAT16 made first inside A's range,
// whose boot sector A's format leaves; C = ext2 over cylinders 40-55.
TEST_F(RecoverWizard, ConflictingFindsLeadToTheManualTicks) {
    // B is written first, over sectors 9072 to 17135, then A over 1008 to 17135. The finds come
    // back by start sector and not in the order they were made: found[0] is A, found[1] is B,
    // found[2] is C.
    start({lost_image(dir, "lost.img", 131072,
                      fat16_at(9 * cylinder, 8 * cylinder) + fat16_at(cylinder, 16 * cylinder) +
                          ext2_at(40 * cylinder, 16 * cylinder))});
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    ASSERT_EQ(wizard->found.size(), 3u);
    next();
    // A and B claim the same sectors, so the automatic road cannot restore every find and leads
    // here instead of to the result page.
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_CONFLICTS);
    picture("page9");
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_EQ(wizard->restoreMode, recover_wizard::MODE_MANUAL);
    EXPECT_EQ(shownPanel(), 1);
    EXPECT_EQ(str(static_cast<FXQTextView*>(wizard->modeTextItem->control)->getText()), msg(829));
    FXQDeletedPartitionList* list = wizard->foundList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumItems(), 3);
    // The failed automatic attempt must leave nothing behind: no row ticked, none disabled and no
    // find marked restored or conflicting.
    for (FXint i = 0; i < 3; i++) {
        EXPECT_FALSE(list->getList()->isItemSelected(i)) << i;
        EXPECT_TRUE(list->getList()->isItemEnabled(i)) << i;
        EXPECT_EQ(wizard->found[size_t(i)].state, found_partition::found) << i;
    }
    EXPECT_FALSE(wizard->getNextButton()->isEnabled()) << "nothing is ticked";

    list->selectItem(0, TRUE);  // A
    settle();
    EXPECT_EQ(wizard->found[0].state, found_partition::restored);
    // B lies wholly inside A, so restoring A rules B out; C shares no sector with A and can still
    // be ticked below.
    EXPECT_EQ(wizard->found[1].state, found_partition::conflicting);
    EXPECT_FALSE(list->getList()->isItemEnabled(1)) << "B's row is disabled";
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    EXPECT_EQ(partitions(), 1u);

    list->selectItem(2, TRUE);  // C
    settle();
    EXPECT_EQ(wizard->found[2].state, found_partition::restored);
    EXPECT_EQ(partitions(), 2u);
    picture("page3-manual");

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESULT);
    EXPECT_EQ(highlighted(wizard->resultViews), 2) << "only the restored finds";
    picture("page4-manual");

    // Back keeps the ticks and the restores.
    back();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    // The list is asked for again after the page changes instead of reusing the pointer from
    // before them.
    list = wizard->foundList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getList()->isItemSelected(0));
    EXPECT_TRUE(list->getList()->isItemSelected(2));
    EXPECT_EQ(partitions(), 2u);
    EXPECT_FALSE(list->getList()->isItemEnabled(1));
}

TEST_F(RecoverWizard, NothingFoundFastOffersTheCompleteSearchAndThenEnds) {
    // The shell's true writes nothing, so the image of 6 * 1008 = 6048 sectors stays blank and
    // holds no volume to find.
    start({lost_image(dir, "blank.img", 6 * cylinder, "true")});
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_TRUE(wizard->found.empty());
    EXPECT_EQ(shownPanel(), 2);
    picture("page3-none");
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_COMPLETE_SEARCH);
    EXPECT_EQ(wizard->mode, undelete_class::complete) << "the complete search is chosen";
    picture("page6");
    // With the complete search chosen, Next goes back to the search page and searches again, all
    // within this call.
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    // The second empty result comes from the complete search, so it leads to the final page and
    // not to another offer.
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_NOTHING_FOUND);
    EXPECT_FALSE(wizard->getCancelButton()->isEnabled());
    EXPECT_EQ(str(wizard->getNextButton()->getText()), msg(1417));
    picture("page8");
    next();
    // -1 stands for no page. The cancel flag is set although the wizard was left by Next, because
    // there is nothing to carry out.
    EXPECT_EQ(wizard->getCurrentPage(), -1) << "the final page's Next ends the wizard";
    EXPECT_EQ(da_get(api_cancel_flag), 1u);
}

TEST_F(RecoverWizard, DecliningTheCompleteSearchEndsOnItsOwnPage) {
    start({lost_image(dir, "blank.img", 6 * cylinder, "true")});
    next();
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_COMPLETE_SEARCH);
    // Stands for the user choosing the other option on page 6. Leaving that page with the fast
    // search, which has already found nothing, counts as declining.
    wizard->mode = undelete_class::fast;
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH_DECLINED);
    EXPECT_FALSE(wizard->getCancelButton()->isEnabled());
    picture("page7");
}

TEST_F(RecoverWizard, LeavingTheSearchPageLeavesNoStepAndNoTrialBehind) {
    start({lost_image(dir, "lost.img", 131072, fat16_at(40 * cylinder, 16 * cylinder))});
    next();
    // Sent directly and not through next(), whose settle() would run the search to its end before
    // Back could interrupt it.
    wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    // A few steps, then Back while the search is under way.
    for (int i = 0; i < 50 && wizard->stepScheduled(); i++) app->runOneEvent();
    // Makes sure the search is still under way after those events; if it were already over, the
    // checks after Back would prove nothing about breaking it off.
    ASSERT_TRUE(wizard->stepScheduled());
    back();
    EXPECT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    EXPECT_FALSE(wizard->stepScheduled());
    EXPECT_FALSE(wizard->searching());
    EXPECT_TRUE(wizard->areas.empty());
    // The model is free for other work: a create is placed and dropped.
    da_set(api_create, 0);
    da_set(api_flush, 0);
    // Neither the dropped create nor a trial partition of the broken-off search is left in the
    // model.
    EXPECT_EQ(partitions(), 0u);
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_EQ(wizard->found.size(), 1u) << "Next restarts the search";
}

TEST_F(RecoverWizard, ADiskWithoutFreeSpaceEndsOnTheFirstFinalPage) {
    const std::string image = lost_image(dir, "full.img", 20 * cylinder, "true");
    // With no size given, sfdisk lets the partition run to the end of the disk: 20 * 1008 = 20160
    // sectors, less the 63 before it, leaves 20097. No free area remains to search.
    shell(image, "printf 'label: dos\\nstart=63,type=6\\n' | sfdisk -q --no-reread --no-tell-kernel \"$IMG\"\n");
    start({image});
    next();
    // Next on the welcome page opens the disks and comes straight here, passing over the choice of
    // restore mode.
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_NO_FREE_SPACE);
    EXPECT_FALSE(wizard->getCancelButton()->isEnabled());
    EXPECT_EQ(str(wizard->getNextButton()->getText()), msg(1417));
    picture("page1");
}

TEST_F(RecoverWizard, CancelAsksAndOnlyYesEndsWithTheDisksUntouched) {
    const std::string image = lost_image(dir, "lost.img", 131072, fat16_at(40 * cylinder, 16 * cylinder));
    // Taken before the wizard starts, so a write at any later point of the test would show in the
    // comparison at the end.
    const std::string before = testsupport::file_bytes(image);
    start({image});
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    const struct {
        FXuint answer;
        bool ends;
    } rows[] = {{MBOX_BUTTON_0008, false}, {MBOX_BUTTON_0004, true}};
    // The answer that keeps the wizard open comes first, since the second pass needs a wizard that
    // is still running to ask again.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        std::u16string text;
        std::vector<FXuint> ids;
        std::vector<std::u16string> titles;
        {
            ModalAnswers answers(app.get(), [&](FXWindow* box) {
                text = viewText(box);
                ids = buttonIds(box);
                press(box, r.answer);
            });
            // The question is modal, so this returns only once the box has been answered, and
            // titles is complete when it is copied on the next line.
            wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            titles = answers.titles;
        }
        EXPECT_EQ(titles, std::vector<std::u16string>{msg(1116)});
        EXPECT_EQ(text, msg(1115));
        const std::vector<FXuint> yesNo{FXQMessageBox::BUTTON_ID_BASE + MBOX_BUTTON_0004,
                                        FXQMessageBox::BUTTON_ID_BASE + MBOX_BUTTON_0008};
        EXPECT_EQ(ids, yesNo);
        EXPECT_EQ(da_get(api_cancel_flag), r.ends ? 1u : 0u);
        EXPECT_EQ(bool(wizard->shown()), !r.ends);
        if (!r.ends) {
            EXPECT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
        }
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images on a failure, 131072
    // sectors of 512 bytes or 64 MiB each.
    EXPECT_TRUE(testsupport::file_bytes(image) == before) << "the disk is as it was";
}

TEST_F(RecoverWizard, TheAboutBoxIgnoresASecondRequestWhileOpen) {
    start({lost_image(dir, "blank.img", 6 * cylinder, "true")});
    int boxes = 0;
    std::vector<std::u16string> titles;
    {
        ModalAnswers answers(app.get(), [&](FXWindow* box) {
            ++boxes;
            // Asks again while the first box is still modal. The call has to return at once: a
            // second box opened here would wait for an answer that cannot come, as ModalAnswers
            // has no timer pending during answer.
            wizard->showAbout();
            press(box, MBOX_BUTTON_0001);
        });
        wizard->showAbout();
        titles = answers.titles;
    }
    EXPECT_EQ(boxes, 1);
    // M183 is the text that start() puts in place of message 183.
    EXPECT_EQ(titles, std::vector<std::u16string>{u"M183"}) << "the about title names the product";
    // The flag must be cleared when the box closes, or the request below would be ignored as well.
    EXPECT_FALSE(wizard->busy);
    // Once closed, the box opens again.
    {
        ModalAnswers answers(app.get(), [&](FXWindow* box) { press(box, MBOX_BUTTON_0001); });
        wizard->showAbout();
        EXPECT_EQ(answers.titles.size(), 1u);
    }
}

TEST_F(RecoverWizard, TheRunPutsTheFindsOnTheDiskAndShowsTheFinishDialog) {
    const std::string image = lost_image(dir, "lost.img", 131072,
                                         fat16_at(cylinder, 16 * cylinder) + ext2_at(40 * cylinder, 16 * cylinder));
    start({image});
    next();
    next();
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SCHEDULE);
    // Read before the run, so the check below sees only halts that the run itself causes.
    const int halts = env->screen().log().halts;
    std::vector<std::u16string> titles, texts;
    {
        ModalAnswers answers(app.get(), [&](FXWindow* box) {
            texts.push_back(viewText(box));
            // Any other window is cancelled so that the run does not hang on it; its title and
            // text are recorded all the same and fail the comparisons below.
            if (dynamic_cast<FXQFinishDialog*>(box))
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            else
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        next();
        titles = answers.titles;
    }
    // The finish dialog alone: the run succeeded, and Linux never asks for a
    // restart, so there is no halt question and no halt.
    EXPECT_EQ(titles, std::vector<std::u16string>{msg(1039) + msg(1368) + msg(368)});
    EXPECT_EQ(texts, std::vector<std::u16string>{msg(434)});
    EXPECT_EQ(env->screen().log().halts, halts);
    EXPECT_EQ(wizard->getX(), -100) << "the wizard steps aside for the run";
    EXPECT_EQ(wizard->getY(), -100);
    EXPECT_FALSE(wizard->shown()) << "and leaves no corner of its frame on the screen";

    auto dump = testsupport::run_command({"sfdisk", "-d", image}, "", true);
    ASSERT_EQ(dump.status, 0) << dump.err;
    // The start is 1 * 1008 and the size 16 * 1008 = 16128 sectors, about 8 MiB; type 4 is FAT16
    // below 32 MiB. The next line expects 40 * 1008 = 40320 with type 83, Linux. The blanks belong
    // to the match, as sfdisk pads its numbers.
    EXPECT_NE(dump.out.find("start=        1008, size=       16128, type=4"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("start=       40320, size=       16128, type=83"), std::string::npos) << dump.out;
}

// A disk laid out on 1 MiB boundaries whose middle partition was deleted:
// the automatic road finds it, and the run puts it back of its kind's
// type, holding its volume and ending before the next partition.
TEST_F(RecoverWizard, TheRunBringsBackAPartitionDeletedBetweenTwoOthers) {
    // Records where the deleted partition lay and what it held; the find is compared with it
    // before the run and the disk after it.
    const deleted_partition p = primaries_disk(dir, "aligned.img", 2, fat16_volume);
    start({dir.file("aligned.img")});
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    ASSERT_EQ(wizard->found.size(), 1u);
    EXPECT_EQ(wizard->found[0].start, p.start);
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SCHEDULE);
    {
        ModalAnswers answers(app.get(), [&](FXWindow* box) {
            if (dynamic_cast<FXQFinishDialog*>(box))
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            else
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        next();
        EXPECT_EQ(answers.titles, std::vector<std::u16string>{msg(1039) + msg(1368) + msg(368)})
            << "the finish dialog alone: the run succeeded";
    }
    // Looks at the image only after the run has ended and the finish dialog is closed, when the
    // new table has been written.
    expect_restored(dir, dir.file("aligned.img"), p);
}

TEST_F(RecoverWizard, ThePendingDialogCarriesTheProgramsTitle) {
    start({lost_image(dir, "blank.img", 6 * cylinder, "true")});
    // Created but not shown, so no modal loop starts; the caller owns the dialog and deletes it
    // below.
    FXQDaPendingDialog* dialog = app->createPendingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(str(dialog->getTitle()), msg(1278));
    delete dialog;
}

TEST_F(RecoverWizard, ManualRoadSearchesTheChosenAreasAndRestoresTheTicked) {
    start({lost_image(dir, "lost.img", 131072,
                      fat16_at(cylinder, 16 * cylinder) + ext2_at(40 * cylinder, 16 * cylinder))});
    next();
    // Stands for the user choosing the manual option on page 2; the next command then leads to the
    // areas page instead of starting a search.
    wizard->restoreMode = recover_wizard::MODE_MANUAL;
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_AREAS);
    ASSERT_FALSE(cells(wizard->areaViews, false).empty()) << "the disk's free area is offered";
    app->refresh();
    settle();
    EXPECT_FALSE(wizard->getNextButton()->isEnabled()) << "no area is chosen yet";
    picture("page10");
    chooseAllAreas();
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    // Kept as the measure for the checks that follow, so the test does not depend on how many free
    // areas the model offers for this disk.
    const size_t chosen = cells(wizard->areaViews, true).size();
    ASSERT_GT(chosen, 0u);

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH_METHOD);
    EXPECT_EQ(wizard->mode, undelete_class::fast) << "the fast search is offered first";
    EXPECT_EQ(wizard->areas.size(), chosen);
    picture("page11");

    // Back to page 10 shows the chosen areas chosen again.
    back();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_AREAS);
    // The selection has to survive the trip to page 11 and back, without the user choosing the
    // areas again.
    EXPECT_EQ(cells(wizard->areaViews, true).size(), chosen);
    app->refresh();
    settle();
    EXPECT_TRUE(wizard->getNextButton()->isEnabled());
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH_METHOD);

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_EQ(str(static_cast<FXQTextView*>(wizard->modeTextItem->control)->getText()), msg(829));
    ASSERT_EQ(wizard->found.size(), 2u);
    FXQDeletedPartitionList* list = wizard->foundList();
    ASSERT_NE(list, nullptr);
    // Unlike on the automatic road, a finished search queues nothing here; a create is placed only
    // when a row is ticked.
    EXPECT_EQ(partitions(), 0u) << "nothing is restored before a tick";
    // The second row and not the first, so the checks show that the restore follows the tick and
    // not the order of the finds.
    list->selectItem(1, TRUE);
    settle();
    EXPECT_EQ(wizard->found[1].state, found_partition::restored);
    EXPECT_EQ(wizard->found[0].state, found_partition::found);
    EXPECT_EQ(partitions(), 1u);

    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESULT);
    EXPECT_EQ(highlighted(wizard->resultViews), 1) << "only the ticked find";
    back();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    list = wizard->foundList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->getList()->isItemSelected(0));
    EXPECT_TRUE(list->getList()->isItemSelected(1));
    EXPECT_EQ(partitions(), 1u);
}

// The colour wells below the disks, in the window tree's order.
void collectWells(FXWindow* window, std::vector<FXColorWell*>& wells) {
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        // A well is added before its own children are visited, and siblings in tree order. The
        // test below uses a well's position in this list as the index of its colour in the views.
        if (auto* well = dynamic_cast<FXColorWell*>(child)) wells.push_back(well);
        collectWells(child, wells);
    }
}

// A colour picked in any of the page's three wells shows at once in the
// cells of its kind on every partition view of the page.
TEST_F(RecoverWizard, ColoursPickedOnTheAreasPageShowAtOnceOnItsViews) {
    start({lost_image(dir, "lost.img", 131072, fat16_at(cylinder, 16 * cylinder))});
    next();
    wizard->restoreMode = recover_wizard::MODE_MANUAL;
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_AREAS);
    std::vector<FXColorWell*> wells;
    collectWells(wizard, wells);
    ASSERT_EQ(wells.size(), 3u) << "primary, logical, unallocated";
    ASSERT_FALSE(wizard->areaViews.empty());
    picture("colours-before");
    // Three different values, so a colour that reached the wrong kind of cell would be noticed.
    const FXColor picked[3] = {0xff0000ff, 0xff00ff00, 0xffff00ff};
    for (FXint kind = 0; kind < 3; ++kind) {
        // As the colour dialog hands the well a colour.
        wells[size_t(kind)]->setRGBA(picked[kind]);
        // In FOX setRGBA() changes the well without telling its target, so the command is sent by
        // hand to make the page pass the colour on to its views.
        wells[size_t(kind)]->handle(wells[size_t(kind)], FXSEL(SEL_COMMAND, 0), nullptr);
        settle();
        for (FXQWizardPartitionView* item : wizard->areaViews) {
            auto* view = static_cast<FXQPartitionView*>(item->control);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->colors[kind], picked[kind]) << "colour " << kind;
        }
    }
    picture("colours-after");
}

TEST_F(RecoverWizard, ManualRoadFindingNothingEndsOnItsOwnPage) {
    start({lost_image(dir, "blank.img", 6 * cylinder, "true")});
    next();
    wizard->restoreMode = recover_wizard::MODE_MANUAL;
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_AREAS);
    chooseAllAreas();
    next();
    // The first Next led from the areas to the search method, this one accepts the fast search and
    // runs it.
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    EXPECT_TRUE(wizard->found.empty());
    app->refresh();
    settle();
    // With finds in the list, the manual road keeps Next disabled until one is ticked. An empty
    // list has nothing to tick, so Next must be enabled or the user could not go on.
    EXPECT_TRUE(wizard->getNextButton()->isEnabled()) << "an empty list lets the search page go";
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_MANUAL_NOTHING_FOUND);
    EXPECT_FALSE(wizard->getCancelButton()->isEnabled());
    EXPECT_EQ(str(wizard->getNextButton()->getText()), msg(1417));
    picture("page12");
}

TEST_F(RecoverWizard, AskedForARestartYesHaltsTheComputer) {
    const std::vector<std::u16string> titles = runAskingForRestart(MBOX_BUTTON_0004);
    const std::u16string title = msg(1039) + msg(1368) + msg(368);
    // The finish dialog and the halt question carry the same title; runAskingForRestart() tells
    // them apart by their texts.
    EXPECT_EQ(titles, (std::vector<std::u16string>{title, title}));
    // Compared with a plain 1, since start() gives each test a new screen whose log begins without
    // halts.
    EXPECT_EQ(env->screen().log().halts, 1);
}

TEST_F(RecoverWizard, AskedForARestartNoLeavesTheComputerRunning) {
    runAskingForRestart(MBOX_BUTTON_0008);
    EXPECT_EQ(env->screen().log().halts, 0);
}

// The disk refuses the table's write and the question that follows is
// answered with abort: the run failed, so neither the finish dialog nor the
// restart question may appear, even where the model would ask for one.
TEST_F(RecoverWizard, AFailedRunShowsNeitherTheFinishDialogNorTheRestartQuestion) {
    const std::string image = lost_image(dir, "lost.img", 131072, fat16_at(cylinder, 16 * cylinder));
    start({image}, true);
    next();
    next();
    next();
    next();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SCHEDULE);
    ASSERT_EQ(faultDisks.size(), 1u);
    da_computer* computer = find_computer_by_number(std::uint32_t(da_get(api_computer)));
    ASSERT_NE(computer, nullptr);
    // The restart is asked for on purpose, so that the missing question can only be due to the
    // failed run.
    computer->need_reboot_after = true;
    // Armed only now, after the pages have been gone through, so the fault meets the run's writes
    // and not the steps that led here.
    faultDisks[0]->fail(disk_write, 0, testsupport::fault_disk::always);
    const int halts = env->screen().log().halts;
    std::vector<std::u16string> texts;
    int finishDialogs = 0;
    {
        ModalAnswers answers(app.get(), [&](FXWindow* box) {
            texts.push_back(viewText(box));
            // A finish dialog would be a failure, yet it is accepted and counted, so the test ends
            // with a failed check and does not hang.
            if (dynamic_cast<FXQFinishDialog*>(box)) {
                ++finishDialogs;
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                return;
            }
            // Abort where the box offers it (the disk error), else its
            // first button (the report of the failed run).
            const std::vector<FXuint> ids = buttonIds(box);
            // The base is added because buttonIds() returns full command identifiers, not bare
            // button codes.
            const FXuint abort = FXQMessageBox::BUTTON_ID_BASE + MBOX_BUTTON_0002;
            const bool canAbort = std::find(ids.begin(), ids.end(), abort) != ids.end();
            if (canAbort || !ids.empty())
                box->handle(box, FXSEL(SEL_COMMAND, canAbort ? abort : ids.front()), nullptr);
        });
        next();
    }
    // Without this check the loop below would pass on an empty list, even if the error had not
    // been shown at all.
    EXPECT_FALSE(texts.empty()) << "the failed write is put to the user";
    EXPECT_EQ(finishDialogs, 0);
    for (const std::u16string& t : texts) {
        EXPECT_NE(t, msg(434)) << "no finish text";
        EXPECT_NE(t, msg(901)) << "no restart question";
    }
    EXPECT_EQ(env->screen().log().halts, halts);
    auto dump = testsupport::run_command({"sfdisk", "-d", image}, "", true);
    // The exit status is not checked: sfdisk reports an error for a disk without a partition
    // table, which is the state expected here. Type 4 is what the restored FAT16 partition would
    // have had.
    EXPECT_EQ(dump.out.find("type=4"), std::string::npos) << "the table was not written: " << dump.out;
}

}  // namespace

}  // namespace recover_wizard_test
