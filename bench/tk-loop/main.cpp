// The event loop's own cost: non-blocking passes with 1,000 timers queued
// and none due (the due check, the signal check and the poll), and adding a
// timer behind 1,000 others (insertion is a walk of the ordered list). The
// poll answers at once, so only the loop is measured.
#include "bench/support/median.h"
#include "graphics/events/gr_event.h"
#include "toolkit/FXApp.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int QUEUED = 1000;
constexpr long PASSES = 2000000;
constexpr int BATCH = 100;
constexpr int BATCHES = 200;
constexpr int RUNS = 5;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool no_input(GrEvent&, timeval*) { return false; }

}  // namespace

int main() {
    fxLoopWait = no_input;
    FXApp app(u"bench");
    FXObject target;
    // Far in the future, spread out: none becomes due while this runs.
    for (int i = 0; i < QUEUED; ++i) app.addTimeout(3600000 + i * 10, &target, 1);

    GrEvent ev;
    std::vector<double> passRuns;
    for (int r = 0; r < RUNS; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (long p = 0; p < PASSES; ++p) app.getNextEvent(ev, FALSE);
        passRuns.push_back(secondsSince(t0));
    }
    double passes = bench::median(passRuns);

    // Each new timer is due after every queued one: the longest walk.
    std::vector<double> addRuns;
    std::vector<FXTimer*> added(BATCH);
    for (int r = 0; r < RUNS; ++r) {
        double total = 0;
        for (int b = 0; b < BATCHES; ++b) {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < BATCH; ++i) added[i] = app.addTimeout(7200000 + i, &target, 2);
            total += secondsSince(t0);
            for (int i = BATCH - 1; i >= 0; --i) app.removeTimeout(added[i]);
        }
        addRuns.push_back(total);
    }
    double adds = bench::median(addRuns);

    std::printf(
        "tk_loop: %d timers queued, none due: %.0f non-blocking passes/s (%.1f ns/pass); "
        "addTimeout behind them (depth %d..%d): %.1f ns/call\n",
        QUEUED, PASSES / passes, passes * 1e9 / PASSES, QUEUED, QUEUED + BATCH,
        adds * 1e9 / (double(BATCH) * BATCHES));
    return 0;
}
