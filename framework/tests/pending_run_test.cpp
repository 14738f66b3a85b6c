// Runs of the queued operations through the disk application on image
// disks: the commit on a worker, the dialog's texts and bars on each notice
// and report, the user's cancel, and failures told once and never answered
// as success. Written volumes are judged by sfdisk and fsck.fat.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/local_fixture.h"
#include "framework/FXQDaPendingDialog.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/locked_step.h"
#include "framework/operation_list.h"
#include "framework/tests/da_app_fixture.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_disk_work.h"
#include "resizer/testsupport/fake_planning.h"
#include "resizer/testsupport/fake_processors.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXSwitcher.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"

namespace {

// Calls its step on the GUI thread every few milliseconds until the step
// answers true.
class Clicker : public FXObject {
    FXDECLARE(Clicker)
public:
    std::function<bool()> step;
    FXTimer* timer = nullptr;
    void arm() { timer = FXApp::instance()->addTimeout(2, this, 1); }
    void disarm() { timer = FXApp::instance()->removeTimeout(timer); }
    FXint onTimeout(FXObject*, FXSelector, void*) {
        // The timeout that fired is spent, so its handle is dropped before the step runs.
        timer = nullptr;
        // Armed again only after the step has returned, so a step that runs an event loop of its
        // own is not entered a second time.
        if (!step()) arm();
        return 1;
    }
};

}  // namespace

FXDEFMAP(Clicker) ClickerMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Clicker::onTimeout)};
FXIMPLEMENT(Clicker, FXObject, ClickerMap, ARRAYNUMBER(ClickerMap))

namespace {

using fwtest::DaAppTest;
using fwtest::TestDaApp;

// The dialog with its parts readable.
struct ProbeDialog : FXQDaPendingDialog {
    using FXQDaPendingDialog::FXQDaPendingDialog;
    FXint panel() const { return panels->getCurrent(); }
    FXButton* cancelControl() const { return cancelButton; }
    FXlong estimateStart() const { return startTime; }
};

// What the dialog showed when something happened.
struct Seen {
    // The code given to operationStarted, or 0 for the look taken as the commit begins.
    FXuint code;
    std::u16string text;
    FXuint overall, overallTotal, step, stepTotal;
    // Also false when the dialog has no Cancel button at all.
    bool cancelEnabled;
    FXuint waits;
};

// Takes a snapshot of the dialog when the commit begins and at every operationStarted, so that a
// test can judge the whole course after the run, when the dialog is gone. The notices may come
// from the worker, so look reads the widgets inside lockedStep.
class RunApp : public TestDaApp {
public:
    using TestDaApp::TestDaApp;
    FXuint dialogOptions = DECOR_TITLE | DECOR_BORDER;
    std::vector<Seen> seen;
    std::vector<std::u16string> entries;
    FXQDaPendingDialog* createPendingDialog() override {
        return new ProbeDialog(getRootWindow(), u"M1358", dialogOptions, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    }
    // The cast holds because createPendingDialog makes nothing but a ProbeDialog; the answer is
    // null while no dialog is up.
    ProbeDialog* probe() { return static_cast<ProbeDialog*>(pendingDialog); }
    Seen look(FXuint code) {
        return lockedStep([&] {
            ProbeDialog* d = probe();
            FXButton* b = d->cancelControl();
            return Seen{code,
                        fwtest::view_text(d),
                        d->getOverallProgress(),
                        d->getOverallTotal(),
                        d->getStepProgress(),
                        d->getStepTotal(),
                        b && b->isEnabled(),
                        waitCount};
        });
    }
    bool weightless = false;  // every entry of the display list weighs 0
    FXuint commit() override {
        // The texts are copied out here because the tests compare them after the run. With
        // weightless set, the entries and the total are cleared together, so that the sum still
        // agrees with its parts.
        for (OperationListEntry* e = operationList.head; e; e = e->next) {
            entries.emplace_back(e->text.getBuffer(), size_t(e->text.length()));
            if (weightless) e->weight = 0;
        }
        if (weightless) operationWeightTotal = 0;
        seen.push_back(look(0));
        return TestDaApp::commit();
    }
    void operationStarted(FXuint code) override {
        // The base goes first: the snapshot is to show the dialog with this operation's text and
        // bars already in place.
        TestDaApp::operationStarted(code);
        seen.push_back(look(code));
    }
};

// A user operation that works in small steps, reporting each through the
// model's progress hook, until its work is done; it stops unfinished when
// the model's cancel request is set, and fails on request.
struct stepping_operation : FXQUserDAOperation {
    // Each step sleeps 2 ms, so 1000 steps last at least two seconds; the tests set fewer.
    int steps = 1000;
    bool fails = false;
    // Atomic because the worker counts it up while a click on the GUI thread waits for it to reach
    // a value.
    std::atomic<int> done{0};
    std::function<void(int)> each_step;  // after the step's report, on the worker
    std::function<void()> after_work;
    FXuint weight() override { return 1000; }
    void describe(FXWString& title) override { title = FXWString(u"Stepping"); }
    bool execute() override {
        for (int i = 0; i < steps; ++i) {
            // Looked at before each step and not after the last one: a cancel set once the last
            // step is done no longer makes the operation answer false.
            if (da_get(api_cancel_flag)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            done = i + 1;
            // The hook is fetched anew for each step and may be null, in which case the step goes
            // unreported.
            if (progress_fn report = progress_hook_get()) report(uint32_t(i + 1), uint32_t(steps));
            if (each_step) each_step(i + 1);
        }
        // Reached only when all the steps ran; a cancelled operation has returned before it.
        if (after_work) after_work();
        return !fails;
    }
};

// An empty 64 MiB image as the machine's one disk, seen through a fault
// disk that passes everything on until told to refuse.
struct fault_image_rig {
    // Declared first and so destroyed last: the image objects are gone before the directory that
    // holds their files.
    testsupport::temp_dir dir;
    std::vector<std::string> images;
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<testsupport::fault_disk*> disks;

    fault_image_rig() {
        images.push_back(dir.file("disk0.img"));
        testsupport::image_disk::create(images[0], 131072);
        EXPECT_TRUE(tables_test::sfdisk_apply(images[0], "label: dos\n"));
        bios_map_testing::reset();
        // Discovery is replaced before da_init, so that the model starts on the image. The call
        // also fills inner and disks, through which a test reaches the fault disk.
        set_device_discovery(local_fixture::fault_setting(images, inner, disks));
        da_init();
    }
    // The fault disks go with the model, before the images they use.
    ~fault_image_rig() { da_stop(); }
};

class PendingRun : public DaAppTest {
protected:
    fault_image_rig rig;
    // Borrowed from app, which owns the object; it dangles once app is reset.
    RunApp* run_app = nullptr;

    void SetUp() override {
        auto made = std::make_unique<RunApp>(u"prog");
        run_app = made.get();
        made->options = start_record;
        app = std::move(made);
        fwtest::init_and_create(*app);
        ASSERT_FALSE(app->hasModelStartFailed());
    }
    // This body runs before the members are destroyed, so the application and the queued
    // operations go while the model still runs; rig stops the model afterwards. app can be null if
    // SetUp did not get as far as setting it.
    ~PendingRun() override {
        if (app) app->destroy();
        app.reset();
        deleteAllUserOperations();
        set_device_discovery(std::nullopt);
    }

    // Queues two operations, the create and then a format of the new partition, which is why the
    // display list of such a run has two entries. The size is in sectors: 40960 of 512 bytes make
    // 20 MiB.
    static void queue_fat16_partition() {
        da_set(api_disk_num, 1);
        da_set(api_create, 0);
        da_set(api_primary, 1);
        da_set(api_fs, 5);
        da_set(api_size, 40960);
        da_set(api_flush, 0);
        // An ASSERT needs a void function and leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(da_get(api_error), 0u);
        da_set(api_current, 1);
        da_set(api_format, 0);
        da_set(api_fs, 5);
        da_set(api_flush, 0);
        ASSERT_EQ(da_get(api_error), 0u);
    }
    static stepping_operation* queue_stepping() {
        da_set(api_disk_num, 1);
        auto* op = new stepping_operation;
        // The serial the model answers for the property is kept in the operation, tying the two
        // together; a value below 1 means that nothing was queued.
        op->historySerial = uint32_t(da_set(api_user_property, op->id));
        // EXPECT and not ASSERT, since the function returns a value.
        EXPECT_GE(op->historySerial, 1u);
        return op;
    }

    // Runs while the clicker acts on the GUI thread (or on the worker, while
    // a question of the worker's is up); the error box, if one comes, is
    // recorded with its owner and closed. A box the case expects (a question
    // of the model) is left to claim, which answers it and says so.
    std::u16string box_text;
    bool box_over_dialog = false;
    int boxes = 0;
    std::function<bool(FXQMessageBox*)> claim;
    // Runs the queue to its end with a clicker polling beside it. On each poll a message box other
    // than the cancel question is handled first, by claim or by closing and counting it; click
    // gets its turn only when no such box is up. The cancel question is left to click.
    FXuint run(std::function<bool()> click = nullptr) {
        Clicker clicker;
        clicker.step = [&] {
            FXWindow* modal = app->getModalWindow();
            if (auto* box = dynamic_cast<FXQMessageBox*>(modal);
                box && box != static_cast<ProbeDialog*>(app->getPendingDialog())->getCancelQuestion()) {
                if (claim && claim(box)) return false;
                ++boxes;
                box_text = fwtest::view_text(box);
                // The second half keeps a box without an owner from matching a pending dialog that
                // is null.
                box_over_dialog = box->getOwner() == app->getPendingDialog() && box->getOwner();
                fwtest::press_box_button(box, 0x1);
                return false;
            }
            // A click that answers true has done its part and is dropped, but the polling goes on,
            // as an error box may still come.
            if (click && click()) click = nullptr;
            return false;
        };
        clicker.arm();
        const FXuint result = app->runPendingOperations(FALSE);
        // The clicker is a local, so a timeout still armed would fire into a destroyed object.
        clicker.disarm();
        return result;
    }
};

TEST_F(PendingRun, ACreatedFat16PartitionIsWrittenAndEveryStepShown) {
    queue_fat16_partition();
    const FXuint result = run();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(app->getPendingDialog(), nullptr);
    EXPECT_EQ(app->waits(), 0u);

    const std::vector<Seen>& seen = run_app->seen;
    // At least the look before the commit, one for each of the two operations, and one commit
    // notice.
    ASSERT_GE(seen.size(), 4u);
    ASSERT_EQ(run_app->entries.size(), 2u);
    EXPECT_EQ(seen[0].text, u"M1012");
    EXPECT_EQ(seen[0].waits, 1u) << "the wait cursor is on for the whole run without Cancel";
    size_t entry = 0;
    // Commit notices may stand between the operations; all other looks must match the display list
    // in its order. With two entries, looks coded 0, create, commit, format, commit leave entry at
    // 2.
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].code == api_commit) {
            EXPECT_EQ(seen[i].text, u"M1019");
            EXPECT_EQ(seen[i].overall, seen[i].overallTotal);
            continue;
        }
        ASSERT_LT(entry, run_app->entries.size());
        EXPECT_EQ(seen[i].text, run_app->entries[entry]) << i;
        EXPECT_LE(seen[i].overall, seen[i].overallTotal);
        ++entry;
    }
    EXPECT_EQ(entry, 2u);
    EXPECT_EQ(seen.back().code, uint32_t(api_commit));

    const std::string dump = testsupport::run_command({"sfdisk", "-d", rig.images[0]}).out;
    const size_t at = dump.find("start=");
    ASSERT_NE(at, std::string::npos) << dump;
    // The offsets skip "start=" (6 characters) and "size=" (5). stoul passes over the padding
    // blanks and stops at the comma, and both numbers are in sectors.
    const unsigned long start = std::stoul(dump.substr(at + 6));
    const unsigned long size = std::stoul(dump.substr(dump.find("size=", at) + 5));
    EXPECT_GE(size, 40960u);
    const std::string volume = rig.dir.file("volume.img");
    // Copies the partition alone into a file of its own for fsck.fat. The iflag makes dd take skip
    // and count as bytes despite the 64K blocks: a start of 2048 sectors becomes skip=1048576.
    testsupport::run_command({"dd", "if=" + rig.images[0], "of=" + volume, "bs=64K", "iflag=skip_bytes,count_bytes",
                              "skip=" + std::to_string(start * 512ull), "count=" + std::to_string(size * 512ull),
                              "status=none"});
    // With -n the check changes nothing, and status 0 means that it found no errors.
    const auto check = testsupport::run_command({"fsck.fat", "-n", volume});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(PendingRun, ProgressMovesTheStepAndOverallBars) {
    // No run here: the dialog is put up and the notices are sent by hand, so the bars can be read
    // between any two of them.
    ASSERT_NE(app->showPendingDialog(FALSE), nullptr);
    ProbeDialog* d = run_app->probe();
    appendOperationListEntry(u"first", 100);
    appendOperationListEntry(u"second", 65535);
    // Total, count and position are set by hand to fit the two entries. From position 0 the first
    // operationStarted moves on to "first", the next to "second".
    operationWeightTotal = 100 + 65535;
    operationCount = 2;
    setOperationListPosition(0);
    app->operationStarted(api_create);
    EXPECT_EQ(d->panel(), FXQPendingDialog::PANEL_NOTE) << "an operation starts on the note";
    app->operationStarted(api_format);
    EXPECT_EQ(d->getOverallProgress(), 100u) << "the weight before";
    app->operationProgress(3000000000u, 4000000000u);
    EXPECT_EQ(d->panel(), FXQPendingDialog::PANEL_PROGRESS);
    EXPECT_EQ(d->getStepProgress(), 3000000000u);
    EXPECT_EQ(d->getStepTotal(), 4000000000u);
    // The second entry's share is 65535 * 3000000000 / 4000000000 = 49151.25, cut to 49151, on top
    // of the 100 before it. The product does not fit 32 bits, so the numbers also guard the width
    // of the arithmetic.
    EXPECT_EQ(d->getOverallProgress(), 100u + 49151u);
    app->operationProgress(5, 0);
    EXPECT_EQ(d->getOverallProgress(), 100u) << "without a total the share stays at its beginning";
    EXPECT_EQ(d->getStepTotal(), 0u);
    app->operationStarted(api_backup_close);
    EXPECT_EQ(d->panel(), FXQPendingDialog::PANEL_PROGRESS) << "the uncancellable phase shows the step bar";
    // The operation list is global and would reach into the next test. What a run would undo is
    // undone by hand: the modal state, the wait cursor, and the application's pointer to the
    // deleted dialog.
    clearOperationList();
    app->endModal(d);
    app->endWaitCursor();
    delete d;
    app->setPendingDialog(nullptr);
}

// Cancel in a cancellable dialog while the stepping operation works.
struct CancelCase {
    const char* name;
    FXuint answer;  // the question's button, 2 for its close
    bool twice;
    bool after_work;
    bool phase_reports;  // every step reports a phase, whose text names the holder
    // What the run must answer: 34 when the cancel stopped the work, 0 when the work was finished
    // all the same.
    FXuint result;
};

TEST_F(PendingRun, CancelAsksFirstAndCountsOnlyWhenTheRunStopped) {
    const CancelCase cases[] = {
        {"kept by the no button", 0x8, false, false, false, 0},
        {"kept by the close", 2, false, false, false, 0},
        {"confirmed", 0x4, false, false, false, 34},
        {"pressed twice, one question", 0x4, true, false, false, 34},
        {"confirmed after the last work", 0x4, false, true, false, 0},
        // Naming the holder selects it through the model and puts the
        // selection back: the request made meanwhile survives.
        {"confirmed while phases name their holder", 0x4, false, false, true, 34},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With these options the dialog has a Cancel button, and the run then shows no wait
        // cursor.
        run_app->dialogOptions = 0xB20000;
        run_app->seen.clear();
        stepping_operation* op = queue_stepping();
        // At least 0.6 seconds of work, which leaves time to press Cancel after step 10 and have
        // the answer noticed before the end.
        op->steps = 300;
        if (c.phase_reports)
            op->each_step = [&](int step) { phase_progress(1, 0, uint32_t(step), uint32_t(op->steps)); };
        std::atomic<bool> work_done{false};
        std::atomic<bool> answered{false};
        if (c.after_work)
            op->after_work = [&] {
                // Holds the worker after its last step until the question is answered. The
                // confirmed cancel thus comes after the operation's last look at the flag, and the
                // run counts as done.
                work_done = true;
                while (!answered) std::this_thread::yield();
            };
        int questions = 0;
        bool disabled_after = false;
        const FXuint result = run([&] {
            ProbeDialog* d = run_app->probe();
            // Polls until the worker is at the point the case wants: past its last step, or at
            // least 10 steps in.
            if (c.after_work ? !work_done.load() : op->done < 10) return false;
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            if (c.twice) d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            FXQMessageBox* question = d->getCancelQuestion();
            EXPECT_NE(question, nullptr);
            // answered is set on this way out too, or the worker waiting in after_work would never
            // end and the run would hang.
            if (!question) return answered = true;
            // Counts only if the question is really the modal window, also after a second press of
            // Cancel.
            questions += app->getModalWindow() == question;
            EXPECT_EQ(fwtest::view_text(question), u"M153");
            if (c.answer == 2)
                question->handle(question, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            else
                fwtest::press_box_button(question, c.answer);
            // An answered question is given up, unlike one that a disk error hides, which is kept.
            EXPECT_EQ(d->getCancelQuestion(), nullptr);
            disabled_after = !d->cancelControl()->isEnabled();
            if (c.answer == 0x4) {
                EXPECT_EQ(fwtest::view_text(d), u"M1109");
            }
            return answered = true;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(questions, 1);
        // Only a confirmed cancel disables the button; after a no or a close the user can ask
        // again.
        EXPECT_EQ(disabled_after, c.answer == 0x4);
        EXPECT_EQ(boxes, 0);
        for (const Seen& s : run_app->seen) EXPECT_EQ(s.waits, 0u) << "no wait cursor with Cancel";
    }
}

TEST_F(PendingRun, ADiskErrorQuestionTakesTheCancelQuestionDown) {
    run_app->dialogOptions = 0xB20000;
    ASSERT_NE(app->showPendingDialog(FALSE), nullptr);
    ProbeDialog* d = run_app->probe();
    d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    FXQMessageBox* question = d->getCancelQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->shown());
    // The disk question is modal and does not return until answered, so the press is handed over
    // beforehand to be made while the box is up.
    answering([](FXWindow* box) { fwtest::press_box_button(box, 0x8); },
                   [&] { return app->askDiskError(1, 3, 100); });
    EXPECT_FALSE(question->shown());
    EXPECT_EQ(d->getCancelQuestion(), question) << "kept for the next Cancel";
    d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_EQ(d->getCancelQuestion(), question);
    EXPECT_TRUE(question->shown());
    // The modal states end from the inside out, the question before the dialog it was raised over.
    app->endModal(question);
    app->endModal(d);
    delete d;
    app->setPendingDialog(nullptr);
}

// The worker asks about a failed write while the cancel question is up:
// the question goes down for the disk's, and the next Cancel shows it again.
TEST_F(PendingRun, ADiskErrorQuestionOfTheWorkerTakesTheCancelQuestionDown) {
    run_app->dialogOptions = 0xB20000;
    stepping_operation* op = queue_stepping();
    op->steps = 300;
    std::atomic<bool> ask{false};
    op->each_step = [&](int) {
        // The exchange lets a single step raise the disk error, however many steps follow while
        // ask stays unset. The hook is called on the worker, as a failed write would do it.
        if (ask.exchange(false)) io_error_hook(1, 3, 100);
    };
    // The order the test forces: click raises the cancel question, claim answers the disk's, then
    // click confirms the cancel. Each callback acts only in its own stage.
    enum class stage { working, question_up, disk_answered, confirmed } at = stage::working;
    FXQMessageBox* question = nullptr;
    bool hidden_for_the_disk = false;
    claim = [&](FXQMessageBox* box) {
        // A box at any other stage is not claimed; run then counts it and the check of boxes at
        // the end fails.
        if (at != stage::question_up) return false;
        hidden_for_the_disk = question && !question->shown();
        fwtest::press_box_button(box, 0x2);
        at = stage::disk_answered;
        return true;
    };
    bool same_question_again = false;
    const FXuint result = run([&] {
        ProbeDialog* d = run_app->probe();
        if (at == stage::working && op->done >= 10) {
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            question = d->getCancelQuestion();
            at = stage::question_up;
            // Set last, when question and stage are in place, since the worker may raise its box
            // at once and claim reads both.
            ask = true;
        } else if (at == stage::disk_answered) {
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            same_question_again = question && d->getCancelQuestion() == question && question->shown();
            if (question) fwtest::press_box_button(question, 0x4);
            at = stage::confirmed;
            return true;
        }
        return false;
    });
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(at, stage::confirmed);
    EXPECT_TRUE(hidden_for_the_disk);
    EXPECT_TRUE(same_question_again);
    EXPECT_EQ(result, FXQDaApp::RESULT_CANCELLED);
    EXPECT_EQ(boxes, 0);
}

// How runs end, and the one box, over the dialog, that tells of a failure:
// a run that failed is never answered 0.
struct OutcomeCase {
    const char* name;
    FXuint result;
    const char16_t* box;  // null: none
};

TEST_F(PendingRun, FailuresAreReportedOnceAndNeverAnsweredZero) {
    // The fakes outlive the loop because the cases' lambdas and the engine runs use them by
    // reference.
    resizer::testing::FakeProcessors fakes{1, 2, 3, 4, 5, 6, 7};
    resizer::testing::FakePlanning planning;
    resizer::testing::FakeDiskWork work{fakes};
    planning.minimum = 1000;
    resizer::testing::ScriptPlanning(fakes, 5, planning);
    work.Format(5);
    int disk_questions = 0;
    const struct {
        OutcomeCase expected;
        std::function<void()> queue;
    } cases[] = {
        {{"operations that all weigh nothing", 0, nullptr},
         [&] {
             stepping_operation* op = queue_stepping();
             op->steps = 2;
             // Takes effect in commit, which clears the weights just before the worker's
             // operations start.
             run_app->weightless = true;
         }},
        {{"a user operation answering false", FXQDaApp::RESULT_FAILED, u"M1222"},
         [] {
             stepping_operation* op = queue_stepping();
             op->steps = 2;
             op->fails = true;
         }},
        {{"an engine run failing with its code 8", 8, u"M1218"},
         [&] {
             // The engine's own code is the answer here, and not RESULT_FAILED, and the box has a
             // different text.
             work.FailAfter(5, "Format", 1, resizer::msg::ResizeImpossible);
             queue_fat16_partition();
         }},
        {{"a table write the disk refuses", FXQDaApp::RESULT_FAILED, u"M1222"},
         [&] {
             rig.disks[0]->fail(disk_write, 0, testsupport::fault_disk::always);
             // Every failed write is put to the user: aborted.
             claim = [&](FXQMessageBox* box) {
                 // Ownership tells the boxes apart: the one over the pending dialog is the final
                 // failure report, left for run to count, and the others are the model's
                 // questions.
                 if (box->getOwner() == app->getPendingDialog()) return false;
                 ++disk_questions;
                 fwtest::press_box_button(box, 0x2);
                 return true;
             };
             queue_fat16_partition();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.name);
        // All that a case can leave behind is reset before queue, which sets claim and weightless
        // for its own run.
        run_app->seen.clear();
        boxes = 0;
        box_text.clear();
        box_over_dialog = false;
        claim = nullptr;
        run_app->weightless = false;
        c.queue();
        const FXuint result = run();
        EXPECT_EQ(result, c.expected.result);
        EXPECT_EQ(boxes, c.expected.box ? 1 : 0);
        if (c.expected.box) {
            EXPECT_EQ(box_text, c.expected.box);
            EXPECT_TRUE(box_over_dialog) << "owned by the pending dialog";
        }
        EXPECT_EQ(app->getPendingDialog(), nullptr);
        if (c.expected.result == 0) {
            // Nothing weighed anything: the overall bar had no total to divide by.
            ASSERT_FALSE(run_app->seen.empty());
            for (const Seen& s : run_app->seen) {
                // Only operation starts are judged; the look before the commit and the commit
                // notices are passed over.
                if (s.code == 0 || s.code == api_commit) continue;
                EXPECT_EQ(s.overallTotal, 0u);
                EXPECT_EQ(s.overall, 0u);
            }
        }
        // The refusal lasts until cleared and would fail later writes to the same disk.
        rig.disks[0]->clear_faults();
    }
    // How often the model asks is left open, but it must have asked.
    EXPECT_GE(disk_questions, 1);
}

// A phase without reports shown by elapsed time on the millisecond seam.
FXuint fake_millis = 0;
// Plain functions over globals, since the clock seams are function pointers and can carry no
// state.
FXuint fake_clock() { return fake_millis; }
FXlong fake_seconds = 0;
FXlong fake_second_clock() { return fake_seconds; }

TEST_F(DaAppTest, TimedProgressFollowsTheClockAndItsPauses) {
    auto* saved = FXQDaPendingDialog::clockMillis;
    auto* saved_seconds = FXQPendingDialog::clockSeconds;
    // Both clocks are in place before the dialog is made, so that no start time comes from the
    // real ones.
    FXQDaPendingDialog::clockMillis = fake_clock;
    FXQPendingDialog::clockSeconds = fake_second_clock;
    // Near the wrap of 32 bits: differences are taken modulo 2^32.
    fake_millis = 0xFFFFF000u;
    fake_seconds = 100;
    auto* d = new ProbeDialog(app->getRootWindow(), u"M1358");
    d->create();
    d->show(PLACEMENT_SCREEN);
    d->startTiming();
    appendOperationListEntry(u"timed", 1000);
    operationWeightTotal = 1000;
    operationCount = 1;
    // Makes the one entry current; its weight of 1000 is the share of the overall bar that the
    // timed step spreads over its 5000 ms.
    setOperationListPosition(1);
    d->setOverallTotal(2000);
    d->setOverallProgress(500);
    d->setStepTotal(5000);
    d->startTimedProgress();
    ASSERT_NE(d->getTimer(), nullptr);
    auto tick = [&](FXuint ms) {
        fake_millis += ms;
        // The tick is sent by hand, so the outcome depends on the fake clock alone and not on when
        // the real timer fires.
        d->handle(d, FXSEL(SEL_TIMEOUT, FXQDaPendingDialog::ID_TIMED_TICK), nullptr);
    };
    tick(1000);
    EXPECT_EQ(d->getStepProgress(), 1000u);
    // 1000 of 5000 ms is a fifth of the entry's 1000, added to the 500 from before.
    EXPECT_EQ(d->getOverallProgress(), 500u + 200u);
    d->pauseTimedProgress();
    tick(1000);
    EXPECT_EQ(d->getStepProgress(), 1000u) << "paused";
    fake_seconds += 2;
    tick(1000);
    const FXuint started = d->getTimedStart();
    d->resumeTimedProgress();
    // Two ticks of 1000 ms fell into the pause, so the start moves on by 2000 and the paused time
    // does not count as elapsed.
    EXPECT_EQ(d->getTimedStart(), started + 2000u);
    EXPECT_EQ(d->estimateStart(), 102) << "the estimate's start moves with the pause";
    tick(1000);
    // 4000 ms have passed on the clock, less the 2000 of the pause.
    EXPECT_EQ(d->getStepProgress(), 2000u);
    EXPECT_EQ(d->getOverallProgress(), 500u + 400u);
    // The clock wraps on this tick, from 4294967200 to 9904. Taken modulo 2^32 the elapsed time is
    // 12000 ms, beyond the limit of 5000.
    tick(10000);
    EXPECT_EQ(d->getStepProgress(), 2000u) << "past the limit the bars stay";
    EXPECT_NE(d->getTimer(), nullptr) << "the timer goes on until the dialog goes";
    clearOperationList();
    // The dialog goes before the clocks are put back, so it never sees a mix of fake and real
    // times.
    delete d;
    FXQDaPendingDialog::clockMillis = saved;
    FXQPendingDialog::clockSeconds = saved_seconds;
}

}  // namespace
