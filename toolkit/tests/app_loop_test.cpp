// The event loop: timers, chores and signals in one pass, the wait, the
// nested loops and their stops, and the modal filter.
#include "graphics/events/event_wait.h"
#include "graphics/events/gui_lock.h"
#include "graphics/testsupport/screen_fixture.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace app_loop_test {

namespace {

using apptest::loop_seams;

// Records every message it gets and runs the action of its identifier.
struct Recorder : FXObject {
    // One message with its selector split into type and identifier; the data pointer is only
    // compared, never followed.
    struct call {
        FXuint type, id;
        void* data;
    };
    std::vector<call> calls;
    std::map<FXuint, std::function<void()>> actions;
    // The call is recorded before its action runs, so an outer message stands ahead of those that
    // a nested loop delivers. Actions may add entries for other identifiers while one runs,
    // because inserting into a std::map keeps iterators valid. An action must not replace the
    // entry of its own identifier, since that would destroy the function being executed.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        calls.push_back({FXSELTYPE(sel), FXSELID(sel), ptr});
        auto it = actions.find(FXSELID(sel));
        if (it != actions.end()) it->second();
        return 1;
    }
    std::vector<FXuint> ids() const {
        std::vector<FXuint> out;
        for (const call& c : calls) out.push_back(c.id);
        return out;
    }
};

// Fixture that drives the loop on a fake clock and a recorded wait. The member order matters:
// seams is built before the application and outlives it, so no application code runs without the
// seams. The clock counts microseconds while timers are given in milliseconds.
class LoopTest : public testing::Test {
protected:
    loop_seams seams;
    TestApp app{u"TestApp"};
    Recorder rec;
    GrEvent ev;
    // The application starts with a GUI-update walk requested; these tests
    // look at the passes after it.
    LoopTest() { settle(); }
    // Runs the GUI-update walk that a handled message requests to its end.
    void settle() {
        while (app.runGUIUpdateStep()) {
        }
    }
    // One trip through the loop. It answers TRUE only when an input event was put in ev; timers,
    // chores and signals are handled inside and leave it FALSE.
    FXbool pass(FXbool blocking = TRUE) { return app.getNextEvent(ev, blocking); }
    // A timer of 0 ms that runs the action when it fires.
    void soon(FXuint id, std::function<void()> action) {
        // The action is stored before the timer is queued. The identifier is both the message and
        // the key of the action, so reusing one replaces the earlier action.
        rec.actions[id] = std::move(action);
        app.addTimeout(0, &rec, id);
    }
};

TEST_F(LoopTest, TimersAddedTogetherFireNewestFirstWithTheEventRecord) {
    app.addTimeout(0, &rec, 1);
    app.addTimeout(0, &rec, 2);
    app.addTimeout(5, &rec, 3);
    EXPECT_FALSE(pass(FALSE));
    // Timers 1 and 2 fall due at the same moment, and the later one goes first. Timer 3 needs 5
    // ms, which is the 5000 added to the clock below.
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{2, 1}));
    EXPECT_EQ(rec.calls[0].type, FXuint(SEL_TIMEOUT));
    EXPECT_EQ(rec.calls[0].data, &app.getEvent());
    seams.now += 5000;
    pass(FALSE);
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{2, 1, 3}));
}

TEST_F(LoopTest, ATimerAddedByAHandlerWaitsForTheNextPass) {
    rec.actions[1] = [&] {
        app.addTimeout(100, &rec, 2);
        // Timer 2 is due after 100 ms and the clock jumps 200 ms, so it is overdue before the
        // first pass ends. It still has to wait, which keeps a slow handler that re-adds its timer
        // from holding the loop in a single pass.
        seams.now += 200000;  // the handler ran long
    };
    app.addTimeout(0, &rec, 1);
    pass(FALSE);
    EXPECT_EQ(rec.ids(), std::vector<FXuint>{1});
    pass(FALSE);
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{1, 2}));
}

TEST_F(LoopTest, RemovingATimerThatIsNotQueuedWarnsAndChangesNothing) {
    // Records are recycled: a stale handle is only safe to pass before the
    // next timer is added, which is why callers store none over it.
    FXTimer* fired = app.addTimeout(0, &rec, 1);
    // This timer stays queued while the stale handle is passed in, and shows later that the failed
    // removal left the queue intact.
    app.addTimeout(50, &rec, 2);
    pass(FALSE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.removeTimeout(fired), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " FXApp::removeTimeout timer not found!\r\n");
    testing::internal::CaptureStderr();
    // Null is accepted quietly, so callers may pass an empty handle without a check.
    EXPECT_EQ(app.removeTimeout(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    seams.now += 50000;
    pass(FALSE);
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{1, 2})) << "the queued timer still fires";

    // Due at once, so only the removal can keep it from firing. The answer is null whether or not
    // a timer was found, which is why the cases above look at stderr.
    FXTimer* queued = app.addTimeout(0, &rec, 3);
    EXPECT_EQ(app.removeTimeout(queued), nullptr);
    pass(FALSE);
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{1, 2}));
}

TEST_F(LoopTest, TheBlockingWaitEndsWhenTheFirstTimerIsDue) {
    app.addTimeout(250, &rec, 1);
    app.addTimeout(900, &rec, 2);
    // 100 ms of the first timer's 250 are used up, leaving 150 ms, or 150000 in the wait. The 900
    // ms timer has no say.
    seams.now += 100000;
    EXPECT_FALSE(pass());
    EXPECT_EQ(seams.waits, (std::vector<FXlong>{0, 150000})) << "a poll, then the wait";

    // Past due by the time the wait is computed: no time-out at all.
    seams.waits.clear();
    app.addChore(&rec, 7);
    // The chore runs before the wait is computed and moves the clock to at least 500 ms, past the
    // timer at 250. The remainder would be negative, and -1 stands for a wait without limit, so it
    // has to become 0.
    rec.actions[7] = [&] { seams.now += 400000; };
    EXPECT_FALSE(pass());
    EXPECT_EQ(seams.waits, (std::vector<FXlong>{0, 0}));
}

TEST_F(LoopTest, WithoutTimersTheWaitHasNoTimeOutAndAnEventEndsIt) {
    GrEvent key;
    key.type = 256;
    key.key = 'q';
    seams.events.push_back(key);
    EXPECT_TRUE(pass());
    EXPECT_EQ(ev.key, uint32_t('q'));
    EXPECT_FALSE(pass(FALSE));
    EXPECT_FALSE(pass());
    // The first pass finds the event in its poll, the second only polls, and the third polls and
    // then waits without limit: 0, then 0, then 0 and -1.
    EXPECT_EQ(seams.waits, (std::vector<FXlong>{0, 0, 0, -1}));
}

TEST_F(LoopTest, ChoresRunOnePerPassAndTheLastPassGoesOnToWait) {
    app.addChore(&rec, 1);
    app.addChore(&rec, 2);
    app.addChore(&rec, 3);
    for (FXuint i = 1; i <= 3; ++i) {
        // A handled chore requests another GUI-update walk. Running it out first leaves the queued
        // chores as the only thing that can hold back the wait.
        settle();
        EXPECT_FALSE(pass());
        EXPECT_EQ(rec.calls.size(), size_t(i));
        EXPECT_EQ(rec.calls.back().id, i);
        EXPECT_EQ(rec.calls.back().type, FXuint(SEL_CHORE));
        // After passes 1 and 2 a chore is still queued, so they return without blocking. Pass 3
        // empties the queue and goes on to wait in the same call.
        EXPECT_EQ(seams.blocking_waits().size(), i == 3 ? 1u : 0u) << i;
    }
    EXPECT_EQ(seams.blocking_waits(), std::vector<FXlong>{-1});
    // A chore that is added and removed before any pass leaves the count at 3.
    EXPECT_EQ(app.removeChore(app.addChore(&rec, 4)), nullptr);
    pass(FALSE);
    EXPECT_EQ(rec.calls.size(), 3u);
}

TEST_F(LoopTest, ALoopEndedByATimerOrAChoreReturnsWithoutWaiting) {
    // Nothing else is queued: a wait here would last until the next input.
    for (bool by_chore : {false, true}) {
        SCOPED_TRACE(by_chore ? "chore" : "timer");
        seams.waits.clear();
        // A value the loop cannot have returned here, so a run that never reached the assignment
        // shows up.
        FXint code = -1;
        // The outer pass fires timer 1, whose action enters the modal loop. Message 2 is queued
        // before that loop starts, so the loop itself delivers it. The stop must be noticed before
        // the loop blocks, hence no blocking waits.
        soon(1, [&] {
            rec.actions[2] = [&] { app.stopModal(6); };
            if (by_chore) {
                app.addChore(&rec, 2);
            } else {
                app.addTimeout(0, &rec, 2);
            }
            code = app.runModal();
        });
        pass(FALSE);
        EXPECT_EQ(code, 6);
        EXPECT_TRUE(seams.blocking_waits().empty());
    }
}

// A function and not a constant, because SIGRTMIN need not be known at compile time.
int test_signal() { return SIGRTMIN + 2; }

TEST_F(LoopTest, ASignalIsDeliveredByTheNextPassWithItsNumber) {
    app.addSignal(test_signal(), &rec, 9);
    // raise returns only after the handler has run in this thread, so an empty record right after
    // it proves that delivery was put off.
    raise(test_signal());
    EXPECT_TRUE(rec.calls.empty()) << "the handler only notes the arrival";
    pass(FALSE);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].type, FXuint(SEL_SIGNAL));
    EXPECT_EQ(rec.calls[0].id, 9u);
    // The signal number itself travels in the pointer's value; the pointer must not be followed.
    EXPECT_EQ(rec.calls[0].data, reinterpret_cast<void*>(std::intptr_t(test_signal())));
    pass(FALSE);
    EXPECT_EQ(rec.calls.size(), 1u) << "delivered once";
    app.removeSignal(test_signal());
}

TEST_F(LoopTest, AnImmediateSignalIsDeliveredInsideTheHandler) {
    // The last argument asks for delivery from inside the handler. No pass is made in this test,
    // so the recorded call can only come from there.
    app.addSignal(test_signal(), &rec, 9, TRUE);
    raise(test_signal());
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].data, reinterpret_cast<void*>(std::intptr_t(test_signal())));
    app.removeSignal(test_signal());
}

TEST_F(LoopTest, ASecondAddSignalChangesOnlyTargetAndMessage) {
    Recorder other;
    app.addSignal(test_signal(), &rec, 9);
    // The TRUE has no effect, because the handler installed by the first call stays. The target
    // and identifier are replaced, so the next pass sends 10 to the second recorder.
    app.addSignal(test_signal(), &other, 10, TRUE);
    raise(test_signal());
    EXPECT_TRUE(other.calls.empty()) << "the first call's plain handler stays";
    pass(FALSE);
    EXPECT_TRUE(rec.calls.empty());
    ASSERT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(other.calls[0].id, 10u);
    app.removeSignal(test_signal());
}

TEST_F(LoopTest, RemovingASignalRestoresTheDefaultAction) {
    app.addSignal(test_signal(), &rec, 9);
    struct sigaction now {};
    // With a null new action sigaction only reads the current one.
    sigaction(test_signal(), nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    app.removeSignal(test_signal());
    sigaction(test_signal(), nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(AppSignals, SignalNumbersOutsideTheTableAreFatal) {
    // In this style the child process runs the test binary afresh up to the death statement,
    // rather than going on from a plain fork.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            TestApp app(u"TestApp");
            app.addSignal(64, &app);
        },
        testing::KilledBySignal(SIGABRT), "^TestApp::addSignal: bad signal number\n$");
    EXPECT_EXIT(
        {
            TestApp app(u"TestApp");
            app.removeSignal(-1);
        },
        testing::KilledBySignal(SIGABRT), "^TestApp::removeSignal: bad signal number\n$");
}

TEST_F(LoopTest, InputWatchingAnswersByTheModeAlone) {
    EXPECT_TRUE(app.addInput(0, 1));
    EXPECT_FALSE(app.addInput(0, 0));
    // Mode 2 was never added for this descriptor, yet the answer is TRUE: it tells whether the
    // mode names anything, not whether a watch existed.
    EXPECT_TRUE(app.removeInput(0, 2));
    EXPECT_FALSE(app.removeInput(0, 0));
}

// Windows for the loops and the modal filter: shells are made through the
// shell constructor, which only window classes may call.
struct TestShell : FXWindow {
    bool saveUnder;
    // A null owner makes a top-level window that belongs to no other shell. The save-under flag is
    // fixed here.
    TestShell(FXApp* a, FXWindow* own, bool su = false) : FXWindow(a, own, 0, 0, 0, 10, 10), saveUnder(su) {}
    // This answer is what sets the popup apart in the modal filter test.
    FXbool doesSaveUnder() const override { return saveUnder; }
};

TEST_F(LoopTest, StopEndsEveryLoopAndTheOutermostGetsTheValue) {
    TestShell dialog(&app, nullptr);
    FXint inner = -1;
    soon(1, [&] {
        soon(2, [&] { app.stop(3); });
        // Timer 2 fires inside this nested loop. Its stop(3) ends both loops, but only run gets
        // the 3; the inner call answers 0.
        inner = app.runModalFor(&dialog);
    });
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(app.getModality(), 0u);
    EXPECT_EQ(app.getModalWindow(), nullptr);
}

TEST_F(LoopTest, StopModalWithOnlyTheMainLoopEndsItWithZero) {
    // The 5 is dropped, since a modal stop code does not become the result of the main loop.
    soon(1, [&] { app.stopModal(5); });
    EXPECT_EQ(app.run(), 0);
}

TEST_F(LoopTest, StopModalForAWindowWithoutALoopChangesNothing) {
    TestShell dialog(&app, nullptr);
    soon(1, [&] {
        app.stopModal(&dialog, 5);
        // If the first stop is ignored as expected, this second timer is what ends run, with 1.
        soon(2, [&] { app.stop(1); });
    });
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{1, 2})) << "the main loop went on after the first stop";
}

TEST_F(LoopTest, NestedDialogsStopOnlyTheirOwnLoopsUnlessTheOuterIsStopped) {
    TestShell outer(&app, nullptr), inner(&app, &outer);
    struct row {
        const char* what;
        bool stop_outer;
        FXint inner_code, outer_code;
    } rows[] = {
        {"stopping the inner", false, 7, 9},
        {"stopping the outer from inside the inner", true, 0, 7},
    };
    // In the first row the inner loop ends with 7, the action of timer 1 goes on, and timer 3 ends
    // the outer loop with 9. In the second the outer loop is stopped with 7 from inside the inner,
    // so the inner must unwind too and gets 0.
    for (const row& r : rows) {
        FXint innerCode = -1;
        soon(1, [&] {
            soon(2, [&] {
                EXPECT_EQ(app.getModalWindow(), &inner);
                EXPECT_TRUE(app.isModal(&outer));
                app.stopModal(r.stop_outer ? &outer : &inner, 7);
            });
            innerCode = app.runModalFor(&inner);
            // Still running only when the inner loop alone was stopped.
            if (!r.stop_outer) soon(3, [&] { app.stopModal(&outer, 9); });
        });
        EXPECT_EQ(app.runModalFor(&outer), r.outer_code) << r.what;
        EXPECT_EQ(innerCode, r.inner_code) << r.what;
        EXPECT_FALSE(app.isModal(&outer));
    }
}

TEST_F(LoopTest, RunModalForAWindowAlreadyModalReusesItsLoop) {
    TestShell dialog(&app, nullptr);
    FXint again = -1;
    FXWindow* modalInside = nullptr;
    soon(1, [&] {
        soon(2, [&] {
            modalInside = app.getModalWindow();
            app.stopModal(&dialog, 4);
        });
        // The dialog already has a loop, so no second invocation is made for it. One stopModal
        // with 4 ends this call and the outer one, and both answer 4.
        again = app.runModalFor(&dialog);
    });
    EXPECT_EQ(app.runModalFor(&dialog), 4) << "the owner of the invocation ends as well";
    EXPECT_EQ(again, 4);
    EXPECT_EQ(modalInside, &dialog);
    EXPECT_EQ(app.getModality(), 0u);
}

TEST_F(LoopTest, RunModalWhileShownTellsAHiddenWindowFromAStop) {
    TestShell dialog(&app, nullptr);
    dialog.show();
    soon(1, [&] { dialog.hide(); });
    EXPECT_FALSE(app.runModalWhileShown(&dialog));
    // The first run ended by hiding the dialog, so it has to be shown again before the second can
    // be ended by a stop.
    dialog.show();
    soon(2, [&] { app.stopModal(&dialog, 1); });
    EXPECT_TRUE(app.runModalWhileShown(&dialog));
}

TEST_F(LoopTest, EndModalAnswersOnlyForTheInnermostWindow) {
    TestShell a(&app, nullptr), b(&app, nullptr);
    app.beginModal(&a);
    app.beginModal(&b);
    // beginModal only stacks an invocation and runs no loop. Ending one that is not on top answers
    // 0 and leaves the stack as it was.
    EXPECT_EQ(app.endModal(&a), 0);
    EXPECT_EQ(app.getModalWindow(), &b);
    app.stopModal(&b, 6);
    EXPECT_EQ(app.endModal(&b), 6);
    EXPECT_EQ(app.getModalWindow(), &a);
    // The stop code 6 belonged to the other window; this one was never stopped and answers 0.
    EXPECT_EQ(app.endModal(&a), 0);
    EXPECT_EQ(app.getModalWindow(), nullptr);
}

TEST_F(LoopTest, RunUntilInsideAWindowModalLoopRunsInThatLoop) {
    TestShell dialog(&app, nullptr);
    FXuint condition = 0;
    FXint until = -1;
    FXWindow* modalDuring = nullptr;
    soon(1, [&] {
        soon(2, [&] {
            modalDuring = app.getModalWindow();
            condition = 5;
        });
        // The condition is watched by reference, so timer 2 can end the wait by setting it to 5,
        // which is also the answer. The dialog stays the modal window meanwhile.
        until = app.runUntil(condition);
        app.stopModal(&dialog, 2);
    });
    EXPECT_EQ(app.runModalFor(&dialog), 2);
    EXPECT_EQ(until, 5);
    EXPECT_EQ(modalDuring, &dialog);

    // Outside a modal loop it runs a loop of its own, which a stop ends.
    condition = 0;
    // The condition stays 0 here, so only the stop ends the loop. The answer is the condition's
    // value, not the 8.
    soon(3, [&] { app.stop(8); });
    EXPECT_EQ(app.runUntil(condition), 0);
}

TEST_F(LoopTest, TheModalFilterFollowsTheInnermostLoop) {
    FXWindow* root = app.getRootWindow();
    TestShell dialog(&app, nullptr);
    FXWindow dialogChild(&dialog);
    FXWindow dialogGrandchild(&dialogChild);
    TestShell ownedByDialog(&app, &dialog);
    FXWindow ownedChild(&ownedByDialog);
    TestShell top(&app, nullptr);
    FXWindow topChild(&top);
    TestShell popup(&app, &top, true);
    FXWindow popupChild(&popup);
    struct row {
        const char* name;
        FXWindow* window;
        // One expected answer for each state of the loops, picked by a pointer to member in the
        // check below.
        bool no_loop, main_loop, modal_no_window, modal_for_dialog, popup_loop;
    } rows[] = {
        {"dialog", &dialog, true, true, true, true, false},
        {"dialog's child", &dialogChild, true, true, true, true, false},
        {"dialog's grandchild", &dialogGrandchild, true, true, true, true, false},
        {"shell owned by the dialog", &ownedByDialog, true, true, true, true, false},
        {"child of that shell", &ownedChild, true, true, true, true, false},
        {"other top window", &top, true, true, true, false, false},
        {"child of another top window", &topChild, true, true, true, false, false},
        {"popup", &popup, true, true, true, true, true},
        {"popup's child", &popupChild, true, true, true, true, true},
        {"root", root, true, true, true, true, true},
    };
    auto check = [&](bool row::*column, const char* loop) {
        for (const row& r : rows) EXPECT_EQ(app.acceptsInput(r.window), r.*column) << r.name << " under " << loop;
    };
    check(&row::no_loop, "no loop");
    // Each level checks its column, queues the timer for the next and enters a deeper loop, which
    // fires that timer. By level 4 the main, modal, dialog and popup loops are all running.
    soon(1, [&] {
        check(&row::main_loop, "the main loop");
        soon(2, [&] {
            check(&row::modal_no_window, "a modal loop without a window");
            soon(3, [&] {
                check(&row::modal_for_dialog, "the dialog's modal loop");
                popup.show();
                soon(4, [&] {
                    check(&row::popup_loop, "a popup's loop");
                    // Ends all four loops at once, so every nested call returns and run can
                    // finish.
                    app.stop(0);
                });
                app.runPopup(&popup);
            });
            app.runModalFor(&dialog);
        });
        app.runModal();
    });
    app.run();
    // Proves that each level was reached; otherwise a skipped check would pass unnoticed.
    EXPECT_EQ(rec.ids(), (std::vector<FXuint>{1, 2, 3, 4}));
}

// A real wait on a stand-in screen: another thread takes the GUI lock and
// gives it back with the wake request.
TEST(AppWakeUp, AWorkerReleasingTheLockWithWakeEndsTheWait) {
    apptest::private_home home;
    grtest::standin_screen screen(grtest::standard_config("16", 320, 200));
    TestApp app(u"TestApp");
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    app.init(argc, argv);
    // The walk the application starts with comes before any wait.
    while (app.runGUIUpdateStep()) {
    }
    Recorder rec;
    // Keeps the test from hanging: if the wake were lost, this timer would end the wait after 10
    // s, and the 5 s limit would fail.
    app.addTimeout(10000, &rec, 1);
    // Nothing fixes whether the worker runs before or after the main thread reaches its wait.
    std::thread worker([] {
        gr_lock();
        gr_unlock(true);
    });
    GrEvent ev;
    auto start = std::chrono::steady_clock::now();
    // Drain what the open left to repaint, then wait.
    FXbool got = app.getNextEvent(ev, TRUE);
    while (got && ev.type == 263) got = app.getNextEvent(ev, TRUE);
    auto took = std::chrono::steady_clock::now() - start;
    worker.join();
    // The wake ends the wait without producing an event, and the empty record shows that the timer
    // did not do it.
    EXPECT_FALSE(got);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace

}  // namespace app_loop_test
