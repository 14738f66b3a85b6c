// Long calls on a worker thread: the GUI thread keeps dispatching while the
// worker runs, the worker runs with every signal blocked, locked calls hold
// the GUI lock twice and wake the GUI thread once, and a thread that cannot
// be started leaves the call to the calling thread.
#include "framework/FXQuenmarApp.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/events/gui_lock.h"
#include "graphics/events/gui_lock_internal.h"
#include "tools/testsupport/long_tests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Re-arms itself every 20 ms and counts what fired.
class Ticker : public FXObject {
    FXDECLARE(Ticker)
public:
    FXApp* app = nullptr;
    int fired = 0;
    FXint onTimeout(FXObject*, FXSelector, void*) {
        ++fired;
        app->addTimeout(20, this, 1);
        return 1;
    }
};

FXDEFMAP(Ticker) TickerMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, Ticker::onTimeout)};
FXIMPLEMENT(Ticker, FXObject, TickerMap, ARRAYNUMBER(TickerMap))

bool blocked(int signal) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

std::atomic<bool> usr1_blocked_in_worker{false};

FXint sleepy_seven(void*) {
    usr1_blocked_in_worker = blocked(SIGUSR1) && blocked(SIGINT) && blocked(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 7;
}

FXint nothing(void* argument) { return FXint(reinterpret_cast<std::intptr_t>(argument)); }

TEST(AppWorker, GuiKeepsDispatchingWhileTheWorkerRuns) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    Ticker ticker;
    ticker.app = app.get();
    FXTimer* timer = app->addTimeout(20, &ticker, 1);
    sigset_t before, after;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), sleepy_seven, nullptr), 7);
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_GE(ticker.fired, 5);
    EXPECT_TRUE(usr1_blocked_in_worker);
    for (int s = 1; s < NSIG; ++s) EXPECT_EQ(sigismember(&before, s), sigismember(&after, s)) << "signal " << s;
    EXPECT_EQ(gr_gui_lock_depth(), 1) << "the GUI thread holds the lock once, the worker none";
    (void)timer;
    app->destroy();
}

TEST(AppWorker, ManyShortWorkersNeverHang) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    // Each start is a chance for a lost wake-up to hang the call: two
    // thousand of them in `make test`, ten thousand in `make test-long`.
    const std::intptr_t workers = testsupport::long_tests_enabled() ? 10000 : 2000;
    for (std::intptr_t i = 0; i < workers; ++i) {
        ASSERT_EQ(FXQuenmarApp::runWorker(app.get(), nothing, reinterpret_cast<void*>(i % 100)), FXint(i % 100));
    }
    EXPECT_EQ(gr_gui_lock_depth(), 1);
    app->destroy();
}

int refuse_thread(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

std::thread::id ran_on;
FXint note_thread(void*) {
    ran_on = std::this_thread::get_id();
    return 42;
}

TEST(AppWorker, WithoutAThreadTheCallRunsHere) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    FXQuenmarApp::threadStart = refuse_thread;
    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), note_thread, nullptr), 42);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    FXQuenmarApp::threadStart = pthread_create;
    app->destroy();
}

std::atomic<int> wakes{0};
void count_wake(int) { wakes.fetch_add(1); }

std::atomic<int> depth_seen{0};
FXint note_depth(void*) {
    depth_seen = gr_gui_lock_depth();
    return 5;
}

std::atomic<int> wakes_after_locked_call{0};

FXint locked_from_worker(void*) {
    wakes = 0;
    FXint r = FXQuenmarApp::callLocked(nullptr, note_depth, nullptr);
    // The signal reaches the GUI thread on its own time; a generous deadline
    // ends a run where it never comes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    wakes_after_locked_call = wakes.load();
    return r;
}

TEST(AppWorker, LockedCallsHoldTheLockTwiceAndWakeOnce) {
    fwtest::app_env env;
    auto app = env.start<FXQuenmarApp>(u"prog");
    struct sigaction counting {};
    counting.sa_handler = count_wake;
    sigemptyset(&counting.sa_mask);
    struct sigaction old {};
    sigaction(SIGUSR1, &counting, &old);

    EXPECT_EQ(FXQuenmarApp::runWorker(app.get(), locked_from_worker, nullptr), 5);
    EXPECT_EQ(depth_seen.load(), 2);
    EXPECT_EQ(wakes_after_locked_call.load(), 1);
    // A level left behind by the worker would keep the GUI thread out for
    // ever; here it holds its own one.
    EXPECT_EQ(gr_gui_lock_depth(), 1);

    // On the GUI thread the lock nests on the one it holds, and the wake,
    // sent to this thread itself, is counted before the call returns.
    wakes = 0;
    EXPECT_EQ(FXQuenmarApp::callLocked(nullptr, note_depth, nullptr), 5);
    EXPECT_EQ(depth_seen.load(), 3);
    EXPECT_EQ(gr_gui_lock_depth(), 1);
    EXPECT_EQ(wakes.load(), 1);

    sigaction(SIGUSR1, &old, nullptr);
    app->destroy();
}

}  // namespace
