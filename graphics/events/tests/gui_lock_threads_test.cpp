// The GUI lock and the event wait across threads: wakes from workers are
// never lost, and the lock is given up exactly while the wait sleeps.
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/events/gui_lock.h"
#include "graphics/testsupport/window_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace {

using grtest::window_scene;

std::atomic<int> wake_signals{0};
void count_wake(int) { wake_signals.fetch_add(1, std::memory_order_relaxed); }

// Ends a hung run: a wait that misses its wake sleeps for ever. Each kick
// starts the limit afresh.
class watchdog {
public:
    explicit watchdog(std::chrono::seconds limit)
        : thread([this, limit] {
              std::unique_lock<std::mutex> hold(mutex);
              while (!done) {
                  kicked = false;
                  if (!cv.wait_for(hold, limit, [this] { return done || kicked; })) {
                      std::fprintf(stderr, "watchdog: the GUI thread did not wake within %lld s\n",
                                   static_cast<long long>(limit.count()));
                      std::abort();
                  }
              }
          }) {}
    ~watchdog() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            done = true;
        }
        cv.notify_one();
        thread.join();
    }
    void kick() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            kicked = true;
        }
        cv.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool kicked = false;
    std::thread thread;
};

TEST(GuiLockThreads, NoWakeIsLost) {
    window_scene scene;
    scene.repaint();
    struct sigaction counting {};
    counting.sa_handler = count_wake;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGUSR1, &counting, nullptr);

    watchdog dog(std::chrono::seconds(5));
    std::mt19937 random(51);
    bool flag = false;  // under the GUI lock
    for (int round = 0; round < 1000; ++round) {
        flag = false;
        int delay = int(random() % 200);
        std::thread worker([&flag, delay] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            gr_lock();
            flag = true;
            gr_unlock(true);
        });
        GrEvent event;
        while (!flag) gr_wait_event(event, nullptr);
        worker.join();
        dog.kick();
    }
    EXPECT_GT(wake_signals.load(), 0) << "SIGUSR1 still reaches the GUI thread";
    struct sigaction quiet {};
    quiet.sa_handler = gr_wake_signal;
    sigaction(SIGUSR1, &quiet, nullptr);
}

TEST(GuiLockThreads, UnlockWithWakeEndsAWaitWithoutTimeOut) {
    window_scene scene;
    scene.repaint();
    watchdog dog(std::chrono::seconds(5));
    std::atomic<bool> holding{false};
    std::thread worker([&] {
        gr_lock();  // granted only while the GUI thread sleeps
        holding = true;
        gr_unlock(true);
    });
    GrEvent event;
    EXPECT_FALSE(gr_wait_event(event, nullptr));
    worker.join();
    EXPECT_TRUE(holding);
}

TEST(GuiLockThreads, HeldTwiceAWorkerWaitsHeldOnceTheWaitLetsItIn) {
    window_scene scene;
    scene.repaint();
    watchdog dog(std::chrono::seconds(5));
    gr_lock();  // the GUI thread now holds it twice
    std::atomic<bool> got{false};
    std::thread worker([&] {
        gr_lock();
        got = true;
        gr_unlock(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got) << "the worker got the lock the GUI thread holds";
    gr_unlock(false);
    // Held once: the wait gives it up and the worker comes in.
    GrEvent event;
    while (!got) gr_wait_event(event, nullptr);
    worker.join();
}

}  // namespace

namespace {

TEST(GuiLockThreads, APollLeavesAWakeForTheNextSleepingWait) {
    window_scene scene;
    scene.repaint();
    watchdog dog(std::chrono::seconds(5));
    // A worker's wake, given while the GUI thread was busy: here the GUI
    // thread gives it itself, so that nothing else can come in between.
    gr_lock();
    gr_unlock(true);
    GrEvent event;
    timeval zero{};
    EXPECT_FALSE(gr_wait_event(event, &zero));
    // The loop goes on to sleep: the wake must end that sleep at once.
    EXPECT_FALSE(gr_wait_event(event, nullptr));
}

}  // namespace
