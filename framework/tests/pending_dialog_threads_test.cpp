// The pending-operations dialog fed from a worker thread while the GUI
// thread runs its loop: each locked setter takes the GUI lock once, makes
// its update and gives the lock back once with a wake; a long stream of
// progress reports arrives in order while the GUI thread keeps firing its
// timers.
#include "framework/FXQPendingDialog.h"
#include "framework/FXQTextView.h"
#include "framework/tests/pending_probe.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/events/gui_lock.h"
#include "graphics/events/gui_lock_internal.h"
#include "toolkit/FXRootWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace pending_dialog_threads_test {

namespace {

using fwtest::PendingProbe;
using fwtest::text_of;

// Counts the lock calls of the setters and the depth the lock has once
// taken.
std::atomic<int> locks{0}, unlocks{0}, wakes{0}, deepest{0};

void counting_lock() {
    gr_lock();
    locks.fetch_add(1);
    const int depth = gr_gui_lock_depth();
    if (depth > deepest.load()) deepest = depth;
}

void counting_unlock(bool wake) {
    unlocks.fetch_add(1);
    if (wake) wakes.fetch_add(1);
    gr_unlock(wake);
}

struct CountedLock {
    CountedLock() {
        FXQPendingDialog::lockGui = counting_lock;
        FXQPendingDialog::unlockGui = counting_unlock;
    }
    ~CountedLock() {
        FXQPendingDialog::lockGui = gr_lock;
        FXQPendingDialog::unlockGui = gr_unlock;
    }
};

// Re-arms itself every 20 ms; reads the overall bar each time, on the GUI
// thread, and notes whether it ever went back.
class Watcher : public FXObject {
    FXDECLARE(Watcher)
public:
    FXApp* app = nullptr;
    PendingProbe* dialog = nullptr;
    std::atomic<int> fired{0};
    FXuint lastSeen = 0;
    bool wentBack = false;
    FXTimer* timer = nullptr;
    FXint onTimeout(FXObject*, FXSelector, void*) {
        fired.fetch_add(1);
        if (dialog) {
            const FXuint seen = dialog->getOverallProgress();
            if (seen < lastSeen) wentBack = true;
            lastSeen = seen;
        }
        timer = app->addTimeout(20, this, 1);
        return 1;
    }
};
FXDEFMAP(Watcher) WatcherMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Watcher::onTimeout)};
FXIMPLEMENT(Watcher, FXObject, WatcherMap, ARRAYNUMBER(WatcherMap))

struct Setter {
    const char* name;
    std::function<void(PendingProbe*)> call;
};

struct Counts {
    int locks, unlocks, wakes;
};

struct SetterRun {
    PendingProbe* dialog;
    const std::vector<Setter>* setters;
    std::vector<Counts> counts;
};

FXint run_setters(void* argument) {
    auto* run = static_cast<SetterRun*>(argument);
    for (const Setter& s : *run->setters) {
        const int l = locks, u = unlocks, w = wakes;
        s.call(run->dialog);
        run->counts.push_back({locks - l, unlocks - u, wakes - w});
    }
    return 0;
}

class PendingDialogWorker : public testing::Test {
protected:
    CountedLock counted;
    fwtest::app_env env;
    test_message_table messages;
    std::unique_ptr<FXQuenmarApp> app = env.start<FXQuenmarApp>(u"prog");
    PendingProbe* dialog = nullptr;

    PendingDialogWorker() {
        dialog = new PendingProbe(app->getRootWindow(), u"Pending", 0xB20000);
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        locks = unlocks = wakes = deepest = 0;
    }
    ~PendingDialogWorker() override {
        dialog->destroy();
        delete dialog;
        app->destroy();
    }
};

TEST_F(PendingDialogWorker, EachSetterLocksOnceUpdatesAndWakesOnce) {
    const std::vector<Setter> setters = {
        {"setDescription", [](PendingProbe* d) { d->setDescription(u"Two <bold>operations</bold>"); }},
        {"setStepTotal", [](PendingProbe* d) { d->setStepTotal(40); }},
        {"setStepProgress", [](PendingProbe* d) { d->setStepProgress(30); }},
        {"setOperation", [](PendingProbe* d) { d->setOperation(u"Deleting partition 3"); }},
        {"showNotePanel", [](PendingProbe* d) { d->showNotePanel(); }},
        {"showAltNotePanel", [](PendingProbe* d) { d->showAltNotePanel(); }},
        {"showProgressPanel", [](PendingProbe* d) { d->showProgressPanel(); }},
        {"setOverallTotal", [](PendingProbe* d) { d->setOverallTotal(8); }},
        {"setOverallProgress", [](PendingProbe* d) { d->setOverallProgress(6); }},
        {"enableCancel", [](PendingProbe* d) { d->enableCancel(FALSE); }},
    };
    SetterRun run{dialog, &setters, {}};
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), run_setters, &run), 0);
    ASSERT_EQ(run.counts.size(), setters.size());
    for (size_t i = 0; i < setters.size(); ++i) {
        SCOPED_TRACE(setters[i].name);
        EXPECT_EQ(run.counts[i].locks, 1);
        EXPECT_EQ(run.counts[i].unlocks, 1);
        EXPECT_EQ(run.counts[i].wakes, 1);
    }
    EXPECT_EQ(deepest.load(), 1) << "the worker holds the lock once, the GUI thread none meanwhile";
    EXPECT_EQ(gr_gui_lock_depth(), 1) << "and the GUI thread has its own back";

    // Every update landed; the getters read the bars here, on the GUI
    // thread.
    EXPECT_EQ(text_of(dialog->descriptionOf()->getText()), u"Two operations");
    EXPECT_EQ(dialog->getStepTotal(), 40u);
    EXPECT_EQ(dialog->getStepProgress(), 30u);
    EXPECT_EQ(text_of(dialog->operation()->getText()), u"M1106") << "the last panel choice put the text back";
    EXPECT_EQ(dialog->switcher()->getCurrent(), 0);
    EXPECT_EQ(dialog->getOverallTotal(), 8u);
    EXPECT_EQ(dialog->getOverallProgress(), 6u);
    EXPECT_FALSE(dialog->cancelButtonOf()->isEnabled());
}

struct StreamRun {
    PendingProbe* dialog;
    Watcher* watcher;
    FXuint count;
    bool timersStalled = false;
};

// Waits, up to a generous deadline, for the GUI thread's timer to fire
// twice more.
bool timers_fire(Watcher* watcher) {
    const int from = watcher->fired.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (watcher->fired.load() < from + 2) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

FXint stream_progress(void* argument) {
    auto* run = static_cast<StreamRun*>(argument);
    run->dialog->setOverallTotal(run->count);
    for (FXuint v = 1; v <= run->count; ++v) {
        run->dialog->setOverallProgress(v);
        // At each quarter the GUI thread must still be serving its timers.
        if (v % (run->count / 4) == 0 && !timers_fire(run->watcher)) run->timersStalled = true;
    }
    return 0;
}

TEST_F(PendingDialogWorker, AStreamOfReportsArrivesInOrderWhileTheGuiServes) {
    Watcher watcher;
    watcher.app = app.get();
    watcher.dialog = dialog;
    watcher.timer = app->addTimeout(20, &watcher, 1);
    StreamRun run{dialog, &watcher, 100000};
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), stream_progress, &run), 0);
    EXPECT_FALSE(run.timersStalled) << "the GUI thread stopped firing its timer";
    EXPECT_FALSE(watcher.wentBack) << "a report overtook a later one";
    EXPECT_GE(watcher.fired.load(), 8);
    EXPECT_EQ(dialog->getOverallProgress(), 100000u) << "the last value shows";
    EXPECT_EQ(locks.load(), 100001);
    EXPECT_EQ(wakes.load(), 100001);
    app->removeTimeout(watcher.timer);
}

}  // namespace

}  // namespace pending_dialog_threads_test
