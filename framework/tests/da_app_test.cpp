// The disk application: the model's hooks installed while it is created and
// put back exactly after, the model started on a worker thread, the check
// of the computer that came up, the texts of model codes, and the
// user-operation callbacks.
#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/tests/counting_operation.h"
#include "framework/tests/da_app_fixture.h"
#include "framework/tests/scripted_model.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXFont.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/test_computer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using fwtest::DaAppTest;
using fwtest::TestDaApp;

// A snapshot of twelve model hooks. The defaulted comparison covers every member, so a single
// EXPECT_EQ on two snapshots tells whether all of them are the same again. A hook added here is
// also compared at the end of the round trip, but expect_installed needs its own line for it.
struct hook_set {
    phase_progress_fn h1;
    operation_notice_fn h2;
    error_report_fn h3;
    progress_fn h4;
    user_property_apply_fn h6;
    user_property_release_fn h7;
    user_property_record_fn h8;
    io_error_fn m0;
    lock_query_fn m1;
    lock_progress_fn m2;
    backup_finish_fn h0;
    unmount_fn h5;
    bool operator==(const hook_set&) const = default;
};

// The braces fill hook_set by position, so this list must keep the order of the members there, in
// which h0 and h5 come last and not in numeric place.
hook_set current_hooks() {
    return {phase_progress_hook_get(),        operation_notice_hook_get(),      error_report_hook_get(),
            progress_hook_get(),              user_property_apply_hook_get(),   user_property_release_hook_get(),
            user_property_record_hook_get(),  io_error_hook_get(),              lock_query_hook_get(),
            lock_progress_hook_get(),         backup_finish_hook_get(),         unmount_hook_get()};
}

// The ten hooks the application answers all differ from before; the
// backup and unmount hooks are left alone.
void expect_installed(const hook_set& before, const hook_set& now) {
    // Inequality shows that a hook was replaced, not by which function. That the new functions
    // work is left to the tests that call the model's hook entry points.
    EXPECT_NE(now.h1, before.h1);
    EXPECT_NE(now.h2, before.h2);
    EXPECT_NE(now.h3, before.h3);
    EXPECT_NE(now.h4, before.h4);
    EXPECT_NE(now.h6, before.h6);
    EXPECT_NE(now.h7, before.h7);
    EXPECT_NE(now.h8, before.h8);
    EXPECT_NE(now.m0, before.m0);
    EXPECT_NE(now.m1, before.m1);
    EXPECT_NE(now.m2, before.m2);
    EXPECT_EQ(now.h0, before.h0);
    EXPECT_EQ(now.h5, before.h5);
}

// The round trip runs twice: once over hooks that someone else had set, once without a recorder. A
// destroy() that merely cleared the hooks would fail the first round, where the earlier pointers
// have to come back.
TEST(DaAppHooks, EveryHookIsPutBackAsItWasFound) {
    fwtest::WithTestFont font;
    test_message_table messages;
    for (bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "a recorder's hooks" : "no hooks");
        // One application per screen.
        fwtest::app_env env;
        // Declared before the application, so it is destroyed after it, and made before the
        // snapshot, so that "before" holds the recorder's hooks and not those it replaced.
        std::unique_ptr<testsupport::hook_recorder> recorder;
        if (recorded) recorder = std::make_unique<testsupport::hook_recorder>();
        const hook_set before = current_hooks();
        auto app = env.start<TestDaApp>(u"prog");
        expect_installed(before, current_hooks());
        // The hooks must be back once destroy() returns. The application object still exists at
        // the comparison below, so leaving this work to its destructor would fail the test.
        app->destroy();
        EXPECT_EQ(current_hooks(), before);
    }
}

TEST_F(DaAppTest, MetaclassAndItsOneMessage) {
    EXPECT_STREQ(app->getClassName(), "FXQDaApp");
    EXPECT_STREQ(app->getMetaClass()->getBaseClass()->getClassName(), "FXQuenmarApp");
    // Sent without a sender and without data, so the answer 0 has to come without reading either.
    EXPECT_EQ(app->handle(nullptr, FXSEL(SEL_COMMAND, FXQDaApp::ID_LOCK_TEXT), nullptr), 0);
    // The application font.
    ASSERT_NE(app->getAppFont(), nullptr);
    EXPECT_EQ(fwtest::text_of(app->getAppFont()->getName()), u"courier");
    EXPECT_EQ(app->getAppFont()->getSize(), 80u) << "8 points, in tenths";
    EXPECT_EQ(app->getAppFont()->getWeight(), 400u);
}

// --- texts -----------------------------------------------------------------

TEST_F(DaAppTest, ErrorAndComputerStateTexts) {
    // The engine's words count for some codes and not for others: 17 shows them when given and
    // falls back to M1222 without them, 27 shows M1198 in spite of them, and 0 gives an empty text
    // whatever comes along. A text such as M1216 comes from the message fixture and names the
    // message number that was asked for.
    struct {
        FXuint code;
        const char* engine;
        std::u16string text;
    } rows[] = {
        {0, "ignored", u""},
        {2, nullptr, u"M1216"},
        {33, nullptr, u"M1219"},
        {27, "engine words", u"M1198"},
        {17, "Group descriptor corrupted", u"Group descriptor corrupted"},
        {17, nullptr, u"M1222"},
        {35, nullptr, u"M1222"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(fwtest::text_of(app->errorText(r.code, r.engine)), r.text);
    }
    // For states 1, 2, 3 and 9 these are the same texts that the computer check is expected to
    // show in its box.
    const std::pair<FXuint, std::u16string> states[] = {
        {0, u""}, {1, u"M407"}, {2, u"M406"}, {3, u"M404"}, {9, u"M182"}};
    for (const auto& [code, text] : states) EXPECT_EQ(fwtest::text_of(app->computerStateText(code)), text) << code;
}

// The scripted model answers reads from "current" and logs the writes in "changes". The test can
// therefore judge both the text and the exact series of model calls that leads to it.
TEST_F(DaAppTest, HolderNameKeepsTheSelection) {
    scripted_model model;
    // Each row gives the letter value and the text without and with the colon. '[' is the
    // character just after 'Z', so it checks the upper end of the letters. 0x10000 | 'D' is
    // 0x10044, whose low 16 bits are 0x44, which is 'D' again.
    const std::pair<std::uint64_t, std::pair<std::u16string, std::u16string>> rows[] = {
        {'C', {u"C", u"C:"}},
        {0, {u"", u""}},
        {'[', {u"", u""}},
        // The letter is the low 16 bits.
        {0x10000 | 'D', {u"D", u"D:"}},
    };
    for (const auto& [letter, texts] : rows) {
        // Written straight into the model's state, and the log is emptied afterwards, so each row
        // is compared with its own calls alone.
        model.current[api_letter] = letter;
        model.changes.clear();
        EXPECT_EQ(fwtest::text_of(app->holderName(7, FALSE)), texts.first);
        EXPECT_EQ(fwtest::text_of(app->holderName(7, TRUE)), texts.second);
        // The calls of one lookup. A mark goes on the stack first, then each value is pushed
        // before the lookup disturbs it: api_tmp before it becomes 1, and computer, disk and
        // holder before id 7 is selected. The one pop back to the mark ends it. A push placed
        // after its change would save the wrong value.
        const std::vector<std::pair<std::uint32_t, std::uint64_t>> once = {
            {api_push, api_stack_mark}, {api_push, api_tmp}, {api_tmp, 1},
            {api_push, api_computer},   {api_push, api_cur_disk}, {api_push, api_holder},
            {api_id, 7},                {api_pop, api_stack_mark}};
        // holderName ran once with FALSE and once with TRUE. The colon affects the text alone, so
        // the same eight calls must appear twice, sixteen in all.
        std::vector<std::pair<std::uint32_t, std::uint64_t>> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(model.changes, twice);
    }
}

TEST_F(DaAppTest, HolderNameLeavesACancelRequestPending) {
    // The real model: every change clears the cancel request.
    for (std::uint64_t request : {1u, 0u}) {
        da_set(api_cancel_flag, request);
        app->holderName(1, TRUE);
        EXPECT_EQ(da_get(api_cancel_flag), request);
    }
}

// --- user operations and error reports --------------------------------------

TEST_F(DaAppTest, UserOperationCallbacksReachTheRegistry) {
    // The counters are static and carry over from earlier tests in the same process, so this one
    // starts from zero.
    counting_operation::runs = 0;
    // The test never deletes the operation. The registry holds it from its construction on, and
    // the release by serial number at the end of the test frees it, after which op must not be
    // used.
    auto* op = new counting_operation(40);
    // Set by hand, in place of a number from the model's history. The release hook finds an
    // operation by this serial, while the apply and record hooks go by its id.
    op->historySerial = 900;
    std::uint32_t id = op->id;
    EXPECT_TRUE(user_property_apply(0, 0, &id));
    EXPECT_EQ(counting_operation::runs, 1);
    // Stands for an id that no operation has: applying it must answer false and not fail in
    // another way.
    std::uint32_t unknown = op->id + 100;
    EXPECT_FALSE(user_property_apply(0, 0, &unknown));

    std::uint32_t old_copy = 0, new_copy = 0, extra = 0;
    // The 40 given to the constructor comes back through the last argument as the operation's
    // weight.
    user_property_record(0, &old_copy, &new_copy, &id, &extra);
    EXPECT_EQ(extra, 40u);
    // Cleared, since the 40 of the call before would otherwise look like an answer to the unknown
    // id.
    extra = 0;
    user_property_record(0, &old_copy, &new_copy, &unknown, &extra);
    EXPECT_EQ(extra, 0u) << "the model's preset stays";

    // Counted relative to the present number, so operations alive for other reasons do not matter.
    // Serial 901 matches nothing and must free nothing; 900 frees exactly one.
    const int live = counting_operation::live;
    user_property_release(901);
    EXPECT_EQ(counting_operation::live, live);
    user_property_release(900);
    EXPECT_EQ(counting_operation::live, live - 1);
}

TEST_F(DaAppTest, DestroyStopsTheModelThenDeletesLeftoverOperations) {
    // Left undeleted on purpose: they play the operations a program still has pending when it
    // ends.
    new counting_operation(1);
    new counting_operation(2);
    // At least two, not exactly two, because the count is shared by the whole process. The check
    // after the shutdown can demand zero, as the leftovers must all be gone by then.
    EXPECT_GE(counting_operation::live, 2);
    app->destroy();
    app.reset();
    EXPECT_EQ(counting_operation::live, 0);
    EXPECT_TRUE(userOperations().empty());
}

TEST_F(DaAppTest, AnErrorReportKeepsItsCodeAndClosesTheSplash) {
    // The splash is put up first, otherwise its absence after the report would prove nothing.
    app->showSplashProgress(u"working", 10);
    ASSERT_NE(app->getSplash(), nullptr);
    std::string text = "Group descriptor corrupted";
    error_report(1, 2, 3, 17, text.c_str(), 0);
    // Overwrites the characters in place at the same length. Had the application kept the pointer
    // instead of a copy, getResultText() below would read a row of x.
    text.assign(text.size(), 'x');
    EXPECT_EQ(app->getResultCode(), 17u);
    EXPECT_EQ(app->getResultText(), "Group descriptor corrupted");
    EXPECT_EQ(app->getSplash(), nullptr);
}

// --- computer check ---------------------------------------------------------

class ComputerCheck : public DaAppTest {
protected:
    testsupport::temp_dir dir;
    // A test computer made current, with disks of the unsupported types.
    testsupport::test_computer* make_current(std::uint32_t state, std::vector<std::uint8_t> unsupported) {
        // Not deleted by the tests: a refused check closes the computer itself, and after an
        // accepted one the test closes it through api_close_computer.
        auto* c = new testsupport::test_computer;
        c->open_status = state;
        // One disk for each entry. The entry is the disk's unsupported type, and 0 makes a
        // supported disk, so {2, 0, 5} gives three disks of which the middle one can be used.
        for (size_t i = 0; i < unsupported.size(); ++i) {
            auto d = testsupport::image_disk::create(dir.file("d" + std::to_string(i) + ".img"), 2048);
            d->set_unsupported_type(unsupported[i]);
            d->present = true;
            // release() hands the disk over to the computer's list, which holds it from here on.
            disk_list_push_back(*c, d.release());
        }
        da_set(api_computer, c->number);
        return c;
    }
};

TEST_F(ComputerCheck, StatesDisksAndSupportedDisks) {
    // The first four rows have one supported disk, so nothing but the state can be the reason for
    // the refusal. The others have state 0 and vary the disks: none, two unsupported ones, and one
    // supported among three. An empty box text means that no box is expected.
    struct {
        const char* name;
        std::uint32_t state;
        std::vector<std::uint8_t> unsupported;
        bool usable;
        std::u16string box;
    } rows[] = {
        {"state 2", 2, {0}, false, u"M406"},
        {"state 1", 1, {0}, false, u"M407"},
        {"state 3", 3, {0}, false, u"M404"},
        {"state 9", 9, {0}, false, u"M182"},
        {"no disks", 0, {}, false, u"M420"},
        {"every disk unsupported", 0, {3, 1}, false, u"M421"},
        {"one supported disk", 0, {2, 0, 5}, true, u""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::test_computer* c = make_current(r.state, r.unsupported);
        // Copied now, because a refused check closes the computer and c then points at nothing
        // usable.
        const std::uint32_t number = c->number;
        std::u16string shown;
        FXbool usable = FALSE;
        // Without an expected box the check is called directly. Otherwise answering() runs it with
        // a callback that reads the box's text and title and presses its button, so that the modal
        // call can return.
        if (r.box.empty()) {
            usable = app->checkComputer();
        } else {
            usable = answering(
                [&](FXWindow* box) {
                    shown = fwtest::view_text(box);
                    EXPECT_EQ(fwtest::text_of(static_cast<FXTopWindow*>(box)->getTitle()), u"M900");
                    fwtest::press_box_button(box, MBOX_BUTTON_0001);
                },
                [&] { return app->checkComputer(); });
        }
        EXPECT_EQ(bool(usable), r.usable);
        EXPECT_EQ(shown, r.box);
        if (r.usable) {
            EXPECT_EQ(da_get(api_computer), number);
            EXPECT_EQ(da_get(api_cur_disk), 0u) << "walked back to no disk";
            // An accepted computer stays open and current, so it has to be closed here before the
            // next row makes its own.
            da_set(api_close_computer, 0);
        } else {
            EXPECT_EQ(find_computer_by_number(number), nullptr) << "closed";
        }
    }
}

TEST_F(ComputerCheck, NoComputerCurrentShowsNothing) {
    // The precondition of the test: a computer left current would be judged itself, and the call
    // below has nobody to answer a box.
    ASSERT_EQ(da_get(api_computer), 0u);
    EXPECT_FALSE(app->checkComputer());
}

TEST_F(DaAppTest, MessageOwnerIsTheShownMainWindowElseTheRoot) {
    EXPECT_EQ(app->messageOwner(), app->getRootWindow());
    auto* main = new FXDialogBox(app.get(), u"main", DECOR_TITLE, 0, 0, 200, 100);
    main->create();
    app->setMainWindow(main);
    EXPECT_EQ(app->messageOwner(), app->getRootWindow()) << "not shown";
    main->show();
    EXPECT_EQ(app->messageOwner(), main);
    // Taken back in this order so that the application no longer refers to the window when it is
    // destroyed and deleted.
    main->hide();
    app->setMainWindow(nullptr);
    main->destroy();
    delete main;
}

// --- model start over image files --------------------------------------------

class ModelStart : public DaAppTest {
protected:
    testsupport::temp_dir dir;
    std::vector<std::string> images;
    int opened = 0;
    // Where each disk was opened, and the wait cursor's count then.
    std::vector<std::pair<std::thread::id, FXuint>> seen;
    // Sets up two image files as the machine's disks but makes no application. Each test creates
    // its own, since the options have to be set before init_and_create starts the model.
    void SetUp() override {
        // SetUp runs for each test, da_init() once in the process; the static flag carries that
        // over from one fixture object to the next.
        static bool initialised = false;
        if (!initialised) da_init();
        initialised = true;
        for (int i = 0; i < 2; ++i) {
            images.push_back(dir.file("disk" + std::to_string(i) + ".img"));
            // Only the file is wanted here. The disk object is dropped at once, and the model
            // opens the file later through open_disk.
            testsupport::image_disk::create(images.back(), 8192).reset();
        }
        device_discovery setting;
        setting.disks = images;
        setting.open_disk = [this](const std::string& path) {
            ++opened;
            // Noted on whichever thread does the opening, which is what the tests compare with the
            // GUI thread. The 99 marks an opening without an application, a count that no test
            // here expects.
            seen.emplace_back(std::this_thread::get_id(), app ? app->waits() : 99u);
            std::string why;
            return open_given_disk(path, 512, why);
        };
        set_device_discovery(setting);
    }
    // The application goes first, while the disks and the setting it works with still exist. The
    // setting goes after it, because its open_disk captured this fixture and must not outlive it.
    ~ModelStart() override {
        if (app) app->destroy();
        app.reset();
        set_device_discovery(std::nullopt);
    }
};

TEST_F(ModelStart, TheModelStartsOnAWorkerUnderTheWaitCursorAndIsChecked) {
    const std::thread::id gui = std::this_thread::get_id();
    // The disks are opened by da_start: there the worker runs under one
    // level of the wait cursor.
    app = std::make_unique<TestDaApp>(u"prog");
    // Has to precede init_and_create, which starts the model with these options.
    app->options = 0;
    fwtest::init_and_create(*app);
    EXPECT_EQ(opened, 2);
    EXPECT_NE(da_get(api_computer), 0u);
    EXPECT_EQ(da_get(api_disks), 2u);
    EXPECT_FALSE(app->hasModelStartFailed());
    EXPECT_EQ(app->waits(), 0u) << "the wait cursor is off again";
    // An assertion, because with an empty list the loop below would pass without checking
    // anything.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [thread, waits] : seen) {
        EXPECT_NE(thread, gui);
        EXPECT_EQ(waits, 1u);
    }
    // With a computer current, opening the local one opens nothing more.
    EXPECT_TRUE(app->openLocalComputer());
    EXPECT_EQ(opened, 2);
}

// A change that checks a volume reports the check while the model is in
// the middle of it: the name the report looks up leaves the operation that
// change is putting together, and the history holds the change alone.
TEST_F(ModelStart, AVolumeCheckedInTheMiddleOfAChangeKeepsTheChangesOperation) {
    {
        // One partition from sector 2048, 4096 sectors long, of type 1, written into the first
        // image.
        const auto table = testsupport::run_command({"sfdisk", "-q", images[0]}, "label: dos\n2048,4096,1\n", true);
        ASSERT_EQ(table.status, 0) << table.err;
        const std::string volume = dir.file("volume.img");
        // The file system is made in a file of its own: 2048 blocks of 1 KiB are 4096 sectors of
        // 512 bytes, just the partition's size. The -h value repeats the partition's start as the
        // count of hidden sectors.
        const auto made = testsupport::run_command(
            {"mkfs.fat", "-F", "12", "-h", "2048", "-C", volume, "2048"}, "", true);
        ASSERT_EQ(made.status, 0) << made.err;
        // With bs=512, seek=2048 lands on the partition's first sector. conv=notrunc keeps the
        // image at its full length; without it dd would cut off what lies behind the volume.
        const auto put = testsupport::run_command(
            {"dd", "if=" + volume, "of=" + images[0], "bs=512", "seek=2048", "conv=notrunc", "status=none"}, "",
            true);
        ASSERT_EQ(put.status, 0) << put.err;
    }
    app = std::make_unique<TestDaApp>(u"prog");
    app->options = start_record;
    fwtest::init_and_create(*app);
    ASSERT_FALSE(app->hasModelStartFailed());
    da_set(api_disk_num, 1);
    const std::uint64_t disk = da_get(api_cur_disk);
    // Selects what lies at sector 2048, the partition made above. A nonzero id confirms that
    // something was found.
    da_set(api_find_interior, 2048);
    const std::uint64_t id = da_get(api_id);
    ASSERT_NE(id, 0u) << disk;
    const std::uint64_t history = da_get(api_history_len);
    int reports = 0;
    // Counts the reports that reach the application during the change. Without at least one, the
    // checks on id and history below would not test the case.
    app->onPhase = [&] { ++reports; };
    EXPECT_NE(da_set(api_size, 3072), 0u) << da_get(api_error);
    EXPECT_GT(reports, 0) << "the volume was checked";
    // Looking up a name for the report selects other things in the model for a moment. The same id
    // shows that the selection came back, and a history longer by exactly one shows that the
    // lookup did not split the change or add an entry.
    EXPECT_EQ(da_get(api_id), id);
    EXPECT_EQ(da_get(api_history_len), history + 1) << "the size alone";
    EXPECT_NE(da_set(api_flush, 0), 0u) << da_get(api_error);
    // The disk is selected again and the partition found again by its sector before its size is
    // read. The size is compared with the old 4096 and not with 3072, because the model may round
    // it to the disk's grid.
    da_set(api_cur_disk, disk);
    da_set(api_find_interior, 2048);
    EXPECT_LT(da_get(api_size), 4096u) << "the partition is smaller (on the disk's own grid)";
}

TEST_F(ModelStart, WithoutTheLocalComputerNoWaitCursorAndNoCheck) {
    app = std::make_unique<TestDaApp>(u"prog");
    app->options = FXQDaApp::MODEL_NO_LOCAL;
    fwtest::init_and_create(*app);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(app->waits(), 0u);
    EXPECT_FALSE(app->hasModelStartFailed());
    EXPECT_EQ(da_get(api_computer), 0u);
    // The program opens the local computer later, which checks it.
    EXPECT_TRUE(app->openLocalComputer());
    EXPECT_EQ(opened, 2);
    for (const auto& [thread, waits] : seen) EXPECT_EQ(waits, 0u) << "no wait cursor on the GUI thread's open";
}

TEST(DaAppRun, AnswersMinusOneAfterAFailedStart) {
    // A start over a setting without disks, whose check fails.
    struct Failing : TestDaApp {
        using TestDaApp::TestDaApp;
        // Makes the start fail whatever the computer looks like, and without a box that would wait
        // for an answer.
        FXbool checkComputer() override { return FALSE; }
    };
    fwtest::WithTestFont font;
    fwtest::app_env env;
    test_message_table messages;
    set_device_discovery(device_discovery{});
    auto failing = std::make_unique<Failing>(u"prog");
    failing->options = 0;
    fwtest::init_and_create(*failing);
    // Needed just for the start. It is cleared before the expectations so that later tests do not
    // inherit a machine without disks.
    set_device_discovery(std::nullopt);
    EXPECT_TRUE(failing->hasModelStartFailed());
    EXPECT_EQ(failing->run(), -1);
    failing->destroy();
}

}  // namespace
